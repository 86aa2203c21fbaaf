/*
 * Ties a document's media object to its view. Setting a path resolves it to the file that may be
 * opened, loads that into the view and takes over the view's size; painting makes a view if there
 * is none, then places and redraws it. The factory must be installed before a view can be made.
 */
#include "Fl_RT_Media_Obj.h"

#include "Fl_RT_Shared.h"

#include "common/AppFolders.h"
#include "library/MediaFiles.h"

#include <algorithm>

static Fl_RT_Media_Factory media_factory = nullptr;

void setrtmediafactory(Fl_RT_Media_Factory factory)
{
    media_factory = factory;
}
Fl_RT_Media_Factory getrtmediafactory()
{
    return media_factory;
}

std::string rtmediafile(const std::string &path)
{
    const std::string root = userfolder();
    // The user folder itself, with nothing after it, is refused too.
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
        return std::string();
    return mediapath(path.substr(root.size()), root);
}

Fl_RT_Media_Obj::~Fl_RT_Media_Obj()
{
    delete widget_;
}

void Fl_RT_Media_Obj::makeview(int objtype, const char *path, Fl_Group *container)
{
    // A null container keeps the one set earlier.
    if (container) container_ = container;
    widget_ = media_factory ? media_factory(objtype, container_, this) : nullptr;
    file(path);
    type(objtype);
}

void Fl_RT_Media_Obj::file(const char *path)
{
    if (!path || !*path) return;
    file_ = path;
    opened_ = rtmediafile(file_);
    if (!widget_) return;
    widget_->load(opened_.c_str(), 1);
    // Lets a picture size its view first, since measure reads the view's size.
    afterload();
    measure();
}

void Fl_RT_Media_Obj::setsize(int w, int h)
{
    w_ = w;
    h_ = h;
}

void Fl_RT_Media_Obj::measure()
{
    w_ = std::max(widget_ ? widget_->width() : 0, 10);
    h_ = std::max(widget_ ? widget_->height() : 0, 10);
}

void Fl_RT_Media_Obj::paint(int x, int y, int dx, int h, int, int)
{
    if (!widget_) makewidget(file_.c_str(), container_);
    if (!widget_) return;
    widget_->place(x + dx, y - h);
    widget_->load(opened_.c_str(), 0);
    widget_->show();
    widget_->redraw();
}
