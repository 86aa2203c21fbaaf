// The tool-bar bands.
#include "qzrebar.h"

#include "qzdisplays.h"
#include "qzedit.h"

#include "common/PackItems.h"

#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/QZ_Timer.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/Qz_Search.h"
#include "ui/WindowHelpers.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/InternetDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/Fl_Drag_Bar.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_PNG_Image.H>

#include <algorithm>
#include <cstring>

Fl_Rebar_Band *bandMain = nullptr, *bandSession = nullptr, *bandStopEdit = nullptr;
Qz_Search *searchfield = nullptr;
Fl_Rot_Display *rdTime = nullptr, *rdProgress = nullptr;
Fl_Col_Progress_Theme *sessionprogress = nullptr;
QZ_Timer *cardtimer = nullptr;
Fl_Vista_Input_Choice *fontsizefield = nullptr;
Fl_Tool_Button *tbLearn, *tbRepeat, *tbDrill, *tbStatistics, *tbStopSession, *tbPause, *tbBold, *tbItalic,
    *tbUnderline, *tbStrike, *tbSuperscript, *tbSubscript, *tbColor, *tbBullets, *tbEnum, *tbLeft, *tbCenter,
    *tbRight, *tbCloze, *tbScreenshot, *tbRecord, *tbInternet, *tbSwitchQA;
unsigned char rebarrowtable[70 * 3];

