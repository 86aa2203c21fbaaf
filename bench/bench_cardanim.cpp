// One frame of the session's card animation at full HD: the wood background tiled over the whole
// view, the framed card and its rich-text face with a large picture, drawn into the window's back
// buffer and put on the screen. Needs a display of at least 1920 x 1080, e.g.
//     xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_cardanim
// The goal is under 8 ms per frame, so that no flip or slide ever stutters.
#include "common/JpegFile.h"
#include "common/ResPack.h"
#include "richtext/Fl_Rich_Text.h"
#include "sessionview/Fl_Card_Anim.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// A 900 x 700 photo-like picture for the card.
std::string makepicture()
{
    std::string path = "/tmp/bench_cardanim_" + std::to_string(getpid()) + ".jpg";
    const int w = 900, h = 700;
    std::vector<unsigned char> px(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char *p = &px[(size_t(y) * w + x) * 3];
            p[0] = (unsigned char)(x * 255 / w);
            p[1] = (unsigned char)(y * 255 / h);
            p[2] = (unsigned char)((x ^ y) & 0xff);
        }
    savejpegfile(path.c_str(), 86, w, h, px.data());
    return path;
}

struct Scene {
    Fl_Double_Window *win;
    Fl_Card_Anim *cards;
    std::string picture;

    Scene()
    {
        CResPack::open(BENCH_PACK);
        picture = makepicture();
        win = new Fl_Double_Window(0, 0, 1920, 1080, "cards");
        cards = new Fl_Card_Anim(0, 0, 1920, 1080, "cards");
        win->end();
        Fl_Rich_Text *q = new Fl_Rich_Text(0, 0, cards->cardw() - 5, cards->cardh() - 5);
        Fl_Rich_Text *a = new Fl_Rich_Text(0, 0, cards->cardw() - 5, cards->cardh() - 5);
        for (Fl_Rich_Text *rt : {q, a}) {
            rt->box(FL_NO_BOX);
            rt->editor.nobackground(1);
            rt->editor.textsize(20);
            rt->editor.imagescale(3);
        }
        q->editor.value("{\\rtf1\\ansi Which river flows through the city in this picture?\\par }", 0);
        q->editor.insertimage(picture.c_str(), 0);
        q->editor.readonly(1);
        a->editor.value("{\\rtf1\\ansi \\b The Tagus\\b0\\par Lisbon lies on its estuary.}", 0);
        a->editor.readonly(1);
        cards->faces(q, a);
        win->show();
        win->wait_for_expose();
        Fl::flush();
    }
    ~Scene()
    {
        win->hide();
        delete win;
        std::remove(picture.c_str());
        CResPack::close();
    }
    void frame()
    {
        cards->redraw();
        Fl::flush();
        XSync(fl_display, False); // the frame is on the screen, not only queued
    }
};

Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

void BM_FlipFrame(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        if (s.cards->state() == CCardMotion::STATIC) {
            state.PauseTiming();
            s.cards->flip(false);
            Fl::remove_timeout(Fl_Card_Anim::tick, s.cards); // frames are drawn here, not by the timer
            state.ResumeTiming();
        }
        s.frame();
    }
}
BENCHMARK(BM_FlipFrame)->Unit(benchmark::kMillisecond);

void BM_SlideFrame(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        if (s.cards->state() == CCardMotion::STATIC) {
            state.PauseTiming();
            s.cards->incoming(s.cards->back());
            s.cards->slide();
            Fl::remove_timeout(Fl_Card_Anim::tick, s.cards);
            state.ResumeTiming();
        }
        s.frame();
    }
}
BENCHMARK(BM_SlideFrame)->Unit(benchmark::kMillisecond);

void BM_StaticFrame(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state)
        s.frame();
}
BENCHMARK(BM_StaticFrame)->Unit(benchmark::kMillisecond);

} // namespace
