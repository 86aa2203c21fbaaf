// Qz_Search_Bar: the search bar of the "Internet downloads" dialog. Its six children, in order:
// an icon box, the search text field, the "from question" and "from answer" buttons, the "search"
// button and the "safe search" check button; the dialog adds a "cancel" button (child 6) and a
// status line (child 7). Resizing keeps every size but the text field's, which takes the width
// left (at most 560), and the status line's, which takes the rest of the second row:
//
//     [icon] [text field .............] [search] [cancel]
//            [from Q] [from A]    [x safe search]  status ...........
#pragma once

#include <FL/Fl_Group.H>

class Qz_Search_Bar : public Fl_Group
{
  public:
    Qz_Search_Bar(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
};
