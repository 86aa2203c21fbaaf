// The message and question boxes, answered by synthetic clicks and keys from a timeout while their
// nested loop runs.
#include <gtest/gtest.h>

#include "Fl_Button_Theme.h"
#include "MessageBox.h"
#include "MessageIcons.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/WindowManager.h"
#include "widgets/paint/WidgetLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::function<void()> g_action;

// Events made up here bring nothing to the X socket, so the nested loop's wait has to be woken
// afterwards. A timeout cannot do it: one added from a late timeout is already due and runs in the
// same pass. Fl::awake writes to a pipe the wait watches, once Fl::lock has set that pipe up.
void runaction(void *)
{
    g_action();
    Fl::awake();
}

// Schedules what the user does once the box is up.
void whenshown(std::function<void()> f)
{
    static const int locked = Fl::lock();
    (void)locked;
    g_action = std::move(f);
    Fl::add_timeout(0.05, runaction);
}

void setpointer(Fl_Window *win, int x, int y, int state)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = win->x() + x;
    Fl::e_y_root = win->y() + y;
    Fl::e_state = state;
}

void click(Fl_Widget *b)
{
    Fl_Window *win = b->window();
    setpointer(win, b->x() + b->w() / 2, b->y() + b->h() / 2, FL_BUTTON1);
    Fl::e_keysym = FL_Button + 1;
    Fl::handle(FL_PUSH, win);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
}

void key(Fl_Window *win, int k)
{
    static char none[] = "";
    setpointer(win, 2, 2, 0); // away from every button
    Fl::e_keysym = k;
    Fl::e_text = none;
    Fl::e_length = 0;
    Fl::handle(FL_KEYDOWN, win);
    Fl::handle(FL_KEYUP, win);
}

class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setupvistatheme();
        parts = msgformparts();
        applytheme("Vista");
    }
    sMsgForm parts{};
};
} // namespace

TEST_F(DialogTest, ClickedButtonGivesItsAnswer)
{
    struct Case {
        int which; // 0 right, 1 middle, 2 left
    } cases[] = {{0}, {1}, {2}};
    for (const Case &c : cases) {
        whenshown([&] { click(c.which == 0 ? parts.right : c.which == 1 ? parts.middle : parts.left); });
        EXPECT_EQ(choicebox("Pick one", "Zero", "One", "Two"), c.which);
    }
}

TEST_F(DialogTest, ReturnEscapeAndClose)
{
    whenshown([&] { key(parts.form, FL_Enter); });
    EXPECT_EQ(choicebox("Quit without saving?", "No", "Yes", nullptr), 1);
    // Left hidden: Escape is the right button's.
    whenshown([&] { key(parts.form, FL_Escape); });
    EXPECT_EQ(choicebox("Overwrite?", "Cancel", "Yes", nullptr), 0);
    // Left shown: Escape answers 2.
    whenshown([&] { key(parts.form, FL_Escape); });
    EXPECT_EQ(choicebox("Delete?", nullptr, "Delete", "Cancel"), 2);
    whenshown([&] { Fl::handle(FL_CLOSE, parts.form); });
    EXPECT_EQ(choicebox("Close me", "A", "B", "C"), 0);
    // No button at all: Escape closes the form, which answers 0.
    whenshown([&] {
        EXPECT_FALSE(parts.right->visible() || parts.middle->visible() || parts.left->visible());
        key(parts.form, FL_Escape);
    });
    EXPECT_EQ(choicebox("Nothing to answer", nullptr, nullptr, nullptr), 0);
}

