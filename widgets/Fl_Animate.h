// Plays a list of pictures one after the other on a timer, optionally over a still picture.
// The pictures belong to the caller.
#pragma once

#include <FL/Fl_Widget.H>

#include <vector>

class Fl_Image;

class Fl_Animate : public Fl_Widget
{
  public:
    Fl_Animate(int x, int y, int w, int h, const char *label = nullptr);
    // Stops the timer: a widget deleted while running is never stepped again.
    ~Fl_Animate() override;

    void delay(float s) { delay_ = s; }
    float delay() const { return delay_; }
    void running(int r) { running_ = r; }
    int running() const { return running_; }
    void index(int i) { index_ = i; }
    int index() const { return index_; }
    void overlay(int o) { overlay_ = o; }
    int overlay() const { return overlay_; }

    void add(Fl_Image *img) { frames_.push_back(img); }
    Fl_Image *frame(int i) const;
    int frames() const { return int(frames_.size()); }
    void image(Fl_Image *img) { still_ = img; }
    void image(int i) { still_ = frame(i); }
    Fl_Image *image() const { return still_; }

    void start();
    void stop();
    // One step: the next frame, and the timer armed again. Cycles 0, 1, ..., frames(), 0, ...;
    // at frames() the still picture shows.
    void step();
    Fl_Image *current() const;
    void paint(Fl_Image *img, int clear);
    void clearbg();

    static void cbStep(void *data);

  protected:
    void draw() override;

  private:
    std::vector<Fl_Image *> frames_;
    Fl_Image *still_ = nullptr;
    float delay_ = 0.04f;
    int running_ = 0;
    int index_ = 0;
    int overlay_ = 0;
};
