// The operating system's part of the float-map routines, for POSIX
// systems and Windows alike: opening a file by path (as path_text.h gives
// it), the whole-file locks and their waits, a file's stamp, its length,
// seeking, and closing. No other unit of the core asks the system itself.
//
// The locks are how our saves and loads of one file exclude each other: a
// save holds an exclusive lock while it writes, a load a shared one while
// it reads, so that neither ever sees the other halfway. Only regular
// files are locked: a FIFO or a device is never read by a load. Each lock
// is tried without blocking, again every lock_retry_ms, until its wait
// runs out, so that a lock held elsewhere never hangs a call. Where the
// file system has no locks (some network ones refuse them), the call
// carries on without one, guarded only by the file's stamps, and two
// programs saving one file in place at once can tear it. POSIX locks
// (flock) are advisory: programs that do not ask for them are not held
// back. Windows' (LockFileEx) are mandatory: while a load holds one,
// other programs' writes to the file fail, and while a save holds one,
// their reads fail.
#ifndef FLOATMAP_SYSTEM_FILE_H
#define FLOATMAP_SYSTEM_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A save waits for loads reading the file at least this long,
constexpr int save_lock_floor_ms = 5000;
// and longer for a larger file: as long as a read of the whole file at a
// slow disk's or network share's pace, this many bytes a second, takes,
constexpr double slow_read_bytes_per_second = 100e6;
// but at most this long, the load's own bound in all (a 60 GB file's
// read): a file that another program made huge (a sparse 10 TB one
// would ask for 28 hours) does not hold a save for longer.
constexpr int save_lock_ceiling_ms = 600000;
// A load waits for a save that holds the file while the file's size or
// modification time still moves (the save is writing), and gives up after
// this long with no change,
constexpr int load_lock_quiet_ms = 2000;
// or after this long in all (a 60 GB save at a slow disk's pace).
constexpr int load_lock_total_ms = 600000;
// The pause between tries.
constexpr int lock_retry_ms = 1;

// How long a save waits for loads to let go of a file of this many bytes:
// the floor, or a slow read of the whole file, whichever is longer, up to
// the ceiling; for any size, with no overflow.
std::int64_t save_wait_ms(std::uint64_t bytes);

// What a wait for a lock does between its tries, once the pause is over,
// with no file of the call's open: the host handles an interrupt there
// (Ctrl-C), which may end the call inside pause. A null pause does nothing.
struct wait_hook {
  void (*pause)(void* context);
  void* context;
};
constexpr wait_hook no_wait_hook{nullptr, nullptr};

// Opens path for binary writing, through the wide-character call on
// Windows, and returns a regular file exclusively locked and emptied.
// While loads hold it, the file is closed between tries and opened again;
// one that stays locked through the save's wait (save_lock_floor_ms, or
// longer for a large file) is left as it was (null). On POSIX systems the
// open itself never blocks: a FIFO with no reader is refused at once
// (null), instead of waiting for one for good; a FIFO or device with a
// reader gets the bytes like any other, with no lock.
std::FILE* open_for_writing(const char* path,
                            const wait_hook& hook = no_wait_hook);

// The buffer a read stream uses, the caller's own, which must outlive
// the stream: without one, stdio asks the system for the file's block
// size before the first read, one more call on every open of a load.
struct read_buffer {
  char bytes[4096];
};

// How an open for reading came out.
enum class read_open {
  locked,      // open, and locked (or on a file system with no locks)
  gone,        // no file there, or not a regular file
  locked_out,  // a save kept the file through the load's wait
};

// Which file an open stream is, and when it last changed: device and
// file number (on Windows the volume and file ID), size, the modification
// time at the file system's resolution (on Windows the 100 ns write time)
// and, on POSIX systems, the status-change time, each in seconds since
// 1970 UTC and nanoseconds. Two equal stamps taken around a read mean that
// no write, truncation or replacement the file system records fell in
// between. The status-change time is there for a writer that sets the
// modification time back after writing in place, which no call can do to
// the status-change time. A change of the file's link count moves it too,
// with no byte written: a file renamed or linked over in the path (as
// publishers do) while it was read loses a link. So the status-change
// time counts only where the link count held (links; 0 on Windows), and
// a writer that restored the modification time while the links changed
// would not be seen.
struct file_stamp {
  std::uint64_t device;
  std::uint64_t file;
  std::uint64_t size;
  std::int64_t modified_s, modified_ns;
  std::int64_t changed_s, changed_ns;
  std::uint64_t links;
};
bool stamp_of(std::FILE* file, file_stamp* stamp);

// Whether the stamp's modification or status-change time falls in the
// current tick of the clock the system stamps files from, where a further
// write could leave it unchanged: on Linux, CLOCK_REALTIME_COARSE's; a
// time from an earlier tick, or from later than this one (a file stamped
// by a clock ahead of ours, or set by touch), is not, since a write now
// would move it. Elsewhere file times come at the file system's own
// resolution, and this is false.
bool stamped_in_current_tick(const file_stamp& stamp);
// The pause between two tries of anything (lock_retry_ms).
void pause_a_retry();
bool same_stamp(const file_stamp& a, const file_stamp& b);

// The waits of one read call for a lock: its hook, and one set of clocks
// for every open of every attempt of the call, so that load_lock_total_ms
// bounds the call however often a holder lets go for a moment;
// load_lock_quiet_ms without a change bounds each stretch locked out.
struct read_wait {
  wait_hook hook;
  std::int64_t start_ns;        // when the call began
  std::int64_t last_change_ns;  // when the file was last seen to move
  bool stamped;                 // last holds the stamp last seen
  file_stamp last;
};
read_wait start_read_wait(const wait_hook& hook);

// Opens path as open_regular_for_reading does, to read through buffer,
// and takes the shared lock that keeps our saves out while the file is
// read. While a save holds the file, it is closed between tries and
// opened again, and the wait goes on as long as the save's writes still
// move the file's stamp (size, time, identity): until load_lock_quiet_ms
// pass with none in this stretch, or load_lock_total_ms since the call
// began, on the clocks of wait.
read_open open_for_reading(const char* path, read_buffer* buffer,
                           read_wait* wait, std::FILE** opened);

// Opens path for binary reading only if it names a regular file, and
// returns null otherwise, with no lock. The kind of file is looked at
// before the open, so that a device or FIFO is never opened at all, and
// again on the opened file, which may have been replaced in between; that
// open does not block, so a FIFO renamed over the path is refused as well.
std::FILE* open_regular_for_reading(const char* path);

// Gives back the file's lock, then closes it; true when the close
// succeeded, which for a written file means its last bytes reached the
// system.
bool close_file(std::FILE* file);

// One try of a lock: held, busy (another holder has it), or unsupported
// (this file system has no locks; the call carries on without one). On
// Linux a flock and a record lock of the whole file (which other
// programs' fcntl and lockf locks see), both or neither; on macOS a
// flock; on Windows LockFileEx.
enum class file_lock { shared, exclusive };
enum class lock_try { held, busy, unsupported };
lock_try try_lock_file(std::FILE* file, file_lock kind);
// Gives the lock back before a close, which on Windows does not always
// give it back at once; elsewhere the close does, and this does nothing.
void unlock_file(std::FILE* file);

// The length of a seekable stream, or false for one that cannot tell; and
// a seek to a byte offset from its start. Both take 64-bit offsets on
// every target, 32-bit ones too.
bool file_length(std::FILE* stream, std::uint64_t* length);
bool seek_to(std::FILE* stream, std::uint64_t offset);

#endif  // FLOATMAP_SYSTEM_FILE_H
