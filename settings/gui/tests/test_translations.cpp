/*
 * Checks both translation tables on small files written into the build tree, with real FLTK menus
 * and buttons but no window shown. The menu test follows list positions, item labels and the echo
 * on standard error; the widget test covers repeated ids, missing texts and the callback of the
 * language choice.
 */
#include "MenuLang.h"
#include "Translations.h"
#include "WidgetLang.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Bar.H>
#include <gtest/gtest.h>

#include <fstream>

namespace
{

std::string fixture(const std::string &name, const std::string &body)
{
    std::string path = std::string(TESSARIN_BINARY_DIR) + "/translation_" + name + ".xml";
    // The unnamed stream is destroyed at the end of the statement, so the file is complete before
    // a loader opens it.
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" ?>\n<t>\n" << body << "</t>\n";
    return path;
}

std::string label(Fl_Menu_Bar &bar, int i)
{
    return bar.menu()[i].label() ? bar.menu()[i].label() : "";
}

} // namespace

TEST(Translations, MenuListsByPositionAndLabelledItemsOnly)
{
    Fl_Menu_Bar bar(0, 0, 200, 20);
    bar.add("File/Open");
    bar.add("Edit/Copy");
    // Items: File, Open, (end), Edit, Copy, (end), (terminator)
    ASSERT_EQ(label(bar, 2), "");
    CMenuLang lang(&bar);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(lang.load(fixture(
        "menu",
        "<menu>\n"
        "<language id=\"0\" lang=\"A\"><menuitem label=\"a0\" /><menuitem label=\"a1\" /></language>\n"
        "<language id=\"7\"><menuitem label=\"ignored\" /></language>\n"
        "<language id=\"1\" lang=\"B\"><menuitem label=\"b0\" /><menuitem label=\"b1\" /><menuitem "
        "label=\"b2\" /></language>\n"
        "</menu>\n")));
    // Every list read is echoed, the repeat made by the invalid id included.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a0\na1\na0\na1\nb0\nb1\nb2\n");
    // List 0 came from id 0, list 1 is its repeat for id 7, and list 2 came from id 1, so slot 2
    // shows the texts named B.
    lang.apply(2);
    EXPECT_EQ(label(bar, 0), "b0");
    EXPECT_EQ(label(bar, 1), "b1");
    EXPECT_EQ(label(bar, 3), "b2");
    EXPECT_EQ(label(bar, 4), "Copy");
    lang.apply(1); // the repeat of list 0 made by the invalid id
    EXPECT_EQ(label(bar, 0), "a0");
    EXPECT_EQ(label(bar, 1), "a1");
    // List 1 has only two texts, so the third label stays from the call before.
    EXPECT_EQ(label(bar, 3), "b2");
    EXPECT_EQ(lang.language(), 1);
    lang.apply(9);
    EXPECT_EQ(lang.language(), 1);
    lang.apply(4); // nothing loaded for it
    EXPECT_EQ(lang.language(), 4);
    EXPECT_EQ(label(bar, 0), "a0");
    EXPECT_FALSE(lang.load("/nonexistent.xml"));
}

TEST(Translations, WidgetTextsAndTheLanguageChoice)
{
    Fl_Button one(0, 0, 10, 10, "one"), two(0, 0, 10, 10, "two");
    CWidgetLang lang;
    lang.addwidget(&one, 1);
    lang.addwidget(&two, 1);
    lang.addwidget(&two, 2);
    EXPECT_TRUE(lang.load(fixture(
        "widgets", "<widgets nlangs=\"2\">\n"
                   "<widget id=\"1\"><language langid=\"1\" label=\"eins\" tip=\"T\" />"
                   "<language langid=\"1\" label=\"eins!\" /><language langid=\"3\" label=\"x\" /></widget>\n"
                   "<widget id=\"1\"><language langid=\"1\" label=\"second\" /></widget>\n"
                   "<widget id=\"2\"><language langid=\"0\" label=\"zwei\" /></widget>\n"
                   "</widgets>\n")));
    lang.apply(1);
    EXPECT_STREQ(one.label(), "eins!");
    // The second element for language 1 had no tip, so the first one's stays; langid 3 is beyond
    // nlangs and was skipped.
    EXPECT_STREQ(one.tooltip(), "T");
    // Its second registration, under id 2, has a text for language 0 only; the empty slot 1 clears
    // the label.
    EXPECT_STREQ(two.label(), "");
    lang.apply(3); // beyond the file's languages: unchanged
    EXPECT_STREQ(one.label(), "eins!");

    // A file asking for a vast number of languages is held to the five slots.
    CWidgetLang big;
    EXPECT_TRUE(big.load(fixture("vast", "<widgets nlangs=\"2000000000\"><widget id=\"1\" /></widgets>\n")));

    Fl_Choice choice(0, 0, 10, 10);
    widgetlang = &lang;
    cbLang(&choice, nullptr); // no entry chosen: -1 changes nothing
    EXPECT_EQ(lang.language(), 3);
    // lang ends with this test, so the global pointer must not keep its address.
    widgetlang = nullptr;
    EXPECT_TRUE(validlang(0) && validlang(4) && !validlang(5) && !validlang(-1));
}
