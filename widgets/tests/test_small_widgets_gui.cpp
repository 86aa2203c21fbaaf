// Animation, centred image, link, colour picker and floating panels.
#include <gtest/gtest.h>

#include "testsupport/RenderProbe.h"
#include "testsupport/SyntheticEvents.h"

#include "Fl_Animate.h"
#include "Fl_Color_Button.h"
#include "Fl_Color_Picker.h"
#include "Fl_Float_Message.h"
#include "Fl_Link.h"
#include "Fl_Simple_Image.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A solid picture of one colour.
std::unique_ptr<Fl_RGB_Image> solid(int w, int h, sTriple c)
{
    auto *px = new unsigned char[size_t(w) * size_t(h) * 3];
    for (int i = 0; i < w * h; ++i)
        px[i * 3] = c.a, px[i * 3 + 1] = c.b, px[i * 3 + 2] = c.c;
    auto img = std::make_unique<Fl_RGB_Image>(px, w, h, 3);
    img->alloc_array = 1;
    return img;
}

template <class W> struct Exposed : W {
    using W::W;
    void drawnow() { this->draw(); }
};

std::vector<std::string> g_opened;
int recordurl(const std::string &url)
{
    g_opened.push_back(url);
    return 1;
}

// Ends the nested loop's wait after made-up events (see the dialog tests for why not a timeout).
void wakeup()
{
    static const int locked = Fl::lock();
    (void)locked;
    Fl::awake();
}

// A picker opened from a tool button, which keeps the keyboard focus while the picker is up.
struct PickerSetup {
    Fl_Window owner{10, 10, 40, 40};
    Fl_Button toolbutton{0, 0, 20, 20};
    std::unique_ptr<Fl_Color_Picker> picker;
    PickerSetup()
    {
        owner.end();
        Fl::focus(&toolbutton);
        picker = std::make_unique<Fl_Color_Picker>();
    }
};
} // namespace

TEST(Animate, StepsThroughFramesAndShowsTheStillOncePerCycle)
{
    auto a = std::make_unique<Fl_Animate>(0, 0, 10, 10);
    auto s = solid(1, 1, rgbc(1, 1, 1));
    std::vector<std::unique_ptr<Fl_RGB_Image>> frames;
    for (int i = 0; i < 5; ++i) {
        frames.push_back(solid(1, 1, rgbc(i, i, i)));
        a->add(frames.back().get());
    }
    a->image(s.get());
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        a->step();
        seen.push_back(a->index());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    a->index(5);
    EXPECT_EQ(a->current(), s.get());
    EXPECT_EQ(a->frame(5), nullptr);
    EXPECT_EQ(a->frame(-1), nullptr);
    a->image(0);
    EXPECT_EQ(a->image(), frames[0].get());
}

TEST(Animate, TimerIsArmedOnceAndRemovedOnStopAndDelete)
{
    auto *a = new Fl_Animate(0, 0, 10, 10);
    a->start();
    a->start();
    EXPECT_EQ(a->running(), 1);
    EXPECT_TRUE(Fl::has_timeout(Fl_Animate::cbStep, a));
    a->stop();
    EXPECT_FALSE(Fl::has_timeout(Fl_Animate::cbStep, a));
    a->stop(); // stopped already: nothing
    EXPECT_EQ(a->running(), 0);
    a->start();
    Fl_Animate::cbStep(a); // no frames: index stays, timer re-armed
    EXPECT_EQ(a->index(), 0);
    EXPECT_TRUE(Fl::has_timeout(Fl_Animate::cbStep, a));
    delete a; // while running: the pending step goes with it
    EXPECT_FALSE(Fl::has_timeout(Fl_Animate::cbStep, a));
    Fl::wait(0.05); // nothing may fire on the deleted widget
}

