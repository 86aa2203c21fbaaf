// Tool buttons: picture blending, toggle and push behaviour, disabling, and the overflow menu's
// entries and choices.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include "Fl_Tool_Arrow.h"
#include "Fl_Tool_Button.h"
#include "Fl_Tool_Divider.h"
#include "common/FrameBuffer.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/paint/PictureBlend.h"

namespace
{

// Records what countcb saw. valueseen starts at -1, which is no value a button takes here, so a
// callback that did not run shows.
struct Calls {
    int count = 0;
    int valueseen = -1;
    Fl_Widget *widget = nullptr;
};

// Reads the value while the callback runs, so the tests can tell that the button changed before it
// called. The widget must be an Fl_Tool_Button with a Calls as its user data, as the casts are
// unchecked.
void countcb(Fl_Widget *w, void *)
{
    static_cast<Calls *>(w->user_data())->count++;
    static_cast<Calls *>(w->user_data())->valueseen = static_cast<Fl_Tool_Button *>(w)->value();
    static_cast<Calls *>(w->user_data())->widget = w;
}

} // namespace

TEST(PictureBlend, ChannelArithmetic)
{
    struct Case {
        int depth;
        unsigned char bg, src, alpha, expect;
    } cases[] = {
        {4, 0, 255, 255, 254},                          // opaque falls just short of the source
        {4, 255, 0, 255, 1},   {4, 100, 101, 255, 100}, // a difference of one is not applied
        {4, 0, 255, 128, 127}, {4, 77, 200, 0, 77},     // transparent keeps the background
        {3, 10, 200, 0, 200},                           // opaque pictures are copied
    };
    // Four-channel pictures blend as bg + alpha * (src - bg) / 256, truncated towards zero: 255 *
    // 255 / 256 gives 254, and 255 + 255 * (0 - 255) / 256 gives 1. Dividing by 256 is why a
    // difference of one vanishes.
    for (const Case &c : cases) {
        CFrameBuffer fb;
        fb.alloc(1, 1, 3);
        fb.data()[0] = fb.data()[1] = fb.data()[2] = c.bg;
        unsigned char px[4] = {c.src, c.src, c.src, c.alpha};
        Fl_RGB_Image img(px, 1, 1, c.depth);
        blendpicture(&fb, &img, 0, 0);
        EXPECT_EQ(fb.data()[0], c.expect)
            << "depth " << c.depth << " bg " << int(c.bg) << " src " << int(c.src);
        fb.release();
    }
}

TEST(PictureBlend, PlacementCropsAndOtherDepthsPaintNothing)
{
    CFrameBuffer fb;
    fb.alloc(3, 3, 3);
    // Zeroed first so that the count below sees only bytes the blend wrote. Green and blue of the
    // picture are 0, so the one pixel that lands adds a single byte.
    std::fill(fb.data(), fb.data() + fb.bytes(), 0);
    unsigned char px[4 * 3] = {};
    for (int i = 0; i < 4; i++)
        px[i * 3] = static_cast<unsigned char>(10 * (i + 1)); // red = 10, 20 / 30, 40
    Fl_RGB_Image img(px, 2, 2, 3);
    blendpicture(&fb, &img, 2, -1); // only the picture's bottom-left pixel lands, at (2, 0)
    EXPECT_EQ(fb.data()[(0 * 3 + 2) * 3], 30);
    int painted = 0;
    for (size_t i = 0; i < fb.bytes(); i++)
        painted += fb.data()[i] != 0;
    EXPECT_EQ(painted, 1);

    unsigned char grey[4] = {200, 200, 200, 200};
    Fl_RGB_Image one(grey, 2, 2, 1);
    // A one-channel picture is skipped; otherwise the first byte would become 200.
    blendpicture(&fb, &one, 0, 0);
    EXPECT_EQ(fb.data()[0], 0);
    fb.release();
}

