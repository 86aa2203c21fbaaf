// A drop-down choice in the "Vista" look: a white field with the chosen entry's text and a small
// arrow button. The list opens below it through the toolkit's menu engine.
#pragma once

#include <FL/Fl_Menu_Button.H>

class Fl_Vista_Choice : public Fl_Menu_Button
{
  public:
    Fl_Vista_Choice(int x, int y, int w, int h, const char *label = nullptr);

    int handle(int event) override;

    using Fl_Menu_Button::value;
    // Chooses entry i of the item array (entries count as in the flat array) and redraws.
    int value(int i);

  protected:
    void draw() override;

  private:
    int hover;
};
