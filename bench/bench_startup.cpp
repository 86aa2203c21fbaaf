// Start-up of the real program with a large library, under an X display (xvfb-run):
//   StartToUsable    from exec of the built program with "-nosplash -db <library>" until its trace
//                    log says the start-up is over (main window shown, library loaded); goal < 1.5 s.
//   GuiStallDuringLoad  the start-up chain in this process, as the program runs it (the load
//                    starts before the windows are built): the longest gap between two runs of a
//                    1 ms GUI timeout while the worker loads the library and its progress dialog is
//                    up (counter max_gap_ms; goal: never more than 16 ms), and apart from it the
//                    longest gap while the windows are still being built beside the load
//                    (build_gap_ms; no progress bar is shown then).
#include "libgen.h"

#include "Splash.h"
#include "common/AppFolders.h"
#include "common/TraceLog.h"
#include "library/Library.h"
#include "qzinit.h"
#include "ui/MainUI.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

namespace
{
const int kCards = 100000;

std::string scratch()
{
    static std::string dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "tessarin-bench-XXXXXX").string();
        return ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
    }();
    return dir;
}

bool usable(const std::string &log)
{
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (traceunscrambleline(line).find(":usable") != std::string::npos) return true;
    return false;
}

std::string programpath()
{
    // The benchmark lies in build/bench/, the program in build/QZ/.
    return fs::canonical("/proc/self/exe").parent_path().parent_path().string() + "/QZ/tessarin";
}

void StartToUsable(benchmark::State &state)
{
    const std::string library = librarypath(kCards);
    const std::string exe = programpath();
    if (library.empty() || !fs::exists(exe) || !std::getenv("DISPLAY")) {
        state.SkipWithError("needs the built program, a generated library and an X display");
        return;
    }
    static int run = 0; // every repetition gets homes of its own
    for (auto _ : state) {
        const std::string home = scratch() + "run" + std::to_string(run++) + "/";
        fs::create_directories(home + "rt");
        fs::permissions(home + "rt", fs::perms::owner_all, fs::perm_options::replace);
        const std::string log = home + "share/Tessarin/data/qvdata.log";
        auto t0 = clk::now();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (home + "share").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (home + "rt").c_str(), 1);
            execl(exe.c_str(), exe.c_str(), "-nosplash", "-db", library.c_str(), (char *)nullptr);
            _exit(127);
        }
        bool ok = false;
        while (clk::now() - t0 < std::chrono::seconds(30)) {
            if ((ok = usable(log))) break;
            usleep(2000);
        }
        double seconds = std::chrono::duration<double>(clk::now() - t0).count();
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (!ok) {
            state.SkipWithError("the program did not become usable");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cards"] = kCards;
}
BENCHMARK(StartToUsable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Records the longest gap between two runs of a 1 ms timeout while the library is busy: behind
// the "Loading database" dialog (its progress bar must keep moving) and, apart, while the windows
// are still being built beside a load that started with the program (no bar is shown then).
struct GapMeter {
    clk::time_point last{};
    double maxgap = 0;   // the dialog is up
    double chaingap = 0; // the windows are being built
    bool seenbusy = false;
    bool dialogup = false;
    bool always = false; // measure with no worker at all: the machine's own share of the gap
    static void tick(void *data)
    {
        auto *m = static_cast<GapMeter *>(data);
        auto now = clk::now();
        bool busy = thelibrary().busy.load() != 0;
        // A gap belongs to the dialog when the dialog was up at its start: showing the dialog is
        // part of building the windows.
        bool dialog = m->dialogup;
        m->dialogup = mainui && mainui->winLoading && mainui->winLoading->shown();
        double gap = std::chrono::duration<double>(now - m->last).count();
        if ((busy || m->always) && m->seenbusy) {
            if (dialog || m->always)
                m->maxgap = std::max(m->maxgap, gap);
            else
                m->chaingap = std::max(m->chaingap, gap);
        }
        m->seenbusy = m->seenbusy || busy || m->always;
        m->last = now;
        Fl::repeat_timeout(0.001, tick, data);
    }
};

void GuiStallDuringLoad(benchmark::State &state)
{
    const std::string library = librarypath(kCards);
    if (library.empty() || !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a generated library and an X display");
        return;
    }
    double worst = 0, worstchain = 0;
    static int run = 0; // every repetition gets homes of its own
    for (auto _ : state) {
        if (mainui) mainui->winMain->hide();
        startupdone = 0;
        nosplash = 1;
        dbarg = library;
        setbasefolder(scratch() + "inproc" + std::to_string(run++) + "/");
        makeappfolders();
        tracelogok = opentracelog(logpath().c_str());
        setupvistatheme();
        prepmsgbox();
        GapMeter meter;
        meter.last = clk::now();
        Fl::add_timeout(0.001, GapMeter::tick, &meter);
        auto t0 = clk::now();
        startearlyload();
        dosplash();
        applytheme("Vista");
        while (!startupdone && clk::now() - t0 < std::chrono::seconds(30))
            Fl::wait(0.001);
        Fl::remove_timeout(GapMeter::tick, &meter);
        if (!startupdone) {
            state.SkipWithError("the start-up did not end");
            return;
        }
        worst = std::max(worst, meter.maxgap);
        worstchain = std::max(worstchain, meter.chaingap);
        state.SetIterationTime(std::chrono::duration<double>(clk::now() - t0).count());
    }
    state.counters["max_gap_ms"] = worst * 1000;
    state.counters["build_gap_ms"] = worstchain * 1000;
    // The same ticker for one second with nothing loading: what the machine itself adds.
    GapMeter idle;
    idle.always = true;
    idle.last = clk::now();
    Fl::add_timeout(0.001, GapMeter::tick, &idle);
    for (auto t0 = clk::now(); clk::now() - t0 < std::chrono::seconds(1);)
        Fl::wait(0.001);
    Fl::remove_timeout(GapMeter::tick, &idle);
    state.counters["idle_gap_ms"] = idle.maxgap * 1000;
}
BENCHMARK(GuiStallDuringLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
