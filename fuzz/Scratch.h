// Scratch files for fuzz targets whose readers take a path, in TMPDIR (or /tmp) and removed when the
// process ends, also by a signal or a crash: one file per tag and process, or a folder for targets
// that write several files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Has path removed once this process is gone, however it ends. libFuzzer ends with _Exit after a
// crash, a timeout or running out of memory, and a signal's default action ends a process at
// once: no destructor runs in either case. So a shell, started at the first path, reads the paths
// over a socket and removes them when the socket closes, which the kernel does when the process
// ends.
inline void fuzzreaplater(const std::string &path)
{
    static int fd = -1;
    if (fd < 0) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            // Only calls that are safe after a fork in a threaded process, up to the exec. Its own
            // session keeps the shell out of reach of the Ctrl+C that stops the fuzzer.
            setsid();
            int null = open("/dev/null", O_RDWR);
            dup2(ends[1], 0);
            if (null >= 0) dup2(null, 1), dup2(null, 2);
            execl("/bin/sh", "sh", "-c",
                  "while IFS= read -r p; do set -- \"$@\" \"$p\"; done; rm -rf -- \"$@\"", "fuzzreaper",
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            return;
        }
        fd = ends[0];
    }
    const std::string line = path + "\n";
    // MSG_NOSIGNAL: a shell that is gone must not end the fuzzer with SIGPIPE.
    (void)!send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

// The temporary folder the user asked for with TMPDIR, else fallback.
inline std::string fuzztmpdir(const char *fallback = "/tmp")
{
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : fallback;
}

struct FuzzScratch {
    std::string path;
    // suffix: what the name ends with (a reader may choose by it).
    FuzzScratch(const char *tag, const char *suffix)
    {
        std::string tmpl = fuzztmpdir() + "/fuzz-" + tag + "-XXXXXX";
        int fd = mkstemp(tmpl.data());
        if (fd >= 0) close(fd);
        std::remove(tmpl.c_str());
        path = tmpl + suffix;
        fuzzreaplater(path);
    }
    ~FuzzScratch() { std::remove(path.c_str()); }
    // Writes the bytes as the whole file; false when it cannot.
    bool write(const uint8_t *data, size_t size) const
    {
        FILE *fp = std::fopen(path.c_str(), "wb");
        if (!fp) return false;
        bool ok = !size || std::fwrite(data, 1, size, fp) == size;
        return std::fclose(fp) == 0 && ok;
    }
};

// A fresh folder, in TMPDIR when it is set, else in base or, failing that, /tmp; removed with
// everything in it when the process ends. A run that cannot make it stops: its inputs would land in
// a folder shared with others, and the removal would take that folder with them.
struct FuzzFolder {
    std::string path; // without a trailing '/'
    explicit FuzzFolder(const char *tag, const char *base = "/tmp")
    {
        for (const std::string &dir : {fuzztmpdir(base), std::string("/tmp")}) {
            std::string tmpl = dir + "/fuzz-" + tag + "-XXXXXX";
            if (mkdtemp(tmpl.data())) {
                path = tmpl;
                fuzzreaplater(path);
                return;
            }
        }
        std::fprintf(stderr, "cannot make a scratch folder in %s\n", fuzztmpdir(base).c_str());
        std::abort();
    }
    ~FuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    FuzzFolder(const FuzzFolder &) = delete;
    FuzzFolder &operator=(const FuzzFolder &) = delete;
};