TEST(Animate, SmallPictureOverClearedBackgroundFullOneWithout)
{
    Exposed<Fl_Animate> a(0, 0, 20, 20);
    a.color(fl_rgb_color(10, 200, 10));
    auto small = solid(5, 5, rgbc(255, 0, 0));
    a.image(small.get());
    RenderProbe p = renderoffscreen(20, 20, [&] { a.drawnow(); });
    EXPECT_TRUE(sameRgb(p.at(2, 2), rgbc(255, 0, 0)));
    EXPECT_TRUE(sameRgb(p.at(10, 10), rgbc(10, 200, 10)));
    auto full = solid(20, 20, rgbc(0, 0, 255));
    a.image(full.get());
    p = renderoffscreen(20, 20, [&] { a.drawnow(); });
    EXPECT_TRUE(sameRgb(p.at(10, 10), rgbc(0, 0, 255)));
}

TEST(SimpleImage, CentresItsPicture)
{
    Exposed<Fl_Simple_Image> s(0, 0, 40, 40);
    RenderProbe p = renderoffscreen(
        40, 40, [&] { s.drawnow(); }, rgbc(9, 9, 9));
    EXPECT_TRUE(sameRgb(p.at(20, 20), rgbc(9, 9, 9))); // no picture: nothing drawn
    auto pic = solid(32, 32, rgbc(250, 0, 0));
    s.image(pic.get());
    p = renderoffscreen(
        40, 40, [&] { s.drawnow(); }, rgbc(9, 9, 9));
    EXPECT_TRUE(sameRgb(p.at(3, 3), rgbc(9, 9, 9)));
    EXPECT_TRUE(sameRgb(p.at(4, 4), rgbc(250, 0, 0)));
    EXPECT_TRUE(sameRgb(p.at(35, 35), rgbc(250, 0, 0)));
    EXPECT_TRUE(sameRgb(p.at(36, 36), rgbc(9, 9, 9)));
}

TEST(Link, ClickOpensTheAddressThroughTheOpener)
{
    auto saved = Fl_Link::urlopener;
    Fl_Link::urlopener = recordurl;
    g_opened.clear();
    Fl_Window win(200, 40);
    Fl_Link link(0, 0, 200, 20, "www.example.org/help");
    win.end();
    EXPECT_EQ(link.labelcolor(), FL_BLUE);
    EXPECT_EQ(link.callback(), Fl_Link::cbLink);
    EXPECT_EQ(sendevent(&link, FL_ENTER, 5, 5), 1);
    EXPECT_EQ(sendevent(&link, FL_LEAVE, 300, 5), 1);
    sendevent(&link, FL_PUSH, 5, 5, FL_BUTTON1);
    sendevent(&link, FL_RELEASE, 5, 5);
    link.label("https://example.org/x");
    sendevent(&link, FL_PUSH, 5, 5, FL_BUTTON1);
    sendevent(&link, FL_RELEASE, 5, 5);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"http://www.example.org/help", "https://example.org/x"}));
    Fl_Link::urlopener = saved;
}

TEST(ColorPicker, PaletteAndSwatchHover)
{
    Fl_Color_Picker picker;
    EXPECT_EQ(picker.w(), 152);
    EXPECT_EQ(picker.h(), 98);
    EXPECT_EQ(picker.children(), 40);
    EXPECT_EQ(picker.value(), FL_BLACK);
    EXPECT_EQ(picker.child(0)->color(), FL_BLACK);
    EXPECT_EQ(picker.child(8 + 5)->color(), fl_rgb_color(0, 0, 255));
    EXPECT_EQ(picker.child(8 + 5)->x(), 5 + 18 * 5);
    auto *sw = static_cast<Fl_Color_Button *>(picker.child(3));
    sw->handle(FL_ENTER);
    EXPECT_EQ(sw->hover(), 1);
    sw->handle(FL_SHOW);
    EXPECT_EQ(sw->hover(), 0);
}

