// The themed sliders, painted off-screen and probed where the thumb must lie.
#include <gtest/gtest.h> // before the X11 headers, which define None

#include "testsupport/RenderProbe.h"

#include "Fl_Vista_Slider.h"
#include "Fl_Vista_Value_Slider.h"

namespace
{
#define EXPECT_RGB(got, want)                                                                                \
    EXPECT_TRUE(sameRgb(got, want)) << #got << " is " << rgbtext(got) << ", want " << rgbtext(want)

const sTriple THUMBFRAME = rgbc(112, 112, 112);

template <class W> struct Paintable : W {
    using W::W;
    void paint() { W::draw(); }
};

template <class W> RenderProbe render(Paintable<W> &w)
{
    return renderoffscreen(w.w(), w.h(), [&w] { w.paint(); });
}

// Columns of the thumb frame along the middle row of a horizontal slider.
std::vector<int> thumbcolumns(const RenderProbe &p, int row)
{
    std::vector<int> cols;
    for (int x = 0; x < p.w; ++x)
        if (sameRgb(p.at(x, row), THUMBFRAME)) cols.push_back(x);
    return cols;
}
} // namespace

TEST(VistaSlider, ThumbPlacedByValue)
{
    fl_open_display();
    struct Case {
        double min, max, value;
        int left; // thumb's left column: S = 0.1 * 200 = 20 -> o = (200 - 20) * fraction
    } cases[] = {
        {0, 0, 5, 90},    // no range: the middle
        {0, 10, 5, 90},   // half way
        {0, 10, -3, 0},   // below the range: the nearer end
        {0, 10, 30, 180}, // above it
    };
    for (const Case &c : cases) {
        Paintable<Fl_Vista_Slider> s(0, 0, 200, 20);
        s.type(FL_HOR_SLIDER);
        s.box(FL_NO_BOX);
        s.slider_size(0.1);
        s.bounds(c.min, c.max);
        s.value(c.value);
        RenderProbe p = render(s);
        auto cols = thumbcolumns(p, 10);
        ASSERT_EQ(cols.size(), 2u) << c.value;
        EXPECT_EQ(cols[0], c.left) << c.value;
        EXPECT_EQ(cols[1], c.left + 19) << c.value;
        const bool shadow = c.left + 20 < 199;
        EXPECT_EQ(sameRgb(p.at(c.left + 20, 5), rgbc(207, 207, 207)), shadow) << c.value;
    }
}

TEST(VistaSlider, TrackLines)
{
    fl_open_display();
    Paintable<Fl_Vista_Slider> s(0, 0, 200, 20);
    s.type(FL_HOR_SLIDER);
    s.box(FL_NO_BOX);
    s.value(1); // thumb at the right end
    RenderProbe p = render(s);
    EXPECT_RGB(p.at(0, 9), rgbc(155, 155, 155));
    EXPECT_RGB(p.at(50, 9), rgbc(176, 176, 176));
    EXPECT_RGB(p.at(50, 10), rgbc(234, 234, 234));
    EXPECT_RGB(p.at(50, 11), rgbc(234, 234, 234));
}

TEST(VistaValueSlider, ValueBoxAtTheLeftOrTop)
{
    fl_open_display();
    Paintable<Fl_Vista_Value_Slider> h(0, 0, 235, 20);
    h.type(FL_HOR_SLIDER);
    h.box(FL_NO_BOX);
    h.color(FL_WHITE);
    h.bounds(0, 1);
    h.value(0); // thumb at the left end of the slider part
    RenderProbe p = render(h);
    EXPECT_EQ(thumbcolumns(p, 10).at(0), 35);
    EXPECT_EQ(h.textsize(), 10);

    Paintable<Fl_Vista_Value_Slider> v(0, 0, 40, 225);
    v.type(FL_VERT_SLIDER);
    v.box(FL_NO_BOX);
    v.bounds(0, 1);
    v.value(0);
    p = render(v);
    int top = -1;
    for (int y = 0; y < p.h && top < 0; ++y)
        if (sameRgb(p.at(20, y), THUMBFRAME)) top = y;
    EXPECT_EQ(top, 25);
}
