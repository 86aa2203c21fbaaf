#include "qzhelp.h"
#include "qzpopup.h"
#include "qzrebar.h"

#include "ui/MenuBars.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/gui/KeepInFront.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "platform/FileAccess.h"
#include "richtext/PictureFile.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Popup_Window.h"
#include "widgets/ReturnPress.h"
#include "widgets/WindowFocus.h"
#include "widgets/WindowPlace.h"
#include "widgets/menu/MenuPulldown.h"
#include "widgets/menu/MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <typeinfo>
#include <vector>

int (*sessionrunninghook)() = nullptr;
int (*statisticsshownhook)() = nullptr;

namespace
{
const char *const kTopics[14] = {
    "How to create a new data base.htm",
    "How to create a new folder.htm",
    "How to create a new card.htm",
    "How to add an image to a card.htm",
    "How to add a sound file to a card.htm",
    "How to make screenshots.htm",
    "How to record sound.htm",
    "How to import word lists.htm",
    "How to export word lists.htm",
    "How to backup your library.htm",
    "How to rename a folder or a database.htm",
    "How to move or copy items.htm",
    "How to rearrange databases.htm",
    "Tutorial.htm",
};

struct HelpWindow {
    Fl_Window *window;
    const char *page;
};
struct RegisteredWindow {
    Fl_Window *(*window)();
    const char *page;
    bool front; // counts only as the window in front, like the main window
};
std::vector<RegisteredWindow> extrawindows;

Fl_Help_Dialog *viewer = nullptr;
Fl_Event_Dispatch helpbefore = nullptr;
std::string helpfolderoverride;

// ---- What the viewer reads ----------------------------------------------------------------------
//
// The viewer reads a page, a link's page and each picture of a page by name. Every such name passes
// the viewer's link function, helplink, first: a page is opened through the file door and the
// viewer reads the very file opened and checked there (its /proc/self/fd name); a picture is read
// and decoded through the door and put into the toolkit's list of shared pictures, where the viewer
// finds it without opening anything. Whatever the door refuses (a pipe, a device, a folder) is
// never opened to be read and never waited on: a page refused is replaced by the refusal, a picture
// refused is named below the page and a grey square stands in its place.
//
// The viewer asks for a page only as the first thing it does when it reads one: when the program
// has it read a page (showstep), and when the user clicks a link to another page, where the viewer
// marks itself changed first. Every other name it asks for, while it reads, draws or lets go of a
// page, is a picture of that page, whatever the name. The link function never changes what the
// viewer shows: a page refused is shown once the viewer is done (showrefusal).

Fl_Help_View *helpview = nullptr;
// The pictures of the page shown that were refused: told once, not tried again at each drawing.
std::set<std::string> refusedpictures;
// Refusals of pictures not yet told below the page.
std::vector<std::string> untold;

// The program has the viewer read a page: the next name asked for is that page.
bool pageasked = false;
// The viewer takes a mouse release of the user, which follows a link when one was clicked; and
// whether a page, or a place in the page shown, was asked for by that click.
bool clicking = false;
bool clicked = false;
// Why the page asked for last was refused ("" when it was opened).
std::string pagerefusal;
// The page the viewer reads: the pictures asked for before it names that page are those of the
// page it lets go of, known already.
std::string readingpage;

// The pages the user opened (refused ones too), each with the line shown at its top, and the one
// shown; the back and forward buttons walk them.
struct HelpStep {
    std::string uri;
    int top = 0;
};
std::vector<HelpStep> steps;
size_t stepat = 0;
Fl_Button *backbutton = nullptr, *forwardbutton = nullptr;

// The key of a help picture in the shared list: a name below a device, which every open fails at
// once (ENOTDIR), so that only the list answers to it.
const char kPictureKey[] = "/dev/null/help-picture";

void tellfound(const std::string &words);

std::string lowered(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string escapedhtml(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// A help picture decoded here, kept in the shared list under its key.
class CHelpPicture : public Fl_Shared_Image
{
  public:
    static void keep(const std::string &key, Fl_RGB_Image *rgb)
    {
        CHelpPicture *p = new CHelpPicture(key.c_str(), rgb);
        p->alloc_image_ = 1;
        p->add();
    }

  private:
    CHelpPicture(const char *key, Fl_RGB_Image *rgb) : Fl_Shared_Image(key, rgb) {}
};

// The viewer takes the last '#' of every name it reads as the place in the page, so a folder whose
// name holds one would be cut there. The help folders are handed to it with '#' and '%' written as
// %23 and %25; each such name, and the real folder it stands for, is kept to be read back.
struct sViewerFolder {
    std::string name, folder;
};
std::vector<sViewerFolder> viewerfolders;

std::string viewername(const std::string &folder)
{
    std::string name;
    for (char c : folder)
        name += c == '#' ? "%23" : c == '%' ? "%25" : std::string(1, c);
    if (name != folder) {
        bool known = false;
        for (const sViewerFolder &f : viewerfolders)
            known = known || f.name == name;
        if (!known) viewerfolders.push_back({name, folder});
    }
    return name;
}

// The local path a name of the viewer stands for ("file:" dropped, a help folder written for the
// viewer given back its own name); "" for any other scheme.
std::string localpath(const char *uri)
{
    std::string path = uri ? uri : "";
    if (path.compare(0, 5, "file:") == 0) path.erase(0, 5);
    for (const sViewerFolder &f : viewerfolders)
        if (path.compare(0, f.name.size(), f.name) == 0) {
            path.replace(0, f.name.size(), f.folder);
            break;
        }
    return !path.empty() && path[0] == '/' ? path : std::string();
}

// Names the refused pictures below the page, keeping the place the user reads.
void tellrefused(void *)
{
    if (!helpview || untold.empty() || !helpview->value()) {
        untold.clear();
        return;
    }
    std::string note = "<hr><p><b>Not shown:</b></p><ul>";
    for (const std::string &why : untold)
        note += "<li>" + escapedhtml(why) + "</li>";
    note += "</ul>";
    untold.clear();
    std::string text = helpview->value();
    size_t end = lowered(text).rfind("</body>");
    text.insert(end == std::string::npos ? text.size() : end, note);
    const int top = helpview->topline();
    helpview->value(text.c_str());
    helpview->topline(top);
}

// The viewer shows the refusal of a page in its place.
void showrefusal(Fl_Help_View *view, const std::string &why)
{
    const std::string page =
        "<html><head><title>Help</title></head><body><h2>This help page cannot be shown</h2><p>" +
        escapedhtml(why) + "</p></body></html>";
    view->value(page.c_str());
    refusedpictures.clear();
    untold.clear();
    readingpage.clear();
}

// The page the viewer asks for: opened through the door; null when refused (the viewer then keeps
// what it shows, and the refusal is shown once it is done).
const char *openpage(const char *uri)
{
    static CPfReadFile page; // open while the viewer reads it, until the next page
    static std::string opened;
    page.close();
    untold.clear();
    pagerefusal.clear();
    const std::string path = localpath(uri);
    if (path.empty()) {
        pagerefusal = std::string("\"") + (uri ? uri : "") + "\" is no page of the help.";
        return nullptr;
    }
    if (!page.open(path)) {
        pagerefusal = page.error();
        return nullptr;
    }
    readingpage = uri;
    opened = page.name();
    return opened.c_str();
}

// The key of a grey square that stands where a picture was refused (the viewer needs a picture for
// every one a page names).
const char *standin()
{
    static const std::string key = std::string(kPictureKey) + "-refused";
    if (Fl_Shared_Image *known = Fl_Shared_Image::find(key.c_str())) {
        known->release();
        return key.c_str();
    }
    const int side = 16;
    uchar *pixels = new uchar[side * side * 3];
    std::memset(pixels, 0xC0, side * side * 3);
    Fl_RGB_Image *rgb = new Fl_RGB_Image(pixels, side, side, 3);
    rgb->alloc_array = 1;
    CHelpPicture::keep(key, rgb);
    return key.c_str();
}

const char *openpicture(const char *uri)
{
    static std::string key;
    // The viewer has let go of the page before once it names the page it reads: the refusals
    // are those of the new page from here on.
    if (!readingpage.empty() && helpview && helpview->filename() && readingpage == helpview->filename()) {
        readingpage.clear();
        refusedpictures.clear();
        untold.clear();
    }
    const std::string path = localpath(uri);
    if (path.empty()) return standin();
    key = kPictureKey + path;
    if (Fl_Shared_Image *known = Fl_Shared_Image::find(key.c_str())) {
        known->release();
        return key.c_str();
    }
    if (refusedpictures.count(path)) return standin();
    std::string why;
    CFrameBuffer *fb = nullptr;
    CPfReadFile file;
    if (!file.open(path))
        why = file.error();
    else if (!(fb = readpicturefile(file.name(), fileext(path))))
        why = "\"" + path + "\" is no picture the help can show.";
    if (!fb) {
        refusedpictures.insert(path);
        untold.push_back(why);
        if (!Fl::has_timeout(tellrefused)) Fl::add_timeout(0.0, tellrefused);
        return standin();
    }
    uchar *pixels = new uchar[fb->bytes()];
    std::memcpy(pixels, fb->data(), fb->bytes());
    Fl_RGB_Image *rgb = new Fl_RGB_Image(pixels, fb->w(), fb->h(), fb->d());
    rgb->alloc_array = 1;
    fb->release();
    delete fb;
    CHelpPicture::keep(key, rgb);
    return key.c_str();
}

// A new step after the one shown; the steps after it go.
void addstep(const std::string &uri)
{
    if (!steps.empty()) steps.resize(stepat + 1);
    steps.push_back({uri, 0});
    stepat = steps.size() - 1;
}

// A page or its refusal has come up: the buttons follow the steps, the window's title the page,
// and a search note of the page before goes.
void pageshown()
{
    if (backbutton) stepat > 0 ? backbutton->activate() : backbutton->deactivate();
    if (forwardbutton) stepat + 1 < steps.size() ? forwardbutton->activate() : forwardbutton->deactivate();
    if (Fl_Window *w = helpview ? helpview->window() : nullptr) w->copy_label(helpview->title());
    tellfound("");
}

// The viewer's link function: the page it reads is asked for first, anything else is a picture.
const char *helplink(Fl_Widget *w, const char *uri)
{
    Fl_Help_View *view = static_cast<Fl_Help_View *>(w);
    helpview = view;
    if (pageasked) {
        pageasked = false;
        return openpage(uri);
    }
    if (clicking && !clicked && view->changed()) {
        // A link clicked: the page is a step of its own, shown or refused.
        clicked = true;
        addstep(uri ? uri : "");
        return openpage(uri);
    }
    return openpicture(uri);
}

// The one place the program has the viewer read a page (kept out of line, so that it stays one
// call of the viewer's reading).
__attribute__((noinline)) void readpage(const std::string &uri)
{
    pageasked = true;
    pagerefusal.clear();
    helpview->load(uri.c_str());
    pageasked = false;
}

// The viewer shows the step the user is at: its page read anew, at the line it was left at.
void showstep()
{
    if (!helpview || steps.empty()) return;
    const HelpStep step = steps[stepat];
    readpage(step.uri);
    if (!pagerefusal.empty())
        showrefusal(helpview, pagerefusal);
    else
        helpview->topline(step.top);
    pageshown();
}

void stepback(Fl_Widget *, void *)
{
    if (stepat == 0) return;
    --stepat;
    showstep();
}

void stepforward(Fl_Widget *, void *)
{
    if (stepat + 1 >= steps.size()) return;
    ++stepat;
    showstep();
}

// The viewer moved (a page read, scrolled, a place in the page jumped to): the step shown keeps
// its line; a place of the page shown that a link leads to is a step of its own.
void viewmoved(Fl_Widget *w, void *)
{
    Fl_Help_View *view = static_cast<Fl_Help_View *>(w);
    if (clicking && !clicked && view->changed() && !steps.empty()) {
        clicked = true;
        addstep(steps[stepat].uri);
    }
    if (!steps.empty()) steps[stepat].top = view->topline();
}

// A release of the mouse in the help window, which follows the link clicked, if any: the page
// refused is shown in its place once the viewer is done.
int helpclick(int event, Fl_Window *window, int (*pass)(int, Fl_Window *))
{
    if (event != FL_RELEASE || !helpview || clicking) return pass(event, window);
    clicking = true;
    clicked = false;
    pagerefusal.clear();
    helpview->clear_changed();
    const int used = pass(event, window);
    clicking = false;
    if (clicked) {
        if (!pagerefusal.empty()) showrefusal(helpview, pagerefusal);
        pageshown();
    }
    return used;
}

// The help window's search field and the empty place beside it where a search tells its result.
Fl_Input *findfield = nullptr;
Fl_Box *findnote = nullptr;

void tellfound(const std::string &words)
{
    if (findnote) {
        findnote->copy_label(words.c_str());
        findnote->redraw();
    } else if (findfield) {
        findfield->copy_tooltip(words.empty() ? nullptr : words.c_str());
    }
}

// Enter in the search field: the next place of the text in the page shown, from the top again
// after the last; the place beside the field says when the page has none.
void findinpage(Fl_Widget *w, void *)
{
    static int from = 0;
    static std::string last;
    static const char *page = nullptr;
    const std::string text = static_cast<Fl_Input *>(w)->value();
    if (text != last || !helpview || helpview->value() != page) from = 0;
    last = text;
    page = helpview ? helpview->value() : nullptr;
    if (text.empty() || !helpview) {
        tellfound("");
        return;
    }
    int at = helpview->find(text.c_str(), from);
    if (at < 0 && from > 0) at = helpview->find(text.c_str(), 0);
    from = at < 0 ? 0 : at;
    tellfound(at < 0 ? "\"" + text + "\" is not on this page" : "");
}

// Gives the viewer's parts of the window what the program adds: the link function, the search that
// tells when it finds nothing.
void wireviewer(Fl_Group *g)
{
    for (int i = 0; g && i < g->children(); ++i) {
        Fl_Widget *w = g->child(i);
        if (auto *view = dynamic_cast<Fl_Help_View *>(w)) {
            view->link(helplink);
            view->callback(viewmoved);
            helpview = view;
        } else if (auto *button = dynamic_cast<Fl_Button *>(w); button && button->label()) {
            if (std::strcmp(button->label(), "@<-") == 0) {
                backbutton = button;
                button->callback(stepback);
            } else if (std::strcmp(button->label(), "@->") == 0) {
                forwardbutton = button;
                button->callback(stepforward);
            }
        } else if (auto *field = dynamic_cast<Fl_Input *>(w)) {
            findfield = field;
            field->callback(findinpage);
        } else if (typeid(*w) == typeid(Fl_Box) && !(w->label() && *w->label()) && !findnote) {
            findnote = static_cast<Fl_Box *>(w);
            findnote->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT | FL_ALIGN_CLIP);
            findnote->labelsize(12);
        }
        wireviewer(w->as_group());
    }
}

// Once only, in front of whatever looks at the events already (the card editors do): two
// dispatchers installed twice would pass each event to one another without end.
void installhelpdispatch()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    helpbefore = Fl::event_dispatch();
    Fl::event_dispatch(helpdispatch);
}

// The window the user works in: a modal dialog while one is up, as it takes every event; else the
// first the toolkit lists, which is normally the one that got the last event. The list holds
// subwindows too (the card tooltip is one), which their own events put first: each stands for its
// window. A subwindow shown goes first whatever is up, so the list alone cannot tell a modal
// dialog. Menus, tooltips and popups come and go by themselves, and the help viewer is not what
// the user asks about (while it takes an event it counts as the modal window). A menu pulled down
// is modal while it is open: the window the user works in is then a modal dialog under it, if any.
Fl_Window *frontwindow()
{
    Fl_Window *modal = Fl::modal();
    if (modal && modal->override()) {
        modal = nullptr;
        for (Fl_Window *w = Fl::first_window(); w && !modal; w = Fl::next_window(w))
            if (w->modal() && !w->override() && !(viewer && w->user_data() == viewer)) modal = w;
    }
    if (modal && modal->shown() && !(viewer && modal->user_data() == viewer)) return modal->top_window();
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) {
        Fl_Window *top = w->top_window();
        if (!top->override() && !(viewer && top->user_data() == viewer)) return top;
    }
    return nullptr;
}