TEST(ColorPicker, ClickingASwatchPicksItsColour)
{
    struct Case {
        int row, col;
        Fl_Color want;
    } cases[] = {{1, 5, fl_rgb_color(0, 0, 255)}, {0, 0, FL_BLACK}, {4, 7, fl_rgb_color(255, 255, 255)}};
    Fl_Window owner(10, 10, 40, 40);
    Fl_Button toolbutton(0, 0, 20, 20);
    owner.end();
    for (const Case &c : cases) {
        Fl_Color_Picker picker;
        static Fl_Color_Picker *target;
        static int tx, ty;
        target = &picker;
        tx = 5 + 18 * c.col + 8;
        ty = 5 + 18 * c.row + 8;
        Fl::add_timeout(0.05, [](void *) {
            Fl::e_x = tx, Fl::e_y = ty;
            Fl::e_x_root = target->x() + tx, Fl::e_y_root = target->y() + ty;
            Fl::e_state = FL_BUTTON1;
            Fl::handle(FL_PUSH, target);
            Fl::e_state = 0;
            Fl::handle(FL_RELEASE, target);
            wakeup();
        });
        Fl::e_state = 0;
        Fl::focus(&toolbutton); // the button that opened the picker keeps the focus
        EXPECT_EQ(picker.popup(100, 100), 0);
        EXPECT_EQ(picker.value(), c.want) << c.row << "," << c.col;
    }
}

TEST(ColorPicker, DraggingOutClosesWithoutAPick)
{
    PickerSetup setup;
    Fl_Color_Picker &picker = *setup.picker;
    static Fl_Color_Picker *target;
    target = &picker;
    Fl::add_timeout(0.05, [](void *) {
        EXPECT_TRUE(target->visible());
        Fl::e_x_root = target->x() + 400, Fl::e_y_root = target->y() + 400;
        Fl::e_state = FL_BUTTON1;
        target->handle(FL_LEAVE);
        Fl::e_state = 0;
        wakeup();
    });
    picker.popup(100, 100);
    EXPECT_FALSE(picker.shown() && picker.visible());
    EXPECT_EQ(picker.value(), FL_BLACK);
}

TEST(ColorPicker, DragStartedOutsideClosesOnlyAfterItHasBeenInside)
{
    PickerSetup setup;
    Fl_Color_Picker &picker = *setup.picker;
    static Fl_Color_Picker *target;
    static int open_after_first_drag;
    target = &picker;
    Fl::add_timeout(0.05, [](void *) {
        auto drag = [](int dx, int dy) {
            Fl::e_x_root = target->x() + dx, Fl::e_y_root = target->y() + dy;
            Fl::e_x = dx, Fl::e_y = dy;
            Fl::e_state = FL_BUTTON1;
            target->handle(FL_DRAG);
        };
        drag(20, -30); // still over the tool button above the picker
        open_after_first_drag = target->visible();
        drag(20, 20);  // into the palette
        drag(20, 300); // and out again
        Fl::e_state = 0;
        wakeup();
    });
    picker.popup(100, 100);
    EXPECT_EQ(open_after_first_drag, 1);
    EXPECT_FALSE(picker.visible());
    EXPECT_EQ(picker.value(), FL_BLACK);
}

// Escape, or a press outside the picker (which the picker's grab brings to it, wherever it lands),
// closes it without a colour, and the keys go back to the widget that had them.
TEST(ColorPicker, EscapeOrAPressOutsideClosesWithoutAPick)
{
    const char *ways[] = {"Escape", "press outside"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        Fl_Window owner(10, 10, 300, 200);
        Fl_Input field(10, 10, 100, 20);
        owner.end();
        synth::show(&owner);
        Fl::focus(&field);
        Fl_Color_Picker picker;
        static Fl_Window *ownerwin;
        static bool escape;
        ownerwin = &owner;
        escape = way == ways[0];
        Fl::add_timeout(0.05, [](void *) {
            if (escape)
                synth::key(ownerwin, FL_Escape);
            else
                synth::mouse(ownerwin, FL_PUSH, 250, 150);
            wakeup();
        });
        Fl::e_state = 0;
        picker.popup(owner.x() + 20, owner.y() + 40);
        EXPECT_FALSE(picker.visible());
        EXPECT_EQ(picker.value(), FL_BLACK);
        EXPECT_EQ(Fl::focus(), &field);
        EXPECT_EQ(Fl::grab(), nullptr);
    }
}