namespace
{
// Tools whose commands other modules own run what those install under the command's name
// (setmenucommand); until then they do nothing.
#define QZ_NAMED_COMMAND(name)                                                                               \
    void name(Fl_Widget *w, void *data)                                                                      \
    {                                                                                                        \
        runmenucommand(#name, w, data);                                                                      \
    }
QZ_NAMED_COMMAND(cbStatistics)
QZ_NAMED_COMMAND(cbReturnToSession)
QZ_NAMED_COMMAND(cbCardTimer)
QZ_NAMED_COMMAND(cbScreenshot)
QZ_NAMED_COMMAND(cbRecordSound)
QZ_NAMED_COMMAND(cbInetOpen)
QZ_NAMED_COMMAND(cbswitchqa)
QZ_NAMED_COMMAND(cbSearch)
#undef QZ_NAMED_COMMAND

// The internet tool until the media module installs its own: the dialog for the card editors, on
// the page used last.
void openinternet(Fl_Widget *, void *)
{
    showinternetdialog(rtquestion, rtanswer, "", INET_REMEMBERED);
}

// A pack picture, or null when the entry holds none.
Fl_Image *packpicture(int id)
{
    Fl_PNG_Image *picture = loadpng(id);
    if (picture->w() > 0 && picture->h() > 0) return picture;
    delete picture;
    return nullptr;
}

struct sTool {
    const char *label;
    int picture; // 0: a divider
    int toggle;
    const char *tooltip;
    Fl_Callback *command;
    Fl_Tool_Button **global;
};

void fill(Fl_Rebar_Band *band, const sTool *tools, int count)
{
    for (int i = 0; i < count; i++) {
        const sTool &t = tools[i];
        if (!t.picture) {
            band->adddivider();
            continue;
        }
        Fl_Tool_Button *b = band->addbutton(t.label, packpicture(t.picture), t.toggle, t.tooltip, t.command);
        if (t.global) *t.global = b;
    }
}

// The index-th band that the UI class put into the rebar, its grip hidden so it stays there.
Fl_Rebar_Band *prepare(Fl_Rebar *rebar, int index)
{
    for (int i = 0; i < rebar->children(); i++) {
        auto *band = dynamic_cast<Fl_Rebar_Band *>(rebar->child(i));
        if (band && index-- == 0) {
            band->grip()->hide();
            return band;
        }
    }
    return nullptr;
}

int centred(Fl_Widget *band, int h)
{
    return band->y() + (band->h() - h) / 2;
}

const char help[] = "displays help";
} // namespace

int fillrowtable(const unsigned char *pixels, int w, int h, int depth, int linebytes)
{
    std::memset(rebarrowtable, 0, sizeof rebarrowtable);
    if (!pixels || w <= 0 || h <= 0 || depth < 3) return 0;
    if (linebytes <= 0) linebytes = w * depth;
    int rows = std::min(h, 70);
    for (int j = 0; j < rows; j++) {
        const unsigned char *p = pixels + j * linebytes + (w - 1) * depth;
        std::memcpy(rebarrowtable + 3 * j, p, 3);
    }
    return rows;
}

void showband(int which)
{
    Fl_Rebar *rebar = mainui->rebarMain;
    Fl_Rebar_Band *bands[] = {bandMain, bandSession, bandStopEdit};
    for (auto *b : bands)
        if (b && b->parent() == rebar) rebar->remove(b);
    Fl_Rebar_Band *b = bands[which];
    rebar->add(b);
    b->resize(rebar->x(), rebar->y(), which == 0 ? rebar->w() : b->w(), rebar->h());
    b->layout();
    b->fit();
    rebar->redraw();
}

int format_handler(int event)
{
    if (event != FL_SHORTCUT || !(Fl::event_state() & FL_CTRL) || (Fl::event_state() & (FL_ALT | FL_META)))
        return 0;
    if (!mainui || !mainui->winMain->visible()) return 0;
    // Typed in the tree, the card list, the search field or a dialog, the key is not the card's.
    if (keyoutsideeditors()) return 0;
    Fl_Tool_Button *b = nullptr;
    switch (Fl::event_key()) {
    case 'b':
        b = tbBold;
        break;
    case 'i':
        b = tbItalic;
        break;
    case 'u':
        b = tbUnderline;
        break;
    case 'd':
        b = tbCloze;
        break;
    default:
        return 0;
    }
    // The format band is on screen with the editors: in the library, and in a session only while
    // a card is edited.
    if (!b || !b->active_r() || !b->visible_r()) return 0;
    if (b->togglestate()) b->value(!b->value());
    b->do_callback();
    return 1;
}

int createrebarbands()
{
    CMainUI *ui = mainui;
    // 1. The main rebar's background: one colour per pixel row from the rebar picture.
    // Loaded once and kept; a set-up without the pack tries again next time.
    static Fl_PNG_Image *rebarpicture = nullptr;
    if (!rebarpicture || rebarpicture->w() <= 0) {
        delete rebarpicture;
        rebarpicture = loadpng(1169);
    }
    if (rebarpicture->w() > 0 && rebarpicture->d() >= 3)
        fillrowtable(reinterpret_cast<const unsigned char *>(rebarpicture->data()[0]), rebarpicture->w(),
                     rebarpicture->h(), rebarpicture->d(), rebarpicture->ld());
    else
        fillrowtable(nullptr, 0, 0, 0, 0);
    // Rows below a short picture stay zero: the rebar paints them in FLTK's black.
    ui->rebarMain->rowcolors = rebarrowtable;
    ui->rebarMain->rowcolorcount = int(sizeof rebarrowtable / 3);
    ui->rebarMain->bgstyle(Fl_Rebar::ROW_COLORS);
    ui->rebarMain->bgimage(rebarpicture->w() > 0 ? rebarpicture : nullptr);

    // 2. The bands the UI class made: main, session, stop editing.
    Fl_Rebar_Band *band = prepare(ui->rebarMain, 0);
    Fl_Rebar_Band *sessionband = prepare(ui->rebarMain, 1), *stopband = prepare(ui->rebarMain, 2);
    if (!band || !sessionband || !stopband) return 0;
    // 3. The main band.
    const sTool maintools[] = {
        {"save", 1064, 0, "saves the library", CMainUI::cbMSave, nullptr},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"learn", 1057, 0, "learns new items", CMainUI::cbMLearn, &tbLearn},
        {"repeat", 1061, 0, "repeats the selected database", CMainUI::cbMRepeat, &tbRepeat},
        {"drill", 1054, 0, "drills the selected items", CMainUI::cbMDrill, &tbDrill},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"import", 1051, 0, "imports data to the selected database", CMainUI::showimport, nullptr},
        {"export", 1052, 0, "exports data of the selected database", CMainUI::showexport, nullptr},
        {"statistics", 1070, 1, "displays statistics of your learning", cbStatistics, &tbStatistics},
        {"settings", 1067, 0, "settings dialog", CMainUI::cbMSettings, nullptr},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"help", 1056, 0, help, CMainUI::cbMHelp, nullptr},
        {"exit", 1059, 0, "quits the program", CMainUI::cbQuit, nullptr},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
    };
    fill(band, maintools, int(sizeof maintools / sizeof maintools[0]));
    // The start-up picture table keeps the save, repeat, drill and learn pictures in 16 to 19.
    Fl_Widget *stored[] = {band->child(2), tbRepeat, tbDrill, tbLearn};
    for (int i = 0; i < 4; i++)
        if (auto *tool = dynamic_cast<Fl_Tool_Button *>(stored[i]))
            qz_setimg(16 + i, dynamic_cast<Fl_RGB_Image *>(tool->image()));
    searchfield = new Qz_Search(0, centred(band, 25), 200, 25);
    searchfield->images(packpicture(1065), packpicture(1040), packpicture(1041));
    searchfield->input()->when(10);
    searchfield->input()->callback(cbSearch);
    band->add(searchfield);
    band->spacing(5);
    band->stretch(1);
    band->layout();
    bandMain = band;
    band->spacing(10);

    // 4. The session band.
    band = sessionband;
    const sTool stop = {
        "stop session",   1055,          0, "stops the current learning/drilling/repetition session",
        CMainUI::cbMStop, &tbStopSession};
    fill(band, &stop, 1);
    rdTime = new Fl_Rot_Display(0, centred(band, 45), 185, 45, "");
    rdTime->entercb(timetooltip);
    band->add(rdTime);
    const sTool pause = {"pause time", 1060, 1, "pauses the current time", CMainUI::cbMPause, &tbPause};
    fill(band, &pause, 1);
    rdProgress = new Fl_Rot_Display(0, centred(band, 16), 120, 16);
    rdProgress->add(drawprogress);
    rdProgress->value(0);
    rdProgress->entercb(progresstooltip);
    band->add(rdProgress);
    Fl_Group *current = Fl_Group::current();
    Fl_Group::current(nullptr);
    sessionprogress = new Fl_Col_Progress_Theme(0, 0, 100, 25, "");
    sessionprogress->hide();
    sessionprogress->type(1);
    Fl_Group::current(current);
    cardtimer = new QZ_Timer(0, centred(band, 45), 230, 45);
    if (Fl_Image *clock = packpicture(1063)) cardtimer->icon(clock);
    cardtimer->setoff(1);
    cardtimer->callback(cbCardTimer);
    band->add(cardtimer);
    const sTool sessionhelp = {"help", 1056, 0, help, CMainUI::cbMHelp, nullptr};
    fill(band, &sessionhelp, 1);
    band->layout();
    bandSession = band;

    // 5. The stop-editing band, out of the rebar until a card is edited during a session.
    band = stopband;
    const sTool stopedit[] = {
        {"stop editing", 1055, 0,
         "stops editing the card and returns to the learning/drilling/repetition session", cbReturnToSession,
         nullptr},
        {"help", 1056, 0, help, CMainUI::cbMHelp, nullptr},
    };
    fill(band, stopedit, 2);
    band->layout();
    bandStopEdit = band;
    // 6. The main band alone in the main rebar.
    showband(0);

    // 7. The format band.
    band = prepare(ui->rebarFormat, 0);
    const sTool styles[] = {
        {"bold", 1136, 1, "bold font (Control+B)", bold, &tbBold},
        {"italic", 1140, 1, "italic font (Control+I)", italic, &tbItalic},
        {"underline", 1149, 1, "underline (Control+U)", underline, &tbUnderline},
        {"strike", 1145, 1, "strike through", strike, &tbStrike},
        {"superscript", 1147, 1, "superscript", superscript, &tbSuperscript},
        {"subscript", 1146, 1, "subscript", subscript, &tbSubscript},
        {"color", 1148, 0, "font color", color, &tbColor},
    };
    fill(band, styles, int(sizeof styles / sizeof styles[0]));
    band->spacing(10);
    band->clear_visible_focus();
    fontsizefield = new Fl_Vista_Input_Choice(0, centred(band, 24), 60, 24, "");
    fontsizefield->callback(cbFontSize);
    fontsizefield->clear_visible_focus();
    addfontsizes(fontsizefield);
    fontsizefield->menubutton()->color(fl_rgb_color(255, 255, 255));
    band->add(fontsizefield);
    const sTool paragraph[] = {
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"bullets", 1143, 0, "itemize", bullet, &tbBullets},
        {"enum", 1142, 0, "enumeration", enumerate, &tbEnum},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"left", 1141, 0, "left", parleft, &tbLeft},
        {"center", 1138, 0, "centered", parcentered, &tbCenter},
        {"right", 1144, 0, "right", parright, &tbRight},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"cloze deletion", 1134, 0, "cloze deletion [...] (Control+D)", cloze, &tbCloze},
        {"screenshot", 1137, 0, "screenshot", cbScreenshot, &tbScreenshot},
        {"record sound", 1150, 0, "record sounds with the microphone", cbRecordSound, &tbRecord},
        {"internet download", 1139, 0, "internet data download", cbInetOpen, &tbInternet},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"switch QA", 1135, 1, "switch QA", cbswitchqa, &tbSwitchQA},
    };
    fill(band, paragraph, int(sizeof paragraph / sizeof paragraph[0]));
    band->layout();

    // 8. The band follows the editors.
    rtquestion->statecallback(myupdate);
    rtanswer->statecallback(myupdate);
    // 9. The format rebar's two halves.
    ui->rebarFormat->uppercolors(0xFFFFFF, 0xECECEC);
    ui->rebarFormat->lowercolors(0xDDDDDD, 0xCFCFCF);
    // 10. The internet dialog's band, given its pictures when the dialog is built.
    setmenucommand("cbInetOpen", openinternet);
    setinternetdecorator(decorateinternetband);
    if (CInternetDialog *dialog = internetdialog()) decorateinternetband(*dialog);
    return 1;
}

