// The opens of the float-map routines (paths as path_text.h gives them)
// and the whole-file locks by which saves and loads exclude each other.
#ifndef FLOATMAP_FILE_OPEN_H
#define FLOATMAP_FILE_OPEN_H

#include <cstdio>

// Whole-file locks, by which our saves and loads of one file exclude each
// other: a save holds an exclusive lock while it writes, a load a shared
// one while it reads, so that neither ever sees the other halfway. Each is
// tried without blocking until its wait runs out, so that a lock held
// elsewhere never hangs a call. Where the file system has no locks (some
// network ones refuse them), the call carries on without one, guarded
// only by the file's stamps. POSIX locks (flock) are advisory: programs
// that do not ask for them are not held back. Windows' (LockFileEx) are
// mandatory: while a load holds one, other programs' writes to the file
// fail, and while a save holds one, their reads fail.
enum class file_lock { shared, exclusive };

// A save waits this long for loads to finish: a load of a 4 GiB file
// takes a few seconds.
constexpr int save_lock_wait_ms = 5000;
// A load waits this long on each of its attempts (float_map_load_attempts
// in all, 3.2 s), long enough for most saves to finish first.
constexpr int load_lock_wait_ms = 100;

// True when the lock is held, or the file system has none; false when
// another holder kept it for the whole wait.
bool lock_file(std::FILE* file, file_lock kind, int wait_ms);
// Gives the lock back before a close, which on Windows does not always
// give it back at once; elsewhere the close does, and this does nothing.
void unlock_file(std::FILE* file);

// Opens path for binary writing ("wb"), through the wide-character call
// on Windows, and returns it exclusively locked and emptied. A file that
// stays locked through save_lock_wait_ms is left as it was (null). On
// POSIX systems the open itself never blocks: a FIFO with no reader is
// refused at once (null), instead of waiting for one for good; a FIFO or
// device with a reader gets the bytes like any other.
std::FILE* open_for_writing(const char* path);

// Opens path for binary reading only if it names a regular file, and
// returns null otherwise. The kind of file is looked at before the open,
// so that a device or FIFO is never opened at all, and again on the
// opened file, which may have been replaced in between; that open does
// not block, so a FIFO renamed over the path is refused as well.
std::FILE* open_regular_for_reading(const char* path);

#endif  // FLOATMAP_FILE_OPEN_H
