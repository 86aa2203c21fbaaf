// The menu and widget translation files from untrusted bytes: the same file is loaded as a menu
// table and as a widget table, and every language slot (and some that are none) is applied to a
// small menu and to labelled widgets. No display is needed: labels are only set, never drawn.
#include "FuzzFile.h"
#include "settings/gui/MenuLang.h"
#include "settings/gui/WidgetLang.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string path = fuzzfile(data, size);
    {
        Fl_Menu_Bar menu(0, 0, 200, 20);
        menu.add("&File/&Open");
        menu.add("&File/&Save");
        menu.add("&Edit/&Copy");
        CMenuLang table(&menu);
        table.load(path);
        for (int language = -1; language <= 5; ++language) {
            table.apply(language);
            table.languagename(language);
        }
    }
    {
        CWidgetLang table;
        std::vector<std::unique_ptr<Fl_Box>> boxes;
        for (int id = 0; id < 4; ++id) {
            boxes.push_back(std::make_unique<Fl_Box>(0, 0, 10, 10, "label"));
            table.addwidget(boxes.back().get(), id);
        }
        table.load(path);
        for (int language = -1; language <= 5; ++language)
            table.apply(language);
        // The widgets go first: their labels point into the table.
        boxes.clear();
    }
    return 0;
}
