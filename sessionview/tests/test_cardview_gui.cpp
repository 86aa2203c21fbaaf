// The card view: card size, slide and flip frames with their callbacks, keys and clicks, timers
// that end with the view, and screenshots of a card.
#include "Fl_Card_Anim.h"
#include "Fl_Group_Session.h"
#include "Fl_SessionInfo.h"
#include "Fl_View_Button.h"
#include "PngShot.h"
#include "SessionImages.h"
#include "common/JpegFile.h"
#include "common/ResPack.h"
#include "library/StatRec.h"
#include "logic/StandinArt.h"
#include "richtext/Fl_Rich_Text.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{

std::vector<intptr_t> codes;
Fl_Widget *nextfront = nullptr;
void cbCards(Fl_Widget *w, void *code)
{
    codes.push_back(reinterpret_cast<intptr_t>(code));
    // As the session does: the incoming card becomes the shown one when the slide ends.
    if (reinterpret_cast<intptr_t>(code) == CARD_SLID && nextfront)
        static_cast<Fl_Card_Anim *>(w)->faces(nextfront, nullptr);
}

// A press of the right mouse button at a window position.
int rightpush(Fl_Window *win, int x, int y)
{
    synth::at(win, x, y);
    Fl::e_keysym = FL_Button + 3;
    Fl::e_state = FL_BUTTON3;
    int r = Fl::handle(FL_PUSH, win);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
    Fl::e_keysym = FL_Button + 1;
    return r;
}

struct CardFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Card_Anim *cards = nullptr;
    Fl_Box *front = nullptr, *back = nullptr, *next = nullptr;

    void SetUp() override
    {
        codes.clear();
        nextfront = nullptr;
        win = new Fl_Double_Window(1060, 660, "cards");
        cards = new Fl_Card_Anim(0, 0, 1060, 660, "cards");
        win->end();
        front = new Fl_Box(0, 0, 10, 10);
        back = new Fl_Box(0, 0, 10, 10);
        next = new Fl_Box(0, 0, 10, 10);
        cards->faces(front, back);
        cards->callback(cbCards);
        synth::show(win);
    }
    void TearDown() override
    {
        if (win) synth::discard(win);
        delete next; // not a child unless it came in
    }
    // One frame drawn now, as the timer's tick draws it.
    void frame()
    {
        cards->redraw();
        Fl::flush();
    }
};

TEST_F(CardFixture, StaticCardSitsInTheMiddle)
{
    EXPECT_EQ(cards->cardw(), 353);
    EXPECT_EQ(cards->cardh(), 353);
    EXPECT_EQ(front->x(), 353);
    EXPECT_EQ(front->y(), 153 + 10);
    EXPECT_EQ(front->w(), 353);
    EXPECT_EQ(front->h(), 353 - 20);
    cards->resize(0, 0, 300, 200);
    EXPECT_EQ(cards->cardw(), 100);
    EXPECT_EQ(cards->cardh(), 100);
    cards->resize(0, 0, 1060, 660);
    EXPECT_EQ(cards->cardw(), 353);
}

TEST_F(CardFixture, SlideFramesAndCallbacks)
{
    Fl::remove_timeout(Fl_Card_Anim::tick, cards); // frames drawn by hand below
    cards->incoming(next);
    next = nullptr;
    Fl_Widget *in = cards->incoming();
    nextfront = in;
    cards->slide();
    Fl::remove_timeout(Fl_Card_Anim::tick, cards);
    std::vector<int> out, inx;
    for (int i = 0; i < 8; i++) {
        frame();
        if (cards->state() == CCardMotion::SLIDE) {
            out.push_back(front->x());
            inx.push_back(in->x());
        }
    }
    EXPECT_EQ(out, (std::vector<int>{345, 331, 306, 262, 183, 41, -214}));
    EXPECT_EQ(inx, (std::vector<int>{1051, 1037, 1012, 968, 889, 747, 492}));
    EXPECT_EQ(codes, (std::vector<intptr_t>{CARD_SLIDE, CARD_SLID, CARD_STATIC}));
    EXPECT_EQ(cards->state(), CCardMotion::STATIC);
    EXPECT_EQ(in->x(), 353); // the new card rests in the middle
    EXPECT_EQ(cards->current(), in);
    cards->remove(front);
    cards->remove(back);
    delete front;
    delete back;
}

