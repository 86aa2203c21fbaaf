// The one way the program reaches a file by its name.
//
// Every file the program reads, moves, copies or removes by path is opened here, and every file it
// writes whole goes through CAtomicFile (AtomicFile.h), which keeps the same rule: only a regular
// file, or a link that leads to one, is ever read, replaced, moved aside or removed. Whatever else
// is found at a path (a pipe, a device, a socket, a folder, links that lead on too far to be
// followed) is refused at once and left exactly as it was, and the refusal says what it is:
//
//     "/home/ann/lib.qv" is not a regular file: it is a character device
//
// Nothing here waits: a file is opened without blocking and looked at before a byte is read, so a
// pipe without a writer or a device that never answers cannot hold the window or a save.
//
//     CPfReadFile in;
//     if (!in.open(path)) return fail(in.error());
//     ::read(in.fd(), ...);  or  std::fread(..., in.stream());
//
// Functions return 1 for success and 0 for failure unless they say otherwise. After a failure
// errno tells the kind (EISDIR for a folder, ELOOP for a link chain, EINVAL for any other file that
// is not a regular one, or the system's own reason) and pf_errortext(errno) the words for the user.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What is found at a path, its links followed.
enum PfFileKind {
    PF_MISSING,     // nothing, or a link that leads nowhere
    PF_REGULAR,     // a regular file
    PF_FOLDER,      // a folder
    PF_PIPE,        // a FIFO
    PF_CHARDEVICE,  // a character device
    PF_BLOCKDEVICE, // a block device
    PF_SOCKET,      // a socket
    PF_LINKCHAIN,   // links that lead on too far, or round in a circle, to be followed
    PF_LINK,        // a symbolic link, where links are not followed
    PF_OTHERKIND,   // any other kind of node
    PF_UNREACHABLE, // cannot be looked at (errno says why: a folder on the way that may not be searched)
};

// The kind of what is at path. Allocates nothing (safe in a signal handler).
int pf_filekind(const char *path);
inline int pf_filekind(const std::string &path)
{
    return pf_filekind(path.c_str());
}

// 1 when a regular file (or a link to one) is at path; else 0, with errno set as for a refusal.
int pf_isregular(const std::string &path);

// The kind of a node of the given st_mode word.
int pf_modekind(unsigned mode);

// "a pipe (FIFO)", "a character device", ...: what a kind is, for a refusal's text.
const char *pf_kindwords(int kind);

// The words for a refusal of path, which is of the given kind (after the system's errno where the
// kind does not tell: missing or unreachable). For a file that is not a regular one:
//     "path" is not a regular file: it is a pipe (FIFO)
//     "path" is not a regular file: it is a link to a pipe (FIFO), "where it leads"
// else: verb + " \"path\": " + the system's reason ("Cannot read \"x\": Is a directory").
std::string pf_refusal(const char *verb, const std::string &path, int kind, int err);
// The reason alone, for callers that word the rest themselves: "it is a pipe (FIFO), not a regular
// file" ("it is a link to a pipe (FIFO), ..." when path is a link), or the system's reason.
std::string pf_refusalreason(int kind, int err, const std::string &path = std::string());

// The words for err after a call of this file failed: for a refusal of something that is no
// regular file, what it is ("it is a socket, not a regular file"); else the system's reason.
std::string pf_errortext(int err);
// After a call of this file failed with err: true when it refused something that is no regular file
// (a pipe, a device, a socket, a link chain), false when it found nothing or the system failed.
bool pf_notregular(int err);

// ---- Reading -----------------------------------------------------------------------------------

// A regular file open for reading. The descriptor is closed on exec and with the object.
class CPfReadFile
{
  public:
    CPfReadFile() = default;
    ~CPfReadFile() { close(); }
    CPfReadFile(const CPfReadFile &) = delete;
    CPfReadFile &operator=(const CPfReadFile &) = delete;

