// Measures rich text with FLTK's fonts, as the editor paints it. Fonts 0 to 3 (the default face
// and its bold and italic forms) stand for the card font of slots 16 to 19.
#ifndef Fl_RT_Fltk_Metrics_H
#define Fl_RT_Fltk_Metrics_H

#include "TextMetrics.h"

class Fl_RT_Fltk_Metrics : public CTextMetrics
{
  public:
    int height(int font, int size) override;
    double width(int font, int size, const char *text, int n) override;
    int inkascent(int font, int size, const char *text, int n) override;
    int descent(int font, int size) override;
};

// Puts the card font into FLTK slots 16 to 19 (regular, bold, italic, bold italic), once, before
// the first editor measures: the desktop's sans-serif face through fontconfig. Characters the face
// lacks come from other installed fonts where the text fallback is in place (widgets/paint/
// TextFallback.h). An application that wants another face sets the slots after creating its first
// editor.
void rtinstallcardfonts();

#endif
