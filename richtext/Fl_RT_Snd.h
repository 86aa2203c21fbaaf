// A sound embedded in a document; its view is a play and stop button.
#ifndef Fl_RT_Snd_H
#define Fl_RT_Snd_H

#include "Fl_RT_Media_Obj.h"

class Fl_RT_Snd final : public Fl_RT_Media_Obj
{
  public:
    Fl_RT_Snd(const char *path, Fl_Group *container);
    static Fl_RT_Snd *detachedcopy(const Fl_RT_Snd &src);

    void play();
    void stop();
    void makewidget(const char *path, Fl_Group *container) override;

  private:
    Fl_RT_Snd() {}
};

#endif
