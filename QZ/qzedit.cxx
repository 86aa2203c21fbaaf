// The card editors and views, and the formatting commands of the format band.
#include "qzedit.h"

#include "qzrebar.h"

#include "common/AppFolders.h"
#include "richtext/Fl_RT_Char.h"
#include "richtext/Fl_RT_Engine_State.h"
#include "richtext/Fl_RT_Shared.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/logic/PictureEditor.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "treelist/Fl_List.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Color_Picker.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <cstdio>
#include <cstdlib>

Fl_Rich_Text_Single *rtquestion = nullptr, *rtanswer = nullptr, *rtclassicq = nullptr, *rtclassica = nullptr,
                    *rtfront = nullptr, *rtback = nullptr, *rtprevious = nullptr;
int defaultfontsize = getsetint(SET_DEFFONTSIZE) >= 1 ? getsetint(SET_DEFFONTSIZE) : 20;
void (*cardtextchanged)(Fl_Rich_Text_Single *editor) = nullptr;
int updateskip = 0;

namespace
{
Fl_Rich_Text_Single *newrt(Fl_Group *parent, int w, int h)
{
    auto *wrapper = new Fl_Rich_Text(0, 0, w, h);
    if (parent) parent->add(wrapper);
    return &wrapper->editor;
}

Fl_Group *wrapperof(Fl_Rich_Text_Single *rt)
{
    return rt->parent();
}

void cbrt(Fl_Widget *w, void *)
{
    if (cardtextchanged) cardtextchanged(static_cast<Fl_Rich_Text_Single *>(w));
}

Fl_Rich_Text_Single **allviews[] = {&rtquestion, &rtanswer, &rtclassicq, &rtclassica,
                                    &rtfront,    &rtback,   &rtprevious};
} // namespace

int setupedit()
{
    CMainUI *ui = mainui;
    ui->splQA->clear();
    ui->inQuestion = ui->inAnswer = nullptr;
    rtquestion = newrt(ui->splQA, 100, 100);
    rtanswer = newrt(ui->splQA, 100, 100);
    ui->splQA->first(wrapperof(rtquestion));
    ui->splQA->second(wrapperof(rtanswer));
    for (Fl_Rich_Text_Single *e : {rtquestion, rtanswer}) {
        wrapperof(e)->color(FL_WHITE);
        e->textsize(defaultfontsize);
        e->acceptdrop(1);
        e->imagescale(3);
        e->imagedir(userfolder().c_str());
        e->callback(cbrt);
        e->accepttab(0);
    }

    ui->splClassic->clear();
    rtclassicq = newrt(ui->splClassic, 100, 100);
    rtclassica = newrt(ui->splClassic, 100, 100);
    ui->splClassic->first(wrapperof(rtclassicq));
    ui->splClassic->second(wrapperof(rtclassica));
    ui->splClassic->redraw();
    for (Fl_Rich_Text_Single *e : {rtclassicq, rtclassica}) {
        wrapperof(e)->color(FL_WHITE);
        e->textsize(defaultfontsize);
        e->imagescale(3);
        e->readonly(1);
        e->imagedir(userfolder().c_str());
    }

    // The card faces take the flip card's size less 5 px each way; the card view is placed by
    // its place holder until the flip-card widget takes them.
    int cw = ui->animCards->w() - 5, ch = ui->animCards->h() - 5;
    for (Fl_Rich_Text_Single **face : {&rtfront, &rtback, &rtprevious}) {
        *face = newrt(ui->winMain, cw, ch);
        wrapperof(*face)->box(FL_NO_BOX);
        adjustrt(*face);
    }
    setrtimagecallback(cbImgClick);
    return 1;
}

void adjustrt(Fl_Rich_Text_Single *view)
{
    view->textsize(defaultfontsize);
    view->imagescale(3);
    view->readonly(1);
    wrapperof(view)->hide();
    view->nobackground(1);
    wrapperof(view)->type(2);
    view->imagedir(userfolder().c_str());
}

void rtsetpath()
{
    std::string folder = userfolder();
    for (auto **v : allviews)
        if (*v) (*v)->imagedir(folder.c_str());
    for (auto **v : allviews)
        if (*v) (*v)->sounddir(folder.c_str());
}

void applyfontsize()
{
    int n = getsetint(SET_DEFFONTSIZE);
    for (auto **v : allviews)
        if (*v) rtfontsize(*v, n);
}

void rtfontsize(Fl_Rich_Text_Single *w, int size)
{
    w->charstyle()->setsize(size);
    w->charstyle()->protosize(size);
    w->fallbackfont(3, 20);
}

void cbImgClick(Fl_Widget *picture, void *)
{
    std::string program = getsetstr(SET_IMGOPENAPP);
    if (program.empty() || !picture || !picture->tooltip() || !*picture->tooltip()) return;
    runimgapp(program, picture->tooltip());
}

int runimgapp(const std::string &program, const std::string &file)
{
    // The program gets the path as one argument; only pictures of the picture folder are handed on.
    return rteditpicture(program, file, {imgsfolder()});
}

Fl_Rich_Text_Single *focusrt()
{
    Fl_Widget *f = Fl::focus();
    // A menu that has just closed leaves no widget with the focus: its command acts on the editor the
    // user was in.
    const bool answer = f == rtanswer || (!f && Fl_Rich_Text_Single::lastfocused() == rtanswer);
    Fl_Rich_Text_Single *e = answer ? rtanswer : rtquestion;
    // An editor that edits no card is no command's: nothing falls back onto it.
    return e && e->editable() ? e : nullptr;
}

