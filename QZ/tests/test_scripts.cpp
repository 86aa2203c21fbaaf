// Text as a learner meets it, on the real main window: every script drawn with a font that has its
// glyphs in the library tree, the card list, the card editor and the session card, accents on
// capitals shown whole, the plain texts of cards keeping every space the user typed, and the font
// chooser's Cancel changing no font.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "sessionview/tests/PngShot.h"

#include "files/WordListExport.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Card_Anim.h"
#include "sessionview/logic/SessionState.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Tabs.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace synth;

namespace
{

// The code points of UTF-8 text.
std::vector<unsigned> codepoints(const std::string &utf8)
{
    std::vector<unsigned> out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.c_str());
    while (*p) {
        unsigned c = *p;
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int i = 1; i < n; i++)
            cp = (cp << 6) | (p[i] & 0x3F);
        out.push_back(cp);
        p += n;
    }
    return out;
}

// Card text as the card editor writes it: characters from 128 on as "\u" codes.
std::string cardtext(const std::string &utf8)
{
    std::string out = "{\\rtf1\\ansi ";
    for (unsigned cp : codepoints(utf8))
        out += cp < 128 ? std::string(1, char(cp))
                        : "\\u" + std::to_string(cp < 32768 ? long(cp) : 32768L - long(cp)) + "?";
    return out + "}";
}

// The same text with every character but the blanks replaced by U+0378, which no font has: how the
// text looks when each character comes out as the font's empty box.
std::string boxes(const std::string &utf8)
{
    std::string out;
    for (unsigned cp : codepoints(utf8))
        out += cp == ' ' ? " " : "\xCD\xB8";
    return out;
}

struct sScript {
    const char *name;
    std::string text;
    // With an accent on the first capital: compared with the text without it instead of with boxes.
    std::string plain;
};

const std::vector<sScript> &scripts()
{
    static const std::vector<sScript> table = {
        {"Latin",
         "\xC3\x84rger \xC3\x9C"
         "bung",
         "Arger Ubung"},
        {"Cyrillic",
         "\xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xBA\xD1\x83\xD1\x80\xD1\x81\xD0\xB8\xD0\xB2",
         ""},
        {"Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", ""},
        {"Japanese", "\xE6\xB0\xB4\xE3\x82\x92\xE9\xA3\xB2\xE3\x81\xBF\xE3\x81\xBE\xE3\x81\x99", ""},
        {"Katakana", "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC", ""},
        {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", ""},
        {"Korean", "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94", ""},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", ""},
        {"Arabic",
         "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
         ""},
    };
    return table;
}

// The pixels of a widget's rectangle in a full drawing of its window.
struct Region {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
};

Region grab(Fl_Widget *w)
{
    Snapshot s = snapshot(w->window());
    Region r;
    r.w = std::min(w->w(), s.w - w->x());
    r.h = std::min(w->h(), s.h - w->y());
    for (int y = 0; y < r.h; y++)
        r.px.insert(r.px.end(), s.at(w->x(), w->y() + y), s.at(w->x(), w->y() + y) + 3 * r.w);
    return r;
}

// Where a drawing differs from the same place drawn without text.
std::vector<bool> ink(const Region &r, const Region &empty)
{
    std::vector<bool> mask(size_t(r.w * r.h));
    for (size_t i = 0; i < mask.size(); i++)
        for (int c = 0; c < 3; c++)
            if (std::abs(int(r.px[3 * i + c]) - int(empty.px[3 * i + c])) > 48) mask[i] = true;
    return mask;
}

int count(const std::vector<bool> &mask)
{
    int n = 0;
    for (bool b : mask)
        n += b;
    return n;
}

// How many rows the ink of the first letter spans: the eight columns from the leftmost ink on.
int firstletterheight(const std::vector<bool> &mask, int w, int h)
{
    int left = w;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < left; x++)
            if (mask[size_t(y * w + x)]) left = x;
    int top = h, bottom = -1;
    for (int y = 0; y < h; y++)
        for (int x = left; x < std::min(w, left + 8); x++)
            if (mask[size_t(y * w + x)]) top = std::min(top, y), bottom = std::max(bottom, y);
    return bottom < top ? 0 : bottom - top + 1;
}