// Puts one button with an opaque reddish picture on a white background. Fl_RGB_Image does not copy
// px, so px must live as long as pic.
struct ToolFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Tool_Button *btn = nullptr;
    unsigned char px[20 * 20 * 4];
    Fl_RGB_Image *pic = nullptr;
    Calls calls;

    void SetUp() override
    {
        for (int i = 0; i < 20 * 20; i++) {
            px[i * 4] = 200;
            px[i * 4 + 1] = 20;
            px[i * 4 + 2] = 20;
            px[i * 4 + 3] = 255;
        }
        pic = new Fl_RGB_Image(px, 20, 20, 4);
        win = new Fl_Double_Window(100, 100, 100, 60);
        Fl_Box *bg = new Fl_Box(FL_FLAT_BOX, 0, 0, 100, 60, nullptr);
        bg->color(FL_WHITE);
        btn = new Fl_Tool_Button(10, 10, 30, 30, "Tool", pic);
        btn->callback(countcb, &calls);
        win->end();
        synth::show(win);
    }
    void TearDown() override
    {
        // The window goes first, since the button in it still refers to pic.
        synth::discard(win);
        delete pic;
    }
};

TEST_F(ToolFixture, ToggleButtonClicks)
{
    btn->toggle(1);
    synth::move(win, 20, 20);
    // The look is 0 at rest, 1 raised under the pointer and 2 pressed. A toggle stays at 2 after
    // the first click and returns to 1 after the second, as the pointer is still over it.
    EXPECT_EQ(btn->look(), 1);
    synth::click(win, 20, 20);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.valueseen, 1);
    EXPECT_EQ(calls.widget, btn);
    EXPECT_EQ(btn->look(), 2);
    synth::click(win, 20, 20);
    EXPECT_EQ(btn->value(), 0);
    EXPECT_EQ(btn->look(), 1);

    // A release outside does nothing and keeps the pressed look.
    synth::send(win, FL_PUSH, 20, 20);
    synth::at(win, 90, 50);
    EXPECT_EQ(btn->handle(FL_RELEASE), 1);
    // The release went straight to the button, so FLTK may still hold it as the pushed widget and
    // send it later mouse events until this is cleared.
    Fl::pushed(nullptr);
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(btn->look(), 2);
    // Right clicks are taken but ignored.
    btn->handle(FL_LEAVE);
    // Fl::event_button() is derived from e_keysym, so this makes the push a right click. The leave
    // before it set the look to 0, which shows that the push changed nothing.
    Fl::e_keysym = FL_Button + 3;
    EXPECT_EQ(btn->handle(FL_PUSH), 1);
    EXPECT_EQ(btn->look(), 0);
}

TEST_F(ToolFixture, ValueSetsTheLookWithoutCallback)
{
    btn->toggle(1);
    btn->value(1);
    EXPECT_EQ(btn->value(), 1);
    EXPECT_EQ(btn->look(), 2);
    EXPECT_EQ(calls.count, 0);
    // Only a toggle button keeps a value: after toggle(0), value(1) leaves both value and look at
    // 0.
    btn->toggle(0);
    btn->value(1);
    EXPECT_EQ(btn->value(), 0);
    EXPECT_EQ(btn->look(), 0);
}

TEST_F(ToolFixture, PictureBlendsOverTheBackgroundAndFramesShow)
{
    synth::Snapshot shot = synth::snapshot(win);
    unsigned char rgb[3];
    std::copy_n(shot.at(25, 25), 3, rgb); // inside the centred picture
    EXPECT_EQ(rgb[0], 201);               // 255 + 255 * (200 - 255) / 256, truncated
    EXPECT_EQ(rgb[1], 21);
    synth::move(win, 20, 20);
    synth::settle();
    shot = synth::snapshot(win);
    std::copy_n(shot.at(15, 10), 3, rgb); // top edge of the raised frame
    EXPECT_EQ(rgb[0], 220);
}

