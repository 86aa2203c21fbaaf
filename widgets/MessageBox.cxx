#include "MessageBox.h"

#include "Fl_Button_Theme.h"
#include "Fl_Return_Button_Theme.h"
#include "MessageIcons.h"
#include "WindowPlace.h"
#include "common/TraceLog.h"
#include "widgets/paint/WidgetLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

namespace
{
// The form answers an Escape that none of its shown buttons carries by closing, as the toolkit
// closes a modal window: the program's own handler of Escape, which keeps other windows open, is
// asked before the toolkit would close it.
class MsgForm : public Fl_Window
{
  public:
    using Fl_Window::Fl_Window;
    int handle(int event) override
    {
        if (Fl_Window::handle(event)) return 1;
        if (event != FL_SHORTCUT || Fl::event_key() != FL_Escape ||
            Fl::event_state(FL_CTRL | FL_ALT | FL_META))
            return 0;
        do_callback();
        return 1;
    }
};

Fl_Window *g_form = nullptr;
Fl_Box *g_text = nullptr;
// A text taller than the screen allows is shown here instead, read-only, scrolled by the wheel or,
// once clicked, by the keys; g_text keeps the text as its label all the same.
Fl_Text_Display *g_list = nullptr;
Fl_Text_Buffer *g_listtext = nullptr;
Fl_Box *g_icon = nullptr;
Fl_Button *g_right = nullptr;
Fl_Button *g_middle = nullptr;
Fl_Button *g_left = nullptr;
// The middle and left answers take these two buttons: the one drawn as the default, which Return
// presses wherever the focus is unless it is on another button, and a plain one.
Fl_Button *g_default = nullptr;
Fl_Button *g_plain = nullptr;
Fl_Box *g_resizer = nullptr;
// The title of a box that stands over no window of the program (see msgboxtitle).
const char *g_alonetitle = "";

const int FORM_W = 420;
const int FORM_H = 100;
// The text box's place and its room at the form's own size, and the buttons' row below it.
const int TEXT_X = 80, TEXT_Y = 25, TEXT_W = 320, TEXT_H = 20, BUTTON_Y = 70, BUTTON_H = 23;

Fl_Button *formbutton(Fl_Button *b, int shortcut)
{
    b->align(FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    b->shortcut(shortcut);
    return b;
}

// Without `over` the form stands under the mouse, or centred on the screen when `centred`.
void placeform(Fl_Widget *over, Fl_Widget *hotspotbutton, bool centred = false)
{
    if (over || centred) {
        placewindow(g_form, over);
    } else {
        g_form->hotspot(hotspotbutton);
        fitwindow(g_form);
    }
}

// Lays the form out for a text box of tw x th: a text no taller than the box of the form's own size
// stands centred on that box as the toolkit draws it, with the buttons in their row at y 70 of the
// 420 x 100 form; a taller one starts at the box's top with the buttons 25 pixels below it.
void layoutform(int tw, int th)
{
    int w = std::max(FORM_W, TEXT_X + tw + (FORM_W - TEXT_X - TEXT_W));
    int buttony = BUTTON_Y, texty = TEXT_Y + (TEXT_H - th) / 2;
    if (texty < 0 || texty + th > BUTTON_Y) {
        texty = TEXT_Y;
        buttony = TEXT_Y + th + 25;
    }
    const int h = std::max(FORM_H, buttony + BUTTON_H + 7);
    g_form->size(w, h);
    // The window manager keeps a window to its size hints, which the toolkit takes from the form's
    // first showing: each layout gives its own, so a short text after a long one gets its own
    // smaller form. The form is laid out for its text and fixed at that size, as every dialog of the
    // program is: a window the user may resize gets the window manager's resize handle, a bar with
    // grips under the buttons.
    g_form->size_range(w, h, w, h);
    g_text->resize(TEXT_X, std::min(texty, TEXT_Y), tw, std::max(th, TEXT_H));
    g_icon->resize(5, 12, 65, 62);
    g_resizer->resize(60, 10, 50, 27);
    for (Fl_Button *b : {g_right, g_middle, g_left})
        b->resize(b->x(), buttony, b->w(), BUTTON_H);
    // A hand resize starts from this layout.
    g_form->init_sizes();
}

// The text as the box shows it (its own copy, so the caller's text may go at any time).
std::string g_shown;

// Bytes of the UTF-8 character that starts with byte c.
size_t charlength(unsigned char c)
{
    return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// text with a line break put into every word (a run without blanks or line ends) that is wider
// than room pixels in the current font, between whole characters, so that a long file name is
// shown whole on lines of its own instead of running past the screen's edge.
std::string breaklongwords(const std::string &text, int room)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (fl_width(word.c_str(), int(word.size())) <= room) {
            out += word;
        } else {
            size_t start = 0;
            for (size_t k = 0; k < word.size();) {
                const size_t next =
                    std::min(word.size(), k + charlength(static_cast<unsigned char>(word[k])));
                if (k > start && fl_width(word.c_str() + start, int(next - start)) > room) {
                    out += word.substr(start, k - start) + "\n";
                    start = k;
                }
                k = next;
            }
            out += word.substr(start);
        }
        if (end < text.size()) out += text[end];
        at = end + 1;
    }
    return out;
}

// The text box's size for its text: as tall as the wrapped text needs, and wider, up to the
// screen's width, when a word is wider than the box or the text would be taller than the screen.
// A word wider than the screen allows is broken into lines that fit.
void fittext(const char *text)
{
    sPlaceRect area = workareaat(Fl::e_x_root, Fl::e_y_root);
    int maxw = std::max(TEXT_W, area.w - (FORM_W - TEXT_W) - 20);
    fl_font(g_text->labelfont(), g_text->labelsize());
    // The label keeps 3 pixels clear at each side of the box.
    g_shown = breaklongwords(text ? text : "", maxw - 6);
    g_text->label(g_shown.c_str());
    int maxh = std::max(TEXT_H, area.h - (FORM_H - TEXT_H) - 40);
    int tw = TEXT_W, th = TEXT_H;
    for (int room = TEXT_W;; room = std::min(maxw, room * 3 / 2)) {
        // The label keeps 3 pixels clear at each side of the box.
        int mw = room - 6, mh = 0;
        g_text->measure_label(mw, mh);
        tw = std::min(maxw, std::max(room, mw + 6));
        th = std::max(TEXT_H, mh);
        if (th <= maxh || room >= maxw) break;
    }
    layoutform(tw, std::min(th, maxh));
    const bool scrolls = th > maxh;
    g_listtext->text(scrolls ? g_shown.c_str() : "");
    g_list->resize(g_text->x(), g_text->y(), g_text->w(), g_text->h());
    g_list->scroll(1, 0);
    if (scrolls) {
        g_text->hide();
        g_list->show();
    } else {
        g_list->hide();
        g_text->show();
    }
}

bool isanswer(Fl_Widget *w, Fl_Widget *const *answers, int n)
{
    for (int i = 0; i < n; ++i)
        if (w == answers[i]) return true;
    return false;
}

// Shows the form and runs a nested loop until one of the answers comes off FLTK's read queue.
// A window holding the event grab (an open popup menu) hands it to the form meanwhile.
Fl_Widget *modalwait(Fl_Widget *const *answers, int n)
{
    // What is still queued was pressed before this box was shown (a second quick Return on the
    // box before it): it answers no question the user has not seen.
    while (Fl::readqueue()) {
    }
    // Over a window of the program the box belongs to it and goes untitled; alone it is a window
    // of its own, which the window manager would list as "Unnamed Window".
    Fl_Window *shown = Fl::first_window();
    if (shown == g_form) shown = Fl::next_window(g_form);
    g_form->label(shown ? "" : g_alonetitle);
    g_form->show();
    Fl_Window *grabber = Fl::grab();
    if (grabber) Fl::grab(g_form);
    Fl_Widget *answer = nullptr;
    while (!answer) {
        Fl_Widget *w = Fl::readqueue();
        if (!w) {
            if (Fl::wait() < 0) break; // no windows left: nobody can answer
            continue;
        }
        if (isanswer(w, answers, n)) answer = w;
    }
    if (grabber) Fl::grab(grabber);
    g_form->hide();
    return answer;
}

int labelwidth(const char *label)
{
    return int(fl_width(label ? label : ""));
}

void sizechoicebuttons(Fl_Button *left, Fl_Button *middle, Fl_Button *right, int width)
{
    Fl_Button *order[3] = {left, middle, right};
    int total = 0;
    for (Fl_Button *b : order) {
        fl_font(b->labelfont(), b->labelsize());
        b->size(labelwidth(b->label()) + 10, b->h());
        total += b->w();
    }
    total += 30;
    for (Fl_Button *b : order) {
        b->position(width - total, b->y());
        total -= b->w() + 10;
    }
}

void centerokbutton(Fl_Button *b, int width)
{
    b->position((width - b->w()) / 2, b->y());
}

void settext(const char *text, Fl_Image *icon)
{
    // What the user was told or asked goes to the trace log too, on one line.
    std::string line = text ? text : "";
    std::replace(line.begin(), line.end(), '\n', '|');
    QZ_TRACE(line.c_str());
    g_icon->label("");
    g_icon->image(icon);
    fittext(text);
}
} // namespace

