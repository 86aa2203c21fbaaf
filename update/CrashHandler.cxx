#include "CrashHandler.h"

#include "AutoUpdate.h"
#include "ReadBytes.h"
#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/TraceLog.h"
#include "files/RecoveryStart.h"
#include "platform/FileAccess.h"
#include "platform/HttpPost.h"
#include "platform/RunInChild.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zlib.h>

const char *const crashreportheader =
    "Content-Type: multipart/form-data; boundary=---------------------------7d82751e2bc0858";

namespace
{

// Everything the handler needs, prepared before any crash: it may not allocate. (The crash save's
// are prepared by files/RecoveryStart.)
char logfile[PATH_MAX], keptfile[PATH_MAX], markerfile[PATH_MAX], refusedfile[PATH_MAX];
CrashStore storestate = nullptr;
int savetimeoutms = 5000;
std::atomic<int> crashcount{0};
std::atomic<long> crashedtid{0};

// A run that began while a crash was pending and crashes again within this time is taken for a
// crash at every start: it is not restarted, or the restarts would never stop.
const long quickcrashseconds = 60;
bool startedaftercrash = false;
struct timespec startedat {
};

// The restart helper's argument vector, copied before any crash.
const int maxrestartargs = 32;
char restartargs[maxrestartargs][PATH_MAX];
char *restartargv[maxrestartargs + 1];

struct sFatalSignal {
    int sig;
    const char *name;
    bool restarts; // the program is started again after it
};
// An arithmetic fault is the one kind that does not restart; an abort is what the C library and
// std::terminate end with.
const sFatalSignal fatalsignals[] = {{SIGSEGV, "SIGSEGV", true},
                                     {SIGBUS, "SIGBUS", true},
                                     {SIGILL, "SIGILL", true},
                                     {SIGABRT, "SIGABRT", true},
                                     {SIGFPE, "SIGFPE", false}};

const sFatalSignal *fatalsignal(int sig)
{
    for (const sFatalSignal &f : fatalsignals)
        if (f.sig == sig) return &f;
    return nullptr;
}

void copypath(char *to, const std::string &from)
{
    std::snprintf(to, PATH_MAX, "%s", from.c_str());
}

// Writes prefix and the decimal number (none when negative) as a line to path, without stdio.
void writeline(const char *path, const char *prefix, long number)
{
    char text[64];
    size_t p = 0;
    for (const char *s = prefix; *s && p < 40; s++)
        text[p++] = *s;
    if (number >= 0) {
        char digits[20];
        int n = 0;
        long v = number;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 && n < 19);
        while (n > 0)
            text[p++] = digits[--n];
    }
    text[p++] = '\n';
    int fd = pf_openrewrite(path, 0600);
    if (fd < 0) return;
    ssize_t w = ::write(fd, text, p);
    (void)w;
    ::close(fd);
}

// The marker's text, "signal N" or "terminate".
void writemarker(int sig)
{
    if (sig > 0)
        writeline(markerfile, "signal ", sig);
    else
        writeline(markerfile, "terminate", -1);
}

bool exists(const char *path)
{
    return *path && ::access(path, F_OK) == 0;
}

long uptimeseconds()
{
    struct timespec now {
    };
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec - startedat.tv_sec);
}

// The helper waits for this process to end; it runs in a session of its own and keeps none of
// this process's files open (the single-instance lock among them).
void startrestart()
{
    if (!restartargv[0]) return;
    pid_t pid = ::_Fork();
    if (pid != 0) return;
    ::setsid();
#ifdef SYS_close_range
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
    ::execve(restartargv[0], restartargv, environ);
    ::_exit(127);
}