namespace
{
void charcommand(Fl_Widget *button, int attribute)
{
    Fl_Rich_Text_Single *e = focusrt();
    if (!e) return;
    e->charformat(attribute, static_cast<Fl_Tool_Button *>(button)->value(), 1);
}

void parcommand(int attribute, int value)
{
    if (Fl_Rich_Text_Single *e = focusrt()) e->parformat(attribute, value);
}
} // namespace

void bold(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::BOLD);
}
void italic(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::ITALIC);
}
void underline(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::UNDERLINE);
}
void strike(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::STRIKE);
}
void superscript(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::SUPER);
}
void subscript(Fl_Widget *b, void *)
{
    charcommand(b, Fl_RT_Char::SUB);
}
void bullet(Fl_Widget *, void *)
{
    parcommand(1, 1);
}
void enumerate(Fl_Widget *, void *)
{
    parcommand(1, 2);
}
void parleft(Fl_Widget *, void *)
{
    parcommand(0, 0);
}
void parcentered(Fl_Widget *, void *)
{
    parcommand(0, 2);
}
void parright(Fl_Widget *, void *)
{
    parcommand(0, 1);
}

void cloze(Fl_Widget *, void *)
{
    if (!rtquestion || !rtanswer || !rtquestion->hasselection()) return;
    rtquestion->cut();
    rtquestion->inserttext(" [...] ", 1);
    rtanswer->paste();
}

void color(Fl_Widget *button, void *)
{
    Fl_Rich_Text_Single *e = focusrt();
    Fl_Color_Picker picker;
    // A value no swatch gives marks a palette closed without a pick, which changes nothing.
    const Fl_Color none = 0xFFFFFFFF;
    picker.value(none);
    Fl_Window *win = button->window();
    int x = button->x() + (win ? win->x() : 0), y = button->y() + (win ? win->y() : 0) + button->h();
    picker.popup(x, y);
    if (picker.value() == none || !e) return;
    updateskip = 2;
    e->charformat(-3, int(picker.value()), 1);
}

int fontsizefromtext(const char *text)
{
    if (!text || !*text) return -1;
    long n = std::strtol(text, nullptr, 10);
    if (n < 0 || !(*text >= '0' && *text <= '9')) n = 0;
    if (n <= 5) n = 5;
    if (n > 255) n = 255;
    return int(n);
}

void cbFontSize(Fl_Widget *field, void *)
{
    Fl_Rich_Text_Single *e = focusrt();
    int n = fontsizefromtext(static_cast<Fl_Vista_Input_Choice *>(field)->value());
    if (n < 0 || !e) return;
    e->charformat(-2, n, 1);
}

void addfontsizes(Fl_Vista_Input_Choice *field)
{
    static const int sizes[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24,
                                26, 28, 32, 36, 40, 44, 48, 54, 60, 66, 72, 80, 88, 96, -1};
    char text[16];
    for (int i = 0; sizes[i] > 0; i++) {
        std::snprintf(text, sizeof text, "%d", sizes[i]);
        field->add(text);
    }
    std::snprintf(text, sizeof text, "%d", getsetint(SET_DEFFONTSIZE));
    field->value(text);
    field->when(255);
    field->input()->readonly(1);
}

void showselectedcount()
{
    if (!mainui) return;
    Fl_Output *out = mainui->outSelected;
    Fl_Widget *p = out->parent();
    int n = mainui->lstCards->list.nselected();
    // Fl_Widget's own position: an output's position(x, y) would set its text cursor instead.
    if (p) out->Fl_Widget::position(p->x() + 10, p->y() + (p->h() - out->h()) / 2 + 2);
    if (n > 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%d cards selected", n);
        out->value(text);
        out->show();
    } else {
        out->hide();
    }
    // The line may have moved, or gone: its strip is drawn anew.
    if (p) p->redraw();
}

void myupdate(Fl_RT_Engine_State *state)
{
    if (updateskip == 1) {
        updateskip = 0;
        return;
    }
    if (updateskip == 2) updateskip = 1;
    showselectedcount();
    if (!state) return;
    Fl_Tool_Button *toggles[] = {tbBold, tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript};
    if (fontsizefield) {
        // Beside a picture or a sound the size is undetermined: a number there would be the last
        // character's, not what the caret stands at.
        char text[16] = "";
        if (state->size() != -1) std::snprintf(text, sizeof text, "%d", state->size());
        fontsizefield->value(text);
    }
    if (state->notext()) {
        for (auto *t : toggles)
            if (t) t->value(0);
    } else {
        int values[] = {state->bold(),   state->italic(),      state->underline(),
                        state->strike(), state->superscript(), state->subscript()};
        // An attribute word holds its own bit (italic 2, underline 4, ...), -1 when mixed.
        // The editor that reports keeps its own style for the next letters: a report is also made
        // by an editor loaded while the other one has the focus, whose style it must not take.
        for (int i = 0; i < 6; i++)
            if (toggles[i]) toggles[i]->value(values[i] > 0);
    }
    Fl::add_timeout(0.05, redrawrebar);
}

void redrawrebar(void *)
{
    if (bandStopEdit) bandStopEdit->redraw();
    Fl::flush();
}
