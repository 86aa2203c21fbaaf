/*
 * Splits the group's area between two panes and a bar that can be dragged. barpos() and barsize()
 * turn the stored fraction into pixels, firstrect() and secondrect() derive the pane areas, and
 * layout() applies them after a change of type, pane, position or size. end() takes the panes from
 * the children and leaves the layout to a zero-delay timeout. A press on the bar makes handle()
 * feed drag events to position() until the release.
 */
#include "Fl_Splitter.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Fl_Splitter::Fl_Splitter(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
{
    // No children yet: this only schedules the relayout and leaves the group open for the panes.
    end();
    labeltype(FL_NO_LABEL);
    align(0);
    type(2);
    box(FL_DOWN_BOX);
}

Fl_Splitter::~Fl_Splitter()
{
    // A splitter destroyed before the event loop ran would otherwise be laid out after its death.
    Fl::remove_timeout(cbRelayout, this);
}

// The first two children become the panes. With fewer than two, Fl_Group::end() is not called, so
// widgets created next still go into the group.
void Fl_Splitter::end()
{
    if (children() == 1) {
        first_ = child(0);
    } else if (children() >= 2) {
        first_ = child(0);
        second_ = child(1);
        Fl_Group::end();
    }
    // Removing a pending timeout first keeps at most one queued for this splitter, however often
    // end() runs.
    Fl::remove_timeout(cbRelayout, this);
    Fl::add_timeout(0.0, cbRelayout, this);
}

void Fl_Splitter::cbRelayout(void *splitter)
{
    Fl_Splitter *s = static_cast<Fl_Splitter *>(splitter);
    s->layout(1);
    s->redraw();
}

void Fl_Splitter::type(uchar t)
{
    Fl_Group::type(t);
    layout(1);
}

void Fl_Splitter::first(Fl_Widget *w)
{
    first_ = w;
    layout(1);
}

void Fl_Splitter::second(Fl_Widget *w)
{
    second_ = w;
    layout(1);
}

void Fl_Splitter::clear()
{
    Fl_Group::clear();
    // The base class has just deleted the children, so these pointers would dangle.
    first_ = nullptr;
    second_ = nullptr;
}

void Fl_Splitter::position(double v)
{
    if (v >= minimum_ && v <= maximum_) fraction_ = v;
    layout(1);
}