// The part of a drawing where its text is, with a margin of 6 pixels.
Region textpart(const Region &r, const std::vector<bool> &mask)
{
    int left = r.w, right = -1, top = r.h, bottom = -1;
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++)
            if (mask[size_t(y * r.w + x)])
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    if (right < 0) return r;
    left = std::max(0, left - 6), top = std::max(0, top - 6);
    right = std::min(r.w - 1, right + 6), bottom = std::min(r.h - 1, bottom + 6);
    Region out;
    out.w = right - left + 1;
    out.h = bottom - top + 1;
    for (int y = top; y <= bottom; y++)
        out.px.insert(out.px.end(), &r.px[size_t((y * r.w + left) * 3)],
                      &r.px[size_t((y * r.w + right + 1) * 3)]);
    return out;
}

// The drawings of one place, one below the other and twice their size, for looking at.
void writestack(const std::string &name, const std::vector<Region> &shots)
{
    Snapshot all;
    for (const Region &r : shots)
        all.w = std::max(all.w, 2 * r.w), all.h += 2 * r.h + 4;
    all.px.assign(size_t(all.w * all.h * 3), 255);
    int top = 0;
    for (const Region &r : shots) {
        for (int y = 0; y < 2 * r.h; y++)
            for (int x = 0; x < 2 * r.w; x++)
                std::memcpy(&all.px[size_t(((top + y) * all.w + x) * 3)],
                            &r.px[size_t(((y / 2) * r.w + x / 2) * 3)], 3);
        top += 2 * r.h + 4;
    }
    const std::string folder = std::string(TESSARIN_BINARY_DIR) + "/screenshots/scripts";
    fs::create_directories(folder);
    EXPECT_TRUE(writepng(folder + "/" + name + ".png", all));
}

// A place on screen and the way the test puts a text there.
struct sPlace {
    const char *name;
    Fl_Widget *widget;
};

// Shows every script in the places through show, and checks each drawing: the text has ink, it is
// not the empty boxes of a font without its glyphs, and the dots of "Ä" are not cut off.
void checkscripts(const std::vector<sPlace> &places, const std::function<void(const std::string &)> &show)
{
    show("");
    std::vector<Region> empty;
    for (const sPlace &p : places)
        empty.push_back(grab(p.widget));
    std::vector<std::vector<Region>> shots(places.size());
    for (const sScript &s : scripts()) {
        const std::string twin = s.plain.empty() ? boxes(s.text) : s.plain;
        std::vector<Region> text, other;
        show(s.text);
        for (const sPlace &p : places)
            text.push_back(grab(p.widget));
        show(twin);
        for (const sPlace &p : places)
            other.push_back(grab(p.widget));
        for (size_t i = 0; i < places.size(); i++) {
            SCOPED_TRACE(std::string(places[i].name) + ", " + s.name);
            const std::vector<bool> mine = ink(text[i], empty[i]), theirs = ink(other[i], empty[i]);
            shots[i].push_back(textpart(text[i], mine));
            EXPECT_GT(count(mine), 40) << "no text drawn";
            if (s.plain.empty()) {
                EXPECT_TRUE(text[i].px != other[i].px) << "drawn as empty boxes";
            } else {
                const int w = text[i].w, h = text[i].h;
                EXPECT_GE(firstletterheight(mine, w, h), firstletterheight(theirs, w, h) + 2)
                    << "the accent above the capital is cut off";
            }
        }
    }
    for (size_t i = 0; i < places.size(); i++)
        writestack(places[i].name, shots[i]);
}

Fl_Widget *findwidget(Fl_Group *g, const std::function<bool(Fl_Widget *)> &match)
{
    for (int i = 0; i < g->children(); i++) {
        Fl_Widget *c = g->child(i);
        if (match(c)) return c;
        if (Fl_Group *inner = c->as_group())
            if (Fl_Widget *f = findwidget(inner, match)) return f;
    }
    return nullptr;
}

Fl_Widget *labelled(Fl_Group *g, const char *label)
{
    return findwidget(g, [label](Fl_Widget *w) { return w->label() && std::strcmp(w->label(), label) == 0; });
}

void press(Fl_Widget *w)
{
    ASSERT_NE(w, nullptr);
    settle();
    click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    settle();
}

