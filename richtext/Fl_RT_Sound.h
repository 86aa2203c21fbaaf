// The play and stop button of a sound in a rich-text document. A click toggles playing; a timeout
// of the sound's length brings the button back to idle when the sound has run out. Showing the
// button reads only the file's header: the sound is decoded beside the window's thread when it is
// first played, and a sound that cannot be decoded is told in the tooltip then.
#ifndef Fl_RT_Sound_H
#define Fl_RT_Sound_H

#include "Fl_RT_Media_View.h"
#include "platform/sound/CMciSound.h"

#include <FL/Fl_Widget.H>

#include <string>

class Fl_RT_Snd;

class Fl_RT_Sound : public Fl_Widget, public Fl_RT_Media_View
{
    Fl_RT_Snd *owner_ = nullptr;
    std::string path_;
    int playing_ = 0;
    CMciSound sound_;

    static void ontimeout(void *w);
    static void ondecoded(void *w);

  public:
    Fl_RT_Sound(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_RT_Sound();

    int load(const char *path, int force) override;
    void play() override;
    void stop() override;
    // Length of the sound in seconds.
    double length();
    void playing(int v) { playing_ = v; }
    int playing() const { return playing_; }
    void ended();
    void owner(Fl_RT_Snd *o) { owner_ = o; }
    Fl_RT_Snd *owner() const { return owner_; }
    const std::string &path() const { return path_; }
    CMciSound &player() { return sound_; }

    int width() const override { return w(); }
    int height() const override { return h(); }
    void setsize(int, int) override {} // a sound button keeps its size
    void place(int X, int Y) override { position(X, Y); }
    void show() override { Fl_Widget::show(); }
    void redraw() override { Fl_Widget::redraw(); }

    void draw() override;
    int handle(int event) override;
};

#endif
