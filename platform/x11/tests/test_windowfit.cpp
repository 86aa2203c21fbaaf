// Where a window another toolkit opened (the desktop file chooser) is put to stand on the screen's
// work area: its outer rectangle, with the window manager's frame, moved inside and, when larger
// than the area, cut to the area's size.
#include <gtest/gtest.h>

#include "WindowFront.h"

TEST(WindowFit, TheFramedWindowIsMovedAndCutToTheWorkArea)
{
    const sScreenArea small{0, 0, 1024, 600};
    const int frame[4] = {1, 1, 20, 5}; // left, right, top, bottom
    const int none[4] = {0, 0, 0, 0};
    struct Row {
        const char *what;
        sScreenArea window;
        const int *frame;
        sScreenArea area;
        sScreenArea want; // outer rectangle
    } rows[] = {
        {"the chooser of a fresh profile: cut to the height",
         {122, 20, 780, 618},
         frame,
         small,
         {121, 0, 782, 600}},
        {"no window manager: no frame", {0, 0, 780, 618}, none, small, {0, 0, 780, 600}},
        {"inside already: kept", {100, 100, 400, 300}, frame, small, {99, 80, 402, 325}},
        {"past the right and bottom edges: moved in",
         {900, 500, 400, 300},
         frame,
         small,
         {622, 275, 402, 325}},
        {"above and left of the area: moved in", {-50, -40, 400, 300}, frame, small, {0, 0, 402, 325}},
        {"wider and taller than the area", {0, 0, 2000, 900}, frame, small, {0, 0, 1024, 600}},
        {"a work area less a panel at the top",
         {10, 10, 500, 700},
         frame,
         {0, 30, 1024, 570},
         {9, 30, 502, 570}},
    };
    for (const Row &r : rows) {
        const sScreenArea got = pf_fitrect(r.window, r.frame, r.area);
        EXPECT_EQ(got.x, r.want.x) << r.what;
        EXPECT_EQ(got.y, r.want.y) << r.what;
        EXPECT_EQ(got.w, r.want.w) << r.what;
        EXPECT_EQ(got.h, r.want.h) << r.what;
    }
}