bool shown(Fl_Window *w)
{
    return w && w->visible();
}

Fl_Menu_Bar_Theme *curmenu()
{
    if (!mainui) return nullptr;
    return mainui->mbMain && mainui->mbMain->visible() ? mainui->mbMain : mainui->mbSession;
}

void redrawmenu()
{
    if (Fl_Menu_Bar_Theme *m = curmenu()) reinterpret_cast<Fl_Widget *>(m)->redraw();
}

bool altdown()
{
    return Fl::event_key(FL_Alt_L) || Fl::event_key(FL_Alt_R);
}

// The window the last key went to; only read while it is among the windows shown.
Fl_Window *keywindow = nullptr;
// The F4 press now down reached the program as a key (whatever took it acted on it): the Alt poll
// leaves it alone. A press the window manager kept to itself reaches the program only as a key
// seen down.
bool f4pressed = false;

Fl_Window *shownkeywindow()
{
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w == keywindow) return w;
    return nullptr;
}

// What holds the pointer and the keys: a menu pulled down or a popup (the colour palette). Each
// is told to close; true while one still holds them.
bool closepulldown()
{
    if (menusessionrunning()) {
        menusessiongiveup();
        return true;
    }
    if (Fl_Popup_Window *popup = dynamic_cast<Fl_Popup_Window *>(Fl::grab())) {
        popup->hide();
        return true;
    }
    return false;
}

