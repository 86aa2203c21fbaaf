// The check of the help pages: each kind of fault planted in a small page, and a folder of pages.
#include "common/HelpPageCheck.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace
{
sHelpNames names()
{
    sHelpNames n;
    // Submenus are listed by themselves as well as with their entries. "Help > Add a new card?" is
    // deliberately not a path here, so a page that skips the submenu between them is caught.
    n.menupaths = {"Items",
                   "Items > Add",
                   "Edit",
                   "Edit > insert image ...",
                   "Help",
                   "Help > How do I ...",
                   "Help > How do I ... > Add a new card?"};
    // As the menus write their shortcuts and the key table its keys.
    n.keys = {"Ctrl+A", "Ctrl+Shift+Z", "F1", "Delete", "Alt+F4", "Escape", "Enter", "Shift+click", "Ctrl"};
    return n;
}

// The folder: Introduction.htm with the place "top", and Other.htm with the place "end".
sHelpFolder folder()
{
    // Stands in for a folder on disk with two callbacks. The page under test, "Page.htm", is
    // unknown to both, so links such as "#top" have to be resolved from the page's own text.
    sHelpFolder f;
    f.hasfile = [](const std::string &name) {
        return name == "Introduction.htm" || name == "Other.htm" || name == "pictures/tree.png";
    };
    f.anchors = [](const std::string &name) {
        if (name == "Other.htm") return std::set<std::string>{"end"};
        if (name == "Introduction.htm") return std::set<std::string>{"top"};
        return std::set<std::string>{};
    };
    return f;
}

std::string page(const std::string &body)
{
    // The frame holds nothing the check objects to, so any fault found comes from the body.
    return "<html><head><title>T</title></head><body>\n" + body + "\n</body></html>\n";
}

// No fault when fault is null, else exactly one, which says fault.
void expectfault(const std::vector<std::string> &faults, const char *fault)
{
    if (!fault) {
        // The message is put together only when the check fails, and then the list has at least
        // one entry, so reading the first is valid.
        EXPECT_TRUE(faults.empty()) << faults[0];
        return;
    }
    // Exactly one is demanded, so a fault that is reported twice or sets off a second one fails
    // too. The assertion ends this helper before the entry is read, but not the test that called
    // it.
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0]);
    EXPECT_NE(faults[0].find(fault), std::string::npos) << faults[0];
}
} // namespace

