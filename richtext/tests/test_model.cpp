// The document model: styles, objects, paragraph layout, list numbering, undo history, clipboard
// store and the shared settings.
#include "Fl_RT_Clipboard.h"
#include "Fl_RT_Shared.h"
#include "PixelRows.h"
#include "rt_test_support.h"

#include <FL/Fl_Group.H>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

// --- character and paragraph styles ---

TEST(CharStyle, DefaultsAndPrototype)
{
    Fl_RT_Char_Style s;
    EXPECT_EQ(s.size(), 10);
    EXPECT_EQ(s.font(), 0);
    EXPECT_EQ(s.color(), int(FL_BLACK));
    EXPECT_EQ(s.bgcolor(), -1);
    EXPECT_EQ(s.attributes(), 0);
    EXPECT_EQ(s.notext(), 0);
    EXPECT_EQ(s.proto().size(), 10);

    s.proto().style(0x22);
    s.fromproto();
    EXPECT_EQ(s.italic(), 2);
    EXPECT_EQ(s.superscript(), 32);
    EXPECT_EQ(s.bold(), 0);
    EXPECT_EQ(s.attrbyte(), 0x22);

    Fl_RT_Char_Style t;
    t.setbold(-1);
    t.setitalic(5);
    EXPECT_EQ(t.attributes(), 0x03);
    EXPECT_EQ(t.attrbyte(), 0x03);
    t.setnone();
    EXPECT_EQ(t.color(), int(FL_BLACK));
    EXPECT_EQ(t.attrbyte(), 0x03);
    EXPECT_EQ(t.size(), -1);
    EXPECT_EQ(t.notext(), 1);

    t.setsize(300); // the styles clamp nothing
    EXPECT_EQ(t.size(), 300);
    Fl_RT_Par_Style ps;
    EXPECT_EQ(ps.align(), 2);
    ps.setalign(7);
    EXPECT_EQ(ps.align(), 7);
}

TEST(CharStyle, CopyHasItsOwnPrototype)
{
    Fl_RT_Char_Style a;
    Fl_RT_Char_Style b = a;
    b.protosize(30);
    EXPECT_EQ(a.proto().size(), 10);
    EXPECT_EQ(b.proto().size(), 30);
}

// --- document objects ---

struct ObjectTest : ::testing::Test {
    FixedMetricsScope metrics;
};

TEST_F(ObjectTest, CharacterMeasure)
{
    Fl_RT_Char *plain = newrtchar('x', 0);
    Fl_RT_Char *sup = newrtchar('x', Fl_RT_Char::SUPER);
    Fl_RT_Char *both = newrtchar('x', Fl_RT_Char::SUPER | Fl_RT_Char::SUB);
    Fl_RT_Char *caps = newrtchar('x', Fl_RT_Char::SMALLCAPS);
    EXPECT_EQ(plain->h(), 19); // 16-point glyphs, line height 19
    EXPECT_EQ(sup->h(), 19 + 18);
    EXPECT_EQ(both->h(), 19);
    EXPECT_EQ(both->w(), int(int(16 * 0.8) * 0.8) / 2);
    EXPECT_EQ(caps->w(), plain->w());
    Fl_RT_Char *tab = newrtchar(9, 0); // a tab made from its code point alone
    EXPECT_EQ(tab->w(), 50);
    Fl_RT_Char *tab2 = newrttab(30);
    EXPECT_EQ(tab2->w(), 30);
    for (Fl_RT_Obj *o : {(Fl_RT_Obj *)plain, (Fl_RT_Obj *)sup, (Fl_RT_Obj *)both, (Fl_RT_Obj *)caps,
                         (Fl_RT_Obj *)tab, (Fl_RT_Obj *)tab2})
        deletertobj(o);
}

TEST_F(ObjectTest, CopiesAndTests)
{
    Fl_RT_Char *c = newrtchar('q', Fl_RT_Char::BOLD | Fl_RT_Char::UNDERLINE);
    c->color(FL_RED);
    Fl_RT_Char *d = static_cast<Fl_RT_Char *>(copyrtobj(c));
    EXPECT_EQ(d->style(), c->style());
    EXPECT_EQ(d->color(), FL_RED);
    d->style(0);
    EXPECT_EQ(c->style(), Fl_RT_Char::BOLD | Fl_RT_Char::UNDERLINE);
    Fl_RT_Img *img = newrtimage("Imgs\\a.jpg", nullptr);
    EXPECT_EQ(rtcharcode(img), 0);
    EXPECT_TRUE(isrtimage(img));
    EXPECT_FALSE(isrtparend(img));
    // Without a view the picture keeps its name and takes the smallest box.
    EXPECT_EQ(img->file(), "Imgs\\a.jpg");
    EXPECT_EQ(img->w(), 10);
    EXPECT_EQ(img->h(), 10);
    Fl_RT_Char *end = newrtparend(12);
    EXPECT_TRUE(isrtparend(end));
    EXPECT_EQ(rtcharcode(nullptr), 0);
    for (Fl_RT_Obj *o : {(Fl_RT_Obj *)c, (Fl_RT_Obj *)d, (Fl_RT_Obj *)img, (Fl_RT_Obj *)end})
        deletertobj(o);
}

