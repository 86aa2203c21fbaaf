// The action of the view switches: shows the classic view (state 1) or the card view (state 0) in
// the session area and stores the choice in "gui.cardview". The main window names the widgets it
// works on once, at start-up:
//
//     viewswitchtargets(splClassic, animCards, rtclassicq, rtclassica);
//     panel->viewbutton->action(cbView);
#pragma once

class Fl_Card_Anim;
class Fl_Splitter;
class Fl_View_Button;
class Fl_Widget;

// The classic splitter, the card view and the classic question and answer views (whose parents
// are the splitter's panes).
void viewswitchtargets(Fl_Splitter *classic, Fl_Card_Anim *cards, Fl_Widget *questionview,
                       Fl_Widget *answerview);

// Lays the session area out for the state of the button it is called with; nothing before the
// targets are named.
void cbView(Fl_View_Button *button, void *data);
