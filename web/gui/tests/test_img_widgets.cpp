// The picture tiles, their list and the picture view, on a display.
#include "web/gui/Fl_Img_Item.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/Fl_Scroll_Image.h"
#include "web/gui/Qz_Search_Bar.h"

#include "testsupport/SyntheticEvents.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A grey picture of at most 400 x 400. Fl_RGB_Image keeps a pointer to the pixels instead of
// copying them, so the buffer is static and shared by all pictures made here.
Fl_RGB_Image *solid(int w, int h)
{
    static std::vector<unsigned char> px(size_t(400) * 400 * 3, 128);
    return new Fl_RGB_Image(px.data(), w, h, 3);
}

} // namespace

TEST(ImgList, SevenTilesARowAndOneSelection)
{
    // Without this the new window would become a child of any group still open.
    Fl_Group::current(nullptr);
    Fl_Double_Window *win = new Fl_Double_Window(1055, 420);
    Fl_Img_List *list = new Fl_Img_List(6, 5, 1045, 405);
    list->end();
    win->end();
    list->itemsize(130, 130);
    int clicks = 0;
    // Both groups are ended by now, so a new tile joins no group by itself and enters the list
    // through additem alone.
    for (int i = 0; i < 9; i++) {
        Fl_Img_Item *t = new Fl_Img_Item(0, 0, 10, 10, "", nullptr);
        t->callback([](Fl_Widget *, void *d) { ++*static_cast<int *>(d); }, &clicks);
        list->additem(t);
    }
    ASSERT_EQ(list->tilecount(), 9);
    for (int i = 0; i < 7; i++) {
        // Tiles are 130 wide and 10 apart, starting 10 inside the list: the seventh ends at 986,
        // while an eighth would end at 1126, past the list's right edge at 1051, and so starts the
        // next row.
        EXPECT_EQ(list->tile(i)->x(), 16 + 140 * i);
        EXPECT_EQ(list->tile(i)->y(), 15);
        EXPECT_EQ(list->tile(i)->w(), 130);
    }
    EXPECT_EQ(list->tile(7)->x(), 16);
    EXPECT_EQ(list->tile(7)->y(), 155);

    // select() counts from 1 and 0 clears the selection, whereas tile() counts from 0.
    list->select(1);
    EXPECT_EQ(list->selected(), list->tile(0));
    list->select(9);
    EXPECT_EQ(list->selected(), list->tile(8));
    EXPECT_EQ(list->tile(0)->selected(), 0);
    list->select(10);
    list->select(-1);
    EXPECT_EQ(list->selected(), list->tile(8)); // out of range: unchanged
    list->select(0);
    EXPECT_EQ(list->selected(), nullptr);
    EXPECT_EQ(list->tile(8)->selected(), 0);

    synth::show(win);
    Fl_Img_Item *third = list->tile(2);
    EXPECT_EQ(synth::mouse(win, FL_PUSH, third->x() + 20, third->y() + 20, 3), 1);
    synth::send(win, FL_RELEASE, third->x() + 20, third->y() + 20);
    EXPECT_EQ(list->selected(), nullptr); // the right button is taken but selects nothing
    EXPECT_EQ(clicks, 0);
    synth::click(win, third->x() + 20, third->y() + 20);
    EXPECT_EQ(list->selected(), third);
    EXPECT_EQ(third->selected(), 1);
    EXPECT_EQ(clicks, 1);
    synth::discard(win);
}

TEST(ImgList, TilesCentreTheirPictureAndKeepIt)
{
    // The picture's start is 10 + (130 - 96) / 2 = 27; for 201 the half of -71 is cut to -35,
    // which gives -25.
    EXPECT_EQ(Fl_Img_Item::center(10, 130, 96), 27);
    EXPECT_EQ(Fl_Img_Item::center(10, 130, 201), -25); // wider than the tile: a negative offset
    Fl_RGB_Image *img = solid(20, 20);
    {
        // The inner scope destroys the tile before the picture is used again, as the picture still
        // belongs to the test.
        Fl_Img_Item tile(0, 0, 130, 130, "", img);
        EXPECT_EQ(tile.image(), img);
        EXPECT_EQ(tile.color(), FL_WHITE);
    }
    EXPECT_EQ(img->w(), 20); // the tile left it alone
    delete img;
}

