/*
 * Builds a sound's view through makeview and hands play and stop on to that view; while there is
 * none, both calls do nothing.
 */
#include "Fl_RT_Snd.h"

Fl_RT_Snd::Fl_RT_Snd(const char *path, Fl_Group *container)
{
    makewidget(path, container);
}

Fl_RT_Snd *Fl_RT_Snd::detachedcopy(const Fl_RT_Snd &src)
{
    Fl_RT_Snd *c = new Fl_RT_Snd();
    *c = src;
    c->clearwidget();
    return c;
}

void Fl_RT_Snd::makewidget(const char *path, Fl_Group *container)
{
    makeview(SOUND, path, container);
}

void Fl_RT_Snd::play()
{
    if (widget_) widget_->play();
}

void Fl_RT_Snd::stop()
{
    if (widget_) widget_->stop();
}