TEST(HelpPageCheck, FindsEachFaultInAPage)
{
    struct Case {
        const char *name;
        const char *body;
        const char *fault; // a part of the one fault found, or null for none
    };
    // Most rows plant one fault in otherwise good text, and the rows with null guard against false
    // alarms. Keys match whatever the order of the modifiers: "Shift+Ctrl+Z" is the listed
    // "Ctrl+Shift+Z". For numeric references, 1114112 is 0x110000, one past the last Unicode
    // character 0x10FFFF, and D800 is a surrogate, half of a UTF-16 pair. Reference 8594 is
    // 0x2192, the same arrow as the bytes E2 86 92, so both spellings have to give the same fault.
    const Case cases[] = {
        {"sound page",
         "<p>Choose <b>Items &gt; Add</b> &amp; type. <a href=\"Introduction.htm\">Contents</a></p>",
         nullptr},
        {"nested submenu", "<b>Help &gt; How do I ... &gt; Add a new card?</b>", nullptr},
        {"a link to a place on the page and to the web",
         "<a name=\"top\"></a><a href=\"#top\">up</a> <a href=\"https://x.org/a#b\">web</a>", nullptr},
        {"a reference that lost its '&'", "<p>and typegt; Add</p>", "without '&'"},
        {"an unknown reference", "<p>caf&eacutx; here</p>", "broken character reference"},
        {"a bare ampersand", "<p>salt & pepper</p>", "broken character reference"},
        {"a numeric reference without its end", "<p>&#233 here</p>", "broken character reference"},
        {"a link to a missing page", "<a href=\"Backup.htm\">Backup</a>", "missing page \"Backup.htm\""},
        {"a link to a missing page, with a place", "<a href=\"Gone.htm#x\">x</a>",
         "missing page \"Gone.htm\""},
        {"an entry the menu does not have", "<b>Items &gt; Remove</b>", "\"Items > Remove\" that the menus"},
        {"an entry in the wrong case", "<b>Edit &gt; Insert image ...</b>", "\"Edit > Insert image ...\""},
        {"a submenu's entry without the submenu", "<b>Help &gt; Add a new card?</b>",
         "\"Help > Add a new card?\""},
        {"a path not in bold", "<p>choose Edit &gt; insert image ..., then</p>", "not in bold"},

        // Keys: what the menus and the key table have, in the forms pages write them.
        {"keys the program has",
         "<p>Press <b>F1</b>, Ctrl+a or Shift+Ctrl+Z; Alt + F4 quits, Esc and Return answer, Shift+click "
         "selects, hold <b>Ctrl</b> to copy, press the <b>Delete</b> key.</p>",
         nullptr},
        {"ordinary words that are also key names",
         "<p>Press End to go home; Delete a card; the tab shows.</p>", nullptr},
        {"a combination the program does not have", "<p>Press <b>Ctrl+K</b> to keep it.</p>",
         "key \"Ctrl+K\" that the program does not have"},
        {"a function key the program does not have", "<p>press F3 to search</p>", "key \"F3\""},
        {"a modifier with a word that is no key", "<p>Ctrl+Foo does it</p>", "key \"Ctrl+Foo\""},
        {"a mouse action with a modifier the program does not have", "<p>Alt+click a card</p>",
         "key \"Alt+click\""},
        {"a key named alone in bold", "<p>then <b>Home</b></p>", "key \"Home\""},
        {"a key named before the word key", "<p>the Insert key adds</p>", "key \"Insert\""},

        {"a picture that is there", "<img src=\"pictures/tree.png\" alt=\"tree\">", nullptr},
        {"a picture that is missing", "<p><img src=\"pictures/list.png\"></p>",
         "picture \"pictures/list.png\" that is missing"},
        {"a link to a place another page has", "<a href=\"Other.htm#end\">end</a>", nullptr},
        {"a link to a place another page lacks", "<a href=\"Other.htm#start\">x</a>",
         "missing place \"Other.htm#start\""},
        {"a link to a place this page lacks", "<a name=\"top\">T</a> <a href=\"#bottom\">x</a>",
         "missing place \"#bottom\""},
        {"an unclosed bold", "<p>Press <b>OK to go on.</p>", "<b> that is never closed"},
        {"a bold closed twice", "<p>Press <b>OK</b></b>.</p>", "</b> without its <b>"},
        {"numeric references in range", "<p>caf&#233; &#x2014; &#128512;</p>", nullptr},
        {"a numeric reference beyond the last character", "<p>x &#1114112; y</p>", "out of range"},
        {"a numeric reference to nothing", "<p>x &#x0; y</p>", "out of range"},
        {"a numeric reference to half a pair", "<p>x &#xD800; y</p>", "out of range"},
        {"a numeric reference too long for any number", "<p>x &#99999999999999999999; y</p>", "out of range"},
        {"a path written with an arrow", "<p>choose Items \xE2\x86\x92 Add</p>",
         "written with \"\xE2\x86\x92\""},
        {"a path written with an arrow as a reference", "<p>choose Items &#8594; Add</p>",
         "written with \"\xE2\x86\x92\""},
        {"a path written with a bar", "<p>choose Items | Add</p>", "written with \"|\""},
    };
    for (const Case &c : cases) {
        // The assertions sit in a shared helper, so without this trace a failure wouldn't say
        // which row it came from.
        SCOPED_TRACE(c.name);
        expectfault(checkhelppage("Page.htm", page(c.body), folder(), names()), c.fault);
    }
}

// Bold names what the page's window shows; a page without a window of its own is held to what any
// window shows.
TEST(HelpPageCheck, BoldNamesWhatTheWindowShows)
{
    sHelpNames n = names();
    // "Learning.htm" has a list of its own, without "Import". "How to.htm" has none and falls back
    // to the general list below, which has it, so the same bold word is a fault on one page and
    // fine on the other.
    n.windowtexts["Learning.htm"] = {"OK", "Cancel", "method"};
    n.windowtexts[""] = {"OK", "Cancel", "method", "Import"};
    // The two fault texts differ on purpose: one speaks of the page's window, the other of no
    // window at all. "Start" is in neither list.
    struct Case {
        const char *page, *body, *fault;
    } cases[] = {
        {"Learning.htm", "<b>OK</b> starts, <b>Cancel</b> closes; <b>method</b>: strict", nullptr},
        {"Learning.htm", "press <b>Start</b>", "bold \"Start\" that the page's window does not show"},
        {"Learning.htm", "press <b>Import</b>", "bold \"Import\" that the page's window does not show"},
        // Menu entries, menu paths and keys are no window's texts.
        {"Learning.htm", "<b>Help</b>, <b>Items &gt; Add</b>, <b>F1</b>", nullptr},
        {"How to.htm", "press <b>Import</b>, then <b>OK</b>", nullptr},
        {"How to.htm", "your <b>library</b>", "bold \"library\" that no window shows"},
        // White space inside bold counts as one blank.
        {"Learning.htm", "<b> Cancel\n</b>", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.body);
        expectfault(checkhelppage(c.page, page(c.body), folder(), n), c.fault);
    }
}

