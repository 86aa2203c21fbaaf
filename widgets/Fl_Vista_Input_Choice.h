// An input field with a drop-down list, drawn like Fl_Vista_Choice. Typing goes to the inner input
// field; a press on the right 20 pixels opens the list through the toolkit's menu engine, and a
// pick copies the entry's text into the field.
//
// The field's text is shown only as painted text (no text cursor is drawn).
#pragma once

#include <FL/Fl_Input_Choice.H>

class Fl_Vista_Input_Choice : public Fl_Input_Choice
{
  public:
    Fl_Vista_Input_Choice(int x, int y, int w, int h, const char *label = nullptr);

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    int hover;
};