// The window a menu or popup was pulled down from: the menu widget's window, else the window the
// user works in.
Fl_Window *pulledfrom()
{
    if (menusessionrunning() && g_menubutton && g_menubutton->window())
        return g_menubutton->window()->top_window();
    return frontwindow();
}

// The close box of w: in the main window that is Exit, asked once (not again while a question is
// up: the window manager's close of the main window asks it too).
void closebox(Fl_Window *w)
{
    if (mainui && w == mainui->winMain) {
        if (!Fl::modal()) CMainUI::cbWinClose(mainui->winMain, mainui);
        return;
    }
    Fl::handle(FL_CLOSE, w);
}

// The window whose close box waits for what was pulled down over it to let go of the grab: the
// toolkit takes no close while a grab is held.
Fl_Widget *closeafter = nullptr;

void closewhenletgo(void *)
{
    if (closepulldown()) {
        Fl::repeat_timeout(0.01, closewhenletgo);
        return;
    }
    Fl_Widget *w = closeafter;
    Fl::release_widget_pointer(closeafter);
    closeafter = nullptr;
    if (w && w->as_window() && w->as_window()->shown()) closebox(w->as_window());
}

// Alt+F4 is the close box of the window the keys went to. What is pulled down over it closes first
// (the keys go to it meanwhile, for the window it was pulled down from). A window the window
// manager has closed on these keys already is left alone.
void altf4()
{
    Fl_Window *w = shownkeywindow();
    const bool pulled = menusessionrunning() || dynamic_cast<Fl_Popup_Window *>(Fl::grab());
    if (pulled && (!w || w->override() || menusessionrunning())) w = pulledfrom();
    if (!w && !keywindow && mainui && mainui->winMain->shown()) w = mainui->winMain;
    if (!closepulldown()) {
        if (w) closebox(w);
        return;
    }
    if (closeafter) Fl::release_widget_pointer(closeafter);
    closeafter = w;
    if (closeafter) Fl::watch_widget_pointer(closeafter);
    Fl::remove_timeout(closewhenletgo);
    Fl::add_timeout(0.0, closewhenletgo);
}

