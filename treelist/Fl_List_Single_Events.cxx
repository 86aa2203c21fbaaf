// Mouse, keys and drops of the list: selection, band selection with auto-scroll, sorting by a
// header click, column resizing and dragging rows out.
#include "Fl_List_Single.h"

#include <widgets/Fl_Vista_Single_Scroll.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstring>

namespace
{

// One mouse drives one list at a time, so the drag of every list shares these.
int g_dragarmed = 0;
int g_pendingrow = -1;

const int kBorder = 3; // pixels either side of a column border that grab it

void setcursor(Fl_Widget *w, Fl_Cursor c)
{
    if (Fl_Window *win = w->window()) win->cursor(c);
}

} // namespace

int Fl_List_Single::dragarmed()
{
    return g_dragarmed;
}
int Fl_List_Single::pendingrow()
{
    return g_pendingrow;
}

// Scrolling through the container moves the widget until the container's next layout pass puts it
// back on the view box; events in between are measured from the view box, where it is drawn.
int Fl_List_Single::viewx() const
{
    Fl_Group *g = container();
    return g ? g->x() + Fl::box_dx(g->box()) : x();
}

int Fl_List_Single::viewy() const
{
    Fl_Group *g = container();
    return g ? g->y() + Fl::box_dy(g->box()) : y();
}

int Fl_List_Single::positionat(int cy) const
{
    return rowheight_ > 0 ? (cy - headerheight_) / rowheight_ : 0;
}

int Fl_List_Single::handle(int event)
{
    if (!active_r()) return Fl_Box::handle(event);
    switch (event) {
    case FL_PUSH:
        return handlepush();
    case FL_DRAG:
        return handledrag();
    case FL_RELEASE:
        return handlerelease(event);
    case FL_MOVE:
        return handlemove();
    case FL_ENTER:
        docallback(REASON_ENTER);
        redraw();
        return 1;
    case FL_LEAVE:
        docallback(REASON_LEAVE);
        setcursor(this, FL_CURSOR_DEFAULT);
        hotcolumn_ = hoverrow_ = prevhoverrow_ = -1;
        dragmode_ = 0;
        bandactive_ = 0;
        redraw();
        return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
        redraw(); // the focus mark comes or goes; no callback
        return 1;
    case FL_KEYBOARD:
        return handlekey();
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
        return acceptdrop_ ? 1 : 0;
    case FL_DND_RELEASE:
        if (dragsource_) {
            // Our own rows dropped back on us end like a release.
            g_dragarmed = 1;
            return handlerelease(event);
        }
        return acceptdrop_ ? 1 : 0;
    case FL_PASTE:
        if (!acceptdrop_) return 0;
        if (dropcallback_) dropcallback_(this, Fl::event_length(), Fl::event_text());
        return 1;
    default:
        return 0; // the wheel scrolls the container
    }
}

int Fl_List_Single::handlepush()
{
    Fl::focus(this);
    int reason = REASON_PUSH;
    if (Fl::event_button() == FL_RIGHT_MOUSE)
        reason = REASON_RIGHTPUSH;
    else if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks())
        reason = REASON_DOUBLECLICK;
    g_dragarmed = 0;
    docallback(reason);

    const int cx = Fl::event_x() - viewx() + xposition();
    const int cy = Fl::event_y() - viewy() + firstvisible();
    const int ey = Fl::event_y() - viewy();
    if (ey >= 0 && ey <= headerheight_) {
        if (Fl::event_button() == FL_RIGHT_MOUSE) return 1;
        return handleheaderpush(cx);
    }
    if (rows() == 0 || columns() == 0) return 1;

    const int p = std::max(0, std::min(positionat(cy), rows() - 1));
    const int r = rowat(p);
    bandx0_ = bandx1_ = cx;
    bandy0_ = bandy1_ = cy;
    bandactive_ = 0;
    bandcleared_ = 0;
    bandlo_ = 0;
    bandhi_ = -1;
    dragmode_ = 3;
    if (selectmode() == 0) {
        dragmode_ = 0;
        return 1;
    }
    bool armed = false, changed = true;
    const int state = Fl::event_state();
    if (selectmode() == 1) {
        deselectall();
        selectrow(r);
    } else if (state & FL_SHIFT) {
        const int a = firstselected();
        deselectall();
        if (a >= 0) selectpositions(a, p);
    } else if (state & FL_CTRL) {
        if (selected(r))
            deselectrow(r);
        else
            selectrow(r);
        if (selected(r)) armed = true;
    } else if (!selected(r)) {
        deselectall();
        selectrow(r);
    } else {
        armed = true;
        changed = false;
    }
    if (armed) armdrag(r);
    // A change is reported as soon as it is made, also by a push that arms a drag (Ctrl adding a
    // row): the drag may end anywhere, and whoever follows the selection must not wait for it.
    if (changed || !g_dragarmed) docallback(REASON_SELECTION);
    if (!g_dragarmed) {
        held_ = 1;
        Fl::remove_timeout(autoscroll_cb, this);
        Fl::add_timeout(0.3, autoscroll_cb, this);
        autoscroll();
    }
    redraw();
    return 1;
}

