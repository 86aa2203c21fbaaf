#ifndef TESSARIN_TREELIST_FL_LIST_ITEM_H
#define TESSARIN_TREELIST_FL_LIST_ITEM_H

#include <string>

class Fl_Widget;

// One cell of a list: its text (which may carry formatting codes), the caller's data pointer, an
// optional widget drawn after the text, and the selected flag. The list owns its cells; the widget
// belongs to the group that holds the list.
class Fl_List_Item
{
  public:
    Fl_List_Item() = default;

    void text(const char *t) { text_.assign(t ? t : ""); }
    const char *text() const { return text_.c_str(); }
    const std::string &textstring() const { return text_; }

    void data(void *d) { data_ = d; }
    void *data() const { return data_; }

    Fl_Widget *widget() const { return widget_; }
    void widget(Fl_Widget *w) { widget_ = w; }

    unsigned char selected() const { return selected_; }
    void selected(int flag) { selected_ = flag ? 1 : 0; }

    // Which parts of a lazily filled row have been made (kept in the row's first cell): the texts
    // of the lazy columns, the cell widgets.
    enum { FILLED_TEXTS = 1, FILLED_WIDGETS = 2 };
    unsigned char filled() const { return filled_; }
    void filled(unsigned char flags) { filled_ = flags; }

  private:
    std::string text_;
    void *data_ = nullptr;
    Fl_Widget *widget_ = nullptr;
    unsigned char selected_ = 0;
    unsigned char filled_ = 0;
};

#endif