class TextOnScreen : public ::testing::Test
{
  protected:
    // A library of one database ("Words") with one card per text, each due today; the program
    // started on it with that database selected.
    void start(const std::vector<std::string> &questions)
    {
        home = std::make_unique<TempDir>();
        const std::string path = *home / "library.qv";
        CLibrary lib;
        auto *words = new CDbTree;
        words->name = "Words";
        words->setretention(0.85f);
        for (const std::string &q : questions) {
            sItem *c = newitem();
            c->settexts(q, q);
            c->currecord().ND = today();
            c->currecord().In = 1;
            c->currecord().NR = 1;
            words->pushitem(c);
        }
        lib.root()->addchild("Words", 3, 4, words, nullptr);
        ASSERT_TRUE(startonlibrary(lib, path, *home / "base/"));
        putsetint(SET_CARDVIEW, 0);
        select(node());
    }
    void TearDown() override
    {
        if (sessionkind) stopsession(0);
    }

    static Fl_Tree_Item *node() { return thelibrary().root()->child(0); }
    static CDbTree *db() { return static_cast<CDbTree *>(node()->data()); }
    static void select(Fl_Tree_Item *item)
    {
        mainui->treeLib->tree.selectitem(item, 1);
        updatetree(1);
        settle();
    }
    // Clicks the list's row as the user does.
    static void clickrow(int row)
    {
        Fl_List_Single *list = cardlistwidget();
        click(mainui->winMain, list->x() + list->w() / 2,
              list->y() + list->headerheight() + row * list->rowheight() + list->rowheight() / 2);
        settle();
    }

    std::unique_ptr<TempDir> home;
};

TEST_F(TextOnScreen, EveryScriptIsDrawnWithItsGlyphsInTreeListEditorAndSessionCard)
{
    start({cardtext("x")});

    // The tree: the database's name, with the root selected so that no selection box is drawn.
    select(thelibrary().root());
    checkscripts({{"tree", mainui->treeLib}}, [](const std::string &text) {
        node()->name(text.c_str());
        mainui->treeLib->redraw();
        settle();
    });
    node()->name("Words");
    select(node());

    // The card list and the editor of the card the user clicks.
    checkscripts({{"list", cardlistwidget()}, {"editor", rtquestion}}, [](const std::string &text) {
        db()->item(0)->setquestion(cardtext(text));
        db()->item(0)->setanswer(cardtext(text));
        select(node());
        clickrow(0);
        ASSERT_EQ(std::string(rtquestion->plaintext()).find(text), 0u);
    });

    // The session card of a repetition.
    select(node());
    press(tbRepeat);
    ASSERT_TRUE(mainui->winRepetition->shown());
    press(labelled(mainui->winRepetition, "OK"));
    ASSERT_EQ(sessionkind, SESSION_REPETITION);
    Fl_Widget *card =
        findwidget(mainui->winMain, [](Fl_Widget *w) { return dynamic_cast<Fl_Card_Anim *>(w); });
    ASSERT_NE(card, nullptr);
    checkscripts({{"session card", card}}, [](const std::string &text) {
        curitem()->setquestion(cardtext(text));
        // Shown as the first card of a session: without the slide that brings a following card in.
        shownitem = nullptr;
        showitemQ();
        settle();
    });
}

