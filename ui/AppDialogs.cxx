/*
 * Creates the program's About, update, welcome, tip and suggestions windows and handles their
 * buttons. All of them are built together at the first appdialogs() call and kept in one static
 * dlg, so later calls only fill and show them. Tips come from a text in the pack, are held in
 * tiplist and are drawn at random. At startup startupdialogs() reads the settings and either
 * schedules the welcome window or runs the update checks and the tip. Work that belongs elsewhere
 * goes through hook pointers.
 */
#include "ui/AppDialogs.h"

#include "ui/AppIcon.h"
#include "ui/Fl_Suggestions.h"
#include "ui/WindowHelpers.h"

#include "common/PackItems.h"
#include "common/Version.h"
#include "common/helpers.h"
#include "platform/FileAccess.h"
#include "richtext/Fl_Rich_Text.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "widgets/Fl_Animate.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Vista_Scroll.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>

// One RTF or plain text per tip. While it is empty, randomtip() returns the built-in fallback.
std::vector<std::string> tiplist;
// The hooks are null until other code sets them, and each call tests for that, so an unset hook
// just skips its step.
void (*showtutorialhook)() = nullptr;
void (*checkupdatesnowhook)() = nullptr;
void (*armautocheckhook)(int) = nullptr;
// Called once, while the windows are built, so it has to be set before the first appdialogs() call
// to have an effect.
void (*updateframeshook)(Fl_Animate *) = nullptr;

namespace
{
CAppDialogs dlg;
// Set only at the end of build(). Code that runs during the build must use dlg directly, because
// appdialogs() would start a second build.
bool built = false;

const char *const kCredits = "Tessarin uses these libraries, with thanks to their authors:\n"
                             "FLTK, the Fast Light Tool Kit (www.fltk.org)\n"
                             "zlib by Jean-loup Gailly and Mark Adler\n"
                             "libpng by the PNG Development Group\n"
                             "libjpeg by the Independent JPEG Group\n";
const char *const kMakerUrl = "https://www.tessarin.example";
const char *const kProgramUrl = "https://www.tessarin.example/tessarin";
const char *const kFallbackTip =
    "{\\rtf1\\ansi \\par \\ql \\fs24 \\f0 \\col#000000 \\b Tip 99\\b0\\par \\ql \\par "
    "\\ql Enjoy your learning for the sake of learning.}";

// A box that shows pack picture id (nothing when the pack has no such picture).
void picture(Fl_Box *box, int id)
{
    // The box only points at the picture and does not own it, so a picture in use is left
    // allocated. One without a size is deleted at once.
    Fl_PNG_Image *img = loadpng(id);
    if (img && img->w() > 0 && img->h() > 0)
        box->image(img);
    else
        delete img;
}

void hidewindow(Fl_Widget *w, void *)
{
    // A widget inside a window hides that window; a top-level window has no parent window and
    // hides itself.
    w->window() ? w->window()->hide() : w->hide();
}

// The label doubles as the link target, since cbLink opens whatever the label says. The button
// keeps the pointer without copying the text, so url must outlive it; the constants above do.
void linkbox(int x, int y, int w, int h, const char *url)
{
    Fl_Button *b = new Fl_Button(x, y, w, h, url);
    b->box(FL_FLAT_BOX);
    b->color(FL_WHITE);
    b->labelcolor(216);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b->callback(cbLink);
    // As wide as its address (a left label keeps 3 pixels clear at each side).
    int lw = 0, lh = 0;
    b->measure_label(lw, lh);
    // The button only ever grows: an address 290 pixels wide needs 296 and widens a 275 button,
    // while one of 200 leaves it alone.
    if (lw + 6 > w) b->size(lw + 6, h);
}

// The credits wrap at the field's width, and the field is as tall as its wrapped text, so the
// scroll around it shows every line.
void fitcredits(Fl_Output *out)
{
    out->type(FL_MULTILINE_OUTPUT_WRAP);
    // fl_measure and fl_height work with the current font, so the field's own font has to be set
    // first.
    fl_font(out->textfont(), out->textsize());
    // A non-zero width makes fl_measure wrap. The flat box has no border, so a field 309 wide
    // wraps at 303.
    int tw = out->w() - Fl::box_dw(out->box()) - 6, th = 0;
    fl_measure(out->value(), tw, th, 0);
    // One line height is added as a reserve, and the field never shrinks. Text 160 high with lines
    // of 14 gives 174, which replaces a height of 135.
    if (th + fl_height() > out->h()) out->size(out->w(), th + fl_height());
}

// The fixed texts of the windows, left-aligned inside their boxes.
struct sCaption {
    int x, y, w, h;
    // The box keeps this pointer as its label, so pass literals or other text that lives as long
    // as the window.
    const char *text;
    int size;    // 0: the default
    int options; // BOLD, WRAP
};
// Bit flags, to be combined with | in a caption's options.
enum { BOLD = 1, WRAP = 2 };

// The boxes join the group that is current, so call this between a window's constructor and its
// end().
void captions(std::initializer_list<sCaption> rows)
{
    for (const sCaption &c : rows) {
        Fl_Box *b = new Fl_Box(c.x, c.y, c.w, c.h, c.text);
        b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | ((c.options & WRAP) ? FL_ALIGN_WRAP : 0));
        if (c.size) b->labelsize(c.size);
        if (c.options & BOLD) b->labelfont(FL_BOLD);
    }
}

