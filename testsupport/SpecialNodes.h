// Things at a file's place that are no regular file (a FIFO, a character device, a socket, a link
// to a FIFO, a chain of links too long to follow, a folder), a record of how such a node and its
// folder stood, to see that a call left both as they were, and a bound on how long a call may take.
//
//     for (const SpecialNode &kind : specialnodes()) {
//         std::string skipped;
//         if (!kind.make(path, skipped)) { ...skipped says why...; continue; }
//         NodeState before(path);
//         EXPECT_TRUE(returnswithin([&] { ... }, path));
//         EXPECT_EQ(NodeState(path), before);
//         EXPECT_NE(message.find(kind.words), npos);
//     }
#pragma once

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

struct SpecialNode {
    const char *what;
    // What a refusal of it says (or, where given, also).
    const char *words;
    // Makes the node at path (links: with what they lead to beside it, named after path). False
    // with why set when this system does not let the test make it.
    std::function<bool(const std::string &path, std::string &why)> make;
    const char *also = nullptr;
    // Whether a message says what the node is.
    bool told(const std::string &message) const
    {
        return message.find(words) != std::string::npos || (also && message.find(also) != std::string::npos);
    }
};

namespace specialnodesdetail
{
inline bool fifo(const std::string &path, std::string &why)
{
    if (::mkfifo(path.c_str(), 0644) == 0) return true;
    why = std::string("mkfifo: ") + std::strerror(errno);
    return false;
}
} // namespace specialnodesdetail

inline const std::vector<SpecialNode> &specialnodes()
{
    static const std::vector<SpecialNode> nodes = {
        {"a FIFO", "a pipe (FIFO)", specialnodesdetail::fifo},
        {"a character device", "a character device",
         [](const std::string &path, std::string &why) {
             // The numbers of the system's null device, made in the test's own folder.
             if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
             why = std::string("mknod needs CAP_MKNOD, which this run lacks (") + std::strerror(errno) + ")";
             return false;
         }},
        {"a socket", "a socket",
         [](const std::string &path, std::string &why) {
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             if (path.size() >= sizeof at.sun_path) {
                 why = "the folder's path is too long for a socket";
                 return false;
             }
             std::memcpy(at.sun_path, path.c_str(), path.size() + 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
             if (!made) why = std::string("socket: ") + std::strerror(errno);
             // The node stays after the socket is closed: nobody listens, as with a stale one.
             if (fd >= 0) ::close(fd);
             return made;
         }},
        {"a link to a FIFO", "a link to a pipe (FIFO)",
         [](const std::string &path, std::string &why) {
             const std::string pipe = path + ".pipe";
             if (!specialnodesdetail::fifo(pipe, why)) return false;
             if (::symlink(pipe.substr(pipe.rfind('/') + 1).c_str(), path.c_str()) == 0) return true;
             why = std::string("symlink: ") + std::strerror(errno);
             return false;
         }},
        {"a chain of 45 links", "a chain of symbolic links too long to follow",
         [](const std::string &path, std::string &why) {
             // path -> path.1 -> ... -> path.44 -> path.end, a regular file: more than the 40 the
             // system follows.
             const std::string name = path.substr(path.rfind('/') + 1);
             const int fd = ::open((path + ".end").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             if (fd < 0 || ::write(fd, "end", 3) != 3) {
                 why = std::string("the chain's end: ") + std::strerror(errno);
                 if (fd >= 0) ::close(fd);
                 return false;
             }
             ::close(fd);
             for (int i = 44; i >= 0; --i) {
                 const std::string to = i == 44 ? name + ".end" : name + "." + std::to_string(i + 1);
                 const std::string at = i == 0 ? path : path + "." + std::to_string(i);
                 if (::symlink(to.c_str(), at.c_str()) != 0) {
                     why = std::string("symlink: ") + std::strerror(errno);
                     return false;
                 }
             }
             return true;
         }},
        {"a folder", "Is a directory",
         [](const std::string &path, std::string &why) {
             const int fd = ::mkdir(path.c_str(), 0755) == 0
                                ? ::open((path + "/inside").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)
                                : -1;
             if (fd < 0) {
                 why = std::string("mkdir: ") + std::strerror(errno);
                 return false;
             }
             ::close(fd);
             return true;
         },
         "a folder"},
    };
    return nodes;
}

// How a node and the folder it is in stand: the node's own entry and what it leads to (type,
// permissions, inode, device numbers), the names in its folder and, for a folder, in it.
struct NodeState {
    explicit NodeState(const std::string &path)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0)
            self = {unsigned(st.st_mode), uint64_t(st.st_ino), uint64_t(st.st_rdev)};
        if (::stat(path.c_str(), &st) == 0)
            end = {unsigned(st.st_mode), uint64_t(st.st_ino), uint64_t(st.st_rdev)};
        const size_t slash = path.rfind('/');
        folder = names(slash == std::string::npos ? "." : path.substr(0, slash));
        if (S_ISDIR(std::get<0>(end))) inside = names(path);
    }
    static std::set<std::string> names(const std::string &folder)
    {
        std::set<std::string> found;
        if (DIR *d = ::opendir(folder.c_str())) {
            while (dirent *e = ::readdir(d))
                found.insert(e->d_name);
            ::closedir(d);
        }
        return found;
    }
    bool operator==(const NodeState &o) const
    {
        return self == o.self && end == o.end && folder == o.folder && inside == o.inside;
    }
    std::tuple<unsigned, uint64_t, uint64_t> self{0, 0, 0}, end{0, 0, 0};
    std::set<std::string> folder, inside;
};

inline std::ostream &operator<<(std::ostream &out, const NodeState &s)
{
    out << "mode " << std::oct << std::get<0>(s.self) << std::dec << " inode " << std::get<1>(s.self)
        << ", ends at mode " << std::oct << std::get<0>(s.end) << std::dec << "; folder:";
    for (const std::string &n : s.folder)
        out << " " << n;
    return out;
}

// The FIFOs a node made at path may have: the node itself, and what a link to a FIFO leads to.
inline std::vector<std::string> pipesof(const std::string &path)
{
    return {path, path + ".pipe"};
}

// Runs call on a thread of its own and waits for it at most ms milliseconds, far longer than any
// call takes on a loaded machine: only one that waits on a FIFO, for ever, is still running then.
// False when it did not return by then: the FIFOs in pipes are then opened and closed from here,
// which lets a reader or writer that waits on one go on, and the thread is waited for once more
// before it is left.
inline bool returnswithin(const std::function<void()> &call, const std::vector<std::string> &pipes = {},
                          int ms = 30000)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread worker([call, done] {
        call();
        done->set_value();
    });
    if (finished.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready) {
        worker.join();
        return true;
    }
    for (const std::string &pipe : pipes) {
        const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        worker.join();
    else
        worker.detach();
    return false;
}
