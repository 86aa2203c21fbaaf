/*
 * Swaps two overlapping session views by hiding both, resizing the classic panes and showing the
 * one the button's value selects. The targets are plain pointers that are not owned here, and
 * without a button or either view cbView changes and stores nothing.
 */
#include "ViewSwitch.h"

#include "Fl_Card_Anim.h"
#include "Fl_View_Button.h"
#include "settings/SettingStore.h"
#include "widgets/Fl_Splitter.h"

namespace
{

Fl_Splitter *classicview = nullptr;
Fl_Card_Anim *cardview = nullptr;
Fl_Widget *classicq = nullptr;
Fl_Widget *classica = nullptr;

const int SET_CARDVIEW = 1009;

} // namespace

void viewswitchtargets(Fl_Splitter *classic, Fl_Card_Anim *cards, Fl_Widget *questionview,
                       Fl_Widget *answerview)
{
    classicview = classic;
    cardview = cards;
    classicq = questionview;
    classica = answerview;
}

void cbView(Fl_View_Button *button, void *)
{
    if (!button || !classicview || !cardview) return;
    classicview->hide();
    cardview->hide();
    const int W = classicview->w(), H = classicview->h();
    // The split is a fraction of the height: at 0.25 a 600-pixel splitter gives panes of 150 and
    // 450.
    const float r = float(classicview->position());
    if (classicq && classicq->parent()) classicq->parent()->resize(0, 0, W, int(float(H) * r));
    if (classica && classica->parent()) classica->parent()->resize(0, 0, W, int(float(H) * (1.0f - r)));
    if (button->value() == 1) {
        classicview->show();
        classicview->redraw();
        // The qualified name reaches the widget's x, y version; the splitter's own position() is
        // the fraction read above.
        classicview->Fl_Widget::position(cardview->x(), cardview->y());
        classicview->type(1);
        classicview->redraw();
    } else {
        cardview->show();
        cardview->redraw();
    }
    putsetint(SET_CARDVIEW, button->value());
}