[[noreturn]] void crashpath(int sig)
{
    if (crashcount.fetch_add(1) != 0) ::_exit(255);
    crashedtid.store(long(::syscall(SYS_gettid)));
    tracelogatcrash(__FILE__, __LINE__, __PRETTY_FUNCTION__, "");
    const sFatalSignal *kind = fatalsignal(sig);
    if (kind) tracelogatcrash(__FILE__, __LINE__, __PRETTY_FUNCTION__, kind->name);
    // Each crash's log and reason replace those of an earlier crash still waiting for the user.
    if (*logfile && *keptfile) pf_renamefile(logfile, keptfile);
    writemarker(sig);
    // The other writers quieted, the library written to its crash save.
    crashsavestep(crashedtid.load());
    // std::terminate (sig 0) would have ended in an abort: it restarts as an abort does.
    if (!kind || kind->restarts) {
        const long up = uptimeseconds();
        if (startedaftercrash && up < quickcrashseconds)
            writeline(refusedfile, "", up);
        else
            startrestart();
        if (storestate) pf_runinchild(storestate, savetimeoutms, 12 * savetimeoutms);
    }
    ::_exit(255);
}

void onsignal(int sig)
{
    crashpath(sig);
}

// ---- The end a desktop asks for ----
//
// SIGTERM (a logout, a shutdown), SIGHUP (the terminal closed) and SIGINT (an interrupt: Ctrl+C in
// the terminal the program was started from, or another program) end the program with the user's work saved
// as a crash saves it. The handler notes the signal (and, for the next start, how the run ends) and
// wakes two threads: the window thread (takeendrequest, through the pipe, when its loop reads it)
// and a thread of its own, which begins the save at once: a window with a loop of its own (a
// desktop file chooser's) does not read the pipe, and a supervisor kills the program after a grace
// time. Whichever takes the library first saves it; the window thread, once it takes the request,
// stores the settings and ends the program, or the thread of its own does so from a child.
int endpipe[2] = {-1, -1};
sem_t endsem;
std::atomic<int> endsignal{0};
// Who saves: none yet, the end's own thread or the window thread; who then stores the settings and
// ends the program; and whether the own thread's save is over.
enum { ENDBYNONE, ENDBYWATCHER, ENDBYWINDOW };
std::atomic<int> endsaver{ENDBYNONE}, endstorer{ENDBYNONE};
std::atomic<int> endsaved{0};
std::atomic<int> windowanswered{0};
// The library comes still within this time, or the command that holds it is taken for stuck.
const int endstillms = 3000;

[[noreturn]] void endwith(int sig)
{
    // Ended by the signal, as the one who sent it expects.
    ::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + sig);
}

void onendsignal(int sig)
{
    int none = 0;
    if (!endsignal.compare_exchange_strong(none, sig)) return;
    const int saved = errno;
    endsavebegin(sig);
    const char c = 1;
    ssize_t w = ::write(endpipe[1], &c, 1);
    (void)w;
    ::sem_post(&endsem);
    errno = saved;
}

// The end's save becomes the calling thread's (who): no other thread took it, and no crash is under
// way (which saves and ends by itself).
bool claimend(int who)
{
    int none = ENDBYNONE;
    if (!endsaver.compare_exchange_strong(none, who)) return false;
    if (crashcount.fetch_add(1) != 0) return false;
    crashedtid.store(long(::syscall(SYS_gettid)));
    return true;
}

bool watcherclaims()
{
    return claimend(ENDBYWATCHER);
}

void *endwatch(void *)
{
    while (::sem_wait(&endsem) != 0) {
    }
    const int sig = endsignal.load();
    if (endsaver.load() != ENDBYNONE) return nullptr;
    const long tid = long(::syscall(SYS_gettid));
    if (endsavenow(tid, endstillms, watcherclaims) < 0) return nullptr;
    tracelog(__FILE__, __LINE__, __PRETTY_FUNCTION__, strsignal(sig));
    endsaved.store(1);
    // A window thread that took the request meanwhile waits for the save and stores the settings.
    int none = ENDBYNONE;
    if (!endstorer.compare_exchange_strong(none, ENDBYWATCHER)) return nullptr;
    if (storestate) pf_runinchild(storestate, savetimeoutms, 12 * savetimeoutms);
    endwith(sig);
}

