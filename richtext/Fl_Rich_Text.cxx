#include "Fl_Rich_Text.h"

#include "widgets/Fl_Vista_Single_Scroll.h"
#include <FL/Fl.H>

Fl_Rich_Text::Fl_Rich_Text(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Single_Scroll(x, y, w, h, label), editor(x, y, w - 20, h)
{
    setwidget(&editor);
    editor.engine()->widgetgroup(this);
    end();
    type(Fl_Vista_Scroll::VERTICAL);
}

Fl_Rich_Text::~Fl_Rich_Text()
{
    // The editor is a member: it leaves the group before the group deletes its children, and its
    // document's pictures and sounds go with it.
    editor.engine()->clear();
    remove(editor);
}

int Fl_Rich_Text::handle(int event)
{
    if (event == FL_FOCUS && (Fl::event_state() & FL_SHIFT) && Fl::event_key() == FL_Tab)
        return editor.handle(event);
    return Fl_Vista_Single_Scroll::handle(event);
}
