// The heaviest picture the program takes (a JPEG of 8192 x 8192 pixels, the most a card shows)
// shown in a card, and a page of 20 such pictures as the internet dialog's thumbnails: the window's
// event loop keeps running meanwhile. Each benchmark prints the longest gap between two turns of
// the event loop (a timer asks every 2 ms) and how long until every picture was on the screen.
// The goal is a gap under 50 ms. Needs a display, e.g.
//     xvfb-run -a ./build/bench/bench_heavypicture
#include "gapwatch.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "common/PictureHeader.h"
#include "richtext/Fl_RT_Image.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/PictureJob.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using clock_type = std::chrono::steady_clock;

const int SIDE = 8192; // SIDE * SIDE == PICTURE_MAX_PIXELS
static_assert(static_cast<long long>(SIDE) * SIDE == PICTURE_MAX_PIXELS, "the heaviest picture");

// The picture in the Imgs folder of a user folder of the bench's own (a card shows pictures from
// there only).
std::string makepicture()
{
    const std::string base = "/tmp/bench_heavypicture_" + std::to_string(getpid()) + "/";
    setbasefolder(base);
    makefolder(base);
    makefolder(userfolder());
    makefolder(userfolder() + "Imgs");
    const std::string path = userfolder() + "Imgs/heavy.jpg";
    std::vector<unsigned char> px(size_t(SIDE) * SIDE * 3);
    for (size_t y = 0; y < size_t(SIDE); y++)
        for (size_t x = 0; x < size_t(SIDE); x++) {
            unsigned char *p = &px[(y * SIDE + x) * 3];
            p[0] = (unsigned char)(x >> 5);
            p[1] = (unsigned char)(y >> 5);
            p[2] = (unsigned char)((x ^ y) >> 5);
        }
    savejpegfile(path.c_str(), 80, SIDE, SIDE, px.data());
    std::atexit([] { std::filesystem::remove_all(basefolder()); });
    return path;
}

const std::string &picture()
{
    static const std::string path = makepicture();
    return path;
}

Fl_RT_Image *pictureof(Fl_Group *editor)
{
    for (int i = 0; i < editor->children(); i++)
        if (auto *img = dynamic_cast<Fl_RT_Image *>(editor->child(i))) return img;
    return nullptr;
}

// Shows win, runs begin and then the event loop (a turn at least every `turn` seconds, as the
// code under test looks) until ready() holds; reports the longest gap and the time to ready.
template <class Begin, class Ready>
void measure(benchmark::State &state, Fl_Double_Window &win, double turn, Begin begin, Ready ready,
             const char *what)
{
    win.end();
    win.show();
    win.wait_for_expose();
    Fl::flush();
    GapWatch gaps;
    const auto start = clock_type::now();
    begin();
    while (!ready())
        Fl::wait(turn);
    Fl::flush();
    const double readyms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    Fl::wait(0.01);
    win.hide();
    state.counters["longest_gap_ms"] = gaps.longestms;
    state.counters["ready_ms"] = readyms;
    std::printf("%s: longest gap in event handling %.1f ms, shown after %.0f ms\n", what, gaps.longestms,
                readyms);
}

// A card's question editor shows the picture, fitted into the card, as a selected card does.
void BM_HeavyPictureInACard(benchmark::State &state)
{
    const std::string &path = picture();
    for (auto _ : state) {
        Fl_Double_Window win(0, 0, 900, 700, "card");
        auto *q = new Fl_Rich_Text(0, 0, 900, 700);
        q->editor.imagescale(3);
        measure(
            state, win, 0.01,
            [&] {
                q->editor.value("{\\rtf1\\ansi A river\\par }", 0);
                q->editor.insertimage(path.c_str(), 0);
                q->redraw();
            },
            [&] {
                Fl_RT_Image *img = pictureof(q);
                return img && !img->loading();
            },
            "the heaviest picture in a card");
        Fl_RT_Image *img = pictureof(q);
        if (!img || !img->image()) state.SkipWithError("the picture was not shown");
    }
}
BENCHMARK(BM_HeavyPictureInACard)->Unit(benchmark::kMillisecond)->Iterations(2);

// A page of 20 thumbnails as the internet dialog reads them: each downloaded file is read and
// shrunk to its 130-pixel tile on the picture thread, and the tile shows it once it is ready.
void BM_PageOfTwentyHeavyThumbnails(benchmark::State &state)
{
    const std::string &path = picture();
    for (auto _ : state) {
        Fl_Double_Window win(0, 0, 800, 600, "thumbnails");
        std::vector<Fl_Box *> tiles;
        for (int i = 0; i < 20; i++)
            tiles.push_back(new Fl_Box(10 + (i % 5) * 140, 10 + (i / 5) * 140, 130, 130));
        std::vector<std::shared_ptr<CPictureJob>> jobs;
        std::vector<std::unique_ptr<Fl_RGB_Image>> shown;
        int left = 20;
        auto look = [&] {
            for (size_t i = 0; i < jobs.size(); i++) {
                if (!jobs[i] || !jobs[i]->done()) continue;
                CFrameBuffer *fb = jobs[i]->take();
                jobs[i].reset();
                left--;
                if (!fb) continue;
                auto *pixels = new unsigned char[fb->bytes()];
                std::memcpy(pixels, fb->data(), fb->bytes());
                auto *img = new Fl_RGB_Image(pixels, fb->w(), fb->h(), 3);
                img->alloc_array = 1;
                fb->release();
                delete fb;
                shown.emplace_back(img);
                tiles[i]->image(img);
                tiles[i]->redraw();
            }
            return left == 0;
        };
        measure(
            state, win, 0.3, // the dialog looks every 0.3 s
            [&] {
                for (int i = 0; i < 20; i++)
                    jobs.push_back(CPictureJob::start(path, "jpg", 130));
            },
            look, "a page of 20 such thumbnails");
    }
}
BENCHMARK(BM_PageOfTwentyHeavyThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