void choicebuttonrow(const int widths[3], int formwidth, int xs[3])
{
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        if (widths[i] > 0) sum += widths[i] + 10;
    for (int i = 0; i < 3; ++i) {
        xs[i] = formwidth - sum;
        if (widths[i] > 0) sum -= widths[i] + 10;
    }
}

Fl_Window *makemsgform()
{
    if (g_form) {
        g_form->resize(g_form->x(), g_form->y(), FORM_W, FORM_H);
        layoutform(TEXT_W, TEXT_H);
        return g_form;
    }
    Fl_Group *current = Fl_Group::current();
    Fl_Group::current(nullptr);
    g_form = new MsgForm(FORM_W, FORM_H, "");
    g_form->color(54);
    g_form->set_modal();
    g_text = new Fl_Box(TEXT_X, TEXT_Y, TEXT_W, TEXT_H);
    g_text->box(FL_NO_BOX);
    g_text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    // Messages carry outside texts such as file names; they are drawn as they stand.
    g_text->labeltype(rawlabeltype());
    g_listtext = new Fl_Text_Buffer;
    g_list = new Fl_Text_Display(TEXT_X, TEXT_Y, TEXT_W, TEXT_H);
    g_list->buffer(g_listtext);
    g_list->textfont(g_text->labelfont());
    g_list->textsize(g_text->labelsize());
    g_list->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    g_list->hide();
    g_icon = new Fl_Box(5, 12, 65, 62);
    g_icon->box(FL_NO_BOX);
    g_icon->align(FL_ALIGN_CENTER);
    g_right = formbutton(new Fl_Button_Theme(310, 70, 90, 23, ""), FL_Escape);
    g_middle = g_default = formbutton(new Fl_Return_Button_Theme(210, 70, 90, 23, ""), 0);
    g_left = g_plain = formbutton(new Fl_Button_Theme(110, 70, 90, 23, ""), 0);
    g_resizer = new Fl_Box(60, 10, 50, 27);
    g_resizer->box(FL_NO_BOX);
    g_form->resizable(g_resizer);
    g_form->end();
    Fl_Group::current(current);
    return g_form;
}