TEST_F(CardFixture, FlipByTimerShowsTheOtherFaceAndEndsStatic)
{
    int narrowest = 1000;
    cards->flip(true);
    EXPECT_EQ(cards->current(), back);
    // The timer's ticks run one by one from here, each looked at after it: a loaded machine runs
    // several late ticks in one pass of the event loop, and the narrowest frame would pass unseen.
    for (int ticks = 0; cards->state() != CCardMotion::STATIC; ticks++) {
        ASSERT_TRUE(Fl::has_timeout(Fl_Card_Anim::tick, cards)) << "the flip stopped halfway";
        ASSERT_LT(ticks, 1000) << "the flip never ends";
        Fl::remove_timeout(Fl_Card_Anim::tick, cards);
        Fl_Card_Anim::tick(cards);
        if (cards->state() == CCardMotion::FLIP && cards->motion().step < narrowest)
            narrowest = cards->motion().step;
    }
    EXPECT_EQ(codes, (std::vector<intptr_t>{CARD_FLIP, CARD_STATIC}));
    EXPECT_EQ(narrowest, 1);
    EXPECT_EQ(back->x(), 353); // full width again, in the middle
    EXPECT_FALSE(Fl::has_timeout(Fl_Card_Anim::tick, cards));
    cards->flip(false);
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);
    EXPECT_EQ(cards->current(), front);
}

TEST_F(CardFixture, KeysTurnAStaticCardOnlyAndClicksReport)
{
    EXPECT_EQ(synth::key(win, FL_Down), 1);
    EXPECT_EQ(codes, (std::vector<intptr_t>{CARD_FLIP}));
    EXPECT_EQ(cards->current(), back);
    EXPECT_EQ(synth::key(win, FL_Up), 1); // consumed while turning, no second flip
    EXPECT_EQ(cards->current(), back);
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);
    codes.clear();
    Fl::e_text = const_cast<char *>(" ");
    Fl::e_keysym = ' ';
    EXPECT_EQ(Fl::handle(FL_KEYBOARD, win), 1); // the space bar counts as Up
    EXPECT_EQ(codes, (std::vector<intptr_t>{CARD_FLIP}));
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);
    codes.clear();
    EXPECT_EQ(synth::key(win, 'a'), 0);
    EXPECT_EQ(rightpush(win, 20, 20), 1); // taken without a callback
    EXPECT_TRUE(codes.empty());
    synth::click(win, 20, 20);
    EXPECT_EQ(codes, (std::vector<intptr_t>{CARD_CLICK}));
}

// While the card turns or slides, its own keys are taken and do nothing; every other key goes on
// to the window's menus (F1 for the help, Ctrl+S to save) as when the card stands still.
TEST_F(CardFixture, TheWindowsKeysGoOnWhileTheCardMoves)
{
    int helps = 0, saves = 0;
    auto count = [](Fl_Widget *, void *n) { ++*static_cast<int *>(n); };
    win->begin();
    Fl_Menu_Bar *bar = new Fl_Menu_Bar(0, 0, 200, 20);
    win->end();
    bar->add("&Help", FL_F + 1, count, &helps);
    bar->add("&Save", FL_CTRL + 's', count, &saves);
    const struct {
        const char *motion;
        void (*start)(CardFixture &);
    } rows[] = {
        {"turning", [](CardFixture &f) { f.cards->flip(true); }},
        {"sliding",
         [](CardFixture &f) {
             f.cards->incoming(f.next);
             f.next = nullptr; // the view's child now
             f.cards->slide();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.motion);
        const int helpsbefore = helps, savesbefore = saves;
        row.start(*this);
        ASSERT_NE(cards->state(), CCardMotion::STATIC);
        Fl_Widget *shown = cards->current();
        codes.clear();
        EXPECT_EQ(synth::key(win, FL_F + 1), 1);
        EXPECT_EQ(helps, helpsbefore + 1) << "F1 was taken by the moving card";
        EXPECT_EQ(synth::key(win, 's', FL_CTRL, "\x13"), 1);
        EXPECT_EQ(saves, savesbefore + 1) << "Ctrl+S was taken by the moving card";
        EXPECT_EQ(synth::key(win, FL_Down), 1);
        EXPECT_EQ(synth::key(win, 'a'), 0);
        EXPECT_TRUE(codes.empty()) << "the moving card turned again";
        EXPECT_EQ(cards->current(), shown);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (cards->state() != CCardMotion::STATIC && std::chrono::steady_clock::now() < until)
            Fl::wait(0.05);
        ASSERT_EQ(cards->state(), CCardMotion::STATIC);
    }
}

TEST_F(CardFixture, NoTimerOutlivesTheViewOrRunsWhileHidden)
{
    cards->flip(true);
    EXPECT_TRUE(Fl::has_timeout(Fl_Card_Anim::tick, cards));
    cards->hide();
    EXPECT_FALSE(Fl::has_timeout(Fl_Card_Anim::tick, cards));
    Fl::wait(0.1);
    EXPECT_EQ(cards->state(), CCardMotion::FLIP); // no steps while hidden
    cards->show();
    EXPECT_TRUE(Fl::has_timeout(Fl_Card_Anim::tick, cards));
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);
    EXPECT_EQ(codes.back(), CARD_STATIC);

    cards->slide();
    Fl_Card_Anim *gone = cards;
    synth::discard(win);
    win = nullptr;
    EXPECT_FALSE(Fl::has_timeout(Fl_Card_Anim::tick, gone));
    Fl::wait(0.1); // nothing may step a deleted view
}

