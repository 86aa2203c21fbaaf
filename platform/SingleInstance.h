// CSingleInstance: one running program per user.
//
// The first instance holds an exclusive flock on a lock file and listens on a Unix socket, both in
// a private (0700) folder of the user's runtime folder. A later instance finds the lock taken,
// sends "raise" over the socket and ends; the first one watches fd() (Fl::add_fd) and, on a
// request, calls takeraise(), which accepts only "raise" from a process of the same user.
//
//     CSingleInstance instance;
//     int r = instance.acquire(CSingleInstance::runtimefolder(userfolder));
//     if (r == 0) return 0;                          // the other instance comes to the front
//     if (r == 1 && instance.fd() >= 0) Fl::add_fd(instance.fd(), cbRaise, &instance);
//     // r == -1: no guard could be set up; the program runs anyway
//
// The lock goes with the process (also when it is killed), so a stale lock file never blocks a
// start; a stale socket is replaced by the next first instance.
#pragma once

#include <string>
#include <vector>

struct stat;

class CSingleInstance
{
  public:
    CSingleInstance() = default;
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance &) = delete;
    CSingleInstance &operator=(const CSingleInstance &) = delete;

    // $XDG_RUNTIME_DIR when it is set, else the given folder (the user folder).
    static std::string runtimefolder(const std::string &fallback);

    // 1: this is the first instance and holds the lock until it is destroyed. 0: another instance
    // runs and was asked to raise its window. -1: the guard could not be set up (the folder is
    // missing, not private or not ours); the caller runs anyway.
    int acquire(const std::string &runtimedir);
    // The listening socket of the first instance, or -1, and its path ("" when none).
    int fd() const { return listen_; }
    std::string socketpath() const { return listen_ >= 0 ? socketpath_ : std::string(); }
    // Takes one pending request: 1 when it was "raise" from a process of this user, else 0.
    int takeraise();

  private:
    void release();

    int lock_ = -1;
    int listen_ = -1;
    std::string socketpath_;
};

// CLibraryLock: one running program per library file, whatever the environment (another runtime
// folder, another user folder naming the same file with "-db") and whatever name leads to the file
// (a symbolic link to it or to a folder on its way, "..", a folder mounted twice or read-only). An
// exclusive flock on a lock file beside the file the name leads to ("<library>.lock", the name
// shortened as the caller's namepart gives it where it would not fit), which holds the holder's
// process id and the socket on which it takes "raise", and one on the library file itself, seen
// through every name of it (hard links, which may stand in other folders, and mounts). Where no lock
// file can be made beside it, the library file alone carries the lock; where one exists but cannot be
// written (a read-only mount), it is locked as it is. Only a lock file a copy made itself is ever
// written: anything else at its name (a link, another name of someone's file, a file with someone's
// words in it) is left exactly as it is and, where it is a regular file, locked as it is. The locks go
// with the process.
//
// The names may change while the holder runs: place() is the name in the folder it led to at the start,
// which the holder reads and saves, whatever a link to a folder on its way leads to later. renew(), called
// now and then, makes the lock file again when it was removed and locks the file at path() when a save (or
// anything else) put a new one there. A library moved while it is held, with a link to it left at its
// name, is followed: path() becomes where it is now and its lock file is made beside it there. A name
// that comes to lead to another file (another copy's library) is never saved through: saverefusal().
//
//     CLibraryLock lock;
//     if (lock.acquire(library, instance.socketpath(), asidename) == 0)
//         // lock.holder() has it; lock.raised() when it was asked to come to the front
//     // -1 with lock.refusal() set: the file system takes no lock, so no other copy can be kept out
class CLibraryLock
{
  public:
    CLibraryLock() = default;
    ~CLibraryLock();
    CLibraryLock(const CLibraryLock &) = delete;
    CLibraryLock &operator=(const CLibraryLock &) = delete;

    // 1: this process holds the library until it is destroyed. 0: another process holds it.
    // -1: no lock could be set up (refusal() says why when the file system refused the lock
    // itself, or the library file is mounted over its name, where a lock cannot tell whether another
    // copy holds it; else the place cannot be reached, and the caller runs anyway).
    int acquire(const std::string &library, const std::string &socketpath,
                std::string (*namepart)(const std::string &name) = nullptr);
    long holder() const { return holder_; }
    bool raised() const { return raised_; }
    // The system's reason when the file system refused the lock (no locks on that mount); else "".
    const std::string &refusal() const { return refusal_; }
    // Whether the refusal is of a library file mounted over its name, which no save can replace.
    bool mountedover() const { return mountedover_; }
    // The library file the name led to when acquire() was called: the real path of its folder and the
    // name its links end in. "" when its folder could not be reached.
    const std::string &path() const { return path_; }
    // The name as given, in the real path of its folder as it was then: a link to the file stays the
    // name (saves go through it, and what they keep aside stays beside it), while a link to a folder
    // on the way no longer counts. "" when that folder could not be reached.
    const std::string &place() const { return place_; }
    // The name a save of the library held goes through: place(), as long as it leads to path(); path()
    // once a link to the file was changed to lead elsewhere. A library moved with a link left at its
    // name is followed first (see renew()).
    std::string savename();
    // "" while a save through savename() writes the library held (or makes it anew where it is gone);
    // else why no save may go there: the name it is held by became a link to another file, which may be
    // another copy's library ("it is now a link to \"/x/x.qv\", not the library file ...").
    std::string saverefusal() const;
    // While the library is held: a library moved with a link left at its name followed, the lock file
    // made again (and locked) when it is gone or another lock file took its name, and the file now at
    // path() locked as well. Files that no name leads to any more are let go.
    void renew();

    // The lock file held beside the library, one a copy made, while it is at its name ("" when the
    // library file alone carries the lock, or someone's file at its name is locked as it is), and the
    // files held (device and inode), for the checks that keep other writes off them.
    std::string lockfile() const;
    std::vector<std::pair<unsigned long, unsigned long>> heldfiles() const;

  private:
    void release();
    bool holdsfile(const struct stat &st) const;
    void writeholder(int fd) const;
    // A descriptor of the regular file at lockpath_ (made when missing, never through a link); ours
    // tells whether it is a lock file a copy made, which may be written. -1 when there is none.
    int openlockfile(bool &ours) const;
    // Takes the lock file at lockpath_ in place of the one held, when it can be locked.
    void takelockfile();
    // Follows a library moved with a link left at the name it is held by.
    void follow();
    // 1, or -1 with refusal() when the library file is mounted over its name (the locks stay held).
    int mounted();

    int lock_ = -1;
    bool lockours_ = false;
    std::vector<int> files_;
    long holder_ = 0;
    bool raised_ = false;
    bool mountedover_ = false;
    std::string refusal_, path_, place_, lockpath_, socket_;
    std::string (*namepart_)(const std::string &name) = nullptr;
};