void decorateinternetband(CInternetDialog &d)
{
    // The dialog may be built after the start-up has closed the pack.
    CPackScope pack;
    if (auto *rebar = dynamic_cast<Fl_Rebar *>(d.band->parent())) {
        rebar->rowcolors = rebarrowtable;
        rebar->rowcolorcount = int(sizeof rebarrowtable / 3);
        rebar->bgstyle(Fl_Rebar::ROW_COLORS);
        rebar->bgimage(nullptr);
        rebar->redraw();
    }
    d.band->grip()->hide();
    const struct {
        Fl_Tool_Button *button;
        int picture;
    } tools[] = {
        {d.tbexit, 1055}, {d.tbimages, 1081}, {d.tbtranslate, 1083}, {d.tbtts, 1082}, {d.tbhelp, 1056}};
    for (const auto &t : tools) {
        Fl_Image *picture = packpicture(t.picture);
        if (!picture) continue; // the button keeps the face the dialog drew
        t.button->image(picture);
        t.button->size(picture->w(), t.button->h());
    }
    d.tbhelp->callback(CMainUI::cbMHelp);
    d.band->layout();
    d.showpage(INET_PICTURES);
    if (Fl_Image *icon = packpicture(1058)) {
        d.picturebox->image(icon);
        d.picturebox->label(nullptr);
    }
    // The buttons that put a result into the card or take the card's text show their pictures.
    const struct {
        Fl_Button *button;
        int picture;
    } faces[] = {{d.imgtoq, 1003},    {d.transtoq, 1003},  {d.ttstoq, 1003},
                 {d.imgtoa, 1002},    {d.transtoa, 1002},  {d.ttstoa, 1002},
                 {d.qtosearch, 1156}, {d.atosearch, 1000}, {d.play, 1160}};
    for (const auto &f : faces)
        if (Fl_Image *picture = packpicture(f.picture)) {
            f.button->image(picture);
            f.button->label(nullptr);
        }
    d.list->itemsize(130, 130);
    d.list->color(FL_WHITE);
    d.list->box(FL_BORDER_BOX);
}