// A picture view that only remembers what it was told.
struct FakeView : Fl_RT_Media_View {
    static int pw, ph, live;
    int picw = pw, pich = ph, w = 50, h = 50, ro = 0, loads = 0;
    FakeView() { live++; }
    ~FakeView() { live--; }
    int load(const char *, int force) override { return loads += force ? 1 : 0, 1; }
    int width() const override { return w; }
    int height() const override { return h; }
    void setsize(int nw, int nh) override { w = nw, h = nh; }
    void place(int, int) override {}
    void show() override {}
    void redraw() override {}
    int haspicture() const override { return picw > 0; }
    int picturew() const override { return picw; }
    int pictureh() const override { return pich; }
    void fitsize() override { w = picw > 0 ? picw : 10, h = picw > 0 ? pich : 10; }
    void readonly(int v) override { ro = v; }
};
int FakeView::pw, FakeView::ph, FakeView::live;

struct MediaTest : ObjectTest {
    Fl_Group group{0, 0, 420, 320};
    MediaTest()
    {
        group.end();
        setrtmediafactory([](int, Fl_Group *, Fl_RT_Obj *) -> Fl_RT_Media_View * { return new FakeView(); });
    }
    ~MediaTest() { setrtmediafactory(nullptr); }
    std::pair<int, int> scaled(int pw, int ph, int mode)
    {
        FakeView::pw = pw, FakeView::ph = ph;
        Fl_RT_Img *img = newrtimage("Imgs\\p.jpg", &group);
        img->scale(mode);
        img->measure();
        std::pair<int, int> r{img->w(), img->h()};
        deletertobj(img);
        return r;
    }
};

TEST_F(MediaTest, ScalingModes)
{
    struct Case {
        int pw, ph, mode, w, h;
    } cases[] = {{800, 300, 1, 400, 150}, {800, 300, 3, 400, 150}, {800, 300, 2, 800, 300},
                 {800, 600, 1, 400, 300}, {800, 600, 2, 400, 300}, {800, 600, 3, 400, 300},
                 {100, 80, 1, 100, 80},   {100, 80, 3, 100, 80},   {800, 600, 0, 800, 600}};
    for (const Case &c : cases)
        EXPECT_EQ(scaled(c.pw, c.ph, c.mode), std::make_pair(c.w, c.h))
            << c.pw << "x" << c.ph << " mode " << c.mode;
    EXPECT_EQ(FakeView::live, 0); // destroying the object destroys its view
}

TEST_F(MediaTest, SmallContainerNeverScalesAndKeepsSmallestBox)
{
    for (int side : {0, 10, 20}) {
        group.size(side, side);
        EXPECT_EQ(scaled(800, 600, 3), std::make_pair(800, 600)) << side;
        EXPECT_EQ(scaled(0, 0, 3), std::make_pair(10, 10)) << side;
    }
}

TEST_F(MediaTest, ShrunkPictureStaysShrunkAndCopiesKeepTheirMode)
{
    FakeView::pw = 800, FakeView::ph = 600;
    Fl_RT_Img *img = newrtimage("Imgs\\p.jpg", &group);
    img->scale(3);
    group.size(2000, 2000);
    img->measure();
    EXPECT_EQ(img->w(), 400);
    Fl_RT_Img *copy = static_cast<Fl_RT_Img *>(copyrtobj(img));
    EXPECT_EQ(copy->widget(), nullptr);
    EXPECT_EQ(copy->scale(), 3);
    copy->paint(0, 0, 0, 10, 0, 0); // makes its own view on first paint
    EXPECT_NE(copy->widget(), nullptr);
    EXPECT_EQ(copy->scale(), 3);
    deletertobj(img);
    deletertobj(copy);
}

TEST_F(MediaTest, ShrunkPictureKeepsItsScalingThroughUndo)
{
    FakeView::pw = 800, FakeView::ph = 600;
    Fl_RT_Engine e;
    e.widgetgroup(&group);
    e.imagescale(3);
    ASSERT_NE(e.insertimage(&group, "Imgs\\p.jpg", 1, 1), nullptr);
    e.insertchar('x', 0, 1);
    ASSERT_TRUE(e.undo());
    ASSERT_TRUE(e.redo());
    Fl_RT_Obj *o = *(*e.firstparagraph())->begin();
    ASSERT_TRUE(isrtimage(o));
    EXPECT_EQ(static_cast<Fl_RT_Img *>(o)->scale(), 3);
    EXPECT_EQ(o->w(), 400);
}

// --- paragraphs and line layout ---

struct ParTest : ::testing::Test {
    FixedMetricsScope metrics{10, 16};
    Fl_RT_Par par;
    ~ParTest()
    {
        for (Fl_RT_Obj *o : par)
            deletertobj(o);
    }
    void add(const std::string &s)
    {
        for (char c : s)
            par.append(c == '\t' ? (Fl_RT_Obj *)newrttab(50) : (Fl_RT_Obj *)newrtchar(c, 0));
    }
    std::vector<int> linecounts()
    {
        std::vector<int> v;
        for (int i = 0; i < par.nlines(); i++)
            v.push_back(par.line(i).count);
        return v;
    }
};

