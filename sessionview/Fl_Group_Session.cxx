/*
 * Builds the panel's button groups, shows the ones a mode calls for and places them on each draw.
 * The constructor creates the groups through mkgroup(); mode() then hides all five, shows the
 * chosen ones and moves the focus to a default button. The ten answer buttons share one callback,
 * which learns through pressedindex() which was pressed, so the order of the buttons within a
 * group carries the meaning of the answer. draw() sets the positions, so those given at
 * construction are provisional.
 */
#include "Fl_Group_Session.h"

#include "Fl_Card_Anim.h"
#include "Fl_Session_Button.h"
#include "Fl_View_Button.h"
#include "SessionImages.h"
#include "widgets/WindowFocus.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <initializer_list>

// mkgroup() calls this for each button it builds, so a replacement has to be set before a panel is
// constructed; null leaves the buttons without pictures.
void (*Fl_Group_Session::imagehook)(Fl_Session_Button *, int) = sessionbuttonimages;

Fl_Group_Session::Fl_Group_Session(int x, int y, int w, int h, const char *label)
    : Fl_Group_NoChange(x, y, w, h, label)
{
    viewbutton = new Fl_View_Button(x + 10, y + (h - 45) / 2, 45, 45);
    viewbutton->tooltip("Switch between classic and flip card view");
    add(viewbutton);
    mkanswer();
    mklearna();
    mkrating();
    mkdrill();
    mkcontrols();
    // Later widgets go into the panel until its creator ends it, as with any FLTK group.
    begin();
}

// Button i starts at 5 + 55 * i: the five ratings lie at 5, 60, 115, 170 and 225, and at 45 pixels
// wide the last ends at 270 in a group of 275. Both icons and tips must hold count entries.
Fl_Group *Fl_Group_Session::mkgroup(int width, int count, const int *icons, const char *const *tips)
{
    Fl_Group *g = new Fl_Group(x(), y(), width, 45);
    // Closes the group its constructor opened; the add() calls then set each parent explicitly.
    g->end();
    add(g);
    for (int i = 0; i < count; i++) {
        Fl_Session_Button *b = new Fl_Session_Button(g->x() + 5 + 55 * i, g->y(), 45, 45);
        g->add(b);
        if (imagehook) imagehook(b, icons[i]);
        b->tooltip(tips[i]);
    }
    g->box(FL_NO_BOX);
    return g;
}

void Fl_Group_Session::mkanswer()
{
    static const int icons[] = {0};
    static const char *const tips[] = {"show answer"};
    answergroup = mkgroup(45, 1, icons, tips);
}

void Fl_Group_Session::mklearna()
{
    static const int icons[] = {2, 4};
    static const char *const tips[] = {"Answer was incorrect or incomplete",
                                       "Answer was correct and complete"};
    learngroup = mkgroup(90, 2, icons, tips);
}

void Fl_Group_Session::mkrating()
{
    static const int icons[] = {1, 2, 3, 4, 5};
    static const char *const tips[] = {"no clue", "problematic", "fair", "good", "excellent"};
    ratinggroup = mkgroup(275, 5, icons, tips);
}

void Fl_Group_Session::mkdrill()
{
    static const int icons[] = {6, 2, 4};
    static const char *const tips[] = {"Answer was incorrect: put this card to the repetition stack",
                                       "Answer was incorrect or incomplete",
                                       "Answer was correct and complete"};
    drillgroup = mkgroup(165, 3, icons, tips);
}

void Fl_Group_Session::mkcontrols()
{
    static const int icons[] = {7, 10, 11, 12};
    static const char *const tips[] = {"Edit the content of this card", "Put this card back to unlearned",
                                       "Disable this card", "Set this card to 100% learned"};
    controlgroup = mkgroup(220, 4, icons, tips);
    // A click on a control then leaves the keyboard focus where it was.
    controlgroup->clear_visible_focus();
    for (int i = 0; i < controlgroup->children(); i++)
        controlgroup->child(i)->clear_visible_focus();
}

Fl_Session_Button *Fl_Group_Session::button(Fl_Group *g, int i)
{
    return static_cast<Fl_Session_Button *>(g->child(i));
}

void Fl_Group_Session::answercb(Fl_Callback *cb)
{
    answergroup->child(0)->callback(cb);
}

void Fl_Group_Session::gradecb(Fl_Callback *cb)
{
    for (Fl_Group *g : {learngroup, ratinggroup, drillgroup})
        for (int i = 0; i < g->children(); i++)
            g->child(i)->callback(cb);
}

