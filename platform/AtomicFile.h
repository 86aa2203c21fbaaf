// Whole-file replacement that never leaves a half-written file behind.
//
// Every file the program saves whole (library, autosave, settings, exports, archives) goes through
// here: the data is written to a new temporary file in the target's own folder, every write is
// checked, the file is flushed and synced to disk, and only then renamed over the target. On any
// failure the temporary file is removed and the old target stays exactly as it was. A target that
// is a symbolic link stays one: the file it leads to is replaced, in that file's folder. A target
// that is write-protected, or whose folder is, is refused as an open for writing would refuse it
// (also for the superuser, for whom a file or folder without any write permission counts so).
// Only a regular file is replaced: a target (or the end of its links) that is a FIFO, a device,
// a folder or anything else is refused, with the words of FileAccess.h ("\"x\" is not a regular
// file: it is a pipe (FIFO)"), and stays as it is. The temporary file's name is cut short where
// the target's name is too long to carry whole, so every name the folder can hold can be written.
// The program's own files (OwnFiles.h: the library file it holds, its lock file, autosave and crash
// save, the settings file) are refused by open(), whatever name leads to them, with what the file is
// ("Cannot write \"x\": it is the library file Tessarin has open"); only the program's own saves of
// them use openown().
//
//     CAtomicFile f;
//     if (!f.open(path)) ...;                 // f.error() says why
//     f.write(data, n);  fprintf(f.stream(), ...);
//     if (!f.commit()) ...;                   // nothing changed on disk
//
// A CAtomicFile destroyed without commit() discards what was written.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The file a save of path replaces: path, or, when path is a symbolic link, the file its links
// finally lead to (which need not exist yet); path itself when a chain leads on too far.
std::string pf_resolvelinks(const std::string &path);

// Removes the temporary files that saves of path killed or crashed before their rename left beside
// the file (one no running save holds). Every save of path does so first; a start does it for the
// files it keeps, which may not be saved again for a long time.
void pf_removesaveleftovers(const std::string &path);

class CAtomicFile
{
  public:
    CAtomicFile() = default;
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile &) = delete;
    CAtomicFile &operator=(const CAtomicFile &) = delete;

    // Starts a replacement of path. 1, or 0 when no temporary file can be made beside the target, or
    // the target is one of the program's own files.
    int open(const std::string &path);
    // The same for the program's own save of one of its own files (the library, its autosave and crash
    // save, the settings).
    int openown(const std::string &path);

    // The binary stream of the temporary file, for callers that format their output; null when not
    // open. Errors on it are caught by commit(). A writer that needs a descriptor (a compressor)
    // works on dup(fileno(stream())) and closes its duplicate before commit().
    FILE *stream() const { return file_; }

    // Appends length bytes. 1 when all were written; a failure is remembered and fails commit().
    int write(const void *data, size_t length);
    int write(const std::string &text) { return write(text.data(), text.size()); }

    // Flushes, syncs and renames the temporary file over the target. 1 on success; 0 leaves the
    // target untouched and removes the temporary file.
    int commit();

    // Drops the temporary file; the target is not touched.
    void abort();

    // Starts writing what was written so far to the disk without waiting for it, so that a large
    // file's commit() has less left to sync. Only a hint: errors show at commit().
    void writeback();

    bool isopen() const { return file_ != nullptr; }
    // What went wrong, in words a user can act on (names the file and the system's reason).
    const std::string &error() const { return error_; }
    // The system's reason alone ("Permission denied"), for callers that word the rest themselves.
    const std::string &reason() const { return reason_; }

  private:
    int start(const std::string &path, bool own);
    void fail(const char *what, int err);
    // 1 when the target may be replaced; 0 (failed) when something else than a regular file is there.
    int checktarget();
    void unlock();

    FILE *file_ = nullptr;
    std::string target_; // the path as given, for messages
    std::string real_;   // the file replaced: the target, or where its symbolic links lead
    std::string temp_;
    std::string error_;
    std::string reason_;
    bool failed_ = false;
    int lock_ = -1; // holds the temporary file's lock until it is renamed or removed
};

// A file-size limit (ulimit -f) would end the process with SIGXFSZ in the middle of a write; once
// this ran, the signal is ignored and the write fails with EFBIG, which the writer reports. A
// handler that someone installed is left in place. Every writer of files calls it (open() does).
void ignorefilesizesignal();

// Replaces the file at path with length bytes of data (a zero-length file is fine). 1 on success;
// 0 on failure, with the old file untouched and the reason in *error when given.
int atomicwritefile(const std::string &path, const void *data, size_t length, std::string *error = nullptr);
