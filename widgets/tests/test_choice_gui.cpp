// The themed choice, menu button and input choice: lists opened through the menu engine with
// synthetic events, the picked value shown, and their faces probed off-screen.
#include <gtest/gtest.h> // before the X11 headers, which define None

#include "MenuDriver.h"
#include "testsupport/RenderProbe.h"

#include "Fl_Vista_Choice.h"
#include "Fl_Vista_Input_Choice.h"
#include "Fl_Vista_Menu_Button.h"
#include "widgets/paint/VistaChoiceParts.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>

#include <functional>

namespace
{
// The arguments are evaluated again for the failure text, so they must have no side effects.
#define EXPECT_RGB(got, want)                                                                                \
    EXPECT_TRUE(sameRgb(got, want)) << #got << " is " << rgbtext(got) << ", want " << rgbtext(want)

const sTriple WHITE = rgbc(255, 255, 255);
const auto key = MenuDriver::press;
// The upper half of the arrow button's resting face (10 rows for a 24 pixel high field).
const auto RESTING = gradboxcolors(rgbc(255, 255, 255), rgbc(236, 236, 236), 10);

// The widgets' own painting, for probing.
template <class W> struct Paintable : W {
    using W::W;
    // A widget's draw() is protected in FLTK. The qualified call also paints W's own face
    // directly, without virtual dispatch.
    void paint() { W::draw(); }
};

template <class W> RenderProbe render(Paintable<W> *w)
{
    // The surface reaches to the widget's right and bottom edges, so probes are made in window
    // coordinates: the button at y 40, 24 high, has its bottom row at y 63. The last argument is
    // the colour the fixture gives its window.
    return renderoffscreen(
        w->x() + w->w(), w->y() + w->h(), [w] { w->paint(); }, rgbc(200, 210, 220));
}

// Dark pixels in a rectangle: where text was drawn.
int inked(const RenderProbe &p, int x, int y, int w, int h)
{
    int n = 0;
    // Only one of the three components is tested, so a dark frame or arrow would count as ink too.
    // Callers keep the rectangle clear of both.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            n += p.at(i, j).a < 100;
    return n;
}

// The first entry is inactive, so that a test can tell the first entry from the first one that can
// be picked. The null text ends the list.
Fl_Menu_Item g_sizes[] = {
    {"Small", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Medium", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Large", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

int g_callbacks = 0;
void countcb(Fl_Widget *, void *)
{
    ++g_callbacks;
}

class ChoiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_callbacks = 0;
        // The window is the current group from its construction until win->end(), so the widgets
        // made in between become its children and are deleted with it.
        win = new Fl_Double_Window(100, 100, 400, 200, "choices");
        win->color(fl_rgb_color(200, 210, 220));
        choice = new Paintable<Fl_Vista_Choice>(0, 0, 150, 24);
        choice->add("Alpha");
        choice->add("Beta");
        choice->add("Gamma");
        choice->callback(countcb);
        button = new Paintable<Fl_Vista_Menu_Button>(0, 40, 150, 24);
        input = new Paintable<Fl_Vista_Input_Choice>(0, 80, 150, 24);
        input->add("10");
        input->add("12");
        input->callback(countcb);
        win->end();
        MenuDriver::showwindow(win);
    }
    void TearDown() override
    {
        delete win;
        Fl::wait(0.01);
        EXPECT_EQ(menuwindow::livecount(), 0);
    }
    void press(Fl_Widget *w, int x, std::vector<MenuDriver::Step> steps)
    {
        // The steps are queued before the push, since the callers check the picked value as soon
        // as this returns. The push goes out in screen coordinates: with the window at 100,100, x
        // 20 on the choice becomes 120,105.
        driver.schedule(std::move(steps));
        MenuDriver::mouse(FL_PUSH, win->x() + w->x() + x, win->y() + w->y() + 5, win);
    }
    Fl_Double_Window *win = nullptr;
    Paintable<Fl_Vista_Choice> *choice = nullptr;
    Paintable<Fl_Vista_Menu_Button> *button = nullptr;
    Paintable<Fl_Vista_Input_Choice> *input = nullptr;
    MenuDriver driver;
};
} // namespace