TEST_F(ParTest, EmptyParagraphHasOneLine)
{
    par.layout(200);
    EXPECT_EQ(par.nlines(), 1);
    EXPECT_EQ(par.height, 16);
    EXPECT_EQ(par.xoffset(0), 0);
}

TEST_F(ParTest, TabStops)
{
    Fl_RT_Char *tab = newrttab(0);
    EXPECT_EQ(par.objwidth(tab, 0), 50);
    EXPECT_EQ(par.objwidth(tab, 30), 20);
    EXPECT_EQ(par.objwidth(tab, 50), 50);
    par.tabwidth(0);
    EXPECT_EQ(par.tabwidth(), 1);
    deletertobj(tab);
}

TEST_F(ParTest, LongWordsFillLinesShortOnesMove)
{
    add("ab abcdefghijkl");
    par.layout(100);
    EXPECT_EQ(linecounts(), (std::vector<int>{10 + 1, 5 + 1}));
    for (Fl_RT_Obj *o : par)
        deletertobj(o);
    par = Fl_RT_Par();
    add("ab abcdefgh");
    par.layout(100);
    EXPECT_EQ(linecounts(), (std::vector<int>{3 + 1, 8 + 1}));
}

// A blank that does not fit starts the next line: no line is wider than the space it is laid out
// in, so right-aligned lines stay inside and a wrapped line may start with the blank.
TEST_F(ParTest, BlankThatDoesNotFitStartsTheNextLine)
{
    const struct {
        const char *text;
        int width;
        std::vector<std::string> lines; // characters per line, its break or end left out
    } cases[] = {
        {"ab cd ef", 60, {"ab cd", " ef"}},
        {"ab cd ef", 30, {"ab", " ", "cd", " ", "ef"}},
        {"ab      cd", 60, {"ab   ", "   cd"}},
        {"abcde fgh", 60, {"abcde", " fgh"}},
        {"ab cd", 60, {"ab cd"}},
    };
    for (const auto &c : cases) {
        for (Fl_RT_Obj *o : par)
            deletertobj(o);
        par = Fl_RT_Par();
        add(c.text);
        par.alignment = 1;
        par.layout(c.width);
        std::vector<std::string> lines;
        for (int i = 0; i < par.nlines(); i++) {
            std::string l;
            Fl_RT_Par::Pos p = par.line(i).first;
            for (int k = 0; k + 1 < par.line(i).count; k++, ++p)
                l += char(rtcharcode(*p));
            lines.push_back(l);
            EXPECT_LT(par.line(i).width, c.width) << c.text << ", line " << i;
            EXPECT_GT(par.xoffset(i), 0) << c.text << ", right-aligned line " << i;
        }
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
    }
}

// Laying out again only the lines a change moves gives the lines of a whole layout: random edits of
// words short and longer than a line, runs of blanks and tabs, each compared with a fresh paragraph
// of the same characters laid out whole.
TEST_F(ParTest, RelayoutAfterAnEditMatchesAWholeLayout)
{
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto lines = [](Fl_RT_Par &P) {
        std::vector<std::string> v;
        for (int i = 0; i < P.nlines(); i++) {
            std::string l = std::to_string(P.line(i).width) + ":";
            Fl_RT_Par::Pos p = P.line(i).first;
            for (int k = 0; k < P.line(i).count; k++, ++p)
                l += char(rtcharcode(*p) == 10 ? '|' : rtcharcode(*p) == 9 ? '>' : rtcharcode(*p));
            v.push_back(l);
        }
        return v;
    };
    const char *letters = "abcdefghijklmnopqrstuvwxyz   \t";
    for (int round = 0; round < 30; round++) {
        for (Fl_RT_Obj *o : par)
            deletertobj(o);
        par = Fl_RT_Par();
        std::string text;
        while (text.size() < 400) {
            text += std::string(size_t(pick(8) == 0 ? 12 + pick(30) : 1 + pick(6)), char('a' + pick(26)));
            text += pick(6) == 0 ? std::string(size_t(1 + pick(12)), ' ') : pick(10) == 0 ? "\t" : " ";
        }
        add(text);
        const int width = 60 + 10 * pick(12);
        par.layout(width);
        for (int edit = 0; edit < 60; edit++) {
            std::vector<Fl_RT_Par::Pos> all, real; // insert anywhere, a line's end included
            for (Fl_RT_Par::Pos p = par.begin(); p != par.end(); ++p) {
                all.push_back(p);
                if (!isrtparend(*p)) real.push_back(p);
            }
            Fl_RT_Par::Pos changed;
            if (pick(2) || real.size() < 20) {
                const char c = letters[pick(int(strlen(letters)))];
                Fl_RT_Par::Pos at = all[size_t(pick(int(all.size())))];
                changed =
                    par.insert(at, c == '\t' ? (Fl_RT_Obj *)newrttab(50) : (Fl_RT_Obj *)newrtchar(c, 0));
            } else {
                changed = par.erase(real[size_t(pick(int(real.size())))], 1);
            }
            par.relayout(width, changed);
            Fl_RT_Par whole;
            for (Fl_RT_Obj *o : par)
                if (!isrtparend(o))
                    whole.append(isrttab(o) ? (Fl_RT_Obj *)newrttab(50)
                                            : (Fl_RT_Obj *)newrtchar(rtcharcode(o), 0));
            whole.layout(width);
            ASSERT_EQ(lines(par), lines(whole))
                << "round " << round << ", edit " << edit << ", width " << width;
            EXPECT_EQ(par.height, whole.height);
            for (Fl_RT_Obj *o : whole)
                deletertobj(o);
        }
    }
}

