// The last wiring of the main window: the splitter bars, the statistics panel's pictures, the
// update animation's frames and the library root as the tree shows it.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzlisttree.h"
#include "qzwiring.h"

#include "library/Library.h"
#include "sessionview/tests/PngShot.h"
#include "stats/Qz_Stat.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Animate.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Splitter.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The checked-in library is only ever a source here: the suite copies it into its temporary
// directory before starting the program on it.
const std::string kLibrary = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

// A box that paints the bar with one code at its left edge.
struct BarBox : Fl_Widget {
    // The answer starts at -1, which no case expects, so a box that was never drawn fails the
    // comparison instead of passing by chance.
    int code, answer = -1;
    BarBox(int code) : Fl_Widget(0, 0, 40, 20), code(code) {}
    void draw() override
    {
        // The whole box is filled red first, so a pixel the painter leaves alone can be told from
        // a grey one it has written.
        fl_color(FL_RED);
        fl_rectf(x(), y(), w(), h());
        // The bar starts five pixels in and is 15 wide, so it covers columns 5 to 19 and leaves
        // red on both sides, which also exposes painting outside its bounds.
        answer = splitterpaint(x() + 5, y(), 15, h(), code);
    }
};

TEST(SplitterBar, FifteenGreyColumnsOnlyForTheVerticalBar)
{
    const int greys[] = {186, 208, 200, 233, 235, 243, 243, 246, 244, 233, 231, 237, 201, 209, 221};
    // The return value and the painting are checked separately: code 2 answers 15 just as code 1
    // does, yet must leave every pixel red.
    struct {
        int code, answer;
        bool paints;
    } cases[] = {{1, 15, true}, {2, 15, false}, {0, 1, false}, {7, 1, false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.code);
        Fl_Double_Window win(40, 20);
        // Constructing the window made it the current group, so the new box becomes its child
        // without an explicit add. The window then owns the box and deletes it, so the answer has
        // to be read while the window still exists.
        BarBox *box = new BarBox(c.code);
        win.end();
        synth::show(&win);
        synth::Snapshot s = synth::snapshot(&win);
        EXPECT_EQ(box->answer, c.answer);
        for (int x = 0; x < 40; x++) {
            const unsigned char *p = s.at(x, 10);
            const bool inbar = c.paints && x >= 5 && x < 20;
            // Column 5 takes greys[0] and must read 186, 186, 186; column 19 takes greys[14], 221.
            // Columns 4 and 20 are already outside and must be pure red.
            const std::vector<int> want =
                inbar ? std::vector<int>(3, greys[x - 5]) : std::vector<int>{255, 0, 0};
            EXPECT_EQ(std::vector<int>(p, p + 3), want) << x;
        }
        win.hide();
    }
}

// One start-up of the real program on the test library.
class Wiring : public ::testing::Test
{
  protected:
    // Shared by all tests of the suite, as is the running program, so a changed widget setting
    // carries over into later tests unless it is put back.
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        const std::string library = *home / "library.qv";
        fs::copy_file(kLibrary, library);
        ASSERT_TRUE(startprogram(library, *home / "base/"));
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
};
TempDir *Wiring::home = nullptr;

TEST_F(Wiring, SplittersHaveTheirBarsAndRanges)
{
    EXPECT_EQ(mainui->splEditor->barstyle(), 2);
    EXPECT_EQ(mainui->splEditor->painter(), splitterpaint);
    EXPECT_EQ(mainui->splEditor->barsize(), 15);
    for (Fl_Splitter *s : {mainui->splCards, mainui->splQA}) {
        EXPECT_EQ(s->barstyle(), 1);
        EXPECT_EQ(s->barsize(), 1);
    }
    // A ratio at a range's ends is taken, one beyond them is not.
    struct {
        Fl_Splitter *s;
        double lo, hi;
    } ranges[] = {
        {mainui->splEditor, 0.02, 0.98}, {mainui->splCards, 0.02, 0.92}, {mainui->splQA, 0.02, 0.98}};
    for (auto &r : ranges) {
        const double was = r.s->position();
        r.s->position(r.lo);
        // The bound is set first so that the value to keep is known: for splEditor 0.02 is stored,
        // then 0.01 is tried and the position must still read 0.02.
        r.s->position(r.lo - 0.01);
        EXPECT_DOUBLE_EQ(r.s->position(), r.lo);
        r.s->position(r.hi);
        r.s->position(r.hi + 0.01);
        EXPECT_DOUBLE_EQ(r.s->position(), r.hi);
        r.s->position(was);
    }
}

