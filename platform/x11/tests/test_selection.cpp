// Reading a selection that another X client owns, as a paste from another program does: whole also
// when the owner hands it over in parts, and said to be cut when it stops before the end.
#include <gtest/gtest.h>

#include "Selection.h"

#include "testsupport/SelectionOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace
{
struct Reader : ::testing::Test {
    Display *d = XOpenDisplay(nullptr);
    ~Reader() override
    {
        if (d) XCloseDisplay(d);
    }
};
} // namespace

TEST_F(Reader, TakesTheWholeTextOrSaysItWasCut)
{
    ASSERT_NE(d, nullptr);
    const std::string big = longselectiontext(60000);
    struct Row {
        const char *name;
        std::string text;
        SelectionOwner::Setup setup;
        std::size_t cap;
        ePfSelection result;
        std::string arrived;
    };
    const Row rows[] = {
        {"60 KB in parts of 4000 bytes", big, {1, 4000, 0, true}, 64u << 20, PF_SELECTION_WHOLE, big},
        {"60 KB in one piece", big, {1, 0, 0, true}, 64u << 20, PF_SELECTION_WHOLE, big},
        {"60 KB in parts, the text selected last",
         big,
         {0, 4000, 0, true},
         64u << 20,
         PF_SELECTION_WHOLE,
         big},
        {"a short text",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         {1, 0, 0, true},
         64u << 20,
         PF_SELECTION_WHOLE,
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
        {"Latin-1 only",
         "Gr\xfc\xdf"
         "e",
         {1, 0, 0, false},
         64u << 20,
         PF_SELECTION_WHOLE,
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
        {"UTF-8 offered as plain text, in parts",
         big,
         {1, 4000, 0, false},
         64u << 20,
         PF_SELECTION_WHOLE,
         big},
        {"the owner stops after three parts",
         big,
         {1, 4000, 3, true},
         64u << 20,
         PF_SELECTION_CUT,
         selectionprefix(big, 12000)},
        {"more than the cap, in parts",
         big,
         {1, 4000, 0, true},
         10000,
         PF_SELECTION_CUT,
         selectionprefix(big, 10000)},
        {"more than the cap, in one piece",
         big,
         {1, 0, 0, true},
         10000,
         PF_SELECTION_CUT,
         selectionprefix(big, 10000)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SelectionOwner owner(r.text, r.setup);
        ASSERT_TRUE(owner.owns());
        std::string got = "left over";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(pf_readselection(d, r.setup.clipboard, got, 0.5, r.cap), r.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(got.size(), r.arrived.size());
        EXPECT_TRUE(got == r.arrived);
    }
}

// A slow program that sends its parts each within the wait for an answer still cannot keep the
// reader waiting beyond the wait for the whole: what came is read, cut.
TEST_F(Reader, TheWholeWaitIsBounded)
{
    ASSERT_NE(d, nullptr);
    const std::string big = longselectiontext(60000);
    SelectionOwner owner(big, {1, 2000, 0, true, 250});
    ASSERT_TRUE(owner.owns());
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pf_readselection(d, 1, got, 0.5, 64u << 20, 1.5), PF_SELECTION_CUT);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    // Well short of the 7.5 s the owner takes to send it all.
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), big.size());
    EXPECT_TRUE(got == selectionprefix(big, got.size()));
}

// A reader that refuses texts above its cap learns a text's size before any part of it is sent,
// when the program hands it over in parts, and reads nothing of it; a text in one piece is
// measured as it comes. A text within the cap is read whole.
TEST_F(Reader, ARefusedTextIsNotRead)
{
    ASSERT_NE(d, nullptr);
    const std::string big = longselectiontext(60000);
    const struct {
        const char *name;
        SelectionOwner::Setup setup;
        std::size_t cap;
        ePfSelection result;
        int parts; // the parts the program sent
    } rows[] = {
        {"in parts", {1, 4000, 0, true}, 50000, PF_SELECTION_LARGE, 0},
        {"in one piece", {1, 0, 0, true}, 50000, PF_SELECTION_LARGE, 0},
        {"in parts, within the cap", {1, 4000, 0, true}, 60000, PF_SELECTION_WHOLE, 15},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        SelectionOwner owner(big, r.setup);
        ASSERT_TRUE(owner.owns());
        std::string got = "left over";
        std::size_t size = 1;
        EXPECT_EQ(pf_readselection(d, 1, got, 0.5, r.cap, 6.0, true, &size), r.result);
        EXPECT_EQ(size, r.result == PF_SELECTION_LARGE ? big.size() : 0u);
        EXPECT_EQ(got.size(), r.result == PF_SELECTION_LARGE ? 0u : big.size());
        EXPECT_EQ(owner.parts(), r.parts);
    }
}

// Without an owner there is nothing to read; a selection this connection owns is the toolkit's to
// hand over (asking it here would wait for an answer that only the caller's own loop gives).
TEST_F(Reader, NothingWithoutAnOwnerAndNothingOfItsOwn)
{
    ASSERT_NE(d, nullptr);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, None, CurrentTime);
    XSync(d, False);
    std::string got = "left over";
    EXPECT_EQ(pf_readselection(d, 1, got), PF_SELECTION_NONE);
    EXPECT_EQ(got, "");

    const Window mine = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, clipboard, mine, CurrentTime);
    XSync(d, False);
    ASSERT_EQ(XGetSelectionOwner(d, clipboard), mine);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pf_readselection(d, 1, got), PF_SELECTION_OWN);
    // Not asked: asking would wait the whole 2 s for an answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    XDestroyWindow(d, mine);
    XSync(d, False);
}
