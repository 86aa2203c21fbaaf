// Drives the file chooser under a display: Cancel and a typed name. The toolkit's own chooser is
// used (the desktop's GTK dialog cannot be driven with synthetic events).
#include "common/FileChooser.h"
#include "testsupport/TempDir.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

struct Script {
    std::string typed; // empty: press Cancel (close the window)
    int tries = 0;
};

Fl_Button *findbutton(Fl_Group *g, const char *label)
{
    for (int i = 0; i < g->children(); ++i) {
        Fl_Widget *w = g->child(i);
        if (Fl_Button *b = dynamic_cast<Fl_Button *>(w))
            if (b->label() && std::string(b->label()) == label) return b;
        if (Fl_Group *sub = w->as_group())
            if (Fl_Button *b = findbutton(sub, label)) return b;
    }
    return nullptr;
}

void act(void *data)
{
    Script *s = static_cast<Script *>(data);
    Fl_Window *win = Fl::first_window();
    Fl_Widget *focus = Fl::focus();
    if ((!win || !win->shown() || !focus) && ++s->tries < 100) {
        Fl::repeat_timeout(0.05, act, data);
        return;
    }
    if (!win) return;
    if (s->typed.empty()) {
        if (Fl_Button *cancel = findbutton(win, fl_cancel))
            cancel->do_callback();
        else
            ADD_FAILURE() << "no Cancel button";
        return;
    }
    if (Fl_Input *in = dynamic_cast<Fl_Input *>(focus)) {
        in->value(s->typed.c_str());
        Fl::e_keysym = FL_Enter;
        Fl::e_state = 0;
        Fl::e_text = const_cast<char *>("\r");
        Fl::e_length = 1;
        Fl::handle(FL_KEYBOARD, win);
    }
    if (win->shown()) win->hide(); // the chooser did not take the name: end the test as a cancel
}

class FileChooserGui : public ::testing::Test
{
  protected:
    // The toolkit's chooser keeps preferences in the home folder: point it at the test's folder.
    TempDir tmp;
    ScopedEnv home{"HOME", tmp.path().c_str()};

    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    }
};

} // namespace

TEST_F(FileChooserGui, CancelGivesNothing)
{
    Script s;
    Fl::add_timeout(0.1, act, &s);
    std::string result = "old";
    EXPECT_EQ(choosefile(result, "Open", "All files\t*.*", nullptr, tmp.path().c_str(), CHOOSE_OPEN_FILE), 0);
    EXPECT_EQ(result, "");
}

TEST_F(FileChooserGui, TypedNameIsReturned)
{
    put(tmp / "cards.txt", "x");
    Script s;
    s.typed = tmp / "cards.txt";
    Fl::add_timeout(0.1, act, &s);
    std::string result;
    EXPECT_EQ(
        choosesavefile(result, "Save", "Text\t*.txt", "cards.txt", tmp.path().c_str(), CHOOSE_SAVE_FILE), 1);
    EXPECT_EQ(result, tmp / "cards.txt");
}