// Pressed on the tool button, the picker opens at the pointer; leaving it with the button up keeps
// it open, and releasing over a swatch after dragging in picks that swatch.
TEST(ColorPicker, OpensAtThePointerAndPicksOnADraggedInRelease)
{
    PickerSetup setup;
    Fl_Color_Picker &picker = *setup.picker;
    static Fl_Color_Picker *target;
    static int openedat[2], pushed, openafterleave;
    target = &picker;
    Fl::add_timeout(0.05, [](void *) {
        openedat[0] = target->x(), openedat[1] = target->y();
        pushed = Fl::pushed() == target;
        auto at = [](int dx, int dy, int state) {
            Fl::e_x = dx, Fl::e_y = dy;
            Fl::e_x_root = target->x() + dx, Fl::e_y_root = target->y() + dy;
            Fl::e_state = state;
        };
        at(300, 300, 0);
        target->handle(FL_LEAVE);
        openafterleave = target->visible();
        at(5 + 18 * 3 + 8, 5 + 18 * 2 + 8, FL_BUTTON1); // row 3, column 4
        target->handle(FL_DRAG);
        at(5 + 18 * 3 + 8, 5 + 18 * 2 + 8, 0);
        target->handle(FL_RELEASE);
        wakeup();
    });
    Fl::e_x_root = 120, Fl::e_y_root = 130;
    Fl::e_state = FL_BUTTON1; // still held from the press on the tool button
    picker.popup(-1, -1);
    Fl::e_state = 0;
    EXPECT_EQ(openedat[0], 120);
    EXPECT_EQ(openedat[1], 130);
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(openafterleave, 1);
    EXPECT_FALSE(picker.visible());
    EXPECT_EQ(picker.value(), fl_rgb_color(51, 153, 102));
}

// The pointer crosses the open picker: only the swatch it is over is drawn with the grey outline,
// and none once it has left the palette. Each row is a path of pointer positions (row, column of a
// swatch; -1 off the palette) and the swatch drawn hovered at its end.
TEST(ColorPicker, OnlyTheSwatchUnderThePointerIsOutlined)
{
    struct Path {
        const char *name;
        std::vector<std::pair<int, int>> cells;
        int hovered; // swatch index, -1 none
    };
    static const std::vector<Path> paths = {
        {"along the first row", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 3},
        {"down a column and back up", {{0, 6}, {1, 6}, {2, 6}, {1, 6}}, 8 + 6},
        {"over a gap between two swatches", {{3, 3}, {-2, -2}}, -1},
        {"across and out of the picker", {{4, 0}, {4, 1}, {-1, -1}}, -1},
        {"out and in again", {{2, 2}, {-1, -1}, {2, 4}}, 16 + 4},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        PickerSetup setup;
        static Fl_Color_Picker *target;
        static const Path *now;
        static std::vector<int> outlined, flagged;
        target = setup.picker.get();
        now = &path;
        outlined.clear();
        flagged.clear();
        Fl::add_timeout(0.05, [](void *) {
            for (auto [row, col] : now->cells) {
                // (-1, -1) lies off the picker; (-2, -2) in the gap right of the swatch last crossed
                int x = row == -1 ? 200 : row == -2 ? 5 + 18 * 3 + 16 : 5 + 18 * col + 8;
                int y = row == -1 ? 200 : row == -2 ? 5 + 18 * 3 + 8 : 5 + 18 * row + 8;
                Fl::e_x = x, Fl::e_y = y;
                Fl::e_x_root = target->x() + x, Fl::e_y_root = target->y() + y;
                Fl::e_state = 0;
                Fl::handle(FL_MOVE, target);
            }
            // What the swatches draw: the grey of the hover outline along a swatch's edge.
            synth::Snapshot shot = synth::snapshot(target);
            for (int i = 0; i < target->children(); ++i) {
                Fl_Widget *sw = target->child(i);
                const unsigned char *px = shot.at(sw->x(), sw->y() + sw->h() / 2);
                if (px[0] == 128 && px[1] == 128 && px[2] == 128) outlined.push_back(i);
                if (static_cast<Fl_Color_Button *>(sw)->hover()) flagged.push_back(i);
            }
            target->hide();
            wakeup();
        });
        Fl::e_state = 0;
        setup.picker->popup(100, 100);
        const std::vector<int> want = path.hovered < 0 ? std::vector<int>{} : std::vector<int>{path.hovered};
        EXPECT_EQ(outlined, want);
        EXPECT_EQ(flagged, want);
    }
}