void installend()
{
    if (endpipe[0] >= 0) return;
    if (::pipe2(endpipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        endpipe[0] = endpipe[1] = -1;
        return;
    }
    ::sem_init(&endsem, 0, 0);
    pthread_t watcher;
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const bool started = ::pthread_create(&watcher, &attr, endwatch, nullptr) == 0;
    ::pthread_attr_destroy(&attr);
    if (!started) return;
    struct sigaction sa {
    };
    sa.sa_handler = onendsignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    // An interrupt ends the program as the others do, whoever sends it (Ctrl+C in a terminal, a
    // supervisor, kill -INT), and so does a closed terminal; one the program was started with
    // ignored (nohup, a parent that ignores it) stays ignored, as the one who started it asked.
    for (const int sig : {SIGHUP, SIGINT}) {
        struct sigaction was {
        };
        if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) ::sigaction(sig, &sa, nullptr);
    }
}

void onterminate()
{
    crashpath(0);
}

} // namespace

void crashnow(const char *why)
{
    tracelogatcrash(__FILE__, __LINE__, __PRETTY_FUNCTION__, why);
    // Ends as an abort does: saved, and started again.
    crashpath(SIGABRT);
}

std::string keptlogpath()
{
    return logpath() + "2";
}

namespace
{
// A crash file of this copy's set: name alone for the usual set, name + "-" + the tag for a copy's
// own (common/AppFolders.h, logpath).
std::string crashfile(const char *name)
{
    const std::string tag = logtag();
    return basefolder() + dataprefix() + name + (tag.empty() ? std::string() : "-" + tag);
}
} // namespace

std::string crashmarkerpath()
{
    return crashfile("crashed");
}

std::string crashautosavepath()
{
    return crashsavepathof(worklibrary());
}

std::string crashsavefailedpath()
{
    // One note for each library, named after its crash save: told at that library's start.
    const std::string save = crashautosavepath();
    return basefolder() + dataprefix() + "crashsavefailed-" + save.substr(save.rfind('/') + 1);
}

std::string refusedrestartpath()
{
    return crashfile("notrestarted");
}

int openowntracelog()
{
    const std::string own = librarytag(worklibrary());
    setlogtag("");
    const int usual = opentracelog(logpath().c_str());
    if (usual >= 0) {
        // The crash a copy of this library left under names of its own (it ran beside another copy)
        // is this start's to tell: its files take the usual names, as a later crash's would.
        setlogtag(own);
        const std::string marker = crashmarkerpath(), kept = keptlogpath(), refused = refusedrestartpath();
        setlogtag("");
        if (usual > 0 && pathtaken(marker)) {
            for (const auto &f :
                 {std::make_pair(kept, keptlogpath()), std::make_pair(refused, refusedrestartpath())})
                if (!pf_renamefile(f.first, f.second)) pf_removefile(f.second);
            pf_renamefile(marker, crashmarkerpath());
        }
        return usual;
    }
    // Another copy on this data folder holds the usual log. A library is open in one copy at a time,
    // so its tag names this copy's own; the same library opened twice where it cannot be locked
    // adds the process.
    setlogtag(own);
    int r = opentracelog(logpath().c_str());
    if (r < 0) {
        setlogtag(own + "-" + std::to_string(::getpid()));
        r = opentracelog(logpath().c_str());
    }
    return r > 0 ? 1 : 0;
}

long crashedthread()
{
    return crashedtid.load();
}