// The steps of a layout called one after the other (the wrap at the width, the last line end, the
// line records) give the lines that the layout gives.
TEST_F(ParTest, LayoutStepsCalledOnTheirOwnGiveTheLayout)
{
    const struct {
        const char *text;
        int width;
    } cases[] = {{"ab cd ef", 60}, {"ab cd ef", 30}, {"abcdefghijklmnopqrstuvwxyz ab", 50}, {"", 80}};
    auto counts = [](Fl_RT_Par &P) {
        std::vector<int> v;
        for (int i = 0; i < P.nlines(); i++)
            v.push_back(P.line(i).count);
        v.push_back(P.height);
        return v;
    };
    for (const auto &c : cases) {
        for (Fl_RT_Obj *o : par)
            deletertobj(o);
        par = Fl_RT_Par();
        add(c.text);
        Fl_RT_Par whole;
        for (Fl_RT_Obj *o : par)
            whole.append(newrtchar(rtcharcode(o), 0));
        whole.layout(c.width);
        par.wrap(c.width);
        par.ensureend();
        par.buildlines();
        EXPECT_EQ(counts(par), counts(whole)) << c.text << " in " << c.width;
        for (Fl_RT_Obj *o : whole)
            deletertobj(o);
    }
}

TEST_F(ParTest, NarrowWidthWrapsAtTenPixels)
{
    FixedMetricsScope narrow(4, 16);
    add("abc");
    for (int width : {0, 5}) {
        par.layout(width);
        EXPECT_EQ(linecounts(), (std::vector<int>{1 + 1, 2 + 1})) << width;
    }
}

TEST_F(ParTest, AlignmentOffsetsAndListIndent)
{
    add(std::string(30, 'x'));
    par.layout(500);
    par.alignment = 1;
    EXPECT_EQ(par.xoffset(0), 200);
    par.alignment = 2;
    EXPECT_EQ(par.xoffset(0), 100);
    par.alignment = 9;
    EXPECT_EQ(par.xoffset(0), 0);

    Fl_RT_Engine e; // a numbered paragraph whose indent would be 80 at a width of 60
    Fl_RT_Par &p = **e.firstparagraph();
    p.listkind(2);
    p.layout(60);
    EXPECT_EQ(p.listindent(), 50);
}

TEST_F(ParTest, ListAttributesAndCommonSize)
{
    par.listkind(1);
    EXPECT_EQ(par.listlevel(), 1);
    par.leveldown();
    EXPECT_FALSE(par.haslist());
    EXPECT_EQ(par.listlevel(), 0);
    add("ab");
    static_cast<Fl_RT_Char *>(*par.begin())->size(14);
    static_cast<Fl_RT_Char *>(*std::next(par.begin()))->size(20);
    par.layout(100);
    EXPECT_EQ(par.commonsize(), 0);
    Fl_RT_Par pic;
    Fl_RT_Img *img = newrtimage("x.jpg", nullptr);
    pic.append(img);
    pic.layout(100);
    EXPECT_EQ(pic.commonsize(), -1);
    for (Fl_RT_Obj *o : pic)
        deletertobj(o);
}

// --- engine: numbering, undo, plain text ---

struct EngineTest : ::testing::Test {
    FixedMetricsScope metrics;
    Fl_RT_Engine e;
    EngineTest() { e.layoutwidth(1 << 20); }
    void type(const std::string &s, int undo = 0)
    {
        for (char c : s) {
            if (c == '\n')
                e.newparagraph(undo);
            else
                e.insertchar(c, 0, undo);
        }
    }
    std::vector<int> numbers()
    {
        std::vector<int> v;
        for (auto p = e.firstparagraph(); p != e.paragraphsend(); ++p)
            v.push_back((*p)->listkind() == 2 ? (*p)->itemno() : 0);
        return v;
    }
    void kinds(std::initializer_list<int> levels)
    {
        auto p = e.firstparagraph();
        for (int l : levels) {
            if (l) (*p)->listkind(2), (*p)->listlevel(l);
            ++p;
        }
    }
};

TEST_F(EngineTest, NumberingRestartsOnlyAfterContent)
{
    type("a\nb\nplain\nc\n\nd\ne");
    kinds({1, 1, 0, 1, 0, 1, 2});
    e.numberlists();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 0, 1, 0, 2, 1}));
}

TEST_F(EngineTest, DeepLevelsNumberWithoutRecursion)
{
    type("a\nb\nc");
    kinds({1, 100000000, 1});
    e.numberlists();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 1, 2}));
    EXPECT_GT(e.listindent(100000000, 10, 2), 0);
}