void build()
{
    // A window constructed while another group is open would become a child of that group. The
    // current group is therefore cleared for the build and put back at the end.
    Fl_Group *cur = Fl_Group::current();
    Fl_Group::current(nullptr);
    CPackScope pack;

    dlg.winAbout = new Fl_Double_Window(565, 310, "About");
    dlg.winAbout->color(FL_WHITE);
    dlg.boxAboutImage = new Fl_Box(0, 0, 227, 311);
    // Children are drawn in the order they were created, so the picture has to come before the
    // captions and fields that lie on it. The other windows with a picture follow the same order.
    picture(dlg.boxAboutImage, PACK_ABOUT_PNG);
    captions({{230, 12, 245, 25, "OrvanticSoft Tessarin", 0, BOLD},
              {230, 44, 60, 30, "Version", 0, 0},
              {229, 75, 290, 33, "(c) 2024-2026 OrvanticSoft", 0, 0},
              {230, 108, 290, 33, "Free for personal learning.", 0, 0}});
    dlg.outAboutVersion = new Fl_Output(296, 46, 105, 25);
    dlg.outAboutVersion->box(FL_FLAT_BOX);
    dlg.outAboutVersion->color(FL_WHITE);
    // The version reads as text on the page: the field may be clicked into to copy it, but shows
    // no caret.
    dlg.outAboutVersion->cursor_color(FL_WHITE);
    linkbox(230, 147, 275, 20, kMakerUrl);
    linkbox(230, 174, 275, 20, kProgramUrl);
    Fl_Group *frame = new Fl_Group(231, 216, 327, 53, "Credits");
    frame->box(FL_BORDER_FRAME);
    frame->color(38);
    frame->labelsize(12);
    frame->align(FL_ALIGN_TOP_LEFT);
    dlg.scrAboutCredits = new Fl_Vista_Scroll(232, 217, 325, 51);
    dlg.scrAboutCredits->type(Fl_Vista_Scroll::VERTICAL_ALWAYS);
    dlg.scrAboutCredits->box(FL_FLAT_BOX);
    dlg.scrAboutCredits->color(FL_WHITE);
    dlg.outAboutCredits = new Fl_Multiline_Output(232, 217, 309, 135);
    dlg.outAboutCredits->box(FL_FLAT_BOX);
    dlg.outAboutCredits->textsize(11);
    dlg.outAboutCredits->color(FL_WHITE);
    dlg.outAboutCredits->value(kCredits);
    // Needs the text and text size set above, as it measures both.
    fitcredits(dlg.outAboutCredits);
    dlg.scrAboutCredits->end();
    frame->end();
    dlg.btnAboutOK = new Fl_Button_Theme(245, 281, 90, 25, "OK");
    dlg.btnAboutOK->callback(hidewindow);
    dlg.btnAboutOK->shortcut(FL_Enter);
    dlg.winAbout->end();

    dlg.winUpdateInfo = new Fl_Double_Window(650, 450, "Update Information");
    dlg.winUpdateInfo->set_modal();
    dlg.animUpdate = new Fl_Animate(0, 0, 225, 450, "label");
    dlg.animUpdate->box(FL_THIN_DOWN_BOX);
    dlg.animUpdate->align(FL_ALIGN_INSIDE);
    Fl_PNG_Image *still = loadpng(PACK_UPDATE_PNG);
    if (still && still->w() > 0)
        dlg.animUpdate->image(still);
    else
        delete still; // no pack: the empty picture is not kept
    // Runs after the still picture is set, so the hook finds it in place.
    if (updateframeshook) updateframeshook(dlg.animUpdate);
    captions({{233, 13, 195, 17, "A new version is available", 0, 0},
              {233, 388, 270, 17, "Would you like to update now?", 0, 0}});
    dlg.outUpdateVersion = new Fl_Output(446, 9, 120, 25);
    dlg.outUpdateVersion->color(31);
    dlg.outUpdateVersion->textfont(FL_BOLD);
    dlg.outUpdateVersion->clear_visible_focus();
    dlg.rtUpdateWhatsNew = new Fl_Rich_Text(233, 60, 410, 315, "What's new");
    dlg.rtUpdateWhatsNew->align(FL_ALIGN_TOP_LEFT);
    dlg.rtUpdateWhatsNew->box(FL_DOWN_BOX);
    dlg.rtUpdateWhatsNew->color(FL_BACKGROUND2_COLOR);
    // Always on, in no direction: no scrollbar; a longer text ends at the view's lower edge.
    dlg.rtUpdateWhatsNew->type(Fl_Vista_Scroll::ALWAYS_ON);
    // The rich text is itself a group. Without this end() the buttons below would become its
    // children instead of the window's.
    dlg.rtUpdateWhatsNew->end();
    // "Yes" downloads and installs: the update commands give it its callback (makeupdateinfo).
    dlg.btnUpdateYes = new Fl_Button_Theme(377, 418, 260, 25, "Yes");
    dlg.btnUpdateNo = new Fl_Button_Theme(233, 418, 97, 25, "No, thanks");
    // The animation is stopped before the window goes, so it does not keep running unseen.
    dlg.btnUpdateNo->callback([](Fl_Widget *w, void *) {
        dlg.animUpdate->stop();
        w->window()->hide();
    });
    dlg.winUpdateInfo->end();
    dlg.winUpdateInfo->color(Fl_Color(panelcolor()));

    dlg.winWelcome = new Fl_Double_Window(610, 310, "Welcome to Tessarin");
    dlg.winWelcome->set_modal();
    dlg.winWelcome->color(FL_WHITE);
    dlg.boxWelcomeImage = new Fl_Box(0, 0, 610, 311);
    picture(dlg.boxWelcomeImage, PACK_WELCOME_PNG);
    // Hidden and inactive, but startupdialogs() still writes the version into it, so the field has
    // to exist.
    dlg.outWelcomeVersion = new Fl_Output(296, 46, 105, 25);
    dlg.outWelcomeVersion->hide();
    dlg.outWelcomeVersion->deactivate();
    captions(
        {{288, 225, 310, 41,
          "You can always go back to the tutorial by selecting the menu \"Help->Show Tutorial\"", 12, WRAP}});
    dlg.chkWelcomeHide = new Fl_Check_Button_Theme(273, 210, 265, 15, "Don't show this dialog again");
    dlg.btnShowTutorial = new Fl_Button_Theme(268, 276, 190, 25, "Show tutorial");
    // Both buttons of this window share cbWelcome, which tells them apart by the widget it is
    // given.
    dlg.btnShowTutorial->callback(cbWelcome);
    dlg.btnWelcomeClose = new Fl_Button_Theme(478, 276, 115, 25, "Close");
    dlg.btnWelcomeClose->callback(cbWelcome);
    dlg.btnWelcomeClose->shortcut(FL_Enter);
    dlg.winWelcome->end();

    dlg.winTip = new Fl_Double_Window(565, 310, "Tip of the day");
    dlg.winTip->set_modal();
    dlg.winTip->color(FL_WHITE);
    dlg.boxTipImage = new Fl_Box(0, 0, 565, 311);
    picture(dlg.boxTipImage, PACK_TIP_PNG);
    dlg.rtTip = new Fl_Rich_Text(205, 65, 350, 145);
    dlg.rtTip->box(FL_NO_BOX);
    dlg.rtTip->end();
    dlg.chkTipHide = new Fl_Check_Button_Theme(209, 215, 265, 15, "Don't show this dialog again");
    captions(
        {{224, 230, 310, 41, "You can always turn  the tips on again in the settings dialog.", 12, WRAP}});
    dlg.btnTipNext = new Fl_Button_Theme(264, 277, 115, 25, "Next");
    dlg.btnTipNext->callback(cbNextTip);
    dlg.btnTipClose = new Fl_Button_Theme(440, 277, 115, 25, "Close");
    dlg.btnTipClose->callback(cbTipClose);
    dlg.btnTipClose->shortcut(FL_Enter);
    dlg.winTip->end();

    dlg.winSuggestions = new Fl_Double_Window(500, 420, "Suggestions & Feedback");
    dlg.winSuggestions->set_modal();
    dlg.suggestions = new Fl_Suggestions(10, 10, 480, 360);
    dlg.suggestions->end();
    dlg.btnSuggestionsClose = new Fl_Button_Theme(395, 385, 95, 25, "Close");
    dlg.btnSuggestionsClose->callback(hidewindow);
    dlg.winSuggestions->end();
    dlg.winSuggestions->color(Fl_Color(panelcolor()));

    // Tips that are already in the list are kept; the pack is read only when there are none.
    if (tiplist.empty()) loadtips();
    Fl_Group::current(cur);
    built = true;
}

