// What the window waits for when a card shows the longest sound a card takes (a 32 MB Wave, the
// bound of a recording) and when the internet dialog's "view img" shows the heaviest picture (a
// JPEG of 8192 x 8192 pixels): the longest gap between two turns of the event loop (a timer asks
// every 2 ms), how long until the card, the sound or the picture was there, and for the sound the
// memory of the process before the card, while it shows, while its sound plays and after the card
// was left. The goal is a gap under 50 ms. Needs a display, e.g.
//     xvfb-run -a ./build/bench/bench_mediawait
#include "gapwatch.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/JpegFile.h"
#include "platform/sound/CMciSound.h"
#include "platform/sound/WavHeader.h"
#include "richtext/Fl_RT_Sound.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/MediaKind.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/Fl_Scroll_Image.h"
#include "web/gui/InternetDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "web/tests/FakeWebService.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using clock_type = std::chrono::steady_clock;

// A user folder of the bench's own, with its picture and sound folders.
void makeuser()
{
    static bool made = false;
    if (made) return;
    made = true;
    const std::string base = "/tmp/bench_mediawait_" + std::to_string(getpid()) + "/";
    setbasefolder(base);
    makefolder(base);
    makefolder(userfolder());
    makefolder(userfolder() + "Sounds");
    makefolder(userfolder() + "Imgs");
    std::atexit([] { std::filesystem::remove_all(basefolder()); });
}

// A recording as the recorder stops it at the bound: mono, 16 bits, 22050 samples a second, the
// whole file MEDIA_MAXBYTES long (about 12 minutes).
const std::string &longsound()
{
    static const std::string name = [] {
        makeuser();
        const std::string header = wavheader(1, 16, 22050, 0);
        const uint32_t bytes = uint32_t(MEDIA_MAXBYTES - (long long)header.size()) & ~1u;
        std::string wav = wavheader(1, 16, 22050, bytes);
        wav.reserve(wav.size() + bytes);
        for (uint32_t i = 0; i < bytes / 2; i++) {
            const int16_t v = int16_t((i * 37) & 0x3fff) - 0x2000;
            wav += char(v & 0xff);
            wav += char((v >> 8) & 0xff);
        }
        FILE *f = std::fopen((userfolder() + "Sounds/long.wav").c_str(), "wb");
        if (f) {
            std::fwrite(wav.data(), 1, wav.size(), f);
            std::fclose(f);
        }
        return std::string("Sounds\\long.wav");
    }();
    return name;
}

long rsskb()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 7);
    std::fclose(f);
    return kb;
}

// Runs begin, then the event loop until ready() holds (bounded); the longest gap and the time to
// ready, in milliseconds.
void measure(const std::function<void()> &begin, const std::function<bool()> &ready, double &gapms,
             double &readyms, double *gapendms = nullptr)
{
    Fl::flush();
    Fl::wait(0.01);
    GapWatch gaps;
    const auto start = clock_type::now();
    begin();
    const auto end = start + std::chrono::seconds(120);
    do
        Fl::wait(0.01);
    while (!ready() && clock_type::now() < end);
    Fl::flush();
    readyms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    Fl::wait(0.01);
    gapms = gaps.longestms;
    if (gapendms) *gapendms = gaps.longestendms;
}

Fl_RT_Sound *soundof(Fl_Group *editor)
{
    for (int i = 0; i < editor->children(); i++)
        if (auto *s = dynamic_cast<Fl_RT_Sound *>(editor->child(i))) return s;
    return nullptr;
}