void checkalt(void *)
{
    if (altdown()) {
        if (!Fl::event_key(FL_F + 4)) {
            f4pressed = false;
        } else if (!f4pressed) {
            altf4();
            return;
        }
        Fl::add_timeout(0.05, checkalt);
        return;
    }
    redrawmenu();
    Fl::flush();
}
} // namespace

int esc_handler(int event)
{
    return event == FL_SHORTCUT && Fl::event_key() == FL_Escape;
}

int alt_handler(int event)
{
    if (event != FL_SHORTCUT || !altdown()) return 0;
    redrawmenu();
    if (!Fl::has_timeout(checkalt)) Fl::add_timeout(0.05, checkalt);
    return 1;
}

int helpkey(int event)
{
    if (event != FL_SHORTCUT || Fl::event_key() != FL_F + 1) return 0;
    showhelp(-1);
    return 1;
}

int setuphandlers()
{
    // Each once, however often the set-up runs; the last installed is asked first.
    for (Fl_Event_Handler h : {esc_handler, alt_handler, format_handler, helpkey}) {
        Fl::remove_handler(h);
        Fl::add_handler(h);
    }
    Fl::add_timeout(0.4, hidepopuptimer);
    installhelpdispatch();
    // The help entries of the menus and tool bars.
    setmenucommand("cbMHelp", cbMHelp);
    setmenucommand("cbShowTutorial", cbShowTutorial);
    setmenucommand("cbHowDoI", cbHowDoI);
    return 1;
}