TEST_F(EngineTest, TwoEmptyItemsEndTheList)
{
    type("a\n\n");
    kinds({1, 1, 1});
    e.renumber(e.firstparagraph(), 0, 1);
    EXPECT_EQ(e.paragraphcount(), 2);
    EXPECT_EQ((*e.paragraph(1))->listkind(), 0);
}

TEST_F(EngineTest, UndoWalk)
{
    type("X");
    e.saveundo();
    type("Y");
    e.saveundo();
    type("Z");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; i++)
        e.undo(), seen.push_back(e.plaintext(0));
    for (int i = 0; i < 3; i++)
        e.redo(), seen.push_back(e.plaintext(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"XY", "X", "X", "XY", "XYZ", "XYZ"}));
}

TEST_F(EngineTest, EditAfterUndoDropsRedo)
{
    type("a", 1);
    type("b", 1);
    e.undo();
    e.undo();
    type("c", 1);
    EXPECT_FALSE(e.history().canredo());
    e.undo();
    EXPECT_EQ(e.plaintext(0), "\n");
}

TEST_F(EngineTest, UndoRestoresListsAndRenumbers)
{
    type("a\nb");
    kinds({1, 1});
    e.numberlists();
    e.saveundo();
    (*e.firstparagraph())->listkind(0);
    e.undo();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
}

// The number of steps has no limit of its own: a card of ordinary size can be undone to its start
// however long it was typed at.
TEST_F(EngineTest, HistoryKeepsEveryStepOfAnOrdinaryCard)
{
    for (int i = 0; i < 450; i++)
        e.insertchar('x', 0, 1);
    EXPECT_EQ(e.history().size(), 450);
    int undos = 0;
    while (e.undo())
        undos++;
    EXPECT_EQ(undos, 450);
    EXPECT_EQ(e.plaintext(0), "\n");
}

// Only the memory the snapshots take bounds the history, a snapshot's own records counted too: even
// steps on a nearly empty side cannot pile up without end, and the newest two always stay.
TEST(UndoHistory, BudgetBoundsEvenTinySnapshots)
{
    Fl_RT_Engine doc; // one empty paragraph: a snapshot of it holds a single record
    const size_t forty = 40 * (Fl_RT_Undo_History::SNAPSHOT_COST + 1);
    struct Case {
        size_t budget;
        int steps, fewest, most;
    } cases[] = {{forty, 1000, 35, 40}, {forty, 30, 30, 30}, {1, 10, 2, 2}};
    for (const Case &c : cases) {
        Fl_RT_Undo_History h(c.budget);
        for (int i = 0; i < c.steps; i++)
            h.record(doc.firstparagraph(), doc.paragraphsend(), 0, 0, 0, 0, 0);
        EXPECT_GE(h.size(), c.fewest) << c.budget << " " << c.steps;
        EXPECT_LE(h.size(), c.most) << c.budget << " " << c.steps;
        if (c.fewest > 2) {
            EXPECT_LE(h.objects(), h.budget());
        }
        EXPECT_TRUE(h.canundo());
    }
}

// A position must name an object of its own paragraph: anything else is a fault of the program,
// which stops at once rather than edit through a stray position.
TEST(CursorDeathTest, PositionOutsideItsParagraphStopsTheProgram)
{
    Fl_RT_Engine a, b;
    a.insertchar('x', 0, 0);
    auto P = a.firstparagraph();
    Fl_RT_Cursor c;
    c.set(P, (*P)->begin());
    c.set(P, (*P)->last());
    EXPECT_EQ(c.obj, (*P)->last());
    EXPECT_DEATH(c.set(P, (*b.firstparagraph())->begin()), "outside its paragraph");
    EXPECT_DEATH(c.set(P, (*P)->end()), "outside its paragraph");
}

