// What pictures and sounds of a document have in common: the file they name, the view that shows
// them (owned) and the group that view lives in (not owned).
#ifndef Fl_RT_Media_Obj_H
#define Fl_RT_Media_Obj_H

#include "Fl_RT_Media_View.h"
#include "Fl_RT_Obj.h"

#include <string>

// The file that a picture or sound of a document may open: a path inside the picture or sound
// folder of the user folder, or a bare file name there, which stands for the file in the media
// folder of its kind (mediapath); ".." and names outside the user folder are refused: "" for them,
// which shows as a missing picture or sound. The document keeps the name it was given either way.
std::string rtmediafile(const std::string &path);

class Fl_RT_Media_Obj : public Fl_RT_Obj
{
  protected:
    std::string file_;
    std::string opened_; // rtmediafile(file_)
    Fl_RT_Media_View *widget_ = nullptr;
    Fl_Group *container_ = nullptr;

    Fl_RT_Media_Obj() {}
    // Creates the view through the installed factory and sets the file.
    void makeview(int objtype, const char *path, Fl_Group *container);

  public:
    Fl_RT_Media_Obj(const Fl_RT_Media_Obj &) = default;
    // Copies every field, the view reference included: a caller keeping both calls clearwidget().
    Fl_RT_Media_Obj &operator=(const Fl_RT_Media_Obj &) = default;
    ~Fl_RT_Media_Obj();

    std::string file() const { return file_; }
    // Stores a non-empty path (also without a view, so the model keeps its names) and, with a view,
    // loads it at once (through rtmediafile).
    void file(const char *path);
    Fl_RT_Media_View *widget() const { return widget_; }
    Fl_Group *container() const { return container_; }
    void container(Fl_Group *g) { container_ = g; }
    void setsize(int w, int h);
    void clearwidget() { widget_ = nullptr; }
    void measure() override;
    void paint(int x, int y, int dx, int h, int ox, int oy) override;

  protected:
    virtual void makewidget(const char *path, Fl_Group *container) = 0;
    virtual void afterload() {}
};

#endif