    // Opens path for reading. 1; 0 when there is no regular file to read (error() says why). With
    // followlinks false a symbolic link at path is refused as well.
    int open(const std::string &path, bool followlinks = true);
    bool isopen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // A binary stream over the descriptor, made on first use and closed with the object.
    FILE *stream();
    // The size the file had when it was opened.
    int64_t size() const { return size_; }
    // A name of this very file ("/proc/self/fd/N") for readers that take only names: whatever
    // comes to the path meanwhile, they read the file that was opened and checked here.
    std::string name() const;
    // Hands the descriptor to the caller, who closes it; the object is closed afterwards.
    int release();
    void close();

    // "Cannot read \"x\": No such file or directory", "\"x\" is not a regular file: it is a socket"
    const std::string &error() const { return error_; }
    // The reason alone: "No such file or directory", "it is a socket, not a regular file".
    const std::string &reason() const { return reason_; }

  private:
    int fd_ = -1;
    FILE *stream_ = nullptr;
    int64_t size_ = 0;
    std::string error_;
    std::string reason_;
};

// A descriptor of the regular file at path, open for reading (closed on exec); -1 when there is
// none, with the reason in *error when given.
int pf_openread(const std::string &path, std::string *error = nullptr, bool followlinks = true);
// The same as a binary stdio stream; null when there is no regular file to read.
FILE *pf_fopenread(const std::string &path, std::string *error = nullptr);
// The whole file at path into data. 1; 0 when it cannot be read whole (data then holds nothing).
int pf_readfile(const std::string &path, std::string &data, std::string *error = nullptr);

// A descriptor of the folder at path (closed on exec), for calls relative to it; -1 with errno set
// when it is no folder (also then without waiting).
int pf_openfolder(const std::string &path);

// ---- Writing in place --------------------------------------------------------------------------

// Opens the regular file at path for writing, emptied (made with the given mode when missing):
// for files that grow while the program runs (the trace log) or are written in pieces by a
// library that wants a descriptor. -1 with errno set when something else is there. Allocates
// nothing (safe in a signal handler). Whole files are written with CAtomicFile instead.
int pf_openrewrite(const char *path, unsigned mode);
// The same as a binary stdio stream; null with the reason in *error when given.
FILE *pf_fopenrewrite(const std::string &path, unsigned mode, std::string *error = nullptr);
// The same for a file one process writes at a time (the trace log of a program that may run twice
// on one folder): the stream holds an exclusive lock on the file while it is open, taken before the
// file is emptied. Null with *taken set, and the file untouched, when another process holds it; a
// file system that takes no lock opens it as pf_fopenrewrite does.
FILE *pf_fopenrewriteheld(const std::string &path, unsigned mode, bool *taken, std::string *error = nullptr);

// ---- Moving, copying, removing -----------------------------------------------------------------

// Renames from to to, replacing a regular file of that name. Only a regular file (or a link to
// one) is moved, and only a regular file (or nothing) is replaced. Allocates nothing.
int pf_renamefile(const char *from, const char *to);
// The same with the refusal's words in *error.
int pf_renamefile(const std::string &from, const std::string &to, std::string *error = nullptr);

// Renames from to to when nothing of that name exists: never replaces anything. 1 when moved; 0
// when to is taken; -1 on any other failure, also when from is not a regular file (or a link to
// one). Both names should lie on one file system.
int pf_renamenew(const std::string &from, const std::string &to);

// Removes the regular file at path (or the link there that leads to one); anything else stays.
int pf_removefile(const char *path);
int pf_removefile(const std::string &path, std::string *error = nullptr);

// Removes the empty folder at path. 1 or 0.
int pf_removefolder(const std::string &path);

// Copies the regular file from over to, which is replaced whole (CAtomicFile): exactly the bytes
// it held when it was opened. An empty file copies as an empty file. 1; with the reason in *error
// when given: -1 nothing at from; -2 from cannot be read (or is not a regular file); -3 to cannot
// be made; -4 from could not be read whole; -5 to could not be written (the old to stays).
int pf_copyfile(const std::string &from, const std::string &to, std::string *error = nullptr);
