// What a picture or sound object needs of the small widget that shows it on screen.
//
// The objects hold their widget through this interface and create it through the factory that the
// editor installs, so the document model, the card-text reader and writer and the undo history work
// without a display. Without a factory an object has no widget: it keeps its file name, measures
// 10 x 10 and paints nothing. A view is created inside the object's container and deleting the view
// removes it from there.
#ifndef Fl_RT_Media_View_H
#define Fl_RT_Media_View_H

class Fl_Group;
class Fl_RT_Obj;

class Fl_RT_Media_View
{
  public:
    virtual ~Fl_RT_Media_View() {}
    // Loads the file; without force nothing happens when that file is shown already. 1 when the
    // view holds a picture (or a sound) afterwards.
    virtual int load(const char *path, int force) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setsize(int w, int h) = 0;
    virtual void place(int x, int y) = 0;
    virtual void show() = 0;
    virtual void redraw() = 0;
    // Pictures only: size of the decoded picture in pixels (0 x 0 without one), sizing the view to
    // it, the read-only flag and the frame shown in a selection.
    virtual int haspicture() const { return 0; }
    virtual int picturew() const { return 0; }
    virtual int pictureh() const { return 0; }
    virtual void fitsize() {}
    virtual void readonly(int) {}
    virtual void selected(int) {}
    // Sounds only.
    virtual void play() {}
    virtual void stop() {}
};

// Makes the view of an object of the given type (Fl_RT_Obj::IMAGE or Fl_RT_Obj::SOUND) in the
// container (which may be null); returns null when it cannot.
typedef Fl_RT_Media_View *(*Fl_RT_Media_Factory)(int type, Fl_Group *container, Fl_RT_Obj *owner);

void setrtmediafactory(Fl_RT_Media_Factory factory);
Fl_RT_Media_Factory getrtmediafactory();

#endif