// The view takes the size of a picture it keeps and falls back to 150 x 150 without one. A side of
// 4 is refused and a side of 5 accepted, which pins the limit from both sides.
TEST(ScrollImage, KeepsOnlyUsablePictures)
{
    Fl_Scroll_Image v(31, 178, 32, 17);
    v.setimage(solid(300, 200));
    EXPECT_EQ(v.w(), 300);
    EXPECT_EQ(v.h(), 200);
    v.setimage(solid(0, 0)); // failed to load: none kept
    EXPECT_EQ(v.image(), nullptr);
    EXPECT_EQ(v.w(), 150);
    EXPECT_EQ(v.h(), 150);
    v.setimage(solid(4, 4));
    EXPECT_EQ(v.image(), nullptr);
    v.setimage(solid(5, 300)); // kept, though too narrow to draw
    ASSERT_NE(v.image(), nullptr);
    EXPECT_EQ(v.w(), 5);
    EXPECT_EQ(v.h(), 300);
    EXPECT_EQ(v.x(), 31);
}

TEST(SearchBar, LaysOutTwoRowsAroundTheTextField)
{
    // Each widget joins the bar as it is constructed, so the declaration order below gives the
    // child indexes 0 to 7. Being destroyed in reverse order, the children leave the bar before it
    // goes, and it deletes none of these locals.
    Fl_Double_Window w(1055, 200);
    Qz_Search_Bar bar(0, 70, 1055, 75);
    Fl_Box icon(0, 0, 24, 24);
    Fl_Input field(0, 0, 560, 25);
    Fl_Button fromq(0, 0, 70, 20), froma(0, 0, 70, 20), search(0, 0, 70, 23);
    Fl_Button safe(0, 0, 110, 18);
    Fl_Button cancel(0, 0, 70, 23);
    Fl_Box status(0, 0, 740, 30);
    bar.end();
    w.end();
    struct {
        int W;
        // At 1055 the space left would be 934, so the limit of 560 holds; at 400 the field gets
        // 279.
        int fieldw;
    } cases[] = {{1055, 560}, {400, 400 - 24 - 70 - 27}};
    for (auto &c : cases) {
        bar.resize(0, 70, c.W, 75);
        EXPECT_EQ(icon.x(), 5);
        // 70 + (75 - 24) / 2 - 17 = 78, with the half cut to 25.
        EXPECT_EQ(icon.y(), 78);
        EXPECT_EQ(field.x(), 31);
        EXPECT_EQ(field.y(), 81);
        EXPECT_EQ(field.w(), c.fieldw);
        EXPECT_EQ(search.x(), 31 + c.fieldw + 9);
        EXPECT_EQ(search.y(), 81);
        EXPECT_EQ(fromq.x(), 31);
        EXPECT_EQ(fromq.y(), 116);
        EXPECT_EQ(froma.x(), 104);
        EXPECT_EQ(safe.x(), 194);
        EXPECT_EQ(safe.w(), 110); // only the text field and the status line change size
        EXPECT_EQ(cancel.x(), search.x() + 76);
        EXPECT_EQ(cancel.y(), 81);
        // The second row adds up from the left: 194 + 110 + 6 = 310. The status line then ends 5
        // before the bar's edge, 740 wide at first and 85 in the narrow bar.
        EXPECT_EQ(status.x(), 310);
        EXPECT_EQ(status.y(), 114);
        EXPECT_EQ(status.x() + status.w(), c.W - 5);
        EXPECT_EQ(bar.w(), c.W);
    }
}