void Fl_List_Single::armdrag(int row)
{
    if (!dragsource_ || !dragcallback_) {
        g_pendingrow = -1;
        return;
    }
    // A null text still arms the drag: it then carries whatever the selection buffer held.
    if (const char *text = dragcallback_(this)) Fl::copy(text, int(strlen(text)), 0);
    dragmode_ = 2;
    g_dragarmed = 1;
    g_pendingrow = row;
}

int Fl_List_Single::handleheaderpush(int cx)
{
    if (resizecolumns_) {
        int edge = 0;
        for (int c = 0; c < columns(); c++) {
            edge += columnwidth(c);
            if (edge - kBorder <= cx && cx <= edge + kBorder) {
                hotcolumn_ = c;
                dragmode_ = 1;
                return 1;
            }
        }
    }
    if (sortable_) {
        int left = 0;
        for (int c = 0; c < columns(); c++) {
            sListColumn *r = column(c);
            const int wc = columnwidth(c);
            if (r && r->compare() && left + kBorder <= cx && cx <= left + wc - kBorder) {
                sortcolumn_ = c;
                sortdir(c, (r->sortstate() + 1) % 3);
                redraw();
                return 1;
            }
            if (left + wc > cx) break;
            left += wc;
        }
    }
    return 1;
}

int Fl_List_Single::handledrag()
{
    if (g_dragarmed) {
        Fl::dnd();
        // The button's release ends the system drag inside Fl::dnd and never reaches us on X11;
        // a drop back on this list has already ended it as a release. Otherwise the drag ends
        // here, so the next click's release does not select the row this drag started from.
        if (g_dragarmed) enddragout();
        return 1;
    }
    if (dragmode_ == 1 && column(hotcolumn_)) {
        columnwidth(hotcolumn_, Fl::event_x() - (viewx() - xposition() + columnleft(hotcolumn_)));
        updatesize();
        if (parent()) parent()->redraw();
    }
    if (selectmode() == 2 && dragmode_ == 3) {
        bandx1_ = Fl::event_x() - viewx() + xposition();
        bandy1_ = Fl::event_y() - viewy() + firstvisible();
        bandactive_ = 1;
        bandselect();
        redraw();
    }
    // Reported once the band's step has taken effect: whoever reads the selection then finds it.
    docallback(REASON_DRAG);
    return 1;
}

void Fl_List_Single::bandselect()
{
    const int first = positionat(std::min(bandy0_, bandy1_));
    const int last = positionat(std::max(bandy0_, bandy1_));
    const bool ctrl = (Fl::event_state() & FL_CTRL) != 0;
    // Each band step changes only the rows between the old and the new band: clearing the whole
    // selection on every motion would cost a pass over all cells per mouse event.
    if (!ctrl && !bandcleared_) {
        deselectall();
        bandcleared_ = 1;
        bandlo_ = 0;
        bandhi_ = -1;
    }
    if (!ctrl && bandhi_ >= bandlo_) {
        if (bandlo_ < first) deselectpositions(bandlo_, std::min(bandhi_, first - 1));
        if (bandhi_ > last) deselectpositions(std::max(bandlo_, last + 1), bandhi_);
    }
    if (bandhi_ < bandlo_) {
        selectpositions(first, last);
    } else {
        if (first < bandlo_) selectpositions(first, std::min(last, bandlo_ - 1));
        if (last > bandhi_) selectpositions(std::max(first, bandhi_ + 1), last);
    }
    if (ctrl && bandhi_ >= bandlo_) {
        bandlo_ = std::min(bandlo_, first);
        bandhi_ = std::max(bandhi_, last);
    } else {
        bandlo_ = first;
        bandhi_ = last;
    }
}

// One auto-scroll step along one axis: a row height back when the pointer is within a row height of
// the near edge, forward near the far edge, kept within the content.
static bool scrollstep(int pointer, int size, int content, int step, int &pos)
{
    bool moved = false;
    if (pointer < step && pos > 0) {
        pos = std::max(pos - step, 0);
        moved = true;
    }
    if (pointer > size - step && pos + size < content) {
        pos = std::min(pos + step, content);
        moved = true;
    }
    return moved;
}

void Fl_List_Single::autoscroll()
{
    if (dragmode_ == 2) return;
    int xs = xposition(), ys = yposition();
    bool moved = scrollstep(Fl::event_y() - viewy(), h(), contenth(), rowheight_, ys);
    moved = scrollstep(Fl::event_x() - viewx(), w(), contentw(), rowheight_, xs) || moved;
    if (!moved) return;
    xposition(xs);
    yposition(ys);
    if (container()) updatescrollbars();
    // The pointer stands still while the rows pass under it: the band's end follows it into the
    // rows scrolled into view. Only a band being dragged selects; a push that merely rests near an
    // edge scrolls and leaves the selection as the push made it.
    if (bandactive_ && dragmode_ == 3 && selectmode() == 2) {
        bandx1_ = Fl::event_x() - viewx() + xposition();
        bandy1_ = Fl::event_y() - viewy() + firstvisible();
        bandselect();
        docallback(REASON_SELECTION);
    }
    redraw();
}

