// The suggestions panel lays its box and text field out from its size and from the picture.
#include <gtest/gtest.h>

#include "Fl_Suggestions.h"

#include "richtext/Fl_Rich_Text.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

#include <vector>

// Both tests use a panel at y 20 that is 200 high. With no picture the box gets 80 and a gap of 10
// follows, so the text starts at 20 + 80 + 10 = 110 and keeps the last 110.
TEST(Suggestions, BoxTakesFourTenthsAndTheTextTheRest)
{
    Fl_Window win(400, 300);
    Fl_Suggestions panel(10, 20, 300, 200);
    win.end();
    EXPECT_EQ(panel.box()->y(), 20);
    EXPECT_EQ(panel.box()->h(), 80);
    ASSERT_NE(panel.text(), nullptr);
    EXPECT_EQ(panel.text()->parent(), &panel);
    EXPECT_EQ(panel.text()->x(), 10);
    EXPECT_EQ(panel.text()->y(), 110);
    EXPECT_EQ(panel.text()->w(), 300);
    EXPECT_EQ(panel.text()->h(), 110);
}

TEST(Suggestions, PictureSetsTheBoxHeightAndMovesTheTextBelowIt)
{
    Fl_Window win(400, 300);
    Fl_Suggestions panel(10, 20, 300, 200);
    win.end();
    std::vector<unsigned char> pixels(50 * 30 * 3, 200);
    Fl_RGB_Image picture(pixels.data(), 50, 30, 3);
    // The picture is 30 high and the box becomes 50; the text follows without a gap at 20 + 50 =
    // 70 and gets 200 - 50 = 150.
    panel.setimage(&picture);
    EXPECT_EQ(panel.box()->logo(), &picture);
    EXPECT_EQ(panel.box()->h(), 50);
    EXPECT_EQ(panel.text()->y(), 70);
    EXPECT_EQ(panel.text()->h(), 150);
    EXPECT_EQ(panel.text()->editor.y(), 70);
    EXPECT_EQ(panel.text()->editor.h(), 150);
}