// A window that only informs closes on Return wherever its focus is (its closing button has Return
// as its shortcut), and opens with the focus on that button, so that the space bar closes it too.
// One that is open already is only brought forward: the focus stays where the user has it.
void showonbutton(Fl_Window *window, Fl_Widget *button)
{
    // Has to be read before showdialog, after which the window counts as shown in either case.
    const bool opening = !window->shown();
    showdialog(window, -1, -1);
    if (opening) button->take_focus();
}

void settip()
{
    Fl_Rich_Text_Single &e = dlg.rtTip->editor;
    // The editor is writable only while the new tip is put in, so the user cannot change the text.
    e.readonly(0);
    std::string tip = randomtip();
    e.value(tip.c_str(), 1);
    e.readonly(1);
}
} // namespace

CAppDialogs &appdialogs()
{
    // Every access from outside build() that may be the first should come through here, as the
    // pointers in dlg are not filled before. There is no lock, so call it from the user interface
    // thread.
    if (!built) build();
    return dlg;
}

void cbAbout(Fl_Widget *, void *)
{
    CAppDialogs &d = appdialogs();
    // The field copies the text, so the temporary string may go away after this statement.
    d.outAboutVersion->value(versiontext().c_str());
    showonbutton(d.winAbout, d.btnAboutOK);
    setwinicon(d.winAbout);
}