// A snapshot keeps characters compactly, their styles shared: every character must still come back
// as it was, whichever neighbours share or differ in which part of its style, around pictures and
// sounds and across paragraphs.
TEST(UndoStep, GivesBackEveryObjectAsItWas)
{
    FixedMetricsScope metrics;
    const struct {
        int size, font, style, tabwidth, bgcolor;
        Fl_Color color;
    } styles[] = {
        {16, 0, 0, 50, -1, FL_BLACK}, {24, 0, 0, 50, -1, FL_BLACK},
        {16, 4, 0, 50, -1, FL_BLACK}, {16, 0, Fl_RT_Char::BOLD | Fl_RT_Char::SUPER, 50, -1, FL_BLACK},
        {16, 0, 0, 80, -1, FL_BLACK}, {16, 0, 0, 50, FL_YELLOW, FL_BLACK},
        {16, 0, 0, 50, -1, FL_RED},   {16, 0, 0, 50, -1, FL_BLACK}};
    std::list<Fl_RT_Par *> pars{new Fl_RT_Par(), new Fl_RT_Par()};
    int n = 0;
    for (Fl_RT_Par *P : pars) {
        for (int round = 0; round < 3; round++)
            for (const auto &st : styles)
                for (int again = 0; again <= round; again++) { // runs of one style, of 1 to 3
                    Fl_RT_Char *c = newrtchar(n % 3 ? 'a' + n % 26 : 9, st.style);
                    c->size(st.size), c->font(st.font), c->tabwidth(st.tabwidth), c->bgcolor(st.bgcolor);
                    c->color(st.color);
                    c->measure();
                    c->w(c->w() + n++ % 5); // the width is kept as measured, not measured again
                    P->append(c);
                }
        Fl_RT_Img *img = newrtimage("/u/Imgs\\p.jpg", nullptr);
        img->scale(3);
        P->append(img);
        P->append(newrtsound("/u/Sounds\\s.mp3", nullptr));
        P->append(newrtchar('z', Fl_RT_Char::ITALIC));
        // Codes and widths beyond what a packed character holds, between ordinary ones.
        for (int code : {0x1fffff, 0x200000, 0xffffff})
            for (int w : {1023, 1024, 70000, -3}) {
                Fl_RT_Char *c = newrtchar(code, 0);
                c->w(w);
                P->append(c);
                P->append(newrtchar('q', 0));
            }
        P->append(newrtparend(16));
    }
    Fl_RT_Undo_Step s;
    s.store(pars.begin(), pars.end(), 1, 1, 0, 0);
    std::list<Fl_RT_Par *> back{new Fl_RT_Par(), new Fl_RT_Par()};
    Fl_RT_Undo_Step::Spot caret, anchor;
    s.restore(back.begin(), back.end(), nullptr, caret, anchor);
    for (auto p = pars.begin(), q = back.begin(); p != pars.end(); ++p, ++q) {
        std::vector<Fl_RT_Obj *> want, got((*q)->begin(), (*q)->end());
        for (Fl_RT_Obj *o : **p)
            if (!isrtparend(o)) want.push_back(o);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            SCOPED_TRACE("object " + std::to_string(i));
            ASSERT_EQ(got[i]->value(), want[i]->value());
            if (isrtimage(want[i])) {
                EXPECT_EQ(static_cast<Fl_RT_Img *>(got[i])->file(), "/u/Imgs\\p.jpg");
                EXPECT_EQ(static_cast<Fl_RT_Img *>(got[i])->scale(), 3);
            } else if (isrtsound(want[i])) {
                EXPECT_EQ(static_cast<Fl_RT_Snd *>(got[i])->file(), "/u/Sounds\\s.mp3");
            } else {
                const Fl_RT_Char &a = *static_cast<Fl_RT_Char *>(want[i]),
                                 &b = *static_cast<Fl_RT_Char *>(got[i]);
                EXPECT_EQ(b.w(), a.w());
                EXPECT_EQ(b.h(), a.h());
                EXPECT_EQ(b.size(), a.size());
                EXPECT_EQ(b.font(), a.font());
                EXPECT_EQ(b.style(), a.style());
                EXPECT_EQ(b.tabwidth(), a.tabwidth());
                EXPECT_EQ(b.bgcolor(), a.bgcolor());
                EXPECT_EQ(b.color(), a.color());
            }
        }
    }
    for (auto *l : {&pars, &back})
        for (Fl_RT_Par *P : *l) {
            for (Fl_RT_Obj *o : *P)
                deletertobj(o);
            delete P;
        }
}

// The snapshot finds the caret and the anchor on its way through the document and keeps them as
// places in the text: the objects before them in their paragraph, soft line breaks not counted, and
// whether they stood on a line's end. So they name the same text however it is laid out again.
TEST(UndoStep, FindsTheCaretAndAnchorWhereverTheyStand)
{
    // Each paragraph: a b | c d e END, with a soft line break after b.
    std::list<Fl_RT_Par *> pars{new Fl_RT_Par(), new Fl_RT_Par(), new Fl_RT_Par()};
    for (Fl_RT_Par *P : pars) {
        for (int i = 0; i < 5; i++) {
            if (i == 2) P->append(newrtparend(16));
            P->append(newrtchar('a' + i, 0));
        }
        P->append(newrtparend(16));
    }
    auto at = [&](int par, int obj) {
        Fl_RT_Undo_Step::Place pl;
        pl.par = std::next(pars.begin(), par);
        pl.obj = std::next((*pl.par)->begin(), obj);
        return pl;
    };
    // Object index 2 is the soft break, 6 the paragraph end, 7 just past it.
    const struct {
        int cp, co, ap, ao;
        int ctext, atext;
        bool cbreak, abreak;
    } cases[] = {{0, 0, 0, 0, 0, 0, false, false}, {1, 3, 1, 3, 2, 2, false, false},
                 {1, 2, 1, 3, 2, 2, true, false},  {2, 6, 2, 6, 5, 5, true, true},
                 {2, 7, 2, 7, 5, 5, false, false}, {0, 1, 2, 5, 1, 4, false, false},
                 {2, 4, 0, 2, 3, 2, false, true},  {1, 0, 1, 6, 0, 5, false, true}};
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.cp) + "/" + std::to_string(t.co) + " " + std::to_string(t.ap) + "/" +
                     std::to_string(t.ao));
        Fl_RT_Undo_Step::Place caret = at(t.cp, t.co), anchor = at(t.ap, t.ao);
        Fl_RT_Undo_Step s;
        s.store(pars.begin(), pars.end(), caret, anchor);
        EXPECT_EQ(caret.parindex, t.cp);
        EXPECT_EQ(caret.objindex, t.ctext);
        Fl_RT_Undo_Step::Spot c, a;
        std::list<Fl_RT_Par *> back{new Fl_RT_Par(), new Fl_RT_Par(), new Fl_RT_Par()};
        s.restore(back.begin(), back.end(), nullptr, c, a);
        EXPECT_EQ(std::vector<int>({c.obj, c.par, c.atbreak, a.obj, a.par, a.atbreak}),
                  std::vector<int>({t.ctext, t.cp, t.cbreak, t.atext, t.ap, t.abreak}));
        for (Fl_RT_Par *P : back) {
            for (Fl_RT_Obj *o : *P)
                deletertobj(o);
            delete P;
        }
    }
    Fl_RT_Undo_Step::Place elsewhere = at(0, 0), anchor = at(0, 0);
    Fl_RT_Par stray;
    stray.append(newrtchar('z', 0));
    elsewhere.obj = stray.begin();
    Fl_RT_Undo_Step s;
    s.store(pars.begin(), pars.end(), elsewhere, anchor);
    EXPECT_EQ(elsewhere.objindex, -1) << "an object of another paragraph is not met";
    EXPECT_EQ(anchor.objindex, 0);
    deletertobj(*stray.begin());
    for (Fl_RT_Par *P : pars) {
        for (Fl_RT_Obj *o : *P)
            deletertobj(o);
        delete P;
    }
}