TEST_F(TextOnScreen, PlainTextsKeepEverySpaceInTheListAndBothExports)
{
    // Card texts as the editor writes them: a format word ends with its own blank, and a space the
    // user typed after the change follows it.
    struct Case {
        const char *card;
        const char *list; // the question cell
        const char *text; // the line of the tab-separated export (answer "x")
        const char *csv;  // the line of the CSV export
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 \\b1 \\u1078?\\u1080?\\u1088?\\u1085?\\u1099?\\u1081?\\b0  "
         "\\u1080? "
         "\\i1 \\u1082?\\u1091?\\u1088?\\u1089?\\u1080?\\u1074?}",
         "\xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xB8 "
         "\xD0\xBA\xD1\x83\xD1\x80\xD1\x81\xD0\xB8\xD0\xB2",
         "\xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xB8 "
         "\xD0\xBA\xD1\x83\xD1\x80\xD1\x81\xD0\xB8\xD0\xB2\tx",
         "\xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xB8 "
         "\xD0\xBA\xD1\x83\xD1\x80\xD1\x81\xD0\xB8\xD0\xB2,x"},
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 survive\\i1  a crash}", "survive a crash",
         "survive a crash\tx", "survive a crash,x"},
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 Der Hund bellt.\\i1  (The dog barks.)}",
         "Der Hund bellt. (The dog barks.)", "Der Hund bellt. (The dog barks.)\tx",
         "Der Hund bellt. (The dog barks.),x"},
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 big\\fs28  small}", "big small", "big small\tx",
         "big small,x"},
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 two\\ul1   blanks}", "two  blanks", "two  blanks\tx",
         "two  blanks,x"},
        {"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 Hund\\par  bellt}", "Hund /  bellt", "Hund //  bellt\tx",
         "\"Hund\n bellt\",x"},
        {"{\\rtf1\\ansi Hello\\par World}", "Hello / World", "Hello // World\tx", "\"Hello\nWorld\",x"},
    };
    std::vector<std::string> cards;
    for (const Case &c : cases)
        cards.push_back(c.card);
    start(cards);
    for (sItem *card : db()->items)
        card->setanswer(cardtext("x"));
    select(node());
    Fl_List_Single *list = cardlistwidget();
    ASSERT_EQ(list->rows(), int(std::size(cases)));
    std::string text, csv;
    for (const Case &c : cases) {
        text += std::string(c.text) + "\n";
        csv += std::string(c.csv) + "\n";
    }
    for (int row = 0; row < list->rows(); row++)
        EXPECT_EQ(list->cell(2, row)->textstring(), cases[row].list) << cases[row].card;
    std::string error;
    ASSERT_EQ(exporttextnode(*home / "words.txt", node(), 0, error), 1) << error;
    ASSERT_EQ(exportcsvnode(*home / "words.csv", node(), ',', error), 1) << error;
    EXPECT_EQ(slurp(*home / "words.txt"), text);
    EXPECT_EQ(slurp(*home / "words.csv"), csv);
}

// The font chooser's Cancel button is pressed as soon as the chooser is up.
void cancelchooser(void *)
{
    Fl_Window *chooser = Fl::modal();
    Fl_Widget *cancel = chooser && chooser->label() && std::strcmp(chooser->label(), "Choose font") == 0
                            ? labelled(chooser, "Cancel")
                            : nullptr;
    if (!cancel) {
        Fl::repeat_timeout(0.05, cancelchooser);
        return;
    }
    click(chooser, cancel->x() + 5, cancel->y() + 5);
}

TEST_F(TextOnScreen, CancelledFontChooserChangesNoCardText)
{
    start({"{\\rtf1\\ansi \\fs40 \\f0 \\col#000000 Der Hund bellt.}"});
    clickrow(0);
    const Region before = grab(rtquestion);
    std::vector<std::string> slots;
    for (int i = 16; i < 24; i++)
        slots.push_back(Fl::get_font(Fl_Font(i)));

    // Settings, the "Cards" page, "choose font" beside "Default font", Cancel, then OK.
    press(findwidget(mainui->winMain, [](Fl_Widget *w) {
        return w->tooltip() && std::strcmp(w->tooltip(), "settings dialog") == 0;
    }));
    CSettingsDialog &d = settingsdialog();
    ASSERT_TRUE(d.win->shown());
    Fl_Widget *cards = labelled(d.tabs, "Cards");
    for (int x = d.tabs->x() + 2; x < d.tabs->x() + d.tabs->w(); x += 4)
        if (d.tabs->which(x, d.tabs->y() + 8) == cards) {
            click(d.win, x, d.tabs->y() + 8);
            break;
        }
    ASSERT_TRUE(d.btnDefFont->visible_r());
    Fl::add_timeout(0.05, cancelchooser);
    press(d.btnDefFont);
    Fl::remove_timeout(cancelchooser);
    press(d.btnOK);
    EXPECT_FALSE(d.win->shown());

    for (int i = 16; i < 24; i++)
        EXPECT_EQ(Fl::get_font(Fl_Font(i)), slots[size_t(i - 16)]) << "font slot " << i;
    // The card as it was, letter by letter, in the editor and after it is shown again.
    const Region after = grab(rtquestion);
    EXPECT_TRUE(after.px == before.px);
    select(node());
    clickrow(0);
    const Region again = grab(rtquestion);
    EXPECT_TRUE(again.px == before.px);
    writestack("font chooser cancelled", {before, after, again});
}

} // namespace