void Fl_Splitter::range(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

int Fl_Splitter::barsize() const
{
    switch (barstyle_) {
    case 1:
        return 1;
    case 2:
        return painter_ ? painter_(0, 0, 0, 0, 2) : 6;
    default:
        return 6;
    }
}

// Centres the bar on the split: with x() 10, w() 200, fraction 0.5 and a 6 pixel bar it starts at
// 100 + 10 - 3 = 107.
int Fl_Splitter::barpos() const
{
    int half = barsize() / 2;
    double p = type() == 1 ? h() * fraction_ + y() - half : w() * fraction_ + x() - half;
    int pos = static_cast<int>(p);
    return pos < 0 ? 0 : pos;
}

void Fl_Splitter::firstrect(int &X, int &Y, int &W, int &H) const
{
    int p = barpos();
    X = x();
    Y = y();
    W = w();
    H = h();
    if (type() == 1)
        H = p - y();
    else if (type() == 2)
        W = p - x();
}

// Takes what the first pane and the bar leave: with the numbers of barpos(), X = 107 + 6 = 113 and
// W = 200 - 97 - 6 = 97.
void Fl_Splitter::secondrect(int &X, int &Y, int &W, int &H) const
{
    int p = barpos();
    int t = barsize();
    X = x();
    Y = y();
    W = w();
    H = h();
    if (type() == 1) {
        Y = p + t;
        H = h() - (p - y()) - t;
    } else if (type() == 2) {
        X = p + t;
        W = w() - (p - x()) - t;
    }
}

// With show set, both panes are shown before type 3 or 4 hides one, so a pane hidden by an earlier
// type comes back. resize() passes 0 and leaves visibility alone.
void Fl_Splitter::layout(int show)
{
    if (show) {
        if (first_) first_->show();
        if (second_) second_->show();
    }
    int X, Y, W, H;
    if (first_) {
        if (type() == 4) {
            first_->hide();
        } else {
            firstrect(X, Y, W, H);
            first_->resize(X, Y, W, H);
        }
    }
    if (second_) {
        if (type() == 3) {
            second_->hide();
        } else {
            secondrect(X, Y, W, H);
            second_->resize(X, Y, W, H);
        }
    }
    // Once both panes are set, the child list is rebuilt as first, then second; here a pane set
    // through first() or second() becomes a child. Other children leave the group undeleted.
    if (first_ && second_) {
        while (children() > 0)
            Fl_Group::remove(children() - 1);
        add(first_);
        add(second_);
    }
}

void Fl_Splitter::resize(int x, int y, int w, int h)
{
    Fl_Group::resize(x, y, w, h);
    layout(0);
}

void Fl_Splitter::fillrect(int x, int y, int w, int h, Fl_Color c)
{
    fl_color(c);
    fl_rectf(x, y, w, h);
}

void Fl_Splitter::drawgriph(int x, int y, int w, int h)
{
    fillrect(x, y, w, h, fl_rgb_color(240, 240, 240));
    fl_color(FL_WHITE);
    fl_line(x, y, x + w - 1, y);
    fl_color(fl_rgb_color(128, 128, 128));
    fl_line(x, y + h - 1, x + w - 1, y + h - 1);
    // Centres seven pairs of grip lines, 4 pixels apart: a 200 pixel bar starts them at offset 87.
    int m = x + (w - 25) / 2;
    for (int i = 0; i <= 24; i += 4) {
        fl_color(FL_WHITE);
        fl_line(m + i, y + 2, m + i, y + h - 2);
        fl_color(fl_rgb_color(164, 164, 164));
        fl_line(m + i + 1, y + 2, m + i + 1, y + h - 2);
    }
}

void Fl_Splitter::drawgripv(int x, int y, int w, int h)
{
    fillrect(x, y, w, h, fl_rgb_color(240, 240, 240));
    fl_color(FL_WHITE);
    fl_line(x, y, x, y + h - 1);
    fl_color(fl_rgb_color(128, 128, 128));
    fl_line(x + w - 1, y, x + w - 1, y + h - 1);
    int m = y + (h - 25) / 2;
    for (int i = 0; i <= 24; i += 4) {
        fl_color(fl_rgb_color(164, 164, 164));
        fl_line(x + 2, m + i, x + w - 3, m + i);
        fl_color(FL_WHITE);
        fl_line(x + 2, m + i + 1, x + w - 3, m + i + 1);
    }
}

void Fl_Splitter::drawflath(int x, int y, int w, int h)
{
    fillrect(x, y, w, h, fl_rgb_color(160, 160, 160));
}

void Fl_Splitter::drawflatv(int x, int y, int w, int h)
{
    fillrect(x, y, w, h, fl_rgb_color(160, 160, 160));
}

void Fl_Splitter::drawbarh(int x, int y, int w, int h)
{
    if (barstyle_ == 0)
        drawgriph(x, y, w, h);
    else if (barstyle_ == 1)
        drawflath(x, y, w, h);
    else if (barstyle_ == 2 && painter_)
        painter_(x, y, w, h, 0);
}

void Fl_Splitter::drawbarv(int x, int y, int w, int h)
{
    if (barstyle_ == 0)
        drawgripv(x, y, w, h);
    else if (barstyle_ == 1)
        drawflatv(x, y, w, h);
    else if (barstyle_ == 2 && painter_)
        painter_(x, y, w, h, 1);
}

void Fl_Splitter::draw()
{
    int t = barsize();
    int p = barpos();
    int X, Y, W, H;
    if (type() == 1 || type() == 2) {
        if (type() == 1)
            drawbarh(x(), p, w(), t);
        else
            drawbarv(p, y(), t, h());
        if (!first_) {
            firstrect(X, Y, W, H);
            draw_box(FL_FLAT_BOX, X, Y, W, H, color());
        }
        if (!second_) {
            secondrect(X, Y, W, H);
            draw_box(FL_FLAT_BOX, X, Y, W, H, color());
        }
    } else if (type() == 3 && second_) {
        second_->hide();
    } else if (type() == 4 && first_) {
        first_->hide();
    }
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        c->box(FL_FLAT_BOX);
        draw_child(*c);
    }
}

double Fl_Splitter::centre() const
{
    return type() == 1 ? y() + h() * fraction_ : x() + w() * fraction_;
}

// The grab zone has fixed margins whatever the bar's thickness: for type 2 with the centre at 110,
// a 6 pixel bar covers 107 to 112 and the zone 105 to 112.
bool Fl_Splitter::onbar(int ex, int ey) const
{
    double c = centre();
    if (type() == 2) return c - 5 <= ex && ex <= c + 2;
    if (type() == 1) return c - 5 <= ey && ey <= c + 9;
    return false;
}

int Fl_Splitter::handle(int event)
{
    int ex = Fl::event_x();
    int ey = Fl::event_y();
    switch (event) {
    case FL_PUSH:
        if (onbar(ex, ey)) {
            dragging_ = 1;
            return 1; // the press on the bar is not for the panes
        }
        return Fl_Group::handle(event);
    case FL_DRAG:
        if (!dragging_) return Fl_Group::handle(event);
        // A pointer 50 pixels into a width of 200 gives the fraction 0.25.
        if (type() == 2)
            position(static_cast<double>(ex - x()) / w());
        else if (type() == 1)
            position(static_cast<double>(ey - y()) / h());
        layout(1);
        redraw();
        return 1;
    case FL_RELEASE:
        if (!dragging_) return Fl_Group::handle(event);
        dragging_ = 0;
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
        fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
        return 1;
    case FL_MOVE:
        if (onbar(ex, ey)) {
            fl_cursor(type() == 2 ? FL_CURSOR_WE : FL_CURSOR_NS, FL_BLACK, FL_WHITE);
            cursorstate_ = 2;
        }
        // A move on the bar sets state 2, which drops to 1 at once. The next move off the bar
        // finds 1, restores the cursor and goes to 0, so later moves over the panes leave the
        // cursor alone.
        if (cursorstate_ == 1) {
            fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
            cursorstate_ = 0;
        } else if (cursorstate_ == 2) {
            cursorstate_ = 1;
        }
        return Fl_Group::handle(event);
    default:
        return Fl_Group::handle(event);
    }
}
