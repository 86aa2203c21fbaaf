// Widget labels and tooltips in up to five interface languages, from a translation file:
//     <anything><widgets nlangs="2">
//         <widget id="17"><language langid="0" label="OK" tip="Accept" /> ...
// Widgets are registered under their ids; applying a language points their label and tooltip at
// this table's texts, so the table must outlive the widgets.
#pragma once

#include <map>
#include <string>
#include <vector>

class Fl_Widget;

struct sWidgetText {
    std::string label;
    std::string tip;
};

class CWidgetLang
{
  public:
    // More languages than there are slots can never be applied; a file asking for more is held
    // to this many, so it cannot make the table huge.
    static constexpr int kMaxLanguages = 5;

    void addwidget(Fl_Widget *widget, int id);
    bool load(const std::string &path);
    void apply(int language);
    int language() const { return current_; }

  private:
    std::map<int, std::vector<sWidgetText>> texts_;
    std::map<int, Fl_Widget *> widgets_;
    int current_ = 0;
};
