// Image buttons: the face by state (resting, hover, focus, pressed, inactive) and the flip button.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include "Fl_Flip_Image_Button.h"
#include "Fl_Img_Button.h"
#include "common/FrameBuffer.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

// A solid opaque picture of one colour.
struct Solid {
    unsigned char px[20 * 20 * 3];
    Fl_RGB_Image img;
    // Fl_RGB_Image keeps the pointer and does not copy the pixels, so px has to live as long as
    // img. Keeping both in one object ensures that.
    Solid(unsigned char r, unsigned char g, unsigned char b) : img(fill(px, r, g, b), 20, 20, 3) {}
    // Returns its argument so that the buffer can be filled within the initialiser of img.
    static const unsigned char *fill(unsigned char *p, unsigned char r, unsigned char g, unsigned char b)
    {
        for (int i = 0; i < 400; i++) {
            p[i * 3] = r;
            p[i * 3 + 1] = g;
            p[i * 3 + 2] = b;
        }
        return p;
    }
};

// Puts one image button on a white window with the pointer parked away from it. Red is the resting
// picture, green the hover one and blue the focus one, so a single pixel tells which face was
// drawn. The pictures are fixture members because the button refers to them until TearDown
// discards the window.
struct ImgFixture : ::testing::Test {
    Solid red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    Fl_Double_Window *win = nullptr;
    Fl_Img_Button *btn = nullptr;
    Fl_Box *other = nullptr;

    void SetUp() override
    {
        // Fixes the colour that inactive pictures fade toward; the expected values in the fade
        // checks depend on this 240.
        Fl::background(240, 240, 240);
        win = new Fl_Double_Window(100, 100, 100, 60);
        // Lies under the button, so white shows wherever no picture covers it.
        Fl_Box *bg = new Fl_Box(FL_FLAT_BOX, 0, 0, 100, 60, nullptr);
        bg->color(FL_WHITE);
        btn = new Fl_Img_Button(10, 10, 20, 20);
        btn->images(&red.img, &green.img, &blue.img, nullptr);
        other = new Fl_Box(60, 10, 20, 20);
        win->end();
        synth::show(win);
        synth::move(win, 90, 50);
        synth::settle();
    }
    void TearDown() override { synth::discard(win); }
    synth::Snapshot shot;
    // Refreshes shot, from which pixel() reads. After a change of state a test must call this or
    // take its own snapshot, or it would look at the old picture.
    void redrawall()
    {
        win->redraw();
        synth::settle();
        shot = synth::snapshot(win);
    }
    void pixel(int x, int y, unsigned char out[3]) { std::copy_n(shot.at(x, y), 3, out); }
};

void expectrgb(const unsigned char *p, int r, int g, int b, const char *what)
{
    EXPECT_EQ(p[0], r) << what;
    EXPECT_EQ(p[1], g) << what;
    EXPECT_EQ(p[2], b) << what;
}

} // namespace

TEST_F(ImgFixture, FaceFollowsTheState)
{
    unsigned char p[3];
    redrawall();
    pixel(15, 15, p);
    expectrgb(p, 255, 0, 0, "resting");

    synth::move(win, 15, 15);
    redrawall();
    EXPECT_EQ(btn->hover(), 1);
    pixel(15, 15, p);
    expectrgb(p, 0, 255, 0, "hover");

    // Sends the leave without moving the pointer, so the face must follow the event and not the
    // pointer's position.
    synth::send(win, FL_LEAVE, 15, 15);
    shot = synth::snapshot(win); // the draw that follows the leave
    pixel(15, 15, p);
    expectrgb(p, 255, 0, 0, "left, pointer still inside");

    // Takes the pointer off first, so that the hover face cannot hide the focus face.
    synth::move(win, 90, 50);
    Fl::focus(btn);
    redrawall();
    pixel(15, 15, p);
    expectrgb(p, 0, 0, 255, "focus");

    // Inactive with the focus and the pointer over it: the focus face, faded toward the background.
    synth::move(win, 15, 15);
    btn->deactivate();
    // FLTK takes the focus from a widget when it is deactivated, so it has to be given back.
    Fl::focus(btn);
    redrawall();
    pixel(15, 15, p);
    // Two thirds of the way to 240: red and green go from 0 to 160, blue from 255 down by 10 to
    // 245.
    expectrgb(p, 160, 160, 245, "inactive focus");
}

