#ifndef TESSARIN_TREELIST_FL_LIST_H
#define TESSARIN_TREELIST_FL_LIST_H

#include "Fl_List_Single.h"

#include <widgets/Fl_Vista_Single_Scroll.h>

// The themed scroll container of a list: callers create it and talk to its member `list`. Widgets
// attached to cells become children of the container, beside the list.
class Fl_List : public Fl_Vista_Single_Scroll
{
  public:
    Fl_List(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_List() override;

    // Deletes every cell and every cell widget; columns, their records and the order stay, and the
    // caller refills the rows.
    void clear();
    // Size in which cell texts are drawn.
    void textsize(int n) { list.labelsize(n); }

    Fl_List_Single list;

  protected:
    // Brings the widgets of the rows about to be drawn into the group before the layout pass walks
    // its children.
    void draw() override;

  private:
    void settlevertical();
};

#endif