// A program that keeps its windows open on Escape with a handler of its own: Escape still answers
// every box, with the button that carries it, or closes one where no shown button does.
TEST_F(DialogTest, EscapeAnswersEveryBoxBesideTheProgramsOwnHandler)
{
    auto takesescape = [](int event) { return int(event == FL_SHORTCUT && Fl::event_key() == FL_Escape); };
    Fl::add_handler(takesescape);
    struct Row {
        const char *name;
        int escape; // 2: the left button carries Escape; 0: the right one or none
        const char *labels[3];
        int answer;
    };
    const Row rows[] = {
        {"right hidden, Escape not on the left", 0, {nullptr, "load", "discard"}, 0},
        {"right hidden, Escape on the left", 2, {nullptr, "load", "discard"}, 2},
        {"right shown", 0, {"Cancel", "Yes", "No"}, 0},
        {"no button", 0, {nullptr, nullptr, nullptr}, 0},
    };
    // A box the key left open is closed by its close box a while later, so the row ends.
    static bool open;
    struct Late {
        static void close(void *form)
        {
            open = true;
            Fl::handle(FL_CLOSE, static_cast<Fl_Window *>(form));
            Fl::awake();
        }
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        open = false;
        whenshown([&] {
            key(parts.form, FL_Escape);
            Fl::add_timeout(0.5, Late::close, parts.form);
        });
        EXPECT_EQ(
            choiceboxescape(r.escape, "Would you like to load it?", r.labels[0], r.labels[1], r.labels[2]),
            r.answer);
        Fl::remove_timeout(Late::close);
        EXPECT_FALSE(open) << "Escape did nothing";
    }
    whenshown([&] { key(parts.form, FL_Escape); });
    EXPECT_EQ(msgbox("Done."), 0);
    Fl::remove_handler(takesescape);
}

// A short question shown after a long one, or after one on a wide form, gets a form laid out for
// its own text, and so does a long one after a short one: the least size the window manager is
// asked to keep is the form's own, whichever box the form showed first.
TEST_F(DialogTest, EachBoxAsksTheWindowManagerForItsOwnSize)
{
    const char *const tall =
        "Your library was saved when Tessarin ended unexpectedly, at 2026-12-14 10:00:00.\n"
        "Tessarin was used again after that: the autosave-file of 2026-12-14 10:05:00 is "
        "newer.\nWhich one would you like to load?\nOne more line\nAnd one more";
    const char *const wide =
        "Averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongwordthatneedsaw"
        "ideformtoshowwhole";
    const char *const shortone = "Would you like to load the autosave-file?";
    struct Row {
        const char *name;
        const char *first, *second;
    };
    const Row rows[] = {{"short after tall", tall, shortone},
                        {"short after wide", wide, shortone},
                        {"tall after short", shortone, tall}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        int firsth = 0;
        whenshown([&] {
            firsth = parts.form->h();
            click(parts.middle);
        });
        choicebox(r.first, nullptr, "load", "discard");
        static XSizeHints hints;
        static long supplied;
        static int formw, formh;
        whenshown([&] {
            hints = XSizeHints{};
            supplied = 0;
            XGetWMNormalHints(fl_display, fl_xid(parts.form), &hints, &supplied);
            formw = parts.form->w();
            formh = parts.form->h();
            click(parts.middle);
        });
        choicebox(r.second, nullptr, "load", "discard");
        ASSERT_TRUE(hints.flags & PMinSize);
        // no larger, or the text floats in a blank band; no smaller, or a hand resize cuts the text
        EXPECT_EQ(hints.min_width, formw);
        EXPECT_EQ(hints.min_height, formh);
        if (r.second == shortone) {
            EXPECT_EQ(formh, 100);
            EXPECT_EQ(formw, 420);
        } else {
            EXPECT_GT(formh, firsth);
        }
    }
}

