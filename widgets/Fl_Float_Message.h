// A short notice on a pale yellow panel that slides up at the bottom-right corner of its window
// for two seconds and then removes and deletes itself. The message keeps a copy of its text, so the
// caller's string may change or go at once. floatmsgcount() tells how many messages exist.
#pragma once

#include "Fl_Float_Info.h"

class Fl_Float_Message : public Fl_Float_Info
{
  public:
    Fl_Float_Message(int x, int y, int w, int h, const char *text);
    ~Fl_Float_Message() override;

    const char *text() const;
    void done() override;
};

void floatmsgopened();
void floatmsgclosed();
int floatmsgcount();