TEST_F(ToolFixture, DisabledButtonIsGreyAndDeaf)
{
    Fl_RGB_Image *grey = btn->inactiveimage();
    ASSERT_NE(grey, nullptr);
    btn->deactivate();
    // This is the pointer fetched before disabling, so the grey copy is kept and not made anew.
    EXPECT_EQ(btn->currentimage(), grey);
    EXPECT_EQ(px[0], 200); // the caller's picture is untouched
    unsigned char greyred = reinterpret_cast<const unsigned char *>(grey->data()[0])[0];
    EXPECT_NE(greyred, 200);
    synth::move(win, 20, 20);
    synth::click(win, 20, 20);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(btn->look(), 0);
    btn->activate();
    EXPECT_EQ(btn->currentimage(), pic);
    synth::click(win, 20, 20);
    EXPECT_EQ(calls.count, 1);
}

TEST(ToolButton, WithoutPictureHasNoGreyCopy)
{
    Fl_Tool_Button b(0, 0, 20, 20, "x", nullptr);
    EXPECT_EQ(b.inactiveimage(), nullptr);
    EXPECT_EQ(b.type(), 200);
    Fl_Tool_Divider d(0, 0, 2, 20);
    EXPECT_EQ(d.handle(FL_PUSH), 0);
}

TEST(ToolArrow, OverflowEntriesAreTheHiddenButtons)
{
    Fl_Group band(0, 0, 300, 30);
    new Fl_Box(0, 0, 5, 30);
    Fl_Tool_Arrow *arrow = new Fl_Tool_Arrow(0, 0, 10, 30);
    Fl_Tool_Button *shown = new Fl_Tool_Button(0, 0, 20, 20, "Shown");
    Fl_Tool_Button *push = new Fl_Tool_Button(0, 0, 20, 20, "Save/Load & more");
    Fl_Tool_Button *off = new Fl_Tool_Button(0, 0, 20, 20, "Off");
    Fl_Tool_Button *on = new Fl_Tool_Button(0, 0, 20, 20, "On");
    Fl_Tool_Divider *div = new Fl_Tool_Divider(0, 0, 2, 20);
    div->type(Fl_Tool_Divider::TYPE);
    Fl_Tool_Button *last = new Fl_Tool_Button(0, 0, 20, 20, "Last");
    Fl_Box *other = new Fl_Box(0, 0, 20, 20, "other");
    band.end();
    off->toggle(1);
    on->toggle(1);
    on->value(1);
    for (Fl_Widget *w :
         {static_cast<Fl_Widget *>(push), static_cast<Fl_Widget *>(off), static_cast<Fl_Widget *>(on),
          static_cast<Fl_Widget *>(div), static_cast<Fl_Widget *>(last), static_cast<Fl_Widget *>(other)})
        w->hide();
    (void)shown;

    std::vector<std::string> texts;
    std::vector<Fl_Menu_Item> items;
    arrow->overflowmenu(texts, items);
    // Four hidden tool buttons plus the null entry that ends an FLTK menu. The shown button and
    // the plain boxes are left out, and the divider becomes a flag on the entry before it.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items.back().text, nullptr);
    struct Want {
        const char *text;
        Fl_Tool_Button *button;
        int flags;
    } want[] = {{"Save/Load && more", push, 0},
                {"Off", off, FL_MENU_TOGGLE},
                {"On", on, FL_MENU_DIVIDER}, // followed by a divider: a line and no check mark
                {"Last", last, 0}};
    for (int i = 0; i < 4; i++) {
        // The ampersand is doubled because FLTK menus take a single one as a shortcut mark. The
        // slash stays plain text and opens no submenu.
        EXPECT_STREQ(items[i].text, want[i].text);
        EXPECT_EQ(items[i].user_data_, want[i].button);
        EXPECT_EQ(items[i].flags, want[i].flags);
        EXPECT_EQ(items[i].submenu(), 0);
    }

    // Choosing a toggle entry applies its check mark and runs the callback once.
    Calls calls;
    off->callback(countcb, &calls);
    // FLTK flips this flag when the user picks a toggle entry; here it is set by hand. choose()
    // applies it to the button before the callback runs, so valueseen is 1.
    items[1].flags |= FL_MENU_VALUE;
    Fl_Tool_Arrow::choose(&items[1]);
    EXPECT_EQ(off->value(), 1);
    EXPECT_EQ(off->look(), 2);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.widget, off);
    EXPECT_EQ(calls.valueseen, 1);
}
