#include "Fl_Input_Theme.h"

#include "widgets/paint/VistaProgressPainter.h"

#include <FL/Fl.H>

namespace
{
const Fl_Boxtype VISTA_INPUT_BOX = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 5);

void drawinputbox(int x, int y, int w, int h, Fl_Color)
{
    vistainputbox(x, y, w, h);
}
} // namespace

Fl_Boxtype vistainputboxtype()
{
    static bool done = false;
    if (!done) {
        // Frame widths 3, 2, 5, 2: the text area sits 3 in from the left, 2 from the top, and
        // stops 2 short of the right edge and at the bottom edge.
        Fl::set_boxtype(VISTA_INPUT_BOX, drawinputbox, 3, 2, 5, 2);
        done = true;
    }
    return VISTA_INPUT_BOX;
}

Fl_Input_Theme::Fl_Input_Theme(int x, int y, int w, int h, const char *label) : Fl_Input(x, y, w, h, label)
{
    box(vistainputboxtype());
}

int Fl_Input_Theme::handle(int event)
{
    // The base class maps clicks to letters by the area its box leaves for the text. The text is
    // drawn inside the themed frame whatever box the field was built with, so it is told that
    // frame while it handles the event: a click then lands on the letter it is drawn over.
    // A callback run by the event may delete the field.
    const Fl_Boxtype built = box();
    Fl_Widget_Tracker alive(this);
    box(vistainputboxtype());
    const int used = Fl_Input::handle(event);
    if (!alive.deleted()) box(built);
    return used;
}

void Fl_Input_Theme::draw()
{
    if (input_type() == FL_HIDDEN_INPUT) return;
    // The frame is the themed one whatever box the field was given: box() only tells the base
    // class where to erase behind changed text.
    if (damage() & FL_DAMAGE_ALL) vistainputbox(x(), y(), w(), h());
    drawtext(x() + 3, y() + 2, w() - 5, h() - 2);
}