// A page names the keys and texts the program says it must: a key counts where the page names a
// key (alone in bold, before "key", or as a combination), a text wherever the page's words hold it.
TEST(HelpPageCheck, APageNamesWhatItMust)
{
    sHelpNames n = names();
    // The required keys must also be among the keys the program has; otherwise naming them would
    // itself be a fault, and the good rows would fail.
    n.keys.insert(n.keys.end(), {"Space", "Up", "Tab"});
    n.mustkeys["Keys.htm"] = {"Space", "Up", "Tab", "Shift+Tab"};
    // The second text ends in a blank and a quotation mark, and both have to be on the page. It is
    // compared after references are resolved, so "&quot;" counts as the mark, while "img:/path"
    // lacks both.
    n.musttexts["Format.htm"] = {"UTF-8", "img: \""};
    n.keys.push_back("Shift+Tab");
    // In the rows with a fault just one required name is absent. Lower-case "space" or "up" in
    // running text is taken as an ordinary word and doesn't count as naming the key.
    struct Case {
        const char *page, *body, *fault;
    } cases[] = {
        {"Keys.htm", "<b>Space</b> shows, the <b>Up</b> key turns, Tab and Shift+Tab move", nullptr},
        {"Keys.htm", "<b>Up</b> turns, <b>Tab</b> and <b>Shift+Tab</b> move; space goes on",
         "names no key \"Space\""},
        {"Keys.htm", "<b>Space</b> shows, up turns, Tab and Shift+Tab move", "names no key \"Up\""},
        {"Keys.htm", "<b>Space</b>, <b>Up</b> and <b>Tab</b>", "names no key \"Shift+Tab\""},
        {"Format.htm", "UTF-8 text; <tt>img: &quot;/path/cat.png&quot;</tt> for a picture", nullptr},
        {"Format.htm", "UTF-8 text; <tt>img:/path/cat.png</tt> for a picture", "does not tell \"img: \"\""},
        {"Format.htm", "plain text; <tt>img: \"/path/cat.png\"</tt>", "does not tell \"UTF-8\""},
        // Another page need not name them.
        {"Other.htm", "nothing", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.body);
        expectfault(checkhelppage(c.page, page(c.body), folder(), n), c.fault);
    }
}

TEST(HelpPageCheck, KeysCompareInOneForm)
{
    // Ctrl comes before Shift, blanks around the plus go, letters become capitals and short names
    // become full ones, so "ctrl + s" gives "Ctrl+S". The blank inside "Page Up" belongs to the
    // name and stays. Text that is no key comes back unchanged.
    const struct {
        const char *written, *key;
    } rows[] = {
        {"Shift+Ctrl+z", "Ctrl+Shift+Z"},
        {"ctrl + s", "Ctrl+S"},
        {"Return", "Enter"},
        {"Esc", "Escape"},
        {"f12", "F12"},
        {"Alt+PgUp", "Alt+Page Up"},
        {"Ctrl+Page Down", "Ctrl+Page Down"},
        {"Shift+click", "Shift+click"},
        {"Ctrl", "Ctrl"},
        {"Del", "Delete"},
        {"no key", "no key"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(canonicalkey(r.written), r.key) << r.written;
}

TEST(HelpPageCheck, ChecksEveryPageOfAFolder)
{
    TempDir dir;
    // A folder without pages is itself a fault, so an empty result can't come from looking in a
    // wrong place.
    EXPECT_EQ(checkhelpfolder(dir.path(), names()).size(), 1u) << "a folder without pages";
    // The two pages link to places in each other, so both must be written before the folder is
    // checked. The blank in the second name has to survive in the link.
    put(dir / "Introduction.htm", page("<a name=\"top\"></a><a href=\"Two page.htm#two\">two</a>"));
    put(dir / "Two page.htm",
        page("<a name=\"two\"></a><b>Items &gt; Add</b> <a href=\"Introduction.htm#top\">up</a>"));
    // The broken reference would be a fault in a page; the file is passed over because it isn't
    // one.
    put(dir / "notes.txt", "&broken");
    EXPECT_TRUE(checkhelpfolder(dir.path(), names()).empty());
    // Plants three faults in one page: a reference without its ampersand, a link to a missing
    // page, and a link to a place that an existing page lacks.
    put(dir / "Three.htm", page("typegt; <a href=\"Four.htm\">4</a> <a href=\"Two page.htm#three\">x</a>"));
    std::vector<std::string> faults = checkhelpfolder(dir.path(), names());
    ASSERT_EQ(faults.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // Faults begin with the page's name, and those of one page come in the order of its text.
    EXPECT_EQ(faults[0].rfind("Three.htm: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[1].find("Four.htm"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("Two page.htm#three"), std::string::npos) << faults[2];
}