TEST_F(ChoiceTest, ChoiceShowsThePickedValue)
{
    RenderProbe empty = render(choice);
    EXPECT_EQ(choice->value(), -1);
    EXPECT_EQ(inked(empty, 6, 4, 100, 16), 0) << "an empty field";
    EXPECT_RGB(empty.at(0, 10), rgbc(179, 199, 225));
    EXPECT_RGB(empty.at(150 - 22 + 5, 3), RESTING[1]); // the arrow button's face below its frame

    // Nothing is chosen yet, so the first Down takes "Alpha" and the second "Beta", which is index
    // 1.
    press(choice, 20, {key(FL_Down), key(FL_Down), key(FL_Enter)});
    EXPECT_EQ(choice->value(), 1);
    EXPECT_EQ(g_callbacks, 1);

    RenderProbe picked = render(choice);
    RenderProbe expected = renderoffscreen(150, 24, [this] {
        drawchoicefield(choice, false, FL_BLACK, "Beta", choice->textfont(), choice->textsize());
    });
    // Without this check, two blank fields would pass the comparison below.
    EXPECT_GT(inked(picked, 6, 4, 100, 16), 0);
    // The range leaves out the frame and the arrow button, which starts at x 128, so only the text
    // and its background are compared.
    for (int y = 2; y < 22; ++y)
        for (int x = 6; x < 100; ++x)
            ASSERT_TRUE(sameRgb(picked.at(x, y), expected.at(x, y))) << x << "," << y;
}

TEST_F(ChoiceTest, HoverFaceAndSelectionColourReset)
{
    choice->handle(FL_ENTER);
    RenderProbe p = render(choice);
    EXPECT_RGB(p.at(150 - 22 + 5, 3), gradboxcolors(rgbc(221, 236, 255), rgbc(210, 224, 255), 10)[1]);
    choice->handle(FL_LEAVE);

    choice->selection_color(FL_RED);
    // Drawn for its effect on the widget, not for the picture: after it the choice has its own
    // selection colour again, while the menu button keeps the red it was given.
    render(choice);
    EXPECT_EQ(choice->selection_color(), fl_rgb_color(140, 140, 255));
    button->selection_color(FL_RED);
    render(button);
    EXPECT_EQ(button->selection_color(), FL_RED);
}

TEST_F(ChoiceTest, MenuButtonLabelFollowsThePick)
{
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static int afterpicks = 0;
    button->menu(g_sizes);
    EXPECT_STREQ(button->label(), "Medium") << "the first active entry";
    // The label and the value differ here: the label skips the inactive "Small", while the value
    // stays at 0 until something is picked.
    EXPECT_EQ(button->value(), 0);
    button->pickcallback([](Fl_Widget *, void *) { ++afterpicks; });

    press(button, 20, {key(FL_Up), key(FL_Enter)});
    EXPECT_STREQ(button->label(), "Large");
    EXPECT_EQ(button->value(), 2);
    EXPECT_EQ(afterpicks, 1);

    button->value(1);
    EXPECT_STREQ(button->label(), "Medium");
    button->value(7); // no such entry
    EXPECT_EQ(button->value(), 1);

    RenderProbe p = render(button);
    EXPECT_RGB(p.at(75, 40), rgbc(178, 178, 178));     // top edge
    EXPECT_RGB(p.at(75, 63), rgbc(140, 140, 140));     // bottom edge
    EXPECT_RGB(p.at(150 - 8, 40 + 12), rgbc(0, 0, 0)); // the arrow's tip
}

