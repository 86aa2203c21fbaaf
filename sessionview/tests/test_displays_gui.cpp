// The session band's displays: the painter list and its clicks, the time page with its icon laid
// over the band, and the summary panel.
#include "CDrawTime.h"
#include "Fl_Rot_Display.h"
#include "Fl_SessionInfo.h"
#include "common/FrameBuffer.h"
#include "library/DbTree.h"
#include "library/SessionTimer.h"
#include "logic/SessionState.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>

#include <gtest/gtest.h>

namespace
{

int painted[4];
template <int N> void page(int, int, Fl_Widget_Theme *)
{
    painted[N]++;
}
Fl_Widget *entered = nullptr;
void onenter(Fl_Widget *w)
{
    entered = w;
}

TEST(RotDisplay, PainterListAndClicks)
{
    Fl_Double_Window win(300, 100, "display");
    win.color(FL_WHITE);
    Fl_Rot_Display *d = new Fl_Rot_Display(10, 10, 185, 45);
    win.end();
    synth::show(&win);
    // Without painters: a black frame only.
    synth::Snapshot s = synth::snapshot(&win);
    EXPECT_EQ(s.at(10, 30)[0], 0);
    EXPECT_EQ(s.at(50, 30)[0], 255);
    EXPECT_EQ(d->haspainters(), 0);

    EXPECT_EQ(d->add(nullptr), 0);
    d->add(page<0>);
    d->add(page<1>);
    d->add(page<2>);
    EXPECT_EQ(d->add(page<3>), 4);
    d->value(3);
    synth::click(&win, 50, 30);
    EXPECT_EQ(d->value(), 0);
    synth::at(&win, 50, 30);
    Fl::e_keysym = FL_Button + 3;
    EXPECT_EQ(d->handle(FL_PUSH), 1); // a right click is taken and changes nothing
    Fl::e_keysym = FL_Button + 1;
    EXPECT_EQ(d->value(), 0);
    d->value(4);
    d->value(-1);
    EXPECT_EQ(d->value(), 0);
    painted[0] = 0;
    synth::snapshot(&win);
    EXPECT_EQ(painted[0], 1);
    d->entercb(onenter);
    EXPECT_EQ(d->handle(FL_ENTER), 1);
    EXPECT_EQ(entered, d);
    d->clear();
    EXPECT_EQ(d->value(), -1);
    EXPECT_EQ(d->count(), 0);
    win.hide();
    synth::settle();
}

// An RGBA icon of one colour and one alpha.
Fl_RGB_Image *flaticon(int w, int h, int d, unsigned char v, unsigned char alpha)
{
    uchar *px = new uchar[size_t(w) * h * d];
    for (int i = 0; i < w * h; i++) {
        for (int k = 0; k < d; k++)
            px[i * d + k] = v;
        if (d == 4) px[i * d + 3] = alpha;
    }
    Fl_RGB_Image *img = new Fl_RGB_Image(px, w, h, d);
    img->alloc_array = 1;
    return img;
}

TEST(DrawTime, BlendByAlpha)
{
    struct {
        unsigned char bg, src, alpha, out;
    } cases[] = {{77, 200, 0, 77}, {0, 255, 255, 254}, {200, 100, 128, 150}};
    CDrawTime dt;
    for (auto &c : cases) {
        CFrameBuffer fb;
        fb.alloc(4, 4, 3);
        for (size_t i = 0; i < fb.bytes(); i++)
            fb.data()[i] = c.bg;
        Fl_RGB_Image *icon = flaticon(2, 2, 4, c.src, c.alpha);
        dt.blend(&fb, icon, 1, 1);
        EXPECT_EQ(fb.data()[(1 * 4 + 1) * 3], c.out);
        EXPECT_EQ(fb.data()[0], c.bg); // outside the icon
        delete icon;
        fb.release();
    }
    CFrameBuffer fb;
    fb.alloc(2, 2, 3);
    fb.data()[0] = 9;
    Fl_RGB_Image *grey = flaticon(2, 2, 1, 200, 0);
    dt.blend(&fb, grey, 0, 0);
    EXPECT_EQ(fb.data()[0], 9); // depth 1 leaves the background
    delete grey;
    fb.release();
}

struct TimePage : Fl_Box {
    CDrawTime *painter;
    TimePage(CDrawTime *p) : Fl_Box(20, 20, 185, 45), painter(p) {}
    void draw() override { painter->draw(-1); }
};

TEST(DrawTime, IconOverTheBandThenTheTime)
{
    Fl_Double_Window win(260, 100, "time");
    win.color(fl_rgb_color(40, 60, 100));
    CDrawTime dt;
    TimePage *p = new TimePage(&dt);
    win.end();
    CSessionTimer watch;
    watch.seconds = 3725;
    Fl_RGB_Image *icon = flaticon(20, 20, 4, 255, 0); // fully transparent
    dt.set(p, &watch, icon);
    synth::show(&win);
    synth::Snapshot s = synth::snapshot(&win);
    // Under a transparent icon the band shows through.
    EXPECT_EQ(s.at(25, 25)[0], 40);
    EXPECT_EQ(s.at(25, 25)[2], 100);
    // Some text pixels in light yellow right of the icon.
    int yellow = 0;
    for (int y = 20; y < 65; y++)
        for (int x = 50; x < 205; x++)
            yellow += s.at(x, y)[0] > 200 && s.at(x, y)[1] > 200 && s.at(x, y)[2] < 180;
    EXPECT_GT(yellow, 50);
    dt.set(nullptr, nullptr, nullptr);
    synth::snapshot(&win); // no target: draws nothing, no crash
    delete icon;
    win.hide();
    synth::settle();
}

TEST(SessionInfo, RowsFollowKindAndCurrentDatabase)
{
    CDbTree db;
    db.nstart = 10, db.nanswers = 12, db.ncorrect = 9, db.nputback = 1;
    setcurdb(&db);
    Fl_SessionInfo info(25, 25, 425, 282, "label");
    info.kind(SUMMARY_DRILL);
    std::vector<SummaryRow> rows = info.rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2].value, "3");
    EXPECT_EQ(rows[7].value, "60.00%");
    db.nanswers = 13; // live counters: the next draw shows them
    EXPECT_EQ(info.rows()[2].value, "4");
    info.kind(SUMMARY_REPETITION);
    EXPECT_TRUE(info.rows().empty()); // no record set
    info.kind(5);
    EXPECT_TRUE(info.rows().empty());
    setcurdb(nullptr);
    info.kind(SUMMARY_LEARN);
    EXPECT_EQ(info.rows()[0].value, "0");
}

} // namespace
