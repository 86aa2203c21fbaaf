#ifndef TESSARIN_TREELIST_FL_LIST_SINGLE_H
#define TESSARIN_TREELIST_FL_LIST_SINGLE_H

#include "ListTable.h"

#include <widgets/Fl_Single_Widget.h>

#include <FL/Enumerations.H>

#include <utility>
#include <vector>

class Fl_Vista_Single_Scroll;

// A multi-column list drawn as one widget: a header row of column titles over rows of cells whose
// texts may carry formatting codes, each cell optionally followed by a widget. It lives as the
// scrolled widget of its container (Fl_List) and draws only the rows in view.
//
// The data (cells, display order, selection, sorting) is the ListTable base. The widget adds drawing,
// the mouse and keys, and reports through its FLTK callback with a reason code that its owner reads
// with reason(); the reason mask decides which reasons reach the callback.
//
// Setters only store their value; callers redraw after changing settings or cells.
class Fl_List_Single : public Fl_Single_Widget, public ListTable
{
  public:
    typedef const char *(*DragCallback)(Fl_List_Single *);
    typedef void (*DropCallback)(Fl_List_Single *, int length, const char *text);
    typedef void (*RowWidgets)(Fl_List_Single *, int row);

    enum Reason {
        REASON_PUSH = 1,
        REASON_RELEASE = 2,
        REASON_ENTER = 3,
        REASON_LEAVE = 4,
        REASON_DRAG = 5,
        REASON_FOCUS = 6,
        REASON_UNFOCUS = 7,
        REASON_SELECTION = 100,
        REASON_DOUBLECLICK = 101,
        REASON_RIGHTPUSH = 102
    };

