// A button with a glossy grey face whose label is the chosen entry's text. Picking an entry updates
// the label (through the widget callback cbPicked) and then calls the after-pick callback.
//
// The label points at the entry's text inside the item array, which must outlive the button.
// Fl_Menu_::value(int) is not virtual, so an entry chosen through a base-class pointer (or picked
// under another widget callback) is caught up with when the button is next drawn.
#pragma once

#include <FL/Fl_Menu_Button.H>

class Fl_Vista_Menu_Button : public Fl_Menu_Button
{
  public:
    Fl_Vista_Menu_Button(int x, int y, int w, int h, const char *label = nullptr);

    int handle(int event) override;

    using Fl_Menu_Button::menu;
    // Installs the items and shows the first active entry's text.
    void menu(const Fl_Menu_Item *items);
    using Fl_Menu_Button::value;
    // Chooses entry i and shows its text.
    int value(int i);

    void pickcallback(Fl_Callback *cb) { afterpick = cb; }
    static void cbPicked(Fl_Widget *w, void *);
    // Shows the chosen entry's text and calls the after-pick callback.
    void showpicked();

  protected:
    void draw() override;

  private:
    // Puts the chosen entry's text into the label.
    void labelchosen();

    Fl_Callback *afterpick;
    int hover;
    // The entry whose choosing the label last followed.
    const Fl_Menu_Item *labelled = nullptr;
};