// Two card faces with rich text, a card view and a session panel as the session layout shows
// them; when TESSARIN_SESSION_SCREENSHOT names a file, the question, the answer after the flip and
// the summary panel are written beside it as PNG files.
TEST(CardScreens, QuestionAnswerAndSummary)
{
    CResPack::open(TESSARIN_BINARY_DIR "/QZ/qvdat.dat");
    Fl_Double_Window *win = new Fl_Double_Window(1060, 815, "session");
    Fl_Card_Anim *cards = new Fl_Card_Anim(0, 0, 1060, 755, "cards");
    Fl_Group_Session *panel = new Fl_Group_Session(0, 755, 1060, 60);
    panel->end();
    panel->cardview = cards;
    panel->viewbutton->images(sessionimage(ART_BUTTON_NORMAL), sessionimage(ART_BUTTON_HOVER),
                              sessionimage(9), sessionimage(8));
    win->end();
    panel->mode(Fl_Group_Session::QUESTION);
    Fl_Rich_Text *q = new Fl_Rich_Text(0, 0, cards->cardw() - 5, cards->cardh() - 5);
    Fl_Rich_Text *a = new Fl_Rich_Text(0, 0, cards->cardw() - 5, cards->cardh() - 5);
    for (Fl_Rich_Text *rt : {q, a}) {
        rt->box(FL_NO_BOX);
        rt->editor.readonly(1);
        rt->editor.nobackground(1);
        rt->editor.textsize(20);
    }
    q->editor.value("{\\rtf1\\ansi What is the capital of \\b Portugal\\b0 ?\\par }", 0);
    // A picture on the question side, drawn here as sky over a river.
    std::string picture = std::string(TESSARIN_BINARY_DIR) + "/sessionview/cardview_picture.jpg";
    std::vector<unsigned char> px(240 * 150 * 3);
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 240; x++) {
            unsigned char *p = &px[(size_t(y) * 240 + x) * 3];
            bool river = y > 90 + (x / 12) % 3;
            p[0] = river ? 40 : (unsigned char)(120 + y);
            p[1] = river ? 90 : (unsigned char)(170 + y / 2);
            p[2] = river ? 160 : 240;
        }
    ASSERT_TRUE(savejpegfile(picture.c_str(), 90, 240, 150, px.data()));
    q->editor.insertimage(picture.c_str(), 0);
    a->editor.value("{\\rtf1\\ansi \\b Lisbon\\b0\\par on the Tagus estuary}", 0);
    q->editor.centerall();
    a->editor.centerall();
    cards->faces(q, a);
    synth::show(win);
    ASSERT_EQ(cards->current(), q);

    synth::Snapshot question = synth::snapshot(win);
    // The card's middle is light paper, the view around it the wood background.
    const unsigned char *paper = question.at(353 + 20, 200 + 300);
    EXPECT_GT(paper[0] + paper[1] + paper[2], 600);

    cards->flip(true);
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);
    panel->mode(Fl_Group_Session::RATING);
    EXPECT_EQ(cards->current(), a);
    synth::Snapshot answer = synth::snapshot(win);

    Fl_Double_Window *dlg = new Fl_Double_Window(480, 390, "Session information");
    Fl_SessionInfo *info = new Fl_SessionInfo(25, 25, 425, 282, "label");
    dlg->end();
    sStatRec rec{};
    rec.time = 754, rec.time_rep = 600, rec.ret_rate = 0.857f, rec.avg_time_it = 12.5f, rec.nit_rep = 48;
    rec.nit_drill = 7;
    info->kind(SUMMARY_REPETITION);
    info->icon(sessionimage(13));
    info->record(&rec);
    synth::show(dlg);
    synth::Snapshot summary = synth::snapshot(dlg);
    EXPECT_EQ(info->rows().size(), 7u);
    const unsigned char *white = summary.at(25 + 400, 25 + 5);
    EXPECT_EQ(white[0] + white[1] + white[2], 3 * 255);

    if (!shotpath("question").empty()) {
        EXPECT_TRUE(writepng(shotpath("question"), question));
        EXPECT_TRUE(writepng(shotpath("answer"), answer));
        EXPECT_TRUE(writepng(shotpath("summary"), summary));
    }
    synth::discard(dlg);
    synth::discard(win);
    std::remove(picture.c_str());
    CResPack::close();
}

} // namespace
