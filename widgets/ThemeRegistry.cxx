/*
 * Keeps one table of live widgets with their class names and one of themes with their painters,
 * which meet only when a theme is applied. Fl_Themed enters a widget in its constructor and
 * removes it in its destructor, while setup code such as setupvistatheme fills the themes.
 * Applying copies hooks into the widget's record, so painters registered later reach it only at
 * the next apply.
 */
#include "ThemeRegistry.h"

#include <FL/Fl_Widget.H>

#include <map>
#include <utility>

namespace
{
struct WidgetEntry {
    std::string classname;
    Fl_Widget *widget;
};
using HookPair = std::pair<ThemeDrawHook, ThemeHandleHook>;

// Function-local statics: themed widgets may be built during static initialisation of other
// files, before file-scope maps would exist.
std::map<const Fl_Widget *, WidgetEntry> &themewidgets()
{
    static std::map<const Fl_Widget *, WidgetEntry> m;
    return m;
}

std::map<std::string, std::map<std::string, HookPair>> &themeclasses()
{
    static std::map<std::string, std::map<std::string, HookPair>> m;
    return m;
}
} // namespace

void regthemewidget(const char *classname, Fl_Widget *widget)
{
    if (!widget) return;
    themewidgets().emplace(widget, WidgetEntry{classname ? classname : "", widget});
}

void unregthemewidget(Fl_Widget *widget)
{
    themewidgets().erase(widget);
}

void regthemefuncs(const char *theme, const char *classname, ThemeDrawHook draw, ThemeHandleHook handle)
{
    themeclasses()[theme ? theme : ""].emplace(classname ? classname : "", HookPair(draw, handle));
}

namespace
{
void applyentry(const char *theme, const WidgetEntry &entry)
{
    // Searched with find, not operator[], so applying an unknown theme name adds no empty theme
    // and leaves the hooks null.
    const auto &classes = themeclasses();
    auto t = classes.find(theme ? theme : "");
    HookPair hooks(nullptr, nullptr);
    if (t != classes.end()) {
        auto c = t->second.find(entry.classname);
        if (c != t->second.end()) hooks = c->second;
    }
    // Both hooks are overwritten together, so a null one clears what the previous theme left
    // there.
    if (sThemeRec *rec = themerec(entry.widget)) rec->set(hooks.first, hooks.second);
    entry.widget->redraw();
}
} // namespace

void applytheme(const char *theme)
{
    for (auto &entry : themewidgets())
        applyentry(theme, entry.second);
}

void applytheme(const char *theme, Fl_Widget *widget)
{
    auto it = themewidgets().find(widget);
    if (it != themewidgets().end()) applyentry(theme, it->second);
}

bool isthemewidget(const Fl_Widget *widget)
{
    return themewidgets().count(widget) != 0;
}

std::string themewidgetclass(const Fl_Widget *widget)
{
    auto it = themewidgets().find(widget);
    return it == themewidgets().end() ? std::string() : it->second.classname;
}

int themewidgetcount()
{
    return int(themewidgets().size());
}
