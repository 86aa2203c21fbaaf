// The small widget that shows a picture of a rich-text document: a JPEG, PNG, BMP or GIF file
// decoded once into RGB rows and scaled to the widget's box by nearest neighbour at each draw. A
// large picture is decoded on the picture thread (PictureJob.h): until it is ready the widget has
// the size the file's header states and shows a plain placeholder, so the window keeps answering
// and the card's layout does not move when the picture comes. A file the thread refuses then shows
// as any refused picture does (10 x 10, no path, no tooltip), and a picture of another size than
// its header stated (a GIF's screen larger than its picture) takes the size read; either way the
// card is laid out again. It
// frames itself while the pointer is over it or its object is selected, and reports a double click
// to the process-wide picture callback.
#ifndef Fl_RT_Image_H
#define Fl_RT_Image_H

#include "Fl_RT_Media_View.h"

#include <FL/Fl_Widget.H>

#include <memory>
#include <string>

class CFrameBuffer;
class CPictureJob;
class Fl_RT_Img;

class Fl_RT_Image : public Fl_Widget, public Fl_RT_Media_View
{
    int selected_ = 0;
    int readonly_ = 0;
    Fl_RT_Img *owner_ = nullptr;
    CFrameBuffer *image_ = nullptr;
    std::string path_;
    // While a large picture is read: the job, and the size its header states.
    std::shared_ptr<CPictureJob> job_;
    int statedw_ = 0, statedh_ = 0;
    // The file the picture thread refused last; a paint does not read it again.
    std::string refused_;

    void freeimage();
    static void scaleline(void *self, int x, int y, int w, unsigned char *buf);
    static void jobpoll(void *self);
    void refusedlate();
    void relayout();

  public:
    Fl_RT_Image(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_RT_Image();

    // The path as the file system wants it ('/' separators). Backslashes of stored names and
    // slashes name the same file, so loading either spelling again reads nothing.
    static std::string nativename(const char *path);

    int load(const char *path, int force) override;
    void fitsize() override;
    CFrameBuffer *image() const { return image_; }
    const std::string &path() const { return path_; }
    void selected(int v) override { selected_ = v; }
    int selected() const { return selected_; }
    void owner(Fl_RT_Img *o) { owner_ = o; }
    Fl_RT_Img *owner() const { return owner_; }
    void readonly(int v) override { readonly_ = v; }
    int readonly() const { return readonly_; }

    int width() const override { return w(); }
    int height() const override { return h(); }
    void setsize(int W, int H) override { size(W, H); }
    void place(int X, int Y) override { position(X, Y); }
    void show() override { Fl_Widget::show(); }
    void redraw() override { Fl_Widget::redraw(); }
    int haspicture() const override { return image_ != nullptr || job_ != nullptr; }
    // 1 while the picture is being read on the picture thread.
    int loading() const { return job_ != nullptr; }
    // Waits on the calling thread until a picture being read is ready (programs without an event
    // loop).
    void waitloaded();
    int picturew() const override;
    int pictureh() const override;

    void draw() override;
    int handle(int event) override;
};

#endif
