#pragma once
// Temporary files written beside their targets and renamed over them when complete.
//
// [x] a temporary is named after its target, this process's id and ".tmp"
//     ("TopFuel_L001.kvx.4711.tmp"): two programs writing one target never share a temporary,
//     and a temporary left behind says which process wrote it
// [x] created new, as a regular file, or not at all (O_CREAT | O_EXCL | O_NOFOLLOW): a FIFO,
//     device, link or older file under the name is refused, never opened or written through
// [x] every temporary being written is recorded until it is renamed or removed; a signal
//     handler can unlink them all (async-signal-safe)
// [x] a program with threads hands its termination signals (SIGTERM, SIGINT, SIGHUP) to one
//     thread that removes the recorded temporaries, with no new one being created meanwhile,
//     and then ends the program by the same signal
// [x] temporaries left by a process that has ended (killed with SIGKILL, a power cut) are
//     swept from a folder by the next run; one of a process still running is never touched
// [x] a whole file replaced through a temporary: the old file stays as it was unless every
//     new byte reached the disk, and a failure says why
// [x] a save's temporary under a fixed name ("<file>.~tmp"): made new like the others, a
//     regular file left there by a save cut short replaced, a FIFO, folder, device or link
//     under the name refused and left alone, with the reason told
// [ ] more than kRecordedTemporaries at once: the others are created but not recorded (the
//     next run's sweep removes them)

#include <cstdio>
#include <string>

namespace VykPlatform {

inline constexpr int kRecordedTemporaries = 128;

// "<target>.<this process's id>.tmp".
std::string temporaryNameFor(const std::string& nativeTarget);

// Creates the temporary `nativeName` for writing, new and regular, and records it. The
// descriptor (close-on-exec), or -1 with errno set (EEXIST when anything has the name already,
// except a temporary this process created and still records: that one is replaced).
int createTemporaryFile(const std::string& nativeName);
// The temporary has been renamed or removed: no longer recorded (exactly the name created).
void forgetTemporaryFile(const std::string& nativeName);
// Unlinks every recorded temporary. Async-signal-safe.
void removeTemporaryFiles();
// For a program about to start threads, called before the first: SIGTERM, SIGINT and SIGHUP are
// blocked here (and so in every thread started later) and taken by one thread of their own,
// which waits until no temporary is being created, removes the recorded ones and ends the
// program by that signal. Once per program.
void removeTemporaryFilesOnTermination();

// Opens the temporary `nativeName` of a save as a new regular file ("wb"), made and recorded
// by createTemporaryFile. A regular file under the name (a save cut short left it) is removed
// first; anything else there (a FIFO would hold the open, a link or device would be written
// through) is refused and left as it is. Null on failure, with errno set and the reason in *why
// ("a FIFO is in its place", "Is a directory", the system's text). The caller forgets the
// temporary (forgetTemporaryFile) once it is renamed or removed.
std::FILE* openSaveTemporary(const std::string& nativeName, std::string* why);

// Removes from the folder the regular files "<name><extension>.<id>.tmp" whose process has
// ended, and those of this process it is not writing, as well as "<name><extension>.tmp" left
// by earlier versions; the extension (".kvx") is matched without case. How many were removed.
int removeStaleTemporaries(const std::string& nativeFolder, const std::string& extension);

// Replaces the file's contents with bytes through a temporary beside it, flushed to the disk
// before it takes the name (a link is followed to the file it names when that lies inside the
// game's folders, withinGameFolders, and refused otherwise; an existing file's permissions are
// kept). "" after success; otherwise the cause, and the file is as it was and
// no temporary stays; errorCode, when given, receives the cause's code (0 after success).
std::string replaceFileContents(const std::string& nativeTarget, const std::string& bytes, int* errorCode = nullptr);

} // namespace VykPlatform
