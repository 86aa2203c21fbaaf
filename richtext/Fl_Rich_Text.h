// The scrolling container of every rich-text view: it holds one editor as a member and scrolls it
// vertically. Pictures and sounds of the document live in this container beside the editor.
#ifndef Fl_Rich_Text_H
#define Fl_Rich_Text_H

#include "Fl_Rich_Text_Single.h"
#include "widgets/Fl_Vista_Single_Scroll.h"

class Fl_Rich_Text : public Fl_Vista_Single_Scroll
{
  public:
    Fl_Rich_Text_Single editor;

    Fl_Rich_Text(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Rich_Text();
    int handle(int event) override;
};

#endif