    Fl_List_Single(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_List_Single() override;

    // One column per line of text, each with the text comparison and a width that fits its title.
    void header(const char *text);
    double columnfraction(int index) const;
    void columnfraction(int index, double f);
    void columnfractions(const float *fractions);
    void headerstyle(Fl_Font font, int size, int minwidth);

    // Cell widgets belong to the container. Only the widgets of rows in view (or next to it) are its
    // children; the others wait outside any group, so that a list of many rows with a widget each
    // costs the container no more than the rows on screen. The list gives them back to the
    // container, hidden, when their cells are deleted.
    void cellwidget(int column, int row, Fl_Widget *widget);
    void itemwidget(Fl_List_Item *cell, Fl_Widget *widget);
    Fl_Widget *itemwidget(Fl_List_Item *cell) const { return cell ? cell->widget() : nullptr; }

    // Cell widgets made only for rows that come into view: before a row's widgets are placed the
    // first time, fn gives the row its widgets (with cellwidget). Null switches it off.
    void rowwidgets(RowWidgets fn) { rowwidgets_ = fn; }
    RowWidgets rowwidgets() const { return rowwidgets_; }
    // Gives the row its widgets now, when it has not had them yet.
    void makerowwidgets(int row);

    // Makes the widgets of the rows that a draw at vertical scroll position ys over a view of height
    // viewh visits children of the container, and takes the others out. The container calls it
    // before it lays out and draws, never while it walks its children.
    void syncwidgets(int ys, int viewh);
    // The container deleted its children: the list no longer refers to any of them.
    void forgetwidgets();

    void gotorow(int row);
    void scrolltorow(int position);
    // The height the rows are shown in: the container's inside less a shown horizontal scrollbar.
    int viewheight() const;
    int firstvisible() const;
    void updatesize() override;

    // Settings.
    void headerheight(int h) { headerheight_ = h; }
    int headerheight() const { return headerheight_; }
    void rowheight(int h);
    int rowheight() const { return rowheight_; }
    void bgcolors(Fl_Color background, Fl_Color alternate);
    Fl_Color bgcolor(int which) const { return which ? altcolor_ : bgcolor_; }
    void stripes(int on) { stripes_ = on; }
    int stripes() const { return stripes_; }
    void gridlines(int on) { gridlines_ = on; }
    int gridlines() const { return gridlines_; }
    // Fitted columns fill the list's width at every drawing, never narrower than their minimum
    // widths nor than their titles; wider together than the list, they scroll.
    void fitcolumns(int on);
    int fitcolumns() const { return fitcolumns_; }
    void hoverrows(int on) { hoverrows_ = on; }
    int hoverrows() const { return hoverrows_; }
    void sortable(int on) { sortable_ = on; }
    int sortable() const { return sortable_; }
    void resizecolumns(int on) { resizecolumns_ = on; }
    int resizecolumns() const { return resizecolumns_; }
    void dragsource(int on) { dragsource_ = on; }
    int dragsource() const { return dragsource_; }
    void dragcallback(DragCallback fn) { dragcallback_ = fn; }
    DragCallback dragcallback() const { return dragcallback_; }
    void acceptdrop(int on) { acceptdrop_ = on; }
    int acceptdrop() const { return acceptdrop_; }
    void dropcallback(DropCallback fn) { dropcallback_ = fn; }
    DropCallback dropcallback() const { return dropcallback_; }
    void reasonmask(int mask) { reasonmask_ = mask; }
    int reasonmask() const { return reasonmask_; }

    // Callback reasons.
    int reason() const { return reason_; }
    void setreason(int r) { reason_ = r; }
    int reasonallowed() const;
    void docallback(int reason);

    // State read by owners and tests.
    int hotcolumn() const { return hotcolumn_; }
    int hoverrow() const { return hoverrow_; }
    int dragmode() const { return dragmode_; }
    int held() const { return held_; }
    static int dragarmed();
    static int pendingrow();

    // Paints a text with formatting codes in the box, starting at x with the current font, and
    // returns the x where the text ended. Leaves the current font and colour as they were.
    static int drawcodes(const char *text, int x, int y, int w, int h);
    // The width that drawcodes gives the text in the current font, without drawing.
    static int codeswidth(const char *text);

    int handle(int event) override;
    void autoscroll();
    static void autoscroll_cb(void *list);
    void bandselect();
    void selectat(int cy);

  protected:
    void draw() override;
    void drawrows(int x0, int y0, int width);
    void drawcell(Fl_List_Item *cell, int x, int y, int w, int h);
    void drawheader(int x0, int y, int width, int h);
    // Raises each column's minimum width to what its title needs.
    void keeptitles();
    void hidewidgets();
    void celldeleted(Fl_List_Item *cell) override;

  private:
    void releasewidget(Fl_Widget *w);
    void droplive(Fl_Widget *w);
    void letgo(Fl_Widget *w);
    void visitedrange(int ys, int viewh, int &first, int &last) const;
    Fl_Vista_Single_Scroll *container() const;
    int columnleft(int column) const;
    int positionat(int cy) const;
    int viewx() const;
    int viewy() const;

    int handlepush();
    int handleheaderpush(int cx);
    int handledrag();
    int handlerelease(int event);
    void enddragout();
    int handlemove();
    int handlekey();
    void armdrag(int row);

    int headerheight_ = 23;
    int rowheight_ = 19;
    Fl_Color bgcolor_;
    Fl_Color altcolor_;
    int stripes_ = 0;
    int gridlines_ = 0;
    int fitcolumns_ = 0;
    int hoverrows_ = 0;
    int sortable_ = 1;
    int resizecolumns_ = 1;
    int dragsource_ = 0;
    DragCallback dragcallback_ = nullptr;
    int acceptdrop_ = 0;
    DropCallback dropcallback_ = nullptr;
    int reasonmask_ = 0;
    RowWidgets rowwidgets_ = nullptr;

    int reason_ = 0;
    int hotcolumn_ = -1;
    int hoverrow_ = -1;
    int prevhoverrow_ = -1;
    int dragmode_ = 0; // 0 none, 1 column resizing, 2 rows armed for a drag out, 3 band selection
    int bandx0_ = 0, bandy0_ = 0, bandx1_ = 0, bandy1_ = 0;
    int bandactive_ = 0;
    // Band selection changes only the rows that enter or leave the band: the positions lo..hi are
    // exactly the rows the band has selected since the selection was cleared at its first step.
    int bandcleared_ = 0;
    int bandlo_ = 0, bandhi_ = -1;
    int held_ = 0;
    int destroying_ = 0;
    // Widgets that are children of the container (sorted), and those the current draw placed, with
    // their display positions.
    std::vector<Fl_Widget *> live_;
    std::vector<std::pair<int, Fl_Widget *>> drawnwidgets_;
};

#endif
