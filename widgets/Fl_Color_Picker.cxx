/*
 * Builds a grid of swatches, each carrying its palette colour as its own color(). A click reaches
 * cbSwatch(), which reads the colour back from the swatch, so no index into the palette is needed
 * after construction.
 */
#include "Fl_Color_Picker.h"

#include "Fl_Color_Button.h"

// Stored row by row, eight to a row: row 2, column 3 is entry 19.
const unsigned char Fl_Color_Picker::palette[40][3] = {
    {0, 0, 0},       {153, 51, 0},    {51, 51, 0},     {0, 51, 0},      {0, 51, 102},    {0, 0, 128},
    {51, 51, 153},   {51, 51, 51},    {128, 0, 0},     {255, 102, 0},   {128, 128, 0},   {0, 128, 0},
    {0, 128, 128},   {0, 0, 255},     {102, 102, 153}, {128, 128, 128}, {255, 0, 0},     {255, 153, 0},
    {153, 204, 0},   {51, 153, 102},  {51, 204, 204},  {51, 102, 255},  {128, 0, 128},   {153, 153, 153},
    {255, 0, 255},   {255, 204, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 204, 255},
    {153, 51, 102},  {192, 192, 192}, {255, 153, 204}, {255, 204, 153}, {255, 255, 153}, {204, 255, 204},
    {204, 255, 255}, {153, 204, 255}, {204, 153, 255}, {255, 255, 255},
};

Fl_Color_Picker::Fl_Color_Picker() : Fl_Popup_Window(10, 10)
{
    // Fits the grid with a 5 pixel margin: the last swatch ends at 5 + 18 * 7 + 16 = 147 across
    // and 5 + 18 * 4 + 16 = 93 down.
    size(152, 98);
    value_ = FL_BLACK;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 8; ++c) {
            const unsigned char *rgb = palette[r * 8 + c];
            Fl_Color_Button *b = new Fl_Color_Button(5 + 18 * c, 5 + 18 * r, 16, 16, "");
            b->color(fl_rgb_color(rgb[0], rgb[1], rgb[2]));
            b->callback(cbSwatch, this);
        }
    }
    end();
    color(fl_rgb_color(243, 243, 243));
}

void Fl_Color_Picker::cbSwatch(Fl_Widget *swatch, void *picker)
{
    Fl_Color_Picker *p = static_cast<Fl_Color_Picker *>(picker);
    // Set before hiding, so code that goes on once the window is closed finds the new colour.
    p->value(swatch->color());
    p->hide();
}