void Fl_Group_Session::controlcb(Fl_Callback *edit, Fl_Callback *pushback, Fl_Callback *takeout,
                                 Fl_Callback *knowwell)
{
    Fl_Callback *cbs[] = {edit, pushback, takeout, knowwell};
    for (int i = 0; i < 4; i++)
        controlgroup->child(i)->callback(cbs[i]);
}

void Fl_Group_Session::hidegroups()
{
    for (Fl_Group *g : {answergroup, learngroup, ratinggroup, drillgroup, controlgroup})
        g->hide();
}

void Fl_Group_Session::answerfocus()
{
    if (answergroup->visible()) givefocus(answergroup->child(0));
}

// An unknown mode shows neither answers nor controls but is still stored, so refresh() repeats it.
void Fl_Group_Session::mode(int m)
{
    hidegroups();
    switch (m) {
    case QUESTION:
        answergroup->show();
        answerfocus();
        break;
    case LEARN:
        learngroup->show();
        controlgroup->show();
        givefocus(learngroup->child(0));
        break;
    case RATING:
        ratinggroup->show();
        controlgroup->show();
        // Index 2 is "fair", the middle rating; limitgrades() deactivates it and moves the focus
        // to index 1.
        givefocus(ratinggroup->child(2));
        break;
    case DRILL:
        drillgroup->show();
        controlgroup->show();
        givefocus(drillgroup->child(1));
        break;
    default:
        break;
    }
    mode_ = m;
}

// Looks only at groups on screen. "Correct and complete" gives 1 in learn mode but 2 in drill
// mode, so the caller has to read the index together with the mode.
int Fl_Group_Session::pressedindex(Fl_Widget *w) const
{
    for (Fl_Group *g : {learngroup, ratinggroup, drillgroup})
        if (g->visible() && w && w->parent() == g) return g->find(w);
    return -1;
}

void Fl_Group_Session::enablegrades()
{
    for (int i = 0; i < ratinggroup->children(); i++)
        ratinggroup->child(i)->activate();
    if (mode_ == RATING) givefocus(ratinggroup->child(2));
}

// The deactivation outlasts a change of mode; enablegrades() undoes it.
void Fl_Group_Session::limitgrades()
{
    for (int i = 2; i <= 4; i++)
        ratinggroup->child(i)->deactivate();
    if (mode_ == RATING) givefocus(ratinggroup->child(1));
}

void Fl_Group_Session::draw()
{
    const int X = x(), Y = y(), W = w(), H = h();
    fl_push_clip(X, Y, W, H);
    fl_color(fl_rgb_color(243, 243, 243));
    fl_rectf(X, Y, W, H);
    fl_color(fl_rgb_color(182, 182, 182));
    fl_line(X, Y, X + W - 1, Y);
    fl_line(X, Y + 1, X + W - 1, Y + 1);
    viewbutton->position(X + 10, Y + (H - viewbutton->h()) / 2);
    // Hidden groups are centred too. In a panel 1060 wide at x 0 the ratings go to (1060 - 275) /
    // 2 = 392; moving a group carries its buttons along.
    for (Fl_Group *g : {answergroup, learngroup, ratinggroup, drillgroup, controlgroup})
        g->position(center(X, W, g->w()), center(Y, H, g->h()));
    // Keeps the centred y and replaces x: 1060 - 220 - 10 = 830.
    controlgroup->position(X + W - controlgroup->w() - 10, controlgroup->y());
    for (int i = 0; i < children(); i++) {
        Fl_Widget &c = *child(i);
        c.damage(FL_DAMAGE_ALL);
        // draw_child() passes over hidden children, so the groups of other modes stay off the
        // screen.
        draw_child(c);
    }
    fl_pop_clip();
}

int Fl_Group_Session::handle(int event)
{
    switch (event) {
    case FL_KEYBOARD:
    case FL_SHORTCUT: {
        int key = Fl::event_key();
        if ((key == FL_Up || key == FL_Down) && cardview && cardview->visible()) {
            // While a question is up the key runs the "show answer" callback as a click would; in
            // other modes it turns the card without firing CARD_FLIP.
            if (mode_ == QUESTION)
                answergroup->child(0)->do_callback();
            else
                cardview->flip(false);
            return 1;
        }
        return 0; // other keys stay with the focused button; the groups never see them here
    }
    default:
        return Fl_Group_NoChange::handle(event);
    }
}