// However the entry is chosen (the button's own value(int), the base class's value(int) or
// value(item), which are not virtual, or a pick under an owner's own widget callback), the button
// draws that entry's text, exactly as when it is chosen through its own value(int).
TEST_F(ChoiceTest, MenuButtonDrawsTheEntryChosenAnyWay)
{
    Fl_Menu_Item items[] = {
        {"Alpha", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {"Beta", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {"Gamma", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    // It has the same place and size as the button, so both pictures can be compared at the same
    // coordinates. The window's group was ended in SetUp, so the widget has to be added by hand,
    // and the window then deletes it.
    auto *reference = new Paintable<Fl_Vista_Menu_Button>(0, 40, 150, 24);
    reference->menu(items);
    win->add(reference);
    reference->hide(); // only painted off-screen
    const struct {
        const char *name;
        std::function<void()> choose;
    } ways[] = {
        {"own value(int)", [this] { button->value(2); }},
        {"base value(int)", [this] { static_cast<Fl_Menu_ *>(button)->value(2); }},
        {"base value(item)", [this, &items] { static_cast<Fl_Menu_ *>(button)->value(&items[2]); }},
        {"picked with another callback",
         [this] {
             // This replaces cbPicked, so the button cannot rely on its own callback to follow the
             // pick. The next round would put cbPicked back.
             button->callback(countcb);
             press(button, 20, {MenuDriver::downto("Gamma"), key(FL_Enter)});
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        button->callback(Fl_Vista_Menu_Button::cbPicked);
        // Setting the menu again brings the button back to "Alpha", so each way starts from the
        // same state. The assertion in the pixel loop holds it to that, against the reference at
        // value 0.
        button->menu(items);
        reference->value(0);
        RenderProbe before = render(button), first = render(reference);
        way.choose();
        button->handle(FL_LEAVE); // the pointer gone, whichever way was taken
        EXPECT_EQ(button->value(), 2);
        reference->value(2);
        RenderProbe after = render(button), expected = render(reference);
        EXPECT_STREQ(button->label(), "Gamma");
        int differs = 0, changed = 0;
        // The ranges leave out the edges and the arrow's tip at x 142. Of the two counts, differs
        // must stay 0, and changed must not: if no pixel had changed from "Alpha", the match would
        // prove nothing.
        for (int y = 42; y < 62; ++y)
            for (int x = 2; x < 140; ++x) {
                differs += !sameRgb(after.at(x, y), expected.at(x, y));
                changed += !sameRgb(before.at(x, y), after.at(x, y));
                ASSERT_TRUE(sameRgb(before.at(x, y), first.at(x, y))) << x << "," << y;
            }
        EXPECT_EQ(differs, 0) << "drawn as \"Gamma\"";
        EXPECT_GT(changed, 0) << "the text drawn changed";
    }
}

TEST_F(ChoiceTest, InputChoicePickCopiesTheText)
{
    // 10 pixels from the right edge lies on the arrow button, which opens the list; the rest of
    // the field is for typing.
    press(input, 150 - 10, {key(FL_Down), key(FL_Down), key(FL_Enter)});
    EXPECT_STREQ(input->value(), "12");
    EXPECT_EQ(g_callbacks, 1);

    // typing still reaches the field
    input->input()->value("14");
    RenderProbe p = render(input);
    EXPECT_GT(inked(p, 6, 84, 100, 16), 0);

    input->handle(FL_ENTER); // hovered, then made inactive under the pointer
    input->deactivate();
    input->handle(FL_ENTER);
    p = render(input);
    EXPECT_RGB(p.at(150 - 22 + 5, 83), RESTING[1]) << "no hover face while inactive";
    // This is x 138, y 91, a point on the arrow itself. An inactive arrow takes the background
    // colour, which is read from FLTK's colour table rather than written here as a number.
    const sTriple arrow = p.at(150 - 22 + 10, 80 + 2 + 10 - 1);
    uchar r, g, b;
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    EXPECT_RGB(arrow, rgbc(r, g, b));
}