TEST(FloatMessage, SlidesCountsAndDeletesItself)
{
    Fl_Window win(400, 300);
    win.end();
    const int before = floatmsgcount();
    // The caller's buffer is reused for the next message: each keeps its own text.
    char buffer[64] = "library was successfully saved";
    auto *m1 = new Fl_Float_Message(0, 0, 200, 50, buffer);
    std::strcpy(buffer, "Backup successful");
    auto *m2 = new Fl_Float_Message(0, 0, 200, 50, buffer);
    std::strcpy(buffer, "");
    win.add(m1);
    win.add(m2);
    EXPECT_EQ(floatmsgcount(), before + 2);
    EXPECT_STREQ(m1->text(), "library was successfully saved");
    EXPECT_STREQ(m2->text(), "Backup successful");
    m1->show();
    EXPECT_TRUE(Fl::has_timeout(Fl_Float_Info::cbAnimate, m1));
    // Where the message stands after a number of steps: flush with the window's bottom-right
    // corner while in full view.
    struct Row {
        int steps, x, y;
    };
    const Row rows[] = {
        {0, 200, 300},  // just below the bottom edge
        {1, 200, 300},  // the first step shows nothing yet
        {8, 200, 257},  // 0.875 of it in view
        {9, 200, 250},  // fully in view
        {32, 200, 250}, // still fully in view
        {39, 200, 288}, // a quarter of it in view, sliding out
    };
    int steps = 0;
    for (const Row &row : rows) {
        while (steps < row.steps) {
            m1->step();
            ++steps;
        }
        EXPECT_EQ(m1->x(), row.x) << "after " << row.steps << " steps";
        EXPECT_EQ(m1->y(), row.y) << "after " << row.steps << " steps";
        EXPECT_TRUE(m1->running()) << "after " << row.steps << " steps";
    }
    m1->step();
    EXPECT_FALSE(m1->running());
    EXPECT_EQ(steps + 1, 40);
    EXPECT_FALSE(m1->visible());
    m1->done();
    EXPECT_EQ(floatmsgcount(), before + 1);
    EXPECT_EQ(win.children(), 1);
    // Deleting a panel whose animation is pending takes its timeouts along.
    m2->show();
    delete m2;
    EXPECT_FALSE(Fl::has_timeout(Fl_Float_Info::cbAnimate, m2));
    EXPECT_EQ(floatmsgcount(), before);
}

// Notices may carry file names: '@' and '&' in them are text, not symbols or shortcuts.
TEST(FloatMessage, TextIsShownAsItStands)
{
    fl_open_display();
    static const char text[] = "@circle & Co.txt";
    Fl_Float_Message m(0, 0, 200, 50, text);
    Fl_Widget *box = m.child(0);
    int w = 0, h = 0;
    box->measure_label(w, h);
    fl_font(box->labelfont(), box->labelsize());
    EXPECT_NEAR(w, fl_width(text), 1.0);
}