TEST_F(Wiring, MenuBarsHaveTheVistaLookAndTooltipsComeQuickly)
{
    for (Fl_Menu_Bar_Theme *bar : {mainui->mbMain, mainui->mbSession}) {
        // FLTK's accessors are not virtual, so going through the base pointer reads the values
        // Fl_Menu_ itself holds, even if the subclass declares the same names.
        Fl_Menu_ *m = bar;
        EXPECT_EQ(m->color(), fl_rgb_color(240, 240, 240));
        EXPECT_EQ(m->box(), FL_FLAT_BOX);
        EXPECT_EQ(m->selection_color(), fl_rgb_color(51, 153, 255));
        EXPECT_EQ(m->textsize(), 12);
    }
    EXPECT_FLOAT_EQ(Fl_Tooltip::delay(), 0.3f);
}

TEST_F(Wiring, StatisticsPanelShowsItsPicturesAndInfoList)
{
    auto *panel = dynamic_cast<Qz_Stat *>(mainui->statDb->child(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->icon(), nullptr);
    Fl_Img_Button &button = panel->expandbutton();
    ASSERT_NE(button.normalimage(), nullptr);
    const bool wasexpanded = panel->expanded();
    // Both states are forced in turn, so each picture is captured whatever state the panel started
    // in. The button is held by reference and shows the current overlay at each read.
    panel->expand(0);
    Fl_Image *collapsed = button.overlayimage();
    panel->expand(1);
    Fl_Image *expanded = button.overlayimage();
    ASSERT_NE(collapsed, nullptr);
    ASSERT_NE(expanded, nullptr);
    EXPECT_NE(collapsed, expanded);
    panel->expand(wasexpanded);
    // The info list is the panel's last child, two rows of five columns, today in bold.
    auto *info = dynamic_cast<Fl_List *>(panel->child(panel->children() - 1));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->list.rows(), 2);
    EXPECT_EQ(info->list.columns(), 5);
}

TEST_F(Wiring, UpdateAnimationHasItsFrames)
{
    Fl_Animate *anim = appdialogs().animUpdate;
    // A fatal check, because frame(0) below needs at least one frame to exist.
    ASSERT_EQ(anim->frames(), 5);
    EXPECT_EQ(anim->image(), anim->frame(0));
    EXPECT_EQ(anim->overlay(), 1);
    // The About credits name what the program is built on and scroll inside their frame.
    CAppDialogs &d = appdialogs();
    const std::string credits = d.outAboutCredits->value();
    for (const char *name : {"FLTK", "zlib", "libpng", "Independent JPEG Group"})
        EXPECT_NE(credits.find(name), std::string::npos) << name;
    EXPECT_EQ(d.outAboutCredits->h(), 135);
    // The text must be taller than the scroll area around it, otherwise there would be nothing to
    // scroll.
    EXPECT_LT(d.scrAboutCredits->h(), d.outAboutCredits->h());
}

TEST_F(Wiring, TheTreeShowsTheLibraryRootAsLibrary)
{
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_STREQ(tree.root()->name(), "Library");
    // Compares pointers: the tree has to show the library's own root node, not a copy with the
    // same name.
    EXPECT_EQ(tree.root(), thelibrary().root());
    // A root without children has no child(0) to select, so the selection is skipped and the
    // screenshot shows the tree as it stands.
    if (tree.root()->children()) {
        tree.selectitem(tree.root()->child(0), 1);
        updatetree(1);
    }
    synth::settle();
    // Existing directories are no error here, so repeated runs simply go on. The picture is only
    // checked for being written, not compared with a reference.
    fs::create_directories(std::string(TESSARIN_BINARY_DIR) + "/screenshots");
    EXPECT_TRUE(writepng(std::string(TESSARIN_BINARY_DIR) + "/screenshots/wiring_library.png",
                         synth::snapshot(mainui->winMain)));
}
} // namespace
