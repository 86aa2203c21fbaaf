// The tool-bar bands.
#include "qzrebar.h"

#include "qzdisplays.h"
#include "qzedit.h"

#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/QZ_Timer.h"
#include "ui/MainUI.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/Fl_Drag_Bar.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_PNG_Image.H>

#include <algorithm>
#include <cstring>

Fl_Rebar_Band *bandMain = nullptr, *bandSession = nullptr, *bandStopEdit = nullptr;
Fl_Input *searchfield = nullptr;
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
// Tools whose commands come with the session window and the media tools; until then they do
// nothing.
void pending(Fl_Widget *, void *) {}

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
        Fl_PNG_Image *picture = loadpng(t.picture);
        Fl_Image *image = picture->w() > 0 ? picture : nullptr;
        if (!image) delete picture;
        Fl_Tool_Button *b = band->addbutton(t.label, image, t.toggle, t.tooltip, t.command);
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

int formatshortcut(int event)
{
    if (event != FL_SHORTCUT || !(Fl::event_state() & FL_CTRL) || (Fl::event_state() & (FL_ALT | FL_META)))
        return 0;
    if (!mainui || mainui->sessionlayout() == 1 || !mainui->winMain->visible()) return 0;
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
    if (!b || !b->active_r()) return 0;
    if (b->togglestate()) b->value(!b->value());
    b->do_callback();
    return 1;
}

int createrebarbands()
{
    CMainUI *ui = mainui;
    // 1. The main rebar's background: one colour per pixel row from the rebar picture.
    static Fl_PNG_Image *rebarpicture = loadpng(1169);
    int rows = 0;
    if (rebarpicture->w() > 0 && rebarpicture->d() >= 3)
        rows = fillrowtable(reinterpret_cast<const unsigned char *>(rebarpicture->data()[0]),
                            rebarpicture->w(), rebarpicture->h(), rebarpicture->d(), rebarpicture->ld());
    else
        fillrowtable(nullptr, 0, 0, 0, 0);
    ui->rebarMain->rowcolors = rebarrowtable;
    ui->rebarMain->rowcolorcount = rows;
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
        {"statistics", 1070, 1, "displays statistics of your learning", pending, &tbStatistics},
        {"settings", 1067, 0, "settings dialog", CMainUI::cbMSettings, nullptr},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"help", 1056, 0, help, CMainUI::cbMHelp, nullptr},
        {"exit", 1059, 0, "quits the program", CMainUI::cbQuit, nullptr},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
    };
    fill(band, maintools, int(sizeof maintools / sizeof maintools[0]));
    searchfield = new Fl_Input(0, centred(band, 25), 200, 25);
    searchfield->when(10);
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
    Fl_PNG_Image *clock = loadpng(1063);
    if (clock->w() > 0)
        cardtimer->icon(clock);
    else
        delete clock;
    cardtimer->setoff(1);
    cardtimer->callback(pending);
    band->add(cardtimer);
    const sTool sessionhelp = {"help", 1056, 0, help, CMainUI::cbMHelp, nullptr};
    fill(band, &sessionhelp, 1);
    band->layout();
    bandSession = band;

    // 5. The stop-editing band, out of the rebar until a card is edited during a session.
    band = stopband;
    const sTool stopedit[] = {
        {"stop editing", 1055, 0,
         "stops editing the card and returns to the learning/drilling/repetition session", pending, nullptr},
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
        {"screenshot", 1137, 0, "screenshot", pending, &tbScreenshot},
        {"record sound", 1150, 0, "record sounds with the microphone", pending, &tbRecord},
        {"internet download", 1139, 0, "internet data download", pending, &tbInternet},
        {nullptr, 0, 0, nullptr, nullptr, nullptr},
        {"switch QA", 1135, 1, "switch QA", pending, &tbSwitchQA},
    };
    fill(band, paragraph, int(sizeof paragraph / sizeof paragraph[0]));
    band->layout();

    // 8. The band follows the editors.
    rtquestion->statecallback(myupdate);
    rtanswer->statecallback(myupdate);
    // 9. The format rebar's two halves.
    ui->rebarFormat->uppercolors(0xFFFFFF, 0xECECEC);
    ui->rebarFormat->lowercolors(0xDDDDDD, 0xCFCFCF);
    Fl::remove_handler(formatshortcut);
    Fl::add_handler(formatshortcut);
    return 1;
}
