// Font measuring for the rich-text model.
//
// The document objects, the paragraph layout and the list indent measure text only through this
// interface, so the model, the card-text reader and writer and the layout run without a display.
// The editor widget installs a measurer backed by FLTK; until then a fixed-width one is in force.
#ifndef TextMetrics_H
#define TextMetrics_H

class CTextMetrics
{
  public:
    virtual ~CTextMetrics() {}
    // Line height of a face at a size, in pixels.
    virtual int height(int font, int size) = 0;
    // Width of the UTF-8 text (n bytes) in a face at a size, in pixels.
    virtual double width(int font, int size, const char *text, int n) = 0;
    // How far the glyphs of the text reach above their baseline, in pixels; 0 when not known.
    virtual int inkascent(int, int, const char *, int) { return 0; }
    // How far a face's line reaches below its baseline, in pixels: a quarter of the line unless
    // the face says otherwise.
    virtual int descent(int font, int size) { return height(font, size) / 4; }
};

// Every glyph has the same width. With 0 as character width a glyph is half the size wide; with 0 as
// line height a line is size + size / 5 high (19 for 16).
class CFixedTextMetrics : public CTextMetrics
{
    int charw_, lineh_;

  public:
    CFixedTextMetrics(int charw = 0, int lineh = 0) : charw_(charw), lineh_(lineh) {}
    int height(int font, int size) override;
    double width(int font, int size, const char *text, int n) override;
};

// The measurer in force (never null). setrtmetrics(nullptr) goes back to the built-in fixed one.
CTextMetrics &rtmetrics();
void setrtmetrics(CTextMetrics *m);

#endif