void registerhelpwindow(Fl_Window *(*window)(), const char *page, bool front)
{
    extrawindows.push_back({window, page, front});
}

void registerhelpwindows()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerhelpwindow([]() -> Fl_Window * { return internetdialog() ? internetdialog()->window : nullptr; },
                       "Internet.htm", true);
    registerhelpwindow([]() -> Fl_Window * { return importdialog().window; }, "Import.htm");
    registerhelpwindow([]() -> Fl_Window * { return exportdialog().window; }, "Export.htm");
    registerhelpwindow(
        []() -> Fl_Window * { return screenshotdialog() ? screenshotdialog()->window : nullptr; },
        "Screenshot.htm");
    registerhelpwindow([]() -> Fl_Window * { return recorddialog() ? recorddialog()->window : nullptr; },
                       "Audio recording.htm");
}

std::string helppage(int topic)
{
    if (topic >= 0 && topic < 14) return kTopics[topic];
    if (!mainui) return "Introduction.htm";
    Fl_Window *first = frontwindow();
    if (first == mainui->winMain) {
        if (sessionrunninghook && sessionrunninghook()) return "Session View.htm";
        if (statisticsshownhook && statisticsshownhook()) return "Statistics.htm";
        return "Main View.htm";
    }
    const HelpWindow dialogs[] = {
        {mainui->winLearning, "Learning.htm"},        {mainui->winRepetition, "Repetition.htm"},
        {mainui->winDrill, "Drilling.htm"},           {mainui->winAddDbFolder, "AddingEditing.htm"},
        {mainui->winEditDb, "AddingEditing.htm"},     {mainui->winEditFolder, "AddingEditing.htm"},
        {mainui->winSessionInfo, "Session View.htm"}, {appdialogs().winUpdateInfo, "Updating.htm"},
    };
    for (const RegisteredWindow &h : extrawindows)
        if (h.front && first && h.window() == first) return h.page;
    for (const HelpWindow &h : dialogs)
        if (shown(h.window)) return h.page;
    for (const RegisteredWindow &h : extrawindows)
        if (!h.front && shown(h.window())) return h.page;
    if (shown(mainui->winExit)) return "Exit.htm";
    if (shown(settingsdialog().win)) return "Settings.htm";
    return "Introduction.htm";
}

