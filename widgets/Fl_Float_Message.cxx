#include "Fl_Float_Message.h"

#include "widgets/paint/WidgetLabel.h"

#include <FL/Fl_Box.H>

namespace
{
int g_floatmsgcount = 0;
}

void floatmsgopened()
{
    ++g_floatmsgcount;
}
void floatmsgclosed()
{
    --g_floatmsgcount;
}
int floatmsgcount()
{
    return g_floatmsgcount;
}

Fl_Float_Message::Fl_Float_Message(int x, int y, int w, int h, const char *text) : Fl_Float_Info(x, y, w, h)
{
    label("");
    box(FL_THIN_UP_BOX);
    color(fl_rgb_color(255, 255, 191));
    duration(2000);
    rate(20);
    type(FLOAT_BOTTOM);
    offset(1.0f);
    begin();
    Fl_Box *b = new Fl_Box(x + 10, y + 10, w - 20, h - 20);
    // A notice lives for seconds after the call that made it: a text in a buffer its caller
    // reuses (the next notice, say) must not change or free what this one shows.
    b->copy_label(text);
    // Notices may name files; the text is shown as it stands.
    b->labeltype(rawlabeltype());
    end();
    floatmsgopened();
}

// Counted down here, not in done(), so a message deleted any other way is not counted for ever.
Fl_Float_Message::~Fl_Float_Message()
{
    floatmsgclosed();
}

const char *Fl_Float_Message::text() const
{
    return children() ? child(0)->label() : nullptr;
}

void Fl_Float_Message::done()
{
    clear();
    if (parent()) parent()->remove(this);
    delete this;
}
