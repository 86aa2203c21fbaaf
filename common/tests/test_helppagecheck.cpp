// The check of the help pages: each kind of fault planted in a small page, and a folder of pages.
#include "common/HelpPageCheck.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> kMenus = {"Items",
                                         "Items > Add",
                                         "Edit",
                                         "Edit > insert image ...",
                                         "Help",
                                         "Help > How do I ...",
                                         "Help > How do I ... > Add a new card?"};

bool onlycontents(const std::string &name)
{
    return name == "Introduction.htm";
}

std::string page(const std::string &body)
{
    return "<html><head><title>T</title></head><body>\n" + body + "\n</body></html>\n";
}
} // namespace

TEST(HelpPageCheck, FindsEachFaultInAPage)
{
    struct Case {
        const char *name;
        const char *body;
        const char *fault; // a part of the one fault found, or null for none
    };
    const Case cases[] = {
        {"sound page",
         "<p>Choose <b>Items &gt; Add</b> &amp; type. <a href=\"Introduction.htm\">Contents</a></p>",
         nullptr},
        {"nested submenu", "<b>Help &gt; How do I ... &gt; Add a new card?</b>", nullptr},
        {"a link to a place on the page and to the web",
         "<a href=\"#top\">up</a> <a href=\"https://x.org/a\">web</a>", nullptr},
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> faults = checkhelppage(page(c.body), onlycontents, kMenus);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << faults[0];
            continue;
        }
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

TEST(HelpPageCheck, ChecksEveryPageOfAFolder)
{
    TempDir dir;
    EXPECT_EQ(checkhelpfolder(dir.path(), kMenus).size(), 1u) << "a folder without pages";
    put(dir / "Introduction.htm", page("<a href=\"Two page.htm\">two</a>"));
    put(dir / "Two page.htm", page("<b>Items &gt; Add</b>"));
    put(dir / "notes.txt", "&broken");
    EXPECT_TRUE(checkhelpfolder(dir.path(), kMenus).empty());
    put(dir / "Three.htm", page("typegt; <a href=\"Four.htm\">4</a>"));
    std::vector<std::string> faults = checkhelpfolder(dir.path(), kMenus);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].rfind("Three.htm: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[1].find("Four.htm"), std::string::npos) << faults[1];
}