void installcrashhandler(CrashSaver save, int timeoutms, CrashStore store,
                         const std::vector<std::string> &restart)
{
    copypath(logfile, logpath());
    copypath(keptfile, keptlogpath());
    copypath(markerfile, crashmarkerpath());
    copypath(refusedfile, refusedrestartpath());
    startedaftercrash = exists(markerfile);
    ::clock_gettime(CLOCK_MONOTONIC, &startedat);
    sStartPaths paths;
    paths.crashsave = crashautosavepath();
    paths.crashfailed = crashsavefailedpath();
    preparecrashsave(paths, save, timeoutms);
    storestate = store;
    savetimeoutms = timeoutms;
    for (size_t i = 0; i <= maxrestartargs; i++)
        restartargv[i] = nullptr;
    if (restart.size() <= size_t(maxrestartargs))
        for (size_t i = 0; i < restart.size(); i++) {
            std::snprintf(restartargs[i], PATH_MAX, "%s", restart[i].c_str());
            restartargv[i] = restartargs[i];
        }

    static char *altstack = nullptr;
    const size_t altsize = 256 * 1024;
    if (!altstack) altstack = static_cast<char *>(std::malloc(altsize));
    if (altstack) {
        stack_t ss{};
        ss.ss_sp = altstack;
        ss.ss_size = altsize;
        ::sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {
    };
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    // A fault inside the handler enters it again and ends the process at once.
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (const sFatalSignal &f : fatalsignals)
        ::sigaction(f.sig, &sa, nullptr);
    std::set_terminate(onterminate);
    pf_prepareforker();
    installend();
}

int endrequestfd()
{
    return endpipe[0];
}

void takeendrequest()
{
    char drained[16];
    while (::read(endpipe[0], drained, sizeof drained) > 0) {
    }
    const int sig = endsignal.load();
    if (!sig || windowanswered.exchange(1)) return;
    if (claimend(ENDBYWINDOW)) {
        tracelog(__FILE__, __LINE__, __PRETTY_FUNCTION__, strsignal(sig));
        endsavestep(long(::syscall(SYS_gettid)));
        if (storestate) storestate();
        endwith(sig);
    }
    // The end's own thread saves: this thread takes nothing more of the user's, waits for the save
    // and stores the settings as at every end.
    int none = ENDBYNONE;
    if (endsaver.load() != ENDBYWATCHER || !endstorer.compare_exchange_strong(none, ENDBYWINDOW)) return;
    struct timespec ts = {0, 10 * 1000 * 1000};
    while (!endsaved.load())
        ::nanosleep(&ts, nullptr);
    if (storestate) storestate();
    endwith(sig);
}

namespace
{
// What the marker, the kept log and the note of a refused restart tell; 0 without a marker.
int crashreport(sCrashReport &report)
{
    report = sCrashReport();
    std::string marker;
    if (!readbytes(crashmarkerpath(), marker)) return 0;
    while (!marker.empty() && (marker.back() == '\n' || marker.back() == '\r'))
        marker.pop_back();
    report.reason = marker;
    std::string stored;
    if (readbytes(keptlogpath(), stored)) {
        report.haslog = true;
        size_t start = 0;
        while (start < stored.size()) {
            size_t end = stored.find('\n', start);
            if (end == std::string::npos) end = stored.size();
            report.logtext += traceunscrambleline(stored.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    }
    std::string refused;
    if (readbytes(refusedrestartpath(), refused)) report.notrestarted = std::atol(refused.c_str());
    return 1;
}

} // namespace

int pendingcrash(sCrashReport &report, bool (*checkload)(const std::string &path))
{
    int crashed = crashreport(report);
    std::string save = crashautosavepath();
    struct stat st;
    if (checkload && ::stat(save.c_str(), &st) == 0) {
        report.hasautosave = checkload && checkload(save);
        if (!report.hasautosave) pf_removefile(save.c_str());
    }
    return crashed;
}

void dismisscrash()
{
    pf_removefile(crashmarkerpath().c_str());
    pf_removefile(refusedrestartpath().c_str());
}

std::string gzipstring(const std::string &bytes)
{
    z_stream z{};
    // 15 window bits + 16: a gzip wrapper with the header gzopen writes.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = uInt(out.size());
    int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END ? out : std::string();
}

std::string crashreportbody(const std::string &logbytes)
{
    return std::string("-----------------------------7d82751e2bc0858\n"
                       "Content-Disposition: form-data; name=\"uploadedfile\"; "
                       "filename=\"C:\\\\brevaloncrashreport.txt\"\n"
                       "Content-Type: binary/octet-stream\n\n") +
           gzipstring(logbytes) + "\n" + "-----------------------------7d82751e2bc0858--";
}

int sendcrashreport(const std::string &path, const std::string &host, std::string &error)
{
    std::string log;
    if (!readbytes(path, log)) {
        error = "the log cannot be read";
        return -5;
    }
    std::string url = AutoUpdate::makeurl(host, "/crashreport.php" + versionquery(1));
    if (url.empty()) {
        error = "the report address is not a secure address";
        return -1;
    }
    HttpLimits limits;
    limits.connectms = 15000;
    limits.totalms = 60000;
    if (httppost(url, "Tessarin", {crashreportheader}, crashreportbody(log), limits, error) != HTTP_OK)
        return -4;
    pf_removefile(path.c_str());
    return 1;
}
