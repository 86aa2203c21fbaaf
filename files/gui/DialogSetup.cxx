#include "DialogSetup.h"

#include "common/helpers.h"
#include "files/WordListFormat.h"
#include "widgets/Fl_Vista_Choice.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>

#include <typeinfo>

CDialogBuild::CDialogBuild(int w, int h, const char *title, void *owner) : saved_(Fl_Group::current())
{
    Fl_Group::current(nullptr);
    window = new Fl_Double_Window(w, h, title);
    window->set_modal();
    window->user_data(owner);
}

namespace
{
// The panel colour for a group and every plain group inside it.
void panelcolours(Fl_Group *g)
{
    g->color(panelcolor());
    for (int i = 0; i < g->children(); i++)
        if (Fl_Group *inner = g->child(i)->as_group(); inner && typeid(*inner) == typeid(Fl_Group))
            panelcolours(inner);
}
} // namespace

CDialogBuild::~CDialogBuild()
{
    window->end();
    // The window and its plain groups take the panel colour once their children are in.
    panelcolours(window);
    Fl_Group::current(saved_);
}

void addentry(Fl_Menu_ *menu, const char *text)
{
    // replace() takes the text as it is: add() would read '/' as a submenu and '&' as a shortcut.
    int i = menu->add("x");
    menu->replace(i, text);
}

Fl_Vista_Choice *formatchoice(int x, int y, int w, int h, const char *label, Fl_Callback *cb)
{
    Fl_Vista_Choice *c = new Fl_Vista_Choice(x, y, w, h, label);
    c->align(FL_ALIGN_LEFT);
    c->add("Text");
    c->add("CSV");
    c->add("Tessarin database");
    c->value(0);
    c->callback(cb);
    return c;
}

Fl_Vista_Choice *layoutchoice(int x, int y, int w, int h)
{
    Fl_Vista_Choice *c = new Fl_Vista_Choice(x, y, w, h, "Mode");
    c->align(FL_ALIGN_LEFT);
    for (const char *entry : wordlistlayoutnames)
        addentry(c, entry);
    c->value(0);
    return c;
}
