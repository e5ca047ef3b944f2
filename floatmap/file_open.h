// The opens of the float-map routines (paths as path_text.h gives them)
// and the whole-file locks by which saves and loads exclude each other.
#ifndef FLOATMAP_FILE_OPEN_H
#define FLOATMAP_FILE_OPEN_H

#include <cstdint>
#include <cstdio>

// Whole-file locks, by which our saves and loads of one file exclude each
// other: a save holds an exclusive lock while it writes, a load a shared
// one while it reads, so that neither ever sees the other halfway. Only
// regular files are locked: a FIFO or a device is never read by a load.
// Each lock is tried without blocking, again every lock_retry_ms, until
// its wait runs out, so that a lock held elsewhere never hangs a call.
// Where the file system has no locks (some network ones refuse them), the
// call carries on without one, guarded only by the file's stamps, and two
// programs saving one file in place at once can tear it. POSIX locks
// (flock) are advisory: programs that do not ask for them are not held
// back. Windows' (LockFileEx) are mandatory: while a load holds one,
// other programs' writes to the file fail, and while a save holds one,
// their reads fail.
enum class file_lock { shared, exclusive };
enum class lock_try { held, busy, unsupported };

// A save waits for loads reading the file at least this long,
constexpr int save_lock_floor_ms = 5000;
// and longer for a larger file: as long as a read of the whole file at a
// slow disk's or network share's pace, this many bytes a second, takes.
constexpr double slow_read_bytes_per_second = 100e6;
// A load waits for a save that holds the file while the file's size or
// modification time still moves (the save is writing), and gives up after
// this long with no change,
constexpr int load_lock_quiet_ms = 2000;
// or after this long in all (a 60 GB save at a slow disk's pace).
constexpr int load_lock_total_ms = 600000;
// The pause between tries.
constexpr int lock_retry_ms = 1;

// What a wait for a lock does between its tries, once the pause is over,
// with no file of the call's open: the host handles an interrupt there
// (Ctrl-C), which may end the call inside pause. A null pause does nothing.
struct wait_hook {
  void (*pause)(void* context);
  void* context;
};
constexpr wait_hook no_wait_hook{nullptr, nullptr};

// One try: held, busy (another holder has it), or unsupported (this file
// system has no locks; the call carries on without one).
lock_try try_lock_file(std::FILE* file, file_lock kind);
// Gives the lock back before a close, which on Windows does not always
// give it back at once; elsewhere the close does, and this does nothing.
void unlock_file(std::FILE* file);
// The pause between two tries, then the hook.
void pause_between_tries(const wait_hook& hook);
// Nanoseconds of a clock that only moves forward, for the waits, whole
// (a wait measured in truncated milliseconds could end a fraction of one
// early): from the system's own call, not std::chrono, whose steady clock
// libstdc++ exports only under a version (GLIBCXX_3.4.19) above the base
// ones.
std::int64_t monotonic_ns();
constexpr std::int64_t ns_per_ms = 1000000;
// Whether the open file is a regular file, which alone is ever locked.
bool is_regular_file(std::FILE* file);

// Opens path for binary writing ("wb"), through the wide-character call
// on Windows, and returns a regular file exclusively locked and emptied.
// While loads hold it, the file is closed between tries and opened again;
// one that stays locked through the save's wait (save_lock_floor_ms, or
// longer for a large file) is left as it was (null). On POSIX systems the
// open itself never blocks: a FIFO with no reader is refused at once
// (null), instead of waiting for one for good; a FIFO or device with a
// reader gets the bytes like any other, with no lock.
std::FILE* open_for_writing(const char* path,
                            const wait_hook& hook = no_wait_hook);

// Opens path for binary reading only if it names a regular file, and
// returns null otherwise. The kind of file is looked at before the open,
// so that a device or FIFO is never opened at all, and again on the
// opened file, which may have been replaced in between; that open does
// not block, so a FIFO renamed over the path is refused as well.
std::FILE* open_regular_for_reading(const char* path);

#endif  // FLOATMAP_FILE_OPEN_H