// A card whose question holds the longest sound: shown (the selected card changes), its sound
// played by a click, and left for the next card.
void BM_CardWithTheLongestSound(benchmark::State &state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // the bench needs no loudspeaker
    const std::string &sound = longsound();
    for (auto _ : state) {
        Fl_Double_Window win(0, 0, 900, 700, "card");
        auto *q = new Fl_Rich_Text(0, 0, 900, 700);
        win.end();
        q->editor.sounddir(userfolder().c_str());
        q->editor.value("{\\rtf1\\ansi the card before\\par }", 0);
        win.show();
        win.wait_for_expose();
        const long before = rsskb();
        double showgap = 0, showms = 0, playgap = 0, playms = 0, playgapend = 0, leavegap = 0, leavems = 0;
        Fl_RT_Sound *s = nullptr;
        measure(
            [&] {
                q->editor.value(("{\\rtf1\\ansi A river {\\sound \\file \"" + sound + "\"}\\par }").c_str(),
                                0);
                q->redraw();
            },
            [&] { return (s = soundof(q)) != nullptr && s->visible(); }, showgap, showms);
        const long shown = rsskb();
        if (!s) {
            state.SkipWithError("the sound button was not shown");
            break;
        }
        // A click on the button, as the user plays it.
        measure(
            [&] {
                Fl::e_x = s->x() + s->w() / 2, Fl::e_y = s->y() + s->h() / 2;
                Fl::e_x_root = win.x_root() + Fl::e_x, Fl::e_y_root = win.y_root() + Fl::e_y;
                Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
                Fl::e_state = FL_BUTTON1;
                Fl::handle(FL_PUSH, &win);
                Fl::e_state = 0;
                Fl::handle(FL_RELEASE, &win);
            },
            [&] { return !s->player().decoding(); }, playgap, playms, &playgapend);
        const bool played = s->player().isplaying();
        const long playing = rsskb();
        measure([&] { q->editor.value("{\\rtf1\\ansi the next card\\par }", 0); },
                [&] { return !soundof(q); }, leavegap, leavems);
        // The memory is given back beside the window's thread: wait until it is (at most 20 s).
        const auto leftat = clock_type::now();
        while (rsskb() > shown + 64 * 1024 && clock_type::now() < leftat + std::chrono::seconds(20))
            Fl::wait(0.02);
        const double givenms = std::chrono::duration<double, std::milli>(clock_type::now() - leftat).count();
        const long left = rsskb();
        win.hide();
        if (!played) state.SkipWithError("the sound did not play");
        state.counters["show_gap_ms"] = showgap;
        state.counters["play_gap_ms"] = playgap;
        state.counters["play_start_ms"] = playms;
        state.counters["rss_before_MB"] = before / 1024.0;
        state.counters["rss_shown_MB"] = shown / 1024.0;
        state.counters["rss_playing_MB"] = playing / 1024.0;
        state.counters["rss_left_MB"] = left / 1024.0;
        state.counters["leave_gap_ms"] = leavegap;
        std::printf(
            "the longest sound: shown with a longest gap of %.1f ms (after %.0f ms); played by a click "
            "with a longest gap of %.1f ms (ending %.0f ms after the click), sounding after %.0f ms; left "
            "with a gap of %.1f ms\n"
            "memory: %.0f MB before the card, %.0f MB shown, %.0f MB playing, %.0f MB %.0f ms after leaving "
            "it\n",
            showgap, showms, playgap, playgapend, playms, leavegap, before / 1024.0, shown / 1024.0,
            playing / 1024.0, left / 1024.0, givenms);
    }
}
BENCHMARK(BM_CardWithTheLongestSound)->Unit(benchmark::kMillisecond)->Iterations(3);

// "view img" of the heaviest picture: downloaded from a server on 127.0.0.1, read and shown.
void BM_ViewImgOfTheHeaviestPicture(benchmark::State &state)
{
    makeuser();
    const int side = 8192;
    std::vector<unsigned char> px(size_t(side) * side * 3);
    for (size_t y = 0; y < size_t(side); y++)
        for (size_t x = 0; x < size_t(side); x++) {
            unsigned char *p = &px[(y * side + x) * 3];
            p[0] = (unsigned char)(x >> 5), p[1] = (unsigned char)(y >> 5),
            p[2] = (unsigned char)((x ^ y) >> 5);
        }
    const std::string path = userfolder() + "heavy.jpg";
    savejpegfile(path.c_str(), 80, side, side, px.data());
    px.clear();
    px.shrink_to_fit();
    char *bytes = nullptr;
    const int64_t n = readbinfile(path, bytes);
    if (n <= 0) {
        state.SkipWithError("the picture could not be made");
        return;
    }
    FakeWebService fake;
    fake.picture(std::string(bytes, size_t(n)));
    delete[] bytes;
    Fl_Double_Window cardwin(0, 0, 500, 400, "card");
    auto *question = new Fl_Rich_Text(0, 0, 500, 200);
    auto *answer = new Fl_Rich_Text(0, 200, 500, 200);
    cardwin.end();
    cardwin.show();
    showinternetdialog(&question->editor, &answer->editor, "cat", INET_PICTURES);
    CInternetDialog *d = internetdialog();
    d->window->wait_for_expose();
    auto idle = [d] { return !d->busy() && !d->readingview() && d->pendingthumbs() == 0; };
    d->field->value("cat");
    d->search->do_callback();
    for (auto end = clock_type::now() + std::chrono::seconds(60); !idle() && clock_type::now() < end;)
        Fl::wait(0.02);
    for (auto _ : state) {
        if (d->viewmode()) d->viewbutton->do_callback();
        d->list->select(1);
        double gap = 0, ms = 0;
        measure([&] { d->viewbutton->do_callback(); },
                [&] { return idle() && d->viewmode() && d->view->image(); }, gap, ms);
        if (!d->view->image() || d->view->image()->w() != side)
            state.SkipWithError("the picture was not shown");
        state.counters["longest_gap_ms"] = gap;
        state.counters["ready_ms"] = ms;
        std::printf(
            "view img of the heaviest picture: longest gap in event handling %.1f ms, shown after %.0f ms\n",
            gap, ms);
    }
    deleteinternetdialog();
    cardwin.hide();
}
BENCHMARK(BM_ViewImgOfTheHeaviestPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