void cbLink(Fl_Widget *w, void *)
{
    if (w->label()) openurl(w->label());
}

void showwelcome()
{
    CAppDialogs &d = appdialogs();
    showonbutton(d.winWelcome, d.btnWelcomeClose);
}

void cbWelcome(Fl_Widget *w, void *)
{
    CAppDialogs &d = appdialogs();
    // The tutorial hook runs while the welcome window is still open; the window is hidden
    // afterwards for either button.
    if (w == d.btnShowTutorial && showtutorialhook) showtutorialhook();
    d.winWelcome->hide();
    // The flag is cleared only when the box is ticked. Otherwise it stays set and the welcome
    // window returns at the next start.
    if (d.chkWelcomeHide->value()) putsetint(SET_FIRSTTIME, 0);
}

void loadtips()
{
    // Cleared before anything can fail, so a missing pack item leaves an empty list and not the
    // old tips.
    tiplist.clear();
    std::string path = extractpackitem(PACK_TEXT_TIPS_TXT);
    if (path.empty()) return;
    std::string text;
    pf_readfile(path, text);
    // The extracted copy is needed only for reading and is removed as soon as its text is in
    // memory.
    pf_removefile(path.c_str());
    strlist lines;
    split(text, lines, '\n');
    for (std::string &l : lines) {
        // Handles Windows line ends: "Tip\r" becomes "Tip", and a line with only "\r" becomes
        // empty and is dropped by the next test.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) tiplist.push_back(l);
    }
}

std::string randomtip()
{
    // This test also protects the draw below, where size() - 1 of an empty list would wrap around
    // to a huge index.
    if (tiplist.empty()) return kFallbackTip;
    // Seeded once per run from the system's entropy, so each start shows a tip of its own.
    static std::mt19937 dice{std::random_device{}()};
    // Both bounds are included, so three tips give an index from 0 to 2. Draws are independent,
    // and the same tip can come up twice in a row.
    return tiplist[std::uniform_int_distribution<size_t>(0, tiplist.size() - 1)(dice)];
}

void showtip()
{
    CAppDialogs &d = appdialogs();
    settip();
    showonbutton(d.winTip, d.btnTipClose);
}

void cbNextTip(Fl_Widget *, void *)
{
    // Called only to make sure the windows exist, because settip() uses dlg directly.
    appdialogs();
    settip();
}

void cbTipClose(Fl_Widget *, void *)
{
    CAppDialogs &d = appdialogs();
    d.winTip->hide();
    // Written at every close, in both directions: a ticked box stores 0 and an unticked one stores
    // 1.
    putsetint(SET_TIPOFDAY, d.chkTipHide->value() ? 0 : 1);
}

void startupdialogs()
{
    int t = 1800;
    // While the first-time flag is set, only the welcome window is scheduled: no update check is
    // made or armed and no tip is shown.
    if (getsetint(SET_FIRSTTIME)) {
        appdialogs().outWelcomeVersion->value(versiontext().c_str());
        // The zero timeout defers the window until the event loop runs, so this function returns
        // before it appears.
        Fl::add_timeout(0.0, [](void *) { showwelcome(); });
        return;
    }
    if (getsetint(SET_STARTUPCHECKUPD)) {
        if (checkupdatesnowhook) checkupdatesnowhook();
        // After a check at startup the automatic one is armed with this longer value; without one
        // it gets 1800.
        t = 172800;
    }
    if (getsetint(SET_AUTOCHECKUPD) && armautocheckhook) armautocheckhook(t);
    if (getsetint(SET_TIPOFDAY)) showtip();
}