Fl_Window *prepmsgbox()
{
    return makemsgform();
}

void msgboxtitle(const char *title)
{
    g_alonetitle = title ? title : "";
}

sMsgForm msgformparts()
{
    // Made when there is none yet; one on show keeps the layout its text gave it.
    if (!g_form) makemsgform();
    return sMsgForm{g_form, g_text, g_icon, g_right, g_middle, g_left, g_list};
}

namespace
{
int showmessage(const char *text, Fl_Widget *over, Fl_Image *icon, bool centred)
{
    makemsgform();
    g_right->hide();
    g_left->hide();
    g_middle->show();
    g_middle->shortcut(FL_Escape);
    g_middle->label("OK");
    g_middle->take_focus(); // not a button a question before left focused and hid
    settext(text, icon ? icon : infoicon());
    centerokbutton(g_middle, g_form->w());
    placeform(over, g_middle, centred);
    Fl_Widget *const answers[2] = {g_middle, g_form};
    modalwait(answers, 2);
    return 0;
}
} // namespace

int msgbox(const char *text, Fl_Widget *over, Fl_Image *icon)
{
    return showmessage(text, over, icon, false);
}

int errorbox(const char *text)
{
    return showmessage(text, nullptr, erroricon(), true);
}

int choicebox(const char *text, const char *label0, const char *label1, const char *label2, Fl_Widget *over,
              Fl_Image *icon)
{
    return choiceboxescape(2, text, label0, label1, label2, over, icon);
}

