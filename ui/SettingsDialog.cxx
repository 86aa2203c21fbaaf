#include "ui/SettingsDialog.h"

#include "ui/CardFontCover.h"
#include "ui/MainUI.h"
#include "ui/WindowHelpers.h"
#include "widgets/WindowPlace.h"

#include "common/AppFolders.h"
#include "common/FileChooser.h"
#include "common/PackItems.h"
#include "common/TraceLog.h"
#include "common/helpers.h"
#include "files/Autosave.h"
#include "library/RepRecord.h"
#include "platform/Process.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

#include "treelist/Tree.h"
#include "treelist/TreeItem.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/paint/TextFallback.h"

#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Spinner.H>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

sSettingsState settingsstate;

namespace
{
CSettingsDialog dialog;

// Whole minutes the spinner can show: up to 10, or the running interval when a settings file
// asked for more, so that the value shown is the value in force.
const int kMaxSpinMinutes = 10;

enum { PAGE_LEARNING, PAGE_GENERAL, PAGE_CARDS };

// The check boxes: each holds one on/off setting.
struct sCheckRow {
    Fl_Check_Button_Theme *CSettingsDialog::*member;
    int page, x, y, w, h;
    const char *label;
    int id;
};
const sCheckRow kChecks[] = {
    {&CSettingsDialog::chkCenterQ, PAGE_LEARNING, 15, 56, 160, 15, "Center questions", SET_CENTERCARDSQ},
    {&CSettingsDialog::chkCenterA, PAGE_LEARNING, 200, 56, 160, 15, "Center answers", SET_CENTERCARDSA},
    {&CSettingsDialog::chkStartupCheck, PAGE_GENERAL, 15, 147, 220, 30, "Check for updates at startup",
     SET_STARTUPCHECKUPD},
    {&CSettingsDialog::chkAutoCheck, PAGE_GENERAL, 15, 177, 225, 30, "Automatic check for updates",
     SET_AUTOCHECKUPD},
    {&CSettingsDialog::chkAskDel, PAGE_GENERAL, 15, 208, 285, 30, "Ask before deleting more than 1 item",
     SET_ASKBEFDEL},
    {&CSettingsDialog::chkAskDel1, PAGE_GENERAL, 15, 238, 290, 30, "Ask before deleting 1 item",
     SET_ASKBEFDEL1},
    {&CSettingsDialog::chkAlwaysSave, PAGE_GENERAL, 15, 269, 275, 30, "Always save session data on exit",
     SET_ALWAYSSAVE},
    {&CSettingsDialog::chkTipOfDay, PAGE_GENERAL, 15, 300, 275, 30, "Show Tip of the Day at startup",
     SET_TIPOFDAY},
};

// The read-only text fields filled by a chooser button beside them: each holds one text setting.
// The field takes its label on the left, the button has the field's height.
struct sChooserRow {
    Fl_Input_Theme *CSettingsDialog::*input;
    Fl_Button_Theme *CSettingsDialog::*button;
    int page, x, y, w, bx, bw;
    const char *label, *buttonlabel;
    Fl_Callback *callback;
    int id;
};
const sChooserRow kChoosers[] = {
    {&CSettingsDialog::inBgFile, &CSettingsDialog::btnBgFile, PAGE_LEARNING, 225, 111, 253, 484, 43, "File",
     "...", cbBgImage, SET_CARDBGUSER},
    {&CSettingsDialog::inDefFont, &CSettingsDialog::btnDefFont, PAGE_CARDS, 100, 70, 200, 310, 100,
     "Default font", "choose font", cbChooseFont, SET_DEFFONT},
    {&CSettingsDialog::inImgOpen, &CSettingsDialog::btnImgApp, PAGE_CARDS, 100, 238, 200, 310, 100,
     "Image open", "choose app", cbImgApp, SET_IMGOPENAPP},
    {&CSettingsDialog::inAsianFont, &CSettingsDialog::btnAsianFont, PAGE_CARDS, 99, 119, 200, 309, 100,
     "Asian font", "choose font", cbChooseFont, SET_DEFFONTASIAN},
};

// The choices' entries, used by pointer. "Wood" carries a value flag that a choice does not draw;
// the two colour entries are kept for the stored indexes but never offered.
const int kHidden = FL_MENU_INACTIVE | FL_MENU_INVISIBLE;
Fl_Menu_Item cardbackgrounds[] = {{"Wood", 0, nullptr, nullptr, FL_MENU_VALUE, 0, 0, 14, 0},
                                  {"Marble", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"Brick wall", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"Basket", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"Water", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"Grass", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"Wallpaper", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"User defined", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"1 color", 0, nullptr, nullptr, kHidden, 0, 0, 14, 0},
                                  {"2 colors", 0, nullptr, nullptr, kHidden, 0, 0, 14, 0},
                                  {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
Fl_Menu_Item maxintervals[] = {
    {"1 y", 0, nullptr, nullptr, 0, 0, 0, 14, 0},      {"2 y", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"3 y", 0, nullptr, nullptr, 0, 0, 0, 14, 0},      {"5 y", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"no limit", 0, nullptr, nullptr, 0, 0, 0, 14, 0}, {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
// 6 to 16 by 1, 18 to 28 by 2, 32 to 48 by 4, then the large sizes.
const char *const kFontSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15",
                                  "16", "18", "20", "22", "24", "26", "28", "32", "36", "40",
                                  "44", "48", "54", "60", "66", "72", "80", "88", "96"};
const int kFontSizeCount = int(sizeof kFontSizes / sizeof *kFontSizes);
Fl_Menu_Item fontsizes[kFontSizeCount + 1];

Fl_Color panel()
{
    return Fl_Color(panelcolor());
}

Fl_Check_Button_Theme *checkbox(const sCheckRow &r)
{
    auto *b = new Fl_Check_Button_Theme(r.x, r.y, r.w, r.h, r.label);
    b->box(FL_FLAT_BOX);
    b->color(panel());
    b->down_box(FL_DOWN_BOX);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    return b;
}

Fl_Input_Theme *readonlyfield(int x, int y, int w, int h, const char *label, Fl_Align align)
{
    auto *in = new Fl_Input_Theme(x, y, w, h, label);
    in->type(FL_NORMAL_OUTPUT);
    in->box(FL_DOWN_BOX);
    in->color(FL_BACKGROUND2_COLOR);
    in->selection_color(FL_SELECTION_COLOR);
    in->align(align);
    return in;
}

Fl_Button_Theme *button(int x, int y, int w, int h, const char *label, Fl_Callback *cb)
{
    auto *b = new Fl_Button_Theme(x, y, w, h, label);
    b->box(FL_UP_BOX);
    b->labelsize(14);
    b->callback(cb);
    return b;
}

Fl_Vista_Choice *choice(int x, int y, int w, int h, const char *label, Fl_Align align, Fl_Menu_Item *items)
{
    auto *c = new Fl_Vista_Choice(x, y, w, h, label);
    c->box(FL_FLAT_BOX);
    c->down_box(FL_BORDER_BOX);
    c->selection_color(FL_SELECTION_COLOR);
    c->align(align);
    c->menu(items);
    return c;
}

// A page of the tab group, drawn in the panel colour; pages after the first start hidden.
Fl_Group *page(const char *label)
{
    auto *g = new Fl_Group(5, 35, 540, 315, label);
    g->box(FL_FLAT_BOX);
    g->color(panel());
    return g;
}

// The rows of the tables that belong on page.
void buildrows(CSettingsDialog &d, int page)
{
    for (const sCheckRow &r : kChecks)
        if (r.page == page) d.*r.member = checkbox(r);
    for (const sChooserRow &r : kChoosers) {
        if (r.page != page) continue;
        d.*r.input = readonlyfield(r.x, r.y, r.w, 25, r.label, FL_ALIGN_LEFT);
        d.*r.button = button(r.bx, r.y, r.bw, 25, r.buttonlabel, r.callback);
    }
}

void build()
{
    CSettingsDialog &d = dialog;
    for (int i = 0; i < kFontSizeCount; ++i)
        fontsizes[i] = {kFontSizes[i], 0, nullptr, nullptr, 0, 0, 0, 14, 0};
    fontsizes[kFontSizeCount] = {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0};
    d.win = new Fl_Double_Window(550, 390, "Settings");
    d.tabs = new Fl_Vista_Tabs(5, 10, 540, 340);
    d.tabs->box(FL_THIN_UP_BOX);
    d.tabs->color(panel());
    {
        Fl_Group *g = page("Learning");
        buildrows(d, PAGE_LEARNING);
        d.chBackground = choice(15, 111, 170, 25, "Card view background", FL_ALIGN_TOP_LEFT, cardbackgrounds);
        d.chBackground->value(0);
        // The row order puts the field and its button after the choice.
        g->insert(*d.chBackground, d.inBgFile);
        d.chMaxInterval =
            choice(15, 171, 170, 25, "Maximal repetition interval", FL_ALIGN_TOP_LEFT, maxintervals);
        d.chMaxInterval->value(4);
        // Below the page's controls, where a long list of names has room to wrap.
        d.boxClamped = new Fl_Box(15, 215, 520, 125);
        d.boxClamped->labelsize(12);
        d.boxClamped->labelcolor(FL_DARK_RED);
        d.boxClamped->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
        g->end();
    }
    {
        Fl_Group *g = page("General");
        g->hide();
        d.inLibPath = readonlyfield(16, 65, 384, 20, "Library path", FL_ALIGN_TOP_LEFT);
        d.btnExplore = button(406, 64, 132, 20, "Take me there!", cbExploreLibrary);
        d.spAutosave = new Fl_Spinner(84, 105, 55, 20, "Autosave");
        d.spAutosave->align(FL_ALIGN_LEFT);
        d.spAutosave->type(FL_INT_INPUT);
        d.spAutosave->format("%.0f");
        d.spAutosave->range(0, kMaxSpinMinutes);
        d.spAutosave->step(1);
        d.spAutosave->value(2);
        // The minutes count as they are typed, so the field has no use for Return: the key goes on
        // to "OK", which reads them. The toolkit's spinner would take it for itself.
        static_cast<Fl_Input *>(d.spAutosave->child(0))->when(FL_WHEN_CHANGED);
        auto *minutes = new Fl_Box(144, 106, 341, 19, "minute(s)     0=no autosave (not recommended)");
        minutes->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        buildrows(d, PAGE_GENERAL);
        g->end();
    }
    {
        Fl_Group *g = page("Cards");
        g->hide();
        d.chFontSize = choice(131, 170, 59, 25, "Default font size", FL_ALIGN_LEFT, fontsizes);
        fontsizechoice(d.chFontSize);
        buildrows(d, PAGE_CARDS);
        g->end();
    }
    d.tabs->end();
    d.btnApply = button(289, 362, 70, 20, "Apply", cbSettingsApply);
    d.btnCancel = button(374, 362, 70, 20, "Cancel", cbSettingsCancel);
    d.btnOK = new Fl_Return_Button_Theme(460, 362, 84, 20, "OK");
    d.btnOK->box(FL_UP_BOX);
    d.btnOK->labelsize(14);
    d.btnOK->callback(cbSettingsOK);
    d.win->color(panel());
    d.win->set_modal();
    d.win->end();
    // Closing by the window's close control or Escape only hides the window.
    d.win->callback([](Fl_Widget *w, void *) { w->hide(); });
}

// The spinner shows seconds as whole minutes; a running interval above 10 minutes widens its range
// so the value is shown as it is, never as a different number.
void showautosave(int seconds)
{
    if (!dialog.win) return;
    int minutes = seconds / 60;
    dialog.spAutosave->range(0, std::max(kMaxSpinMinutes, minutes));
    dialog.spAutosave->value(minutes);
}

const char *settingname(int id)
{
    switch (id) {
    case SET_MAXINTERVAL:
        return "Maximal repetition interval";
    case SET_AUTOSAVETIME:
        return "Autosave";
    case SET_CARDBACKGROUND:
        return "Card view background";
    case SET_TIMER:
        return "card timer";
    case SET_STATTIMEFRAME:
        return "time frame";
    // Crossed, as the keys are with the Learning dialog's labels: "learn.mode" holds the "method"
    // menu, "learn.method" the "mode" menu.
    case SET_LEARNMODE:
        return "learning method";
    case SET_LEARNMETHOD:
        return "learning mode";
    case SET_CARDVIEW:
        return "card view";
    case SET_DEFFONT:
        return "Default font";
    case SET_DEFFONTASIAN:
        return "Asian font";
    case SET_IMGOPENAPP:
        return "Image open";
    case SET_CARDBGUSER:
        return "Card view background file";
    case SET_TREELASTLOC:
        return "last place in the library";
    case SET_INETIMAGEHOST:
    case SET_INETTHUMBDOMAIN:
    case SET_INETTRANSHOST:
    case SET_INETTTSHOST:
        return "internet service";
    case SET_UPDPUBLICKEY:
    case SET_CRASHHOST:
        return "update service";
    case SET_WINX:
        return "window position x";
    case SET_WINY:
        return "window position y";
    case SET_WINW:
        return "window width";
    case SET_WINH:
        return "window height";
    case SET_DEFFONTSIZE:
        return "Default font size";
    case SET_REPDRILLREP:
        return "drill repetition";
    case SET_LEARNNEWITEMREP:
        return "new items repetitions";
    case SET_LEARNNEWITEMFAIL:
        return "new items fail";
    case SET_LEARNNEWITEMS:
        return "new items";
    case SET_LEARNADAPTIVETIME:
        return "session time";
    case SET_REPEFFICIENCY:
        return "repetition efficiency";
    default:
        return "pane layout";
    }
}

int on(int id)
{
    return getsetint(id) != 0;
}
} // namespace

CSettingsDialog &settingsdialog()
{
    if (!dialog.win) {
        Fl_Group *cur = Fl_Group::current();
        Fl_Group::current(nullptr);
        build();
        Fl_Group::current(cur);
        setautosavetimehook(showautosave);
    }
    return dialog;
}

std::string clampedsettingstext()
{
    std::string text;
    for (const sSettingClamp &c : settingclamps()) {
        char buf[160];
        if (c.text)
            std::snprintf(buf, sizeof buf, "%s%s: a text of %.0f bytes -> the default",
                          text.empty() ? "" : ", ", settingname(c.id), c.was);
        else
            std::snprintf(buf, sizeof buf, "%s%s %g -> %g", text.empty() ? "" : ", ", settingname(c.id),
                          c.was, c.now);
        text += buf;
    }
    return text.empty() ? text : "Out of range in the settings file, corrected: " + text;
}

void savesettingsstate()
{
    sSettingsState &s = settingsstate;
    s.centercardsQ = getsetint(SET_CENTERCARDSQ);
    s.centercardsA = getsetint(SET_CENTERCARDSA);
    s.startupcheckupd = getsetint(SET_STARTUPCHECKUPD);
    s.autocheckupd = getsetint(SET_AUTOCHECKUPD);
    s.cardbackground = getsetint(SET_CARDBACKGROUND);
    s.maxinterval = getsetint(SET_MAXINTERVAL);
    s.deffontsize = getsetint(SET_DEFFONTSIZE);
    s.alwayssave = getsetint(SET_ALWAYSSAVE);
    s.askbefdel = getsetint(SET_ASKBEFDEL);
    s.askbefdel1 = getsetint(SET_ASKBEFDEL1);
    s.cardbguser = getsetstr(SET_CARDBGUSER);
    s.deffont = getsetstr(SET_DEFFONT);
}

void restoresettingsstate()
{
    const sSettingsState &s = settingsstate;
    putsetint(SET_CENTERCARDSQ, s.centercardsQ);
    putsetint(SET_CENTERCARDSA, s.centercardsA);
    putsetint(SET_STARTUPCHECKUPD, s.startupcheckupd);
    putsetint(SET_AUTOCHECKUPD, s.autocheckupd);
    putsetint(SET_CARDBACKGROUND, s.cardbackground);
    putsetstr(SET_CARDBGUSER, s.cardbguser);
    putsetint(SET_MAXINTERVAL, s.maxinterval);
    putsetstr(SET_DEFFONT, s.deffont);
    putsetint(SET_DEFFONTSIZE, s.deffontsize);
    putsetint(SET_ALWAYSSAVE, s.alwayssave);
    putsetint(SET_ASKBEFDEL, s.askbefdel);
    putsetint(SET_ASKBEFDEL1, s.askbefdel1);
}

void cbMSettings(Fl_Widget *, void *)
{
    CSettingsDialog &d = settingsdialog();
    savesettingsstate();
    d.inLibPath->value(userfolder().c_str());
    showautosave(getautosavetime());
    for (const sCheckRow &r : kChecks)
        (d.*r.member)->value(on(r.id));
    for (const sChooserRow &r : kChoosers)
        (d.*r.input)->value(getsetstr(r.id).c_str());
    // A number without an entry of its own keeps its meaning in what the choices show, and so in
    // what OK stores: no picture chosen (no entry), no cap ("no limit").
    const int background = getsetint(SET_CARDBACKGROUND), maxinterval = getsetint(SET_MAXINTERVAL);
    if (background >= 0 && background < d.chBackground->size() - 1)
        d.chBackground->value(background);
    else {
        d.chBackground->value(static_cast<const Fl_Menu_Item *>(nullptr));
        d.chBackground->redraw();
    }
    d.chMaxInterval->value(maxinterval >= 0 && maxinterval < 4 ? maxinterval : 4);
    fontsizechoice(d.chFontSize);
    setfontsizechoice(getsetint(SET_DEFFONTSIZE));
    d.boxClamped->copy_label(clampedsettingstext().c_str());
    showdialog(d.win, -1, -1);
}

void readsettingsdialog()
{
    CSettingsDialog &d = settingsdialog();
    for (const sCheckRow &r : kChecks)
        putsetint(r.id, (d.*r.member)->value() ? 1 : 0);
    for (const sChooserRow &r : kChoosers)
        putsetstr(r.id, (d.*r.input)->value());
    putsetint(SET_CARDBACKGROUND, d.chBackground->value());
    putsetint(SET_MAXINTERVAL, d.chMaxInterval->value());
    fontsizechoice(d.chFontSize);
    putsetint(SET_DEFFONTSIZE, getfontsizechoice());
    double v = d.spAutosave->value();
    putsetint(SET_AUTOSAVETIME, v > 0 ? int(v) * 60 : 0);
    putsetint(SET_AUTOSAVE, getsetint(SET_AUTOSAVETIME) > 0 ? 1 : 0);
    applysettings();
}

void (*autocheckhook)(int on) = nullptr;

void (*cardviewbackground)(CFrameBuffer *bg) = nullptr;
int (*getviewswitch)() = nullptr;
void (*setviewswitch)(int state) = nullptr;

void applycardbackground()
{
    CPackScope pack;
    CFrameBuffer *bg = cardbackground(getsetint(SET_CARDBACKGROUND), getsetstr(SET_CARDBGUSER));
    if (!bg) return; // no picture (or no pack): the card view keeps the one it has
    if (cardviewbackground) {
        cardviewbackground(bg);
    } else {
        bg->release();
        delete bg;
    }
}

void applysettings()
{
    // The Auto-check entry and its timer belong to the menus; they follow the setting when the
    // menus have installed their hook.
    if (autocheckhook) autocheckhook(getsetint(SET_AUTOCHECKUPD) != 0);
    applycardbackground();
    setautosaveon(getsetint(SET_AUTOSAVE));
    setautosavetime(getsetint(SET_AUTOSAVETIME));
    updatemaxinterval();
}

void cbSettingsApply(Fl_Widget *, void *)
{
    readsettingsdialog();
}

void cbSettingsOK(Fl_Widget *, void *)
{
    readsettingsdialog();
    settingsdialog().win->hide();
}

void cbSettingsCancel(Fl_Widget *, void *)
{
    settingsdialog().win->hide();
    restoresettingsstate();
    applysettings();
}

void cbExploreLibrary(Fl_Widget *, void *)
{
    // The desktop's file manager opens the folder; the path is one argument, never shell text.
    pf_opendocument(settingsdialog().inLibPath->value());
}

namespace
{
int choosejpeg(std::string &path)
{
    return choosefile(path, "Background image...", "JPEG images\t*.jpg", nullptr, nullptr, CHOOSE_OPEN_FILE);
}
} // namespace

int (*choosebackground)(std::string &path) = choosejpeg;

void cbBgImage(Fl_Widget *, void *)
{
    std::string path;
    if (choosebackground && choosebackground(path) && !path.empty())
        settingsdialog().inBgFile->value(path.c_str());
}

void cbImgApp(Fl_Widget *, void *)
{
    // Linux programs carry no extension: any file may be the program.
    std::string path;
    if (choosefile(path, "Choose application", "All files\t*", nullptr, nullptr, CHOOSE_OPEN_FILE) &&
        !path.empty()) {
        putsetstr(SET_IMGOPENAPP, path);
        settingsdialog().inImgOpen->value(getsetstr(SET_IMGOPENAPP).c_str());
    }
}

namespace
{
// The family in font slot 16 (the card font), as this program installed it. FLTK's own table
// ends at slot 15 until a slot beyond it is set, so it is not asked.
std::string cardfontslot;
} // namespace

void cbChooseFont(Fl_Widget *w, void *)
{
    CSettingsDialog &d = settingsdialog();
    std::string name;
    if (!choosefont || !choosefont(name)) return;
    if (w == d.btnDefFont)
        setdeffont(name);
    else
        setasianfont(name);
    d.inDefFont->value(getsetstr(SET_DEFFONT).c_str());
    d.inAsianFont->value(getsetstr(SET_DEFFONTASIAN).c_str());
    QZ_TRACE(("font: " + cardfontslot).c_str());
    fprintf(stderr, "font: %s\n", cardfontslot.c_str());
    fflush(stderr);
    if (mainui && mainui->winMain) mainui->winMain->redraw();
    Fl::flush();
}

// ---- card fonts ----

void setfontfamily(const std::string &name, int first)
{
    if (first == 16) cardfontslot = name;
    // The face prefix FLTK's Xft back end reads: plain, bold, italic, bold italic.
    static const char prefix[] = {' ', 'B', 'I', 'P'};
    for (int i = 0; i < 4; ++i) {
        std::string face = std::string(1, prefix[i]) + name;
        Fl::set_font(Fl_Font(first + i), strdup(face.c_str()));
    }
}

void setdeffont(const std::string &name)
{
    setfontfamily(name, 16);
    putsetstr(SET_DEFFONT, name);
}

void setasianfont(const std::string &name)
{
    // The setting keeps the user's choice; the slots get a face that can draw it.
    setfontfamily(cjkcapablefamily(name), 20);
    putsetstr(SET_DEFFONTASIAN, name);
    // Characters that a text's own font lacks are drawn in this family first.
    textfallbackprefer(Fl_Font(20));
}

std::vector<std::string> installedfonts()
{
    // Asked of fontconfig: FLTK's own list (Fl::set_fonts) is written into the font slots from 16 on,
    // over the card fonts that the slots hold.
    static std::vector<std::string> fonts;
    if (!fonts.empty() || !FcInit()) return fonts;
    std::set<std::string> names;
    FcPattern *any = FcPatternCreate();
    FcObjectSet *family = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, any, family)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *name = nullptr;
            for (int j = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, j, &name) == FcResultMatch; ++j)
                if (name && *name) names.insert(reinterpret_cast<const char *>(name));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(family);
    FcPatternDestroy(any);
    fonts.assign(names.begin(), names.end());
    return fonts;
}

namespace
{
int runfontchooser(std::string &name)
{
    Fl_Double_Window win(320, 400, "Choose font");
    Fl_Hold_Browser list(10, 10, 300, 340);
    for (const std::string &f : installedfonts())
        list.add(f.c_str());
    Fl_Button cancel(130, 362, 85, 26, "Cancel");
    Fl_Return_Button ok(225, 362, 85, 26, "OK");
    win.end();
    win.set_modal();
    int result = -1;
    ok.callback([](Fl_Widget *, void *r) { *static_cast<int *>(r) = 1; }, &result);
    cancel.callback([](Fl_Widget *, void *r) { *static_cast<int *>(r) = 0; }, &result);
    win.callback([](Fl_Widget *, void *r) { *static_cast<int *>(r) = 0; }, &result);
    showdialog(&win, -1, -1);
    while (result < 0 && win.shown())
        Fl::wait();
    win.hide();
    if (result != 1 || !list.value()) return 0;
    name = list.text(list.value());
    return 1;
}
} // namespace

int (*choosefont)(std::string &name) = runfontchooser;
void (*treegotohook)(const std::string &name) = nullptr;

// ---- maximum interval ----

int maxintervaldays(int index)
{
    static const int days[] = {365, 730, 1095, 1825};
    return index >= 0 && index < 4 ? days[index] : 0;
}

void updatemaxinterval()
{
    setmaxinterval(maxintervaldays(getsetint(SET_MAXINTERVAL)));
}

// ---- GUI state ----

namespace
{
int leadingint(const char *text)
{
    return text ? std::atoi(text) : 0;
}
} // namespace

static int treeplaceready = 1;
void settreeplaceready(int ready)
{
    treeplaceready = ready;
}

void storeguisettings()
{
    CMainUI *ui = mainui;
    if (!ui) return;
    regsetint(SET_WINX, "gui.winx", checkfullscreenx());
    regsetint(SET_WINY, "gui.winy", checkfullscreeny());
    regsetint(SET_WINW, "gui.winw", checkfullscreenw());
    regsetint(SET_WINH, "gui.winh", checkfullscreenh());
    regsetdbl(SET_TREESPLIT, "gui.treesplit", ui->splEditor->position());
    regsetdbl(SET_LISTSPLIT, "gui.listsplit", ui->splCards->position());
    regsetdbl(SET_EDITSPLIT, "gui.editsplit", ui->splQA->position());
    regsetdbl(SET_CLASSICSPLIT, "gui.classicsplit", ui->splClassic->position());
    // The session panel's switch holds the view the user chose last.
    regsetint(SET_CARDVIEW, "gui.cardview", getviewswitch ? getviewswitch() : getsetint(SET_CARDVIEW));
    // What the user set, not the state of the moment: while the start loads the library the tree
    // is empty, and the autosave is held off at times (the start, the save at quit).
    qz::Fl_Tree_Item *here = ui->treeLib->tree.current();
    if (treeplaceready) regsetstr(SET_TREELASTLOC, "gui.tree.lastloc", here ? here->name() : "Library");
    regsetint(SET_AUTOSAVE, "set.autosave", getsetint(SET_AUTOSAVE));
    regsetint(SET_AUTOSAVETIME, "set.autosavetime", getautosavetime());
    // The menu's own value: 4 (its "checked" flag) when on; every reader takes any nonzero as on.
    regsetint(SET_AUTOCHECKUPD, "set.autocheckupd", CMainUI::miAutoCheck->value());
    regsetint(SET_REPSHUFFLE, "rep.shuffle", ui->chkRepShuffle->value() ? 1 : 0);
    regsetint(SET_REPDRILLSESSION, "rep.drillsession", ui->chkRepDrillAfter->value() ? 1 : 0);
    regsetint(SET_REPDRILLREP, "rep.drillrep", int(ui->sldRepDrillReps->value()));
    regsetint(SET_DRILLSHUFFLE, "drill.shuffle", ui->chkDrillShuffle->value() ? 1 : 0);
    regsetint(SET_LEARNMODE, "learn.mode", ui->chLearnMethod->value());
    regsetint(SET_LEARNMETHOD, "learn.method", ui->chLearnMode->value());
    regsetint(SET_LEARNSHUFFLE, "learn.shuffle", ui->chkLearnShuffle->value() ? 1 : 0);
    regsetint(SET_LEARNNEWITEMREP, "learn.newitemrep", int(ui->sldLearnNewReps->value()));
    regsetint(SET_LEARNNEWITEMFAIL, "learn.newitemfail", int(ui->sldLearnNewFail->value()));
    regsetint(SET_LEARNNEWITEMS, "learn.newitems", leadingint(ui->inLearnItems->value()));
    regsetint(SET_LEARNADAPTIVE, "learn.adaptive", ui->chkLearnAdaptive->value() ? 1 : 0);
    regsetint(SET_LEARNADAPTIVETIME, "learn.adaptivetime", leadingint(ui->inLearnSessionTime->value()));
    regsetint(SET_LEARNADAPTIVEMORE, "learn.adaptivelearnmore", ui->chkLearnMoreIfAhead->value() ? 1 : 0);
    regsetint(SET_STATTIMEFRAME, "stat.timeframe", ui->chTimeFrame->value());
}

void applyguisettings()
{
    CMainUI *ui = mainui;
    if (!ui) return;
    ui->winMain->resize(getsetint(SET_WINX), getsetint(SET_WINY), getsetint(SET_WINW), getsetint(SET_WINH));
    // A place kept from a larger screen (or another screen layout) is pulled onto this one, frame
    // and all; a window that fills the work area is the full-screen one and stays as it is.
    if (!isfullscreen()) fitwindow(ui->winMain);
    ui->splEditor->position(getsetdbl(SET_TREESPLIT));
    ui->splCards->position(getsetdbl(SET_LISTSPLIT));
    ui->splQA->position(getsetdbl(SET_EDITSPLIT));
    ui->splClassic->position(getsetdbl(SET_CLASSICSPLIT));
    if (setviewswitch) setviewswitch(getsetint(SET_CARDVIEW));
    if (treegotohook) treegotohook(getsetstr(SET_TREELASTLOC));
    setautosaveon(getsetint(SET_AUTOSAVE));
    setautosavetime(getsetint(SET_AUTOSAVETIME));
    if (getsetint(SET_AUTOCHECKUPD)) CMainUI::miAutoCheck->set();
    ui->chkRepShuffle->value(on(SET_REPSHUFFLE));
    ui->chkRepDrillAfter->value(on(SET_REPDRILLSESSION));
    ui->sldRepDrillReps->value(getsetint(SET_REPDRILLREP));
    ui->chkDrillShuffle->value(on(SET_DRILLSHUFFLE));
    // Menu indexes come from the file: only entries that exist reach the widgets. The widget's own
    // value(int) runs (it is not virtual), so a menu button's label follows at once.
    auto pick = [](auto *m, int i) {
        if (i >= 0 && i < m->size() - 1) m->value(i);
    };
    pick(ui->chLearnMethod, getsetint(SET_LEARNMODE));
    pick(ui->chLearnMode, getsetint(SET_LEARNMETHOD));
    ui->chkLearnShuffle->value(on(SET_LEARNSHUFFLE));
    ui->sldLearnNewReps->value(getsetint(SET_LEARNNEWITEMREP));
    ui->sldLearnNewFail->value(getsetint(SET_LEARNNEWITEMFAIL));
    ui->inLearnItems->value(std::to_string(getsetint(SET_LEARNNEWITEMS)).c_str());
    ui->chkLearnAdaptive->value(on(SET_LEARNADAPTIVE));
    ui->inLearnSessionTime->value(std::to_string(getsetint(SET_LEARNADAPTIVETIME)).c_str());
    ui->chkLearnMoreIfAhead->value(on(SET_LEARNADAPTIVEMORE));
    pick(ui->chTimeFrame, getsetint(SET_STATTIMEFRAME));
}