void Fl_List_Single::autoscroll_cb(void *list)
{
    Fl_List_Single *l = static_cast<Fl_List_Single *>(list);
    l->autoscroll();
    Fl::repeat_timeout(0.1, autoscroll_cb, list);
}

void Fl_List_Single::selectat(int cy)
{
    if (selectmode() != 0) {
        const int p = positionat(cy);
        if (cy >= headerheight_ && p >= 0 && p < displayrows()) selectrow(rowat(p));
        docallback(REASON_SELECTION);
    }
    redraw();
}

int Fl_List_Single::handlerelease(int event)
{
    bool changed = false;
    if (g_pendingrow >= 0) {
        if (!(Fl::event_state() & FL_CTRL)) {
            deselectall();
            selectrow(g_pendingrow);
            changed = true;
        }
        g_pendingrow = -1;
    }
    dragmode_ = 0;
    setcursor(this, FL_CURSOR_DEFAULT);
    bandactive_ = 0;
    if (g_dragarmed)
        selectat(Fl::event_y() - viewy() + firstvisible()); // reports the selection
    else if (changed)
        docallback(REASON_SELECTION);
    g_dragarmed = 0;
    Fl::remove_timeout(autoscroll_cb, this);
    held_ = 0;
    docallback(event);
    return 1;
}

// The rows went elsewhere: the selection stays as the drop left it (a drop may have refilled the
// list), and the pointer is not over a row of ours. It is reported as it is now, as a release on
// a row reports the selection it leaves.
void Fl_List_Single::enddragout()
{
    g_pendingrow = -1;
    g_dragarmed = 0;
    dragmode_ = 0;
    bandactive_ = 0;
    held_ = 0;
    setcursor(this, FL_CURSOR_DEFAULT);
    Fl::remove_timeout(autoscroll_cb, this);
    docallback(REASON_SELECTION);
    docallback(FL_RELEASE);
    redraw();
}

int Fl_List_Single::handlemove()
{
    const int cx = Fl::event_x() - viewx() + xposition();
    const int ey = Fl::event_y() - viewy();
    if (ey >= 0 && ey <= headerheight_) {
        setcursor(this, FL_CURSOR_DEFAULT);
        hoverrow_ = -1;
        bool found = false, resize = false;
        if (sortable_) {
            int left = 0;
            for (int c = 0; c < columns(); c++) {
                const int wc = columnwidth(c);
                if (left <= cx && cx <= left + wc) {
                    const sListColumn *r = column(c);
                    if (r && r->compare()) hotcolumn_ = c;
                    found = true;
                    break;
                }
                left += wc;
            }
        }
        if (resizecolumns_) {
            int edge = 0;
            for (int c = 0; c < columns() && !resize; c++) {
                edge += columnwidth(c);
                resize = edge - kBorder <= cx && cx <= edge + kBorder;
            }
            if (resize) setcursor(this, FL_CURSOR_WE);
        }
        if (found || resize) redraw();
        return 1;
    }
    setcursor(this, FL_CURSOR_DEFAULT);
    if (!hoverrows_) return 0;
    prevhoverrow_ = hoverrow_;
    hoverrow_ = positionat(Fl::event_y() - viewy() + firstvisible());
    hotcolumn_ = -1;
    if (hoverrow_ != prevhoverrow_) redraw();
    return 1;
}

int Fl_List_Single::handlekey()
{
    const int key = Fl::event_key();
    // A list whose rows carry widgets keeps Left, Right, space and Return; other lists pass them on.
    const bool kept = rowwidgets_ && (key == FL_Left || key == FL_Right || key == ' ' || key == FL_Enter ||
                                      key == FL_KP_Enter);
    if (key != FL_Up && key != FL_Down && !kept) return 0;
    // Arrows with Ctrl, Alt or Meta are the menus' shortcuts (moving cards), not a step.
    if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
    // Left, Right, space and Return stay in the list, which steps by rows only: passed on, the
    // arrows would move the focus into a row's check box or a card editor, and space and Return
    // would toggle a row's check box as a shortcut.
    if (kept) return 1;
    // The arrows step by row index, the order in which rows were added, not by screen position.
    const int low = selectedrow();
    if (key == FL_Up)
        gotorow(low < 0 ? rows() - 1 : std::max(low - 1, 0));
    else
        gotorow(low < 0 ? 0 : std::min(low + 1, rows() - 1));
    docallback(REASON_SELECTION);
    return 1;
}
