// The session panel: the button strip along the bottom of the session layout. The view switch sits
// at its left edge; in its centre it shows one answer group chosen by the mode (0 "show answer",
// 1 the two learn answers, 2 the five ratings, 3 the three drill answers) and, with any answer
// group, the four card controls right-aligned. It lays its groups out on every draw, and turns Up
// and Down into "show answer" or a turn of the card while the card view is on screen.
//
// A controller wires it once and then drives it:
//
//     Fl_Group_Session *panel = new Fl_Group_Session(0, 755, 1060, 60);
//     panel->end();
//     panel->cardview = cards;            // the card view, not owned
//     panel->answercb(cbBAnswer);         // "show answer"
//     panel->gradecb(cbNextItem);         // the ten answer buttons
//     panel->controlcb(cbEdit, cbPushback, cbTakeout, cbKnowWell);
//     panel->mode(0);                     // a question is up
//     ...
//     int answer = panel->pressedindex(button);   // in the grading callback
#pragma once

#include "widgets/Fl_Group_NoChange.h"

class Fl_Card_Anim;
class Fl_Session_Button;
class Fl_View_Button;

class Fl_Group_Session : public Fl_Group_NoChange
{
  public:
    enum { QUESTION = 0, LEARN = 1, RATING = 2, DRILL = 3 };

    Fl_View_Button *viewbutton = nullptr;
    Fl_Group *answergroup = nullptr;
    Fl_Group *learngroup = nullptr;
    Fl_Group *ratinggroup = nullptr;
    Fl_Group *drillgroup = nullptr;
    Fl_Group *controlgroup = nullptr;
    Fl_Card_Anim *cardview = nullptr;

    // How the builders give a button its backgrounds and the icon of a picture-table index; the
    // program's own pictures by default.
    static void (*imagehook)(Fl_Session_Button *button, int icon);

    Fl_Group_Session(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Group_Session() override = default;

    void mkanswer();
    void mklearna();
    void mkrating();
    void mkdrill();
    void mkcontrols();

    void answercb(Fl_Callback *cb);
    void gradecb(Fl_Callback *cb);
    // The card controls' callbacks: edit, back to unlearned, disable, set to 100% learned.
    void controlcb(Fl_Callback *edit, Fl_Callback *pushback, Fl_Callback *takeout, Fl_Callback *knowwell);

    // Each mode gives its default button the focus, unless a menu or a modal window holds the keys
    // (a session that starts behind its predecessor's summary).
    void mode(int m);
    int mode() const { return mode_; }
    void refresh() { mode(mode_); }
    void answerfocus();
    // The index of w within the first visible answer group (learn, rating, drill) that holds it;
    // -1 when none does.
    int pressedindex(Fl_Widget *w) const;
    void enablegrades();
    // Leaves only "no clue" and "problematic" active among the ratings.
    void limitgrades();
    void hidegroups();
    static int center(int start, int length, int size) { return start + (length - size) / 2; }

    // The session button at an index of a group (no check of the index).
    static Fl_Session_Button *button(Fl_Group *g, int i);

    void draw() override;
    int handle(int event) override;

  private:
    Fl_Group *mkgroup(int width, int count, const int *icons, const char *const *tips);

    int mode_ = -1;
};