// A snapshot's caret and anchor are bounded by the document it gives back, however long: an index
// of a paragraph it does not hold starts at the first paragraph, a place past its paragraph's text
// at that paragraph's first object, and any place within is kept, also far beyond the few thousand
// objects of a card of ordinary size.
TEST_F(EngineTest, UndoBoundsCaretAndAnchorByTheDocumentItGivesBack)
{
    e.autolayout(0); // one layout at the end, not one per letter
    type(std::string(30000, 'x') + "\nabc\n" + std::string(1000, 'y'));
    e.autolayout(1);
    e.layoutall();
    const struct {
        int co, cp, ao, ap;
        std::vector<int> want; // caret object, caret paragraph, anchor object, anchor paragraph
    } cases[] = {
        {25000, 0, 25000, 0, {25000, 0, 25000, 0}},
        {2, 1, 29999, 0, {2, 1, 29999, 0}},
        {3, 1, 1000, 2, {3, 1, 1000, 2}},
        {4, 1, 1001, 2, {0, 1, 0, 2}},
        {30001, 0, 5, 3, {0, 0, 5, 0}},
        {-4, 1, 2, -1, {0, 1, 2, 0}},
        {7, 20001, 20001, 1, {7, 0, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.co) + "/" + std::to_string(c.cp) + " " + std::to_string(c.ao) + "/" +
                     std::to_string(c.ap));
        e.history().clear();
        e.history().record(e.firstparagraph(), e.paragraphsend(), c.co, c.cp, c.ao, c.ap, 0);
        ASSERT_TRUE(e.undo());
        int co, cp, ao, ap;
        e.indices(e.caret(), co, cp);
        e.indices(e.anchor(), ao, ap);
        EXPECT_EQ(std::vector<int>({co, cp, ao, ap}), c.want);
        EXPECT_EQ(e.hasselection() != 0, e.caret() != e.anchor());
    }
}

TEST_F(EngineTest, PlainTextHasNoZeroBytes)
{
    EXPECT_EQ(e.plaintext(0), "\n");
    type("ab");
    e.insertimage(nullptr, "Imgs\\x.jpg", 1, 0);
    e.insertsound(nullptr, "Sounds\\y.mp3", 1, 0);
    e.insertchar(0, 0, 0);
    type("\nc");
    std::string t = e.plaintext(0);
    EXPECT_EQ(t, "ab\n\nc");
}

// --- clipboard store ---

std::string captured;

TEST(Clipboard, ExportAndSameText)
{
    FixedMetricsScope metrics;
    setrtclipsink([](const char *t, int n) { captured.assign(t, size_t(n)); });
    rtclipclear();
    Fl_RT_Char *a = newrtchar(0xe9, Fl_RT_Char::BOLD), *end = newrtparend(10), *tab = newrttab(50),
               *zero = newrtchar(0, 0);
    Fl_RT_Img *img = newrtimage("/u/Imgs\\a b.jpg", nullptr);
    Fl_RT_Snd *snd = newrtsound("/u/Sounds\\s.mp3", nullptr);
    rtclipaddchar(*a);
    rtclipaddchar(*tab);
    rtclipaddchar(*end);
    rtclipaddimage(*img);
    rtclipaddsound(*snd);
    rtclipaddchar(*zero);
    rtclipexport();
    const std::string want = "\xc3\xa9\t\n<img /u/Imgs\\a b.jpg> <snd /u/Sounds\\s.mp3> ";
    EXPECT_EQ(captured, want);
    EXPECT_EQ(rtclipcount(), 6);
    EXPECT_EQ(rtclipitem(0).character.style(), Fl_RT_Char::BOLD);
    EXPECT_EQ(rtclipitem(3).path, "/u/Imgs\\a b.jpg");
    EXPECT_TRUE(rtclipissame(want.data(), int(want.size())));
    EXPECT_FALSE(rtclipissame(want.data(), int(want.size()) - 1));
    setrtclipsink(nullptr);
    for (Fl_RT_Obj *o : {(Fl_RT_Obj *)a, (Fl_RT_Obj *)end, (Fl_RT_Obj *)tab, (Fl_RT_Obj *)zero,
                         (Fl_RT_Obj *)img, (Fl_RT_Obj *)snd})
        deletertobj(o);
}