namespace
{
// The question box; `focus` is the answer whose button takes the keyboard focus (when shown).
int askchoice(int escape, int focus, const char *text, const char *label0, const char *label1,
              const char *label2, Fl_Widget *over, Fl_Image *icon)
{
    makemsgform();
    // The button drawn as the default is the one Return presses: the safe answer's, when it has the
    // focus, so that the look does not promise the destroying answer to Return.
    const bool safe = focus == 2 && label2;
    g_middle = safe ? g_plain : g_default;
    g_left = safe ? g_default : g_plain;
    settext(text, icon ? icon : warningicon());
    sizechoicebuttons(g_left, g_middle, g_right, g_form->w());
    Fl_Button *order[3] = {g_left, g_middle, g_right};
    const char *labels[3] = {label2, label1, label0};
    int widths[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!labels[i]) {
            order[i]->hide();
            continue;
        }
        order[i]->show();
        order[i]->label(labels[i]);
        order[i]->size(labelwidth(labels[i]) + 20, order[i]->h());
        widths[i] = order[i]->w();
    }
    if (label1) g_middle->take_focus();
    if (focus == 2 && label2) g_left->take_focus();
    int xs[3];
    choicebuttonrow(widths, g_form->w(), xs);
    for (int i = 0; i < 3; ++i)
        if (labels[i]) order[i]->position(xs[i], order[i]->y());
    // The right button keeps Escape from its making; the left one takes it first when asked to.
    g_left->shortcut(escape == 2 ? FL_Escape : 0);
    g_middle->shortcut(0);
    placeform(over, g_left);
    Fl_Widget *const answers[4] = {g_right, g_middle, g_left, g_form};
    Fl_Widget *answer = modalwait(answers, 4);
    const int result = answer == g_middle ? 1 : answer == g_left ? 2 : 0;
    g_middle = g_default;
    g_left = g_plain;
    return result;
}
} // namespace

int choiceboxescape(int escape, const char *text, const char *label0, const char *label1, const char *label2,
                    Fl_Widget *over, Fl_Image *icon)
{
    return askchoice(escape, 1, text, label0, label1, label2, over, icon);
}

int choiceboxsafe(const char *text, const char *label0, const char *label1, const char *label2,
                  Fl_Widget *over, Fl_Image *icon)
{
    return askchoice(2, 2, text, label0, label1, label2, over, icon);
}

Fl_Window *centerwindow(Fl_Window *window, Fl_Widget *over, int onscreen)
{
    int X = 0, Y = 0, W = Fl::w(), H = Fl::h();
    if (!onscreen && over) {
        X = over->x();
        Y = over->y();
        W = over->w();
        H = over->h();
    }
    window->position(X + (W - window->w()) / 2, Y + (H - window->h()) / 2);
    return window;
}
