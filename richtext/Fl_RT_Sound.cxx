#include "Fl_RT_Sound.h"

#include "Fl_RT_Image.h"
#include "Fl_RT_Shared.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_RT_Sound::Fl_RT_Sound(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
    regrtsound(this);
}

Fl_RT_Sound::~Fl_RT_Sound()
{
    unregrtsound(this);
    Fl::remove_timeout(ontimeout, this);
    Fl::remove_timeout(ondecoded, this);
}

int Fl_RT_Sound::load(const char *path, int force)
{
    std::string p = Fl_RT_Image::nativename(path);
    if (p == path_ && !force) return 1;
    path_ = p;
    sound_.close();
    std::string tip = path_;
    // Only the header is read here: a card with a long sound shows at once.
    if (!sound_.openlater(path_))
        tip += "\n" + sound_.error(); // the button stays; the tip says why it is mute
    copy_tooltip(tip.c_str());
    return 1;
}

double Fl_RT_Sound::length()
{
    return sound_.length() / 1000.0;
}

// One end timeout at a time: a stop or a new play cancels the one of the previous play, which
// would otherwise end the new play early.
// The end timeout is armed when the sound starts, after its decoding.
void Fl_RT_Sound::play()
{
    playing_ = 1;
    Fl::remove_timeout(ontimeout, this);
    Fl::remove_timeout(ondecoded, this);
    if (sound_.play() && sound_.decoding())
        Fl::add_timeout(0.02, ondecoded, this);
    else
        Fl::add_timeout(length(), ontimeout, this);
    Fl_Widget::redraw();
}

void Fl_RT_Sound::ondecoded(void *w)
{
    Fl_RT_Sound *s = static_cast<Fl_RT_Sound *>(w);
    if (!isrtsoundalive(s)) return;
    const int got = s->sound_.poll();
    if (got == 2) {
        Fl::repeat_timeout(0.02, ondecoded, w);
        return;
    }
    if (got == 0) {
        // A sound that does not decode says why, as one that cannot be read does at its load.
        s->copy_tooltip((s->path_ + "\n" + s->sound_.error()).c_str());
        s->ended();
        return;
    }
    Fl::add_timeout(s->length(), ontimeout, w);
}

void Fl_RT_Sound::stop()
{
    playing_ = 0;
    sound_.stop();
    Fl::remove_timeout(ontimeout, this);
    Fl::remove_timeout(ondecoded, this);
    Fl_Widget::redraw();
}

void Fl_RT_Sound::ended()
{
    if (!playing_) return;
    playing_ = 0;
    Fl_Widget::redraw();
}

void Fl_RT_Sound::ontimeout(void *w)
{
    Fl_RT_Sound *s = static_cast<Fl_RT_Sound *>(w);
    if (isrtsoundalive(s)) s->ended();
}

void Fl_RT_Sound::draw()
{
    fl_color(FL_WHITE);
    fl_rectf(x(), y(), w(), h());
    fl_push_clip(x(), y(), w(), h());
    Fl_Image *idle = rtsoundimage(), *busy = rtsoundplayingimage();
    if (idle && busy) {
        Fl_Image *img = playing_ ? busy : idle;
        img->draw(x() + (w() - img->w()) / 2, y() + (h() - img->h()) / 2);
    } else {
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
        if (playing_)
            fl_rectf(x() + 10, y() + 10, w() - 20, h() - 20);
        else
            fl_polygon(x() + 10, y() + 10, x() + 10, y() + h() - 10, x() + w() - 10, y() + h() / 2);
    }
    fl_pop_clip();
}

int Fl_RT_Sound::handle(int event)
{
    switch (event) {
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_inside(this)) {
            if (playing_)
                stop();
            else
                play();
        }
        return 1;
    case FL_PUSH:
    case FL_ENTER:
    case FL_LEAVE:
        return 1;
    }
    return Fl_Widget::handle(event);
}