// --- shared settings ---

TEST(Shared, Highlight)
{
    setrthighlight(10, 0, 20, 30, 0, 20); // one line
    EXPECT_TRUE(inrthighlight(10, 5));
    EXPECT_FALSE(inrthighlight(30, 5));
    setrthighlight(50, 0, 20, 40, 40, 20); // three lines
    EXPECT_TRUE(inrthighlight(0, 25));
    EXPECT_TRUE(inrthighlight(999, 25));
    EXPECT_TRUE(inrthighlight(50, 5));
    EXPECT_FALSE(inrthighlight(49, 5));
    EXPECT_TRUE(inrthighlight(39, 45));
    EXPECT_FALSE(inrthighlight(40, 45));
    clearrthighlight();
    EXPECT_FALSE(inrthighlight(0, 0));
    EXPECT_FALSE(inrthighlight(-1, -1));
}

TEST(Shared, ExtensionsColoursAndSoundRegistry)
{
    EXPECT_TRUE(rthasext("Imgs\\a.JPG", "jpg"));
    EXPECT_TRUE(rthasext("a.b.png", "png"));
    EXPECT_FALSE(rthasext("jpg", "jpg"));
    EXPECT_FALSE(rthasext("a.jpeg.txt", "jpeg"));
    EXPECT_EQ(rtinvertcolor(FL_WHITE), FL_BLACK);
    EXPECT_EQ(rtinvertcolor(fl_rgb_color(0, 0, 255)), fl_rgb_color(255, 255, 0));
    Fl_RT_Sound *w = reinterpret_cast<Fl_RT_Sound *>(&captured);
    unregrtsound(w);
    EXPECT_FALSE(isrtsoundalive(w));
    regrtsound(w);
    EXPECT_TRUE(isrtsoundalive(w));
    unregrtsound(w);
    EXPECT_FALSE(isrtsoundalive(w));
}

} // namespace

namespace
{

TEST(Pixels, EveryChannelLayoutBecomesRgb)
{
    const unsigned char grey[] = {10, 20}, greyalpha[] = {10, 0, 20, 255}, rgb[] = {1, 2, 3, 4, 5, 6},
                        rgba[] = {1, 2, 3, 0, 4, 5, 6, 9};
    const unsigned char *src[] = {grey, greyalpha, rgb, rgba};
    const unsigned char want[4][6] = {
        {10, 10, 10, 20, 20, 20}, {10, 10, 10, 20, 20, 20}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}};
    for (int d = 1; d <= 4; d++) {
        unsigned char out[6] = {};
        ASSERT_TRUE(rtpixelstorgb(src[d - 1], 2, 1, d, 0, out)) << d;
        EXPECT_EQ(std::vector<unsigned char>(out, out + 6),
                  std::vector<unsigned char>(want[d - 1], want[d - 1] + 6))
            << d;
    }
    unsigned char out[3];
    EXPECT_FALSE(rtpixelstorgb(grey, 1, 1, 5, 0, out));
}

// What the state callback is told after reading and caret moves.
Fl_RT_Engine_State laststate;
int statecalls;

TEST(EngineState, SnapshotDescribesTheObjectBeforeTheCaret)
{
    FixedMetricsScope metrics;
    Fl_RT_Engine e;
    e.layoutwidth(1000);
    e.statecallback([](Fl_RT_Engine_State *s) { laststate = *s, statecalls++; });
    statecalls = 0;
    ASSERT_EQ(e.readrtf("{\\rtf1 \\par \\ql \\b\\fs30 x{\\pict \\file \"a.jpg\"}\\par \\ql }", nullptr, 0),
              0);
    EXPECT_EQ(statecalls, 1); // once, after the whole text
    e.setcaretindex(0, 1);    // start of the empty last paragraph: its paragraph end's format
    EXPECT_EQ(laststate.notext(), 0);
    EXPECT_EQ(laststate.par.align(), 2);
    e.setcaretindex(2, 0); // right after the picture
    EXPECT_EQ(laststate.notext(), 1);
    EXPECT_EQ(laststate.size(), -1);
    e.setcaretindex(1, 0); // right after the bold x
    EXPECT_EQ(laststate.bold(), 1);
    EXPECT_EQ(laststate.size(), 15);
}

} // namespace