TEST_F(DialogTest, DeleteQuestionLaysOutTwoButtonsAtTheRight)
{
    whenshown([&] {
        EXPECT_FALSE(parts.right->visible());
        EXPECT_TRUE(parts.middle->visible());
        EXPECT_TRUE(parts.left->visible());
        EXPECT_STREQ(parts.middle->label(), "Delete");
        EXPECT_EQ(parts.middle->x() + parts.middle->w(), 420 - 10);
        EXPECT_EQ(parts.left->x() + parts.left->w() + 10, parts.middle->x());
        EXPECT_EQ(parts.middle->y(), 70);
        EXPECT_EQ(parts.middle->h(), 23);
        // A bare X display gives its focus to the window under the pointer and may take it from the
        // new dialog at once, which clears the toolkit's focus; what the dialog itself sets is the
        // middle button.
        if (Fl::focus()) {
            EXPECT_EQ(Fl::focus(), parts.middle);
        }
        click(parts.middle);
    });
    EXPECT_EQ(choicebox("Delete the card?", nullptr, "Delete", "Cancel"), 1);
}

// A question's buttons as drawn: the one whose frame has the default button's blue is the one that
// Return and keypad Enter press. The question before data is destroyed draws "Cancel" so.
TEST_F(DialogTest, TheButtonDrawnAsDefaultIsTheOneReturnPresses)
{
    struct Case {
        const char *name;
        bool destroying; // asked with choiceboxsafe
        int key;
        int answer;
        const char *drawn; // label of the button drawn as the default
    } cases[] = {
        {"delete, Return", true, FL_Enter, 2, "Cancel"},
        {"delete, keypad Enter", true, FL_KP_Enter, 2, "Cancel"},
        {"delete, Escape", true, FL_Escape, 2, "Cancel"},
        {"question, Return", false, FL_Enter, 1, "Yes"},
        {"question, keypad Enter", false, FL_KP_Enter, 1, "Yes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string drawn, plain;
        whenshown([&] {
            sMsgForm shown = msgformparts();
            synth::Snapshot s = synth::snapshot(shown.form);
            for (Fl_Button *b : {shown.middle, shown.left}) {
                const unsigned char *edge = s.at(b->x() + b->w() / 2, b->y());
                const bool blue = edge[0] == 64 && edge[1] == 126 && edge[2] == 172;
                (blue ? drawn : plain) += b->label();
            }
            key(shown.form, c.key);
        });
        const int answer =
            c.destroying ? choiceboxsafe("You are about to delete 3 cards.", nullptr, "Delete", "Cancel")
                         : choicebox("Save the changes?", nullptr, "Yes", "No");
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(plain, c.destroying ? "Delete" : "No");
    }
}

// A question keeps the form's own size, 420 x 100 with its buttons at y 70, while its text fits
// above them: centred on its box, texts of up to four lines do. A longer one makes the form taller.
// Either way every line is drawn inside the form, and the text runs into no button and not into
// the icon.
TEST_F(DialogTest, QuestionTextsOfUpToFourLinesKeepTheFormsOwnSize)
{
    const char *const texts[] = {
        "Abort the session?",
        "The archive could not be read.\nDo you want to try another one?",
        "Restoring reverts the library to an earlier state. All changes to the current library will "
        "be lost.",
        "Restoring reverts the library to an earlier state. All changes to the current library will "
        "be lost. This process cannot be undone. Do you want to continue?",
        "One\nTwo\nThree\nFour\nFive",
        "One\nTwo\nThree\nFour\nFive\nSix",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        int lines = 0;
        whenshown([&] {
            Fl_Window *f = parts.form;
            Fl_Widget *t = parts.text;
            fl_font(t->labelfont(), t->labelsize());
            int tw = t->w() - 6, th = 0;
            fl_measure(t->label(), tw, th);
            lines = th / fl_height();
            // where the toolkit draws the text: 3 pixels in, centred on the box's height
            const int tx = t->x() + 3, ty = t->y() + (t->h() - th) / 2;
            EXPECT_GE(tx, 0);
            EXPECT_GE(ty, 0);
            EXPECT_LE(tx + tw, f->w());
            EXPECT_LE(ty + th, f->h());
            auto overlaps = [&](const Fl_Widget *w) {
                return tx < w->x() + w->w() && w->x() < tx + tw && ty < w->y() + w->h() && w->y() < ty + th;
            };
            for (Fl_Button *b : {parts.left, parts.middle, parts.right})
                if (b->visible()) EXPECT_FALSE(overlaps(b)) << b->label();
            const Fl_Image *icon = parts.icon->image();
            ASSERT_NE(icon, nullptr);
            EXPECT_LT(parts.icon->x() + (parts.icon->w() + icon->w()) / 2, tx);
            if (lines <= 4) {
                EXPECT_EQ(f->w(), 420);
                EXPECT_EQ(f->h(), 100);
                for (Fl_Button *b : {parts.left, parts.middle, parts.right})
                    if (b->visible()) EXPECT_EQ(b->y(), 70) << b->label();
            } else {
                EXPECT_GT(f->h(), 100);
            }
            // The last line is drawn: dark pixels of the text lie as low as its last line, above
            // the buttons.
            synth::Snapshot snap = synth::snapshot(f);
            int lowest = -1;
            for (int y = 0; y < parts.middle->y(); ++y)
                for (int x = tx; x < tx + tw; ++x)
                    if (snap.at(x, y)[0] < 100 && snap.at(x, y)[1] < 100 && snap.at(x, y)[2] < 100)
                        lowest = y;
            EXPECT_GE(lowest, ty + th - fl_height()) << "the last line is not drawn";
            click(parts.middle);
        });
        EXPECT_EQ(choicebox(text, "No", "Yes", nullptr), 1);
        EXPECT_GE(lines, 1);
    }
}

// Return pressed twice in quick succession on a box: the first answers it, and the second, which
// came while the box was still up, is not taken for the answer of the box shown next. That one waits
// for the user (here a click on "Cancel", its right button).
TEST_F(DialogTest, AnAnswerLeftOverFromOneBoxDoesNotAnswerTheNext)
{
    const struct {
        const char *name;
        std::function<int()> first;
        int firstanswer;
    } rows[] = {
        {"a message, then a question", [] { return msgbox("The library was saved."); }, 0},
        {"a question, then a question", [] { return choicebox("Save the changes?", "Cancel", "Yes", "No"); },
         1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        whenshown([&] { synth::queuekeys(parts.form, XK_Return, 2); });
        EXPECT_EQ(r.first(), r.firstanswer);
        bool seen = false;
        whenshown([&] {
            seen = parts.form->shown();
            click(parts.right);
        });
        EXPECT_EQ(choicebox("Delete the database \"Words\"?", "Cancel", "Delete", nullptr), 0);
        EXPECT_TRUE(seen) << "answered before it was shown";
    }
}

TEST_F(DialogTest, EmptyLabelGivesATwentyPixelButton)
{
    whenshown([&] {
        EXPECT_EQ(parts.right->w(), 20);
        click(parts.right);
    });
    EXPECT_EQ(choicebox("?", "", "Yes", nullptr), 0);
}

TEST_F(DialogTest, MessageBoxShowsOkAndDefaultIconAfterAQuestion)
{
    whenshown([&] { click(parts.middle); });
    choicebox("A long question first", "Cancel", "Yes", "No");
    whenshown([&] {
        EXPECT_FALSE(parts.right->visible());
        EXPECT_FALSE(parts.left->visible());
        EXPECT_STREQ(parts.middle->label(), "OK");
        EXPECT_EQ(parts.middle->x(), (420 - parts.middle->w()) / 2);
        EXPECT_EQ(parts.icon->image(), infoicon());
        key(parts.form, FL_Escape);
    });
    EXPECT_EQ(msgbox("Saved."), 0);
    // After a message, a question's Escape still answers 0 through the right button.
    whenshown([&] {
        EXPECT_EQ(parts.icon->image(), warningicon());
        key(parts.form, FL_Escape);
    });
    EXPECT_EQ(choicebox("Abort?", "Cancel", "Yes", nullptr), 0);
}

TEST_F(DialogTest, OutsideTextIsShownAsItStands)
{
    const char *name = "File @circle & Co.txt could not be read";
    whenshown([&] {
        EXPECT_STREQ(parts.text->label(), name);
        EXPECT_EQ(parts.text->labeltype(), rawlabeltype());
        click(parts.middle);
    });
    msgbox(name);
}

TEST_F(DialogTest, GrabMovesToTheBoxAndBack)
{
    Fl_Window popup(10, 10, 50, 50);
    popup.show();
    Fl::grab(&popup);
    whenshown([&] {
        EXPECT_EQ(Fl::grab(), parts.form);
        click(parts.middle);
    });
    EXPECT_EQ(choicebox("With a menu open", "No", "Yes", nullptr), 1);
    EXPECT_EQ(Fl::grab(), &popup);
    Fl::grab(nullptr);
}

TEST_F(DialogTest, HandResizeIsUndoneAndBoxCentresOverAWidget)
{
    parts.form->resize(parts.form->x(), parts.form->y(), 600, 300);
    Fl_Window over(100, 100, 800, 600);
    whenshown([&] {
        EXPECT_EQ(parts.form->w(), 420);
        EXPECT_EQ(parts.form->h(), 100);
        EXPECT_EQ(parts.form->x(), 100 + (800 - 420) / 2);
        EXPECT_EQ(parts.form->y(), 100 + (600 - 100) / 2);
        click(parts.middle);
    });
    msgbox("Centred", &over);
    Fl_Window w(0, 0, 200, 100);
    centerwindow(&w, &over, 0);
    EXPECT_EQ(w.x(), 400);
    EXPECT_EQ(w.y(), 350);
    centerwindow(&w, nullptr, 1);
    EXPECT_EQ(w.x(), (Fl::w() - 200) / 2);
}

// The error box stands in the middle of the screen wherever the mouse was, with the error icon; a
// message after it has the information icon again.
TEST_F(DialogTest, ErrorBoxIsCentredOnTheScreenWithTheErrorIcon)
{
    Fl::e_x_root = 3;
    Fl::e_y_root = 5;
    int X, Y, W, H;
    Fl::screen_work_area(X, Y, W, H, 3, 5);
    whenshown([&] {
        EXPECT_EQ(parts.icon->image(), erroricon());
        EXPECT_STREQ(parts.middle->label(), "OK");
        EXPECT_LE(std::abs(parts.form->x() + parts.form->w() / 2 - (X + W / 2)), 1);
        EXPECT_LE(std::abs(parts.form->y() + parts.form->h() / 2 - (Y + H / 2)), 1);
        key(parts.form, FL_Enter);
    });
    EXPECT_EQ(errorbox("The settings could not be read."), 0);
    whenshown([&] {
        EXPECT_EQ(parts.icon->image(), infoicon());
        click(parts.middle);
    });
    msgbox("Saved.");
}

TEST(MessageIcons, AreFortyEightSquareAndPartlyTransparent)
{
    for (Fl_Pixmap *icon : {infoicon(), warningicon(), erroricon()}) {
        EXPECT_EQ(icon->w(), 48);
        EXPECT_EQ(icon->h(), 48);
        EXPECT_EQ(icon->data()[1][0], ' '); // first colour is the transparent one
        EXPECT_NE(strstr(icon->data()[1], "None"), nullptr);
    }
}
// Under a window manager every box has a frame without a resize handle (no bar with grips under
// its buttons): the form is fixed at the size laid out for its text. A box over a window of the
// program belongs to it and goes untitled; one that stands alone (the settings file that cannot be
// read, before the main window exists) carries the program's name, not "Unnamed Window".
TEST_F(DialogTest, UnderAWindowManagerABoxHasNoResizeHandleAndAloneTheProgramsTitle)
{
    WindowManager wm;
    ASSERT_TRUE(wm.up()) << "openbox missing (scripts/setup.sh installs it)";
    msgboxtitle("Tessarin");
    struct Row {
        const char *name;
        bool over; // a window of the program is up
        bool question;
        const char *text;
        const char *title; // as the window manager shows it
    } rows[] = {
        {"message alone", false, false, "The settings could not be read.", "Tessarin"},
        {"question alone", false, true, "Save the changes?", "Tessarin"},
        {"long message alone", false, false, "One\nTwo\nThree\nFour\nFive\nSix", "Tessarin"},
        {"message over the main window", true, false, "The library was saved.", ""},
        {"question over the main window", true, true, "Save the changes?", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Fl_Window main(100, 100, 500, 400, "main");
        if (r.over) synth::show(&main);
        std::string title;
        std::vector<long> frame;
        whenshown([&] {
            Window form = fl_xid(parts.form);
            WindowManager::until([&] { return WindowManager::frame(form).size() == 4; });
            frame = WindowManager::frame(form);
            WindowManager::until(
                [&] { return !WindowManager::text(form, "_NET_WM_VISIBLE_NAME").empty() || r.over; });
            title = WindowManager::text(form, "_NET_WM_VISIBLE_NAME");
            key(parts.form, FL_Escape);
        });
        if (r.question)
            choicebox(r.text, "Cancel", "Yes", "No", r.over ? &main : nullptr);
        else
            msgbox(r.text, r.over ? &main : nullptr);
        EXPECT_EQ(title, r.title);
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_EQ(frame[3], frame[0]) << "a bar below the box's buttons";
        main.hide();
    }
    msgboxtitle("");
}

// A file name longer than the screen is wide (a 256-byte name, a 255-byte path, as a restore or an
// import names what it passed over) is shown whole: broken between characters onto lines that fit
// in a box that stays on the screen, so both of its ends can be read. TESSARIN_SHOT=<file.ppm> keeps
// a picture of the box.
TEST_F(DialogTest, NamesWiderThanTheScreenAreBrokenOntoLinesThatFit)
{
    const std::string name = "Imgs\\" + std::string(120, 'a') + "-middle-" + std::string(120, 'z') + ".png";
    std::string path = "/home/user/";
    while (path.size() < 246)
        path += "folder" + std::to_string(path.size()) + "/";
    path = path.substr(0, 246) + "/end.png";
    const std::string texts[] = {
        "Restoring successful.\n\nPassed over, since their names hold a control character, a slash, an empty "
        "part "
        "or a part longer than 255 bytes:\n" +
            name,
        "The cards show these pictures and sounds as missing:\n" + path +
            " (not copied: its bytes are no PNG picture)",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        std::string shown;
        int formx = 0, formw = 0, boxw = 0, widest = 0;
        whenshown([&] {
            shown = parts.text->label();
            formx = parts.form->x();
            formw = parts.form->w();
            boxw = parts.text->w();
            fl_font(parts.text->labelfont(), parts.text->labelsize());
            for (size_t at = 0; at <= shown.size();) {
                size_t end = shown.find('\n', at);
                if (end == std::string::npos) end = shown.size();
                widest = std::max(widest, int(fl_width(shown.c_str() + at, int(end - at))));
                at = end + 1;
            }
            if (const char *shot = std::getenv("TESSARIN_SHOT")) {
                parts.form->make_current();
                std::vector<unsigned char> px(size_t(formw) * size_t(parts.form->h()) * 3);
                fl_read_image(px.data(), 0, 0, formw, parts.form->h());
                if (FILE *f = std::fopen(shot, "wb")) {
                    std::fprintf(f, "P6\n%d %d\n255\n", formw, parts.form->h());
                    std::fwrite(px.data(), 1, px.size(), f);
                    std::fclose(f);
                }
            }
            click(parts.middle);
        });
        msgbox(text.c_str());
        EXPECT_GE(formx, 0);
        EXPECT_LE(formx + formw, Fl::w());
        EXPECT_LE(widest, boxw - 6) << shown;
        // Nothing is left out: without the breaks put in, it is the text given.
        std::string joined;
        for (char c : shown)
            if (c != '\n' || (joined.size() < text.size() && text[joined.size()] == '\n')) joined += c;
        EXPECT_EQ(joined, text);
        EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    }
}