std::string helpfolder()
{
    return helpfolderoverride.empty() ? programfolder() + "help/" : helpfolderoverride;
}

void sethelpfolder(const std::string &folder)
{
    helpfolderoverride = folder;
}

Fl_Help_Dialog *helpviewer()
{
    if (!viewer) {
        Fl_Group *cur = Fl_Group::current();
        Fl_Group::current(nullptr);
        viewer = new Fl_Help_Dialog;
        viewer->resize(viewer->x(), viewer->y(), 720, 560);
        Fl_Group::current(cur);
        installhelpdispatch();
    }
    return viewer;
}

Fl_Window *helpwindow()
{
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (viewer && w->user_data() == viewer) return w;
    return nullptr;
}

// Whoever looked at the events before the help window did, and still does; the toolkit's own
// handling at the end keeps each window's focused widget.
static int passon(int event, Fl_Window *window)
{
    return helpbefore ? helpbefore(event, window) : handlekeepingfocus(event, window);
}

int helpdispatch(int event, Fl_Window *window)
{
    // A modal dialog takes every event meant for another window. The help window is the one
    // exception: while the user reads help about the dialog, the help window counts as the modal
    // one for its own events, so its links, buttons, scrolling and close box work.
    keepreturninwindow(event, window);
    Fl_Window *modal = Fl::modal();
    Fl_Window *top = window ? window->top_window() : nullptr;
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) keywindow = top;
    if ((event == FL_KEYBOARD || event == FL_KEYUP) && Fl::event_key() == FL_F + 4)
        f4pressed = event == FL_KEYBOARD;
    // Alt+F4 is the close box of the window it is pressed in, at once however short the press, and
    // whatever lies under the pointer (the toolkit offers a key first to the widgets there, and
    // the main window's Exit carries these keys).
    if (event == FL_KEYBOARD && Fl::event_key() == FL_F + 4 && Fl::event_state(FL_ALT)) {
        altf4();
        return 1;
    }
    const bool help = viewer && top && top->user_data() == viewer;
    if (!help || !modal || top == modal)
        return help ? helpclick(event, window, passon) : passon(event, window);
    Fl::modal_ = top;
    int used = helpclick(event, window, passon);
    if (Fl::modal_ == top) {
        // Hand back to the dialog, or to the modal window still shown should it have gone.
        Fl_Window *back = modal->shown() ? modal : nullptr;
        for (Fl_Window *w = Fl::first_window(); !back && w; w = Fl::next_window(w))
            if (w->modal() && w != top) back = w;
        Fl::modal_ = back;
    }
    return used;
}