// A held button draws its pictures one pixel right and down by default, which uncovers the corner
// at (10, 10). pushshift(0) turns this off.
TEST_F(ImgFixture, HeldDownShiftsThePictures)
{
    unsigned char p[3];
    btn->value(1);
    redrawall();
    pixel(10, 10, p);
    expectrgb(p, 255, 255, 255, "top-left keeps the background");
    pixel(11, 11, p);
    expectrgb(p, 255, 0, 0, "picture moved by one");
    btn->pushshift(0);
    redrawall();
    pixel(10, 10, p);
    expectrgb(p, 255, 0, 0, "no shift");
}

TEST_F(ImgFixture, OverlayBlendsOverTheBackgroundPicture)
{
    unsigned char px[10 * 10 * 4] = {};
    for (int i = 0; i < 100; i++) {
        // Only blue and alpha are written; red and green stay zero from the initialiser.
        px[i * 4 + 2] = 255;
        px[i * 4 + 3] = (i % 10) < 5 ? 255 : 0; // left half opaque blue, right half transparent
    }
    Fl_RGB_Image overlay(px, 10, 10, 4);
    btn->images(&red.img, &green.img, &blue.img, &overlay);
    unsigned char p[3];
    redrawall();
    pixel(11, 11, p);
    // Full opacity does not give a pure 0, 0, 255. The values fit a blend that divides by 256: 255
    // * 255 / 256 is 254, which leaves 1 of the red.
    expectrgb(p, 1, 0, 254, "opaque overlay");
    pixel(17, 11, p);
    expectrgb(p, 255, 0, 0, "transparent overlay");
    // The overlay starts at the button's corner and is 10 pixels wide, so an offset of 15 lies
    // beyond it.
    pixel(25, 25, p);
    expectrgb(p, 255, 0, 0, "outside the overlay");
}

TEST_F(ImgFixture, FadeMovesTwoThirdsTowardTheBackground)
{
    // Differs from the window background to show which one is the target. Black becomes 160, two
    // thirds of 240, so the fade ignores this colour except to leave pixels that match it
    // untouched.
    btn->color(fl_rgb_color(10, 20, 30));
    CFrameBuffer fb;
    fb.alloc(3, 1, 3);
    unsigned char init[9] = {255, 255, 255, 0, 0, 0, 10, 20, 30};
    std::copy(init, init + 9, fb.data());
    btn->fade(&fb);
    expectrgb(fb.data(), 245, 245, 245, "white");
    expectrgb(fb.data() + 3, 160, 160, 160, "black");
    expectrgb(fb.data() + 6, 10, 20, 30, "own colour kept");
    fb.release();
}

TEST_F(ImgFixture, WithoutAllBackgroundPicturesDrawsAsAButton)
{
    // Only the hover picture is missing, yet neither the resting picture nor the overlay may be
    // drawn.
    btn->images(&red.img, nullptr, &blue.img, &green.img);
    // A flat box fills with the exact colour, so the pixel can be compared without shading.
    btn->box(FL_FLAT_BOX);
    btn->color(fl_rgb_color(0, 128, 0));
    unsigned char p[3];
    redrawall();
    pixel(15, 15, p);
    expectrgb(p, 0, 128, 0, "plain button");
}

TEST(FlipImageButton, StateChoosesThePicture)
{
    Solid a{1, 2, 3}, b{4, 5, 6};
    Fl_Flip_Image_Button f(0, 0, 40, 40);
    EXPECT_EQ(f.shownimage(), nullptr);
    f.images(&a.img, &b.img);
    EXPECT_EQ(f.shownimage(), &a.img);
    f.flip();
    EXPECT_EQ(f.shownimage(), &b.img);
    f.flip();
    EXPECT_EQ(f.shownimage(), &a.img);
    // Any nonzero state shows the second picture, and flipping it must give 0, not some other
    // nonzero value.
    f.state(5);
    EXPECT_EQ(f.shownimage(), &b.img);
    f.flip();
    EXPECT_EQ(f.state(), 0);
}
