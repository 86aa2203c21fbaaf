/*
 * Holds texts by widget id and language, and on a language change puts them on the registered
 * widgets. Registering and loading may come in either order, but apply reaches only what both have
 * supplied by then. For widgets and texts alike the first entry of an id stays.
 */
#include "WidgetLang.h"

#include "Translations.h"
#include "settings/SettingNumbers.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <algorithm>

void CWidgetLang::addwidget(Fl_Widget *widget, int id)
{
    widgets_.emplace(id, widget);
}

bool CWidgetLang::load(const std::string &path)
{
    Xml_Doc doc;
    if (!doc.load(path)) return false;
    Xml_Node *widgets = doc.root() ? doc.root()->findfirst("widgets") : nullptr;
    if (!widgets) return true;
    int n = std::clamp(settingint(widgets->attribute("nlangs")), 0, kMaxLanguages);
    for (Xml_Node *w = widgets->findfirst("widget"); w; w = widgets->findnext("widget")) {
        int id = settingint(w->attribute("id"));
        std::vector<sWidgetText> list(static_cast<size_t>(n));
        for (Xml_Node *l = w->findfirst("language"); l; l = w->findnext("language")) {
            int j = settingint(l->attribute("langid"));
            if (j < 0 || j >= n) continue;
            list[size_t(j)].label = l->attribute("label");
            std::string tip = l->attribute("tip");
            // A repeated langid replaces the label, but without a tip of its own it keeps the
            // earlier one.
            if (!tip.empty()) list[size_t(j)].tip = tip;
        }
        texts_.emplace(id, std::move(list));
    }
    return true;
}

void CWidgetLang::apply(int language)
{
    if (!validlang(language)) return;
    current_ = language;
    for (const auto &kv : widgets_) {
        auto it = texts_.find(kv.first);
        // With nlangs 2, slot 3 leaves the widget as it was, though it is now the current
        // language.
        if (it == texts_.end() || it->second.size() < size_t(language) + 1) continue;
        const sWidgetText &t = it->second[size_t(language)];
        Fl_Widget *w = kv.second;
        w->label(t.label.c_str());
        w->tooltip(t.tip.c_str());
        w->redraw();
        if (w->parent()) w->parent()->redraw();
    }
}