void showhelp(int topic)
{
    std::string page = helppage(topic);
    // The window the user asked from: the help opens over it (not over a menu or a tooltip).
    Fl_Window *from = ownerwindow(helpwindow());
    if (!from && mainui) from = mainui->winMain;
    Fl_Help_Dialog *v = helpviewer();
    if (!v->visible()) {
        sPlaceRect over;
        if (from) over = {from->x(), from->y(), from->w(), from->h()};
        sPlaceRect area = from ? workareaat(from->x() + from->w() / 2, from->y() + from->h() / 2)
                               : workareaat(Fl::e_x_root, Fl::e_y_root);
        int frame[4];
        leastframe(frame);
        sPlaceRect r = placerect({v->x(), v->y(), v->w(), v->h()}, over, area, true, frame);
        v->resize(r.x, r.y, r.w, r.h);
    }
    v->show();
    // The window exists once shown: its viewer reads only through helplink from then on.
    if (!helpview) wireviewer(helpwindow());
    const std::string uri = viewername(helpfolder()) + page;
    // The same page asked for again is shown anew from its top, no new step.
    if (steps.empty() || steps[stepat].uri != uri)
        addstep(uri);
    else
        steps[stepat].top = 0;
    showstep();
    keepinfront(from, helpwindow());
}

void cbMHelp(Fl_Widget *, void *)
{
    showhelp(-1);
}

void cbShowTutorial(Fl_Widget *, void *)
{
    showhelp(13);
}

void cbHowDoI(Fl_Widget *, void *data)
{
    int topic = int(reinterpret_cast<intptr_t>(data));
    if (topic >= 0 && topic <= 12) showhelp(topic);
}
