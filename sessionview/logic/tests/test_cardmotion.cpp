// The card view's arithmetic against the worked figures of its design.
#include "CardMotion.h"

#include <gtest/gtest.h>

#include <vector>

// Both sides start from a third of the view's width, so 1920 gives 640 x 640. Width and height are
// then bounded separately, which is why a low or narrow view yields a card that is not square.
TEST(CardMotion, CardSizeFollowsTheViewWithinItsBounds)
{
    struct Case {
        int w, h, cw, ch;
    } cases[] = {
        {1060, 660, 353, 353}, // a third of the width
        {300, 200, 100, 100},  // raised to 100
        {90, 660, 89, 100},    // the upper bound wins over 100
        {1060, 80, 353, 79},   // height lowered to the view's height - 1
        {1920, 1080, 640, 640},
    };
    for (const Case &c : cases) {
        int cw = 0, ch = 0;
        CCardMotion::cardsize(c.w, c.h, cw, ch);
        EXPECT_EQ(cw, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(ch, c.ch) << c.w << "x" << c.h;
    }
    // Halves are truncated: (1060 - 353) / 2 = 353 and (660 - 353) / 2 = 153. That the width and
    // the left edge are both 353 is a coincidence of this view size.
    CCardMotion m;
    m.layout(1060, 660);
    EXPECT_EQ(m.centerx(), 353);
    EXPECT_EQ(m.centery(), 153);
}

TEST(CardMotion, SlideStepsTruncateTheDoubleProduct)
{
    // 25 x 1.8f is 44.99999881 in double (44) but rounds to 45.0 in float.
    std::vector<int> steps;
    for (int s = 8; s < 1000; s = CCardMotion::nextslide(s, 1.8f))
        steps.push_back(s);
    // 255 falls just short as well, giving 458 and not 459.
    EXPECT_EQ(steps, (std::vector<int>{8, 14, 25, 44, 79, 142, 255, 458, 824}));
}

TEST(CardMotion, SlideOfA1060ViewPassesTheWorkedPositions)
{
    CCardMotion m;
    m.layout(1060, 660);
    m.startslide();
    std::vector<int> out, in;
    while (m.running()) {
        m.slidestep();
        out.push_back(m.xpos);
        in.push_back(m.incomingx());
    }
    // Each position is the last one less the growing step: 353 - 8 = 345, then 345 - 14 = 331. At
    // -672 the 353 wide card lies wholly outside the view.
    EXPECT_EQ(out, (std::vector<int>{345, 331, 306, 262, 183, 41, -214, -672}));
    // The incoming card keeps 706 pixels to the right of the outgoing one until the last step,
    // where -672 + 706 = 34 would overshoot and it stops at the centre, 353.
    EXPECT_EQ(in, (std::vector<int>{1051, 1037, 1012, 968, 889, 747, 492, 353}));
    m.finish();
    EXPECT_EQ(m.state, CCardMotion::STATIC);
    EXPECT_EQ(m.xpos, 353);
    EXPECT_EQ(m.step, 8);
}

TEST(CardMotion, FlipNarrowsToOnePixelAndWidensBackTwiceAlike)
{
    CCardMotion m;
    m.layout(1060, 660);
    for (int round = 0; round < 2; round++) {
        m.startflip();
        std::vector<int> widths, lefts;
        while (m.running()) {
            m.flipstep();
            widths.push_back(m.step);
            lefts.push_back(m.flipx());
        }
        // Narrowing multiplies by 0.3 and truncates: 353 to 105, 31, 9, 2. The next product, 0.6,
        // would truncate to 0, so the width is held at 1.
        EXPECT_EQ(widths, (std::vector<int>{105, 31, 9, 2, 1, 3, 9, 29, 96, 353})) << "round " << round;
        EXPECT_EQ(lefts.front(), (1060 - 105) / 2);
        EXPECT_EQ(lefts.back(), 353);
        // The second round starts from what finish leaves, so the factor and the width must both
        // be back at their starting values.
        m.finish();
        EXPECT_FLOAT_EQ(m.flipfactor, 0.3f);
        EXPECT_EQ(m.step, 353);
    }
}

TEST(CardMotion, FlipDuringASlideStartsFromFullWidth)
{
    CCardMotion m;
    m.layout(1060, 660);
    m.startslide();
    m.slidestep();
    m.startflip();
    EXPECT_EQ(m.state, CCardMotion::FLIP);
    // step holds a distance during a slide but a width during a flip, so startflip has to replace
    // the slide's value and recentre the card.
    EXPECT_EQ(m.step, 353);
    EXPECT_EQ(m.xpos, 353);
    EXPECT_TRUE(m.running());
}

TEST(CardMotion, StaticIsNeverRunning)
{
    CCardMotion m;
    m.layout(400, 300);
    EXPECT_FALSE(m.running());
}
