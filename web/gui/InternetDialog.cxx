/*
 * Runs the one internet dialog, whose picture, translation and speech pages fetch on worker
 * threads and insert into card editors. run queues a request, startnext starts it when task_ is
 * free, and taskpoll runs its done part on the GUI thread once the work has returned. Thumbnails
 * go their own way through thumbs_, reading_ and thumbpoll, the full-size picture's decoding
 * through viewjob_ and viewpoll. cancel has to stop all of these together. The two parts of a
 * request share results through shared_ptrs, so work that was dropped still writes to live memory.
 */
#include "InternetDialogUI.h"

#include "Fl_Img_Item.h"
#include "Fl_Img_List.h"
#include "Fl_Scroll_Image.h"
#include "Qz_Search_Bar.h"

#include "common/AppFolders.h"
#include "common/FileChooser.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/MediaStore.h"
#include "common/helpers.h"
#include "platform/FileAccess.h"
#include "platform/Process.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/PictureFile.h"
#include "richtext/PictureJob.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "web/WebFiles.h"
#include "web/WebRequests.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Group_Keep_Right.h"
#include "widgets/Fl_Group_NoChange.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Scroll.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace
{

// Set by the constructor before it builds the widgets, because their callbacks reach the dialog
// through self(), not through their data.
CInternetDialog *dialog = nullptr;
void (*helpcallback)(Fl_Widget *, void *) = nullptr;
void (*decorator)(CInternetDialog &) = nullptr;

const int kTilesPerPage = 20;

// A tool-band face with a word on it, for the band's buttons.
Fl_RGB_Image *wordface(const char *text, int w, int h)
{
    fl_open_display();
    Fl_Offscreen off = fl_create_offscreen(w, h);
    fl_begin_offscreen(off);
    fl_color(fl_rgb_color(234, 242, 250));
    fl_rectf(0, 0, w, h);
    fl_color(fl_rgb_color(90, 130, 170));
    fl_rect(0, 0, w, h);
    fl_color(fl_rgb_color(20, 50, 90));
    fl_font(FL_HELVETICA_BOLD, 12);
    fl_draw(text, 0, 0, w, h, FL_ALIGN_CENTER);
    std::vector<unsigned char> px(size_t(w) * h * 3);
    fl_read_image(px.data(), 0, 0, w, h);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    // This image merely borrows px, which dies with the function. Its copy() allocates pixels of
    // its own, and that copy is returned; the caller owns it.
    Fl_RGB_Image *copy = new Fl_RGB_Image(px.data(), w, h, 3);
    Fl_RGB_Image *owned = static_cast<Fl_RGB_Image *>(copy->copy());
    delete copy;
    return owned;
}

// A decoded picture as the toolkit's RGB picture (owning its pixels); null for none.
Fl_RGB_Image *rgbimage(CFrameBuffer *fb)
{
    // Consumes fb whatever the outcome: an empty frame, or one without 3 bytes a pixel, gives null
    // and is released as well.
    if (!fb) return nullptr;
    Fl_RGB_Image *img = nullptr;
    if (fb->w() > 0 && fb->h() > 0 && fb->d() == 3) {
        // The picture takes the pixels over (a full-size picture is hundreds of megabytes).
        img = new Fl_RGB_Image(fb->bits, fb->w(), fb->h(), 3);
        // From here the image deletes the pixels, so the frame buffer must no longer hold them
        // when it is released.
        img->alloc_array = 1;
        fb->bits = nullptr;
    }
    fb->release();
    delete fb;
    return img;
}

// The kind of picture an address names, as the view reads it: "jpg", "jpeg", "png" or "gif";
// "" for any other, which the view does not show.
std::string viewkind(const std::string &address)
{
    std::string ext = fileext(safepicturename(address));
    for (char &c : ext)
        c = char(std::tolower((unsigned char)c));
    if (ext != "jpg" && ext != "jpeg" && ext != "png" && ext != "gif") return std::string();
    return ext;
}

Fl_Button *boldbutton(int x, int y, const char *label, const char *tip, Fl_Callback *cb)
{
    Fl_Button *b = new Fl_Button_Theme(x, y, 70, 20, label);
    b->labelfont(FL_HELVETICA_BOLD);
    b->labelsize(12);
    if (tip) b->tooltip(tip);
    b->callback(cb);
    return b;
}

Fl_Button *iconbutton(int x, int y, const char *label, const char *tip, Fl_Callback *cb)
{
    Fl_Button *b = new Fl_Button_Theme(x, y, 70, 20, label);
    b->labelsize(12);
    b->tooltip(tip);
    b->callback(cb);
    return b;
}

// Opens the bar of buttons along a page's bottom edge (x is the page's left edge): the buttons
// made until endbuttonbar keep their size and move together, so that the last ones stay at the
// bar's right edge whatever the window's width.
Fl_Group *buttonbar(int x)
{
    auto *strip = new Fl_Group_Keep_Right(x, 569, 1055, 40);
    strip->box(FL_BORDER_BOX);
    strip->color(Fl_Color(panelcolor()));
    auto *buttons = new Fl_Group_NoChange(x, 569, 1055, 40);
    buttons->box(FL_NO_BOX);
    return strip;
}

void endbuttonbar(Fl_Group *strip)
{
    // buttonbar left two groups open, and the buttons went into the inner one because it was the
    // current group. The inner one is closed first, then the strip.
    static_cast<Fl_Group *>(strip->child(0))->end();
    strip->end();
}

// Where a failing service is set: the setting's name and the file that holds it (the README
// tells what each setting means).
std::string servicehint(int setting)
{
    auto key = settingids.find(setting);
    if (key == settingids.end()) return "";
    return "Check \"" + key->second + "\" in the settings file qv_settings.xml.";
}

// The widget and every group up to its window are shown (the window itself may be iconified).
bool onscreen(Fl_Widget *w)
{
    for (; w && !w->as_window(); w = w->parent())
        if (!w->visible()) return false;
    return w != nullptr;
}

// Themed widgets keep their theme record in their user data, so the controls' callbacks carry
// none and reach the one dialog through this.
CInternetDialog *self(void *)
{
    return dialog;
}

} // namespace

// ---- building ------------------------------------------------------------------------------------

CInternetDialog::CInternetDialog()
{
    dialog = this;
    build();
}

// The timers go first, so that no poll runs on a deleted dialog; dropview removes the third one.
// Deleting the window deletes the tiles, and the pictures go after it because the tiles draw from
// them without owning them. The speech file is removed unless insertspeech has put it into the
// sound folder, where cards refer to it.
CInternetDialog::~CInternetDialog()
{
    Fl::remove_timeout(taskpoll, this);
    Fl::remove_timeout(thumbpoll, this);
    dropreading();
    dropview();
    task_.cancel();
    player_.stop();
    player_.close();
    delete window;
    for (Fl_Image *p : pictures_)
        delete p;
    for (Fl_Image *p : icons_)
        delete p;
    if (!viewfile_.empty()) pf_removefile(viewfile_.c_str());
    if (!speechfile_.empty() && storedspeech_.empty()) pf_removefile(speechfile_.c_str());
}

void CInternetDialog::build()
{
    // The current group is put aside until the end, so the window does not become a child of
    // whatever group the caller was building.
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    window = new Fl_Double_Window(1055, 610, "Internet downloads");
    window->size_range(800, 500);

    Fl_Rebar *rebar = new Fl_Rebar(0, 0, 1055, 70);
    band = new Fl_Rebar_Band(2, 2, 1051, 66);
    rebar->end();
    // The rows are added to the band in this order, and switchtab derives the page from a button's
    // place there.
    struct {
        Fl_Tool_Button **button;
        const char *label, *face, *tip;
        int toggle;
    } tools[] = {
        {&tbexit, "exit internet dialog", "exit", "Closes the internet download dialog", 0},
        {&tbimages, "images", "images", "downloads images from the internet", 1},
        {&tbtranslate, "translate", "translate", "translates languages from the internet", 1},
        {&tbtts, "tts", "speech", "internet text to speech", 1},
        {&tbhelp, "help", "help", "displays help", 0},
    };
    for (auto &t : tools) {
        Fl_Image *face = wordface(t.face, 74, 56);
        icons_.push_back(face);
        *t.button = band->addbutton(t.label, face, t.toggle, t.tip, nullptr);
    }
    tbexit->callback([](Fl_Widget *, void *) { hideinternetdialog(); });
    // The close box, and Alt+F4 as the close box of the window it is pressed in.
    window->callback([](Fl_Widget *, void *) { hideinternetdialog(); });
    for (Fl_Tool_Button *b : {tbimages, tbtranslate, tbtts})
        b->callback(tabcallback);
    tbhelp->callback([](Fl_Widget *w, void *d) {
        if (helpcallback) helpcallback(w, d);
    });

    bar = new Qz_Search_Bar(0, 70, 1055, 75);
    bar->box(FL_BORDER_BOX);
    picturebox = new Fl_Box(5, 78, 24, 24, "@search");
    picturebox->labelcolor(fl_rgb_color(40, 80, 140));
    field = new Fl_Input_Theme(31, 81, 560, 25);
    field->when(FL_WHEN_ENTER_KEY_ALWAYS);
    field->callback([](Fl_Widget *, void *d) { self(d)->inetgo(); });
    qtosearch = iconbutton(31, 116, "from Q", "insert text from current question",
                           [](Fl_Widget *, void *d) { self(d)->texttosearch(0); });
    atosearch = iconbutton(104, 116, "from A", "insert text from current answer",
                           [](Fl_Widget *, void *d) { self(d)->texttosearch(1); });
    search = new Fl_Button_Theme(600, 81, 70, 23, "search");
    search->callback([](Fl_Widget *, void *d) { self(d)->inetgo(); });
    safesearch = new Fl_Check_Button_Theme(194, 116, 110, 18, "safe search");
    safesearch->value(getsetint(SET_INETSAFESEARCH) ? 1 : 0);
    safesearch->callback([](Fl_Widget *w, void *) {
        putsetint(SET_INETSAFESEARCH, static_cast<Fl_Check_Button *>(w)->value());
    });
    cancelbutton = new Fl_Button_Theme(676, 81, 70, 23, "cancel");
    cancelbutton->tooltip("stops the download that runs and those waiting for it");
    cancelbutton->callback([](Fl_Widget *, void *d) { self(d)->cancel(); });
    cancelbutton->deactivate();
    statusline = new Fl_Box(310, 114, 740, 30);
    statusline->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | FL_ALIGN_WRAP);
    statusline->labelsize(12);
    bar->end();

    buildpicturepage();
    buildtranslatepage();
    buildspeechpage();
    window->resizable(picturepage);
    window->end();
    // The window, the search bar and the three pages in the dialogs' panel colour.
    for (Fl_Widget *w : {(Fl_Widget *)window, (Fl_Widget *)bar, (Fl_Widget *)picturepage,
                         (Fl_Widget *)translatepage, (Fl_Widget *)ttspage})
        w->color(Fl_Color(panelcolor()));
    for (Fl_Group *page : {picturepage, translatepage, ttspage})
        page->box(FL_FLAT_BOX);
    Fl_Group::current(saved);
    // Switching a tab needs the pages, the band and the status line, so it waits until they exist.
    // The decorator comes last and gets the finished dialog.
    tbimages->value(1);
    switchtab(tbimages);
    if (decorator) decorator(*this);
}

void CInternetDialog::buildpicturepage()
{
    picturepage = new Fl_Group(-1, 145, 1058, 465);
    Fl_Group *results = new Fl_Group(0, 145, 1056, 425);
    list = new Fl_Img_List(6, 155, 1045, 405);
    list->end();
    list->itemsize(130, 130);
    list->color(FL_WHITE);
    list->box(FL_BORDER_BOX);
    // Lies over the list at the same place and starts hidden. showview and showlist swap the two,
    // and viewmode() reads the mode from this group's visibility.
    viewscroll = new Fl_Vista_Scroll(6, 155, 1045, 405);
    view = new Fl_Scroll_Image(31, 178, 32, 17);
    viewscroll->end();
    viewscroll->box(FL_BORDER_BOX);
    viewscroll->color(FL_WHITE);
    viewscroll->hide();
    results->end();
    Fl_Group *strip = buttonbar(0);
    browser = boldbutton(358, 579, "Browser", "open webpage containing this image in browser",
                         [](Fl_Widget *, void *d) { self(d)->opensource(); });
    saveas = boldbutton(433, 579, "save as", nullptr, [](Fl_Widget *, void *d) { self(d)->savepicture(); });
    viewbutton =
        boldbutton(508, 579, "view img", nullptr, [](Fl_Widget *, void *d) { self(d)->viewpicture(); });
    more = boldbutton(605, 579, "more", nullptr, [](Fl_Widget *, void *d) { self(d)->morepictures(); });
    imgtoq = iconbutton(900, 579, "to Q", "add image to current question",
                        [](Fl_Widget *, void *d) { self(d)->insertpicture(0); });
    imgtoa = iconbutton(975, 579, "to A", "add image to current answer",
                        [](Fl_Widget *, void *d) { self(d)->insertpicture(1); });
    endbuttonbar(strip);
    picturepage->resizable(results);
    picturepage->end();
}

void CInternetDialog::buildtranslatepage()
{
    translatepage = new Fl_Group(0, 145, 1066, 464);
    Fl_Group *results = new Fl_Group(0, 145, 1060, 425);
    Fl_Group *languages = new Fl_Group(0, 145, 1055, 91);
    inlanguage = new Fl_Vista_Choice(135, 160, 215, 25, "input language");
    outlanguage = new Fl_Vista_Choice(135, 199, 215, 25, "output language");
    for (Fl_Vista_Choice *c : {inlanguage, outlanguage}) {
        c->align(FL_ALIGN_LEFT);
        // Added in table order, so that a choice's value is the index translate() looks up.
        for (const sLangCode &l : translanguages)
            c->add(l.name, 0, nullptr, nullptr, 0);
        c->value(TRANS_ENGLISH);
    }
    languages->resizable(nullptr); // the choices keep their size; the output takes the growth
    languages->end();
    outputarea = new Fl_Group(31, 235, 560, 325);
    transview = new Fl_Rich_Text(31, 235, 560, 325);
    transview->end();
    outputarea->end();
    transoutput = &transview->editor;
    transoutput->textsize(20);
    results->resizable(outputarea);
    results->end();
    Fl_Group *strip = buttonbar(0);
    transtoq = iconbutton(900, 579, "to Q", "add text to current question",
                          [](Fl_Widget *, void *d) { self(d)->inserttranslation(0); });
    transtoa = iconbutton(975, 579, "to A", "add text to current answer",
                          [](Fl_Widget *, void *d) { self(d)->inserttranslation(1); });
    endbuttonbar(strip);
    translatepage->resizable(results);
    translatepage->end();
    translatepage->hide();
}

void CInternetDialog::buildspeechpage()
{
    ttspage = new Fl_Group(0, 145, 1066, 473);
    Fl_Group *results = new Fl_Group(1, 145, 1060, 425);
    Fl_Group *controls = new Fl_Group(1, 166, 1055, 114);
    ttslanguage = new Fl_Vista_Choice(136, 182, 215, 25, "input language");
    ttslanguage->align(FL_ALIGN_LEFT);
    for (const sLangCode &l : ttslanguages)
        ttslanguage->add(l.name, 0, nullptr, nullptr, 0);
    ttslanguage->value(0);
    play = new Fl_Img_Button(30, 233, 45, 45, "@>");
    play->labelcolor(fl_rgb_color(30, 110, 40));
    play->callback([](Fl_Widget *, void *d) { self(d)->playspeech(); });
    repeat = new Fl_Box(136, 246, 185, 19, "repeat");
    repeat->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    controls->resizable(nullptr);
    controls->end();
    Fl_Group *room = new Fl_Group(25, 380, 420, 190);
    room->end();
    results->resizable(room);
    results->end();
    Fl_Group *strip = buttonbar(1);
    ttstoq = iconbutton(900, 579, "to Q", "add sound to current question",
                        [](Fl_Widget *, void *d) { self(d)->insertspeech(0); });
    ttstoa = iconbutton(975, 579, "to A", "add sound to current answer",
                        [](Fl_Widget *, void *d) { self(d)->insertspeech(1); });
    endbuttonbar(strip);
    ttspage->resizable(results);
    ttspage->end();
    ttspage->hide();
}

// ---- frame ---------------------------------------------------------------------------------------

void CInternetDialog::open(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, const char *word,
                           int page)
{
    // With no answer editor, "to A" goes to the question as well. An empty or null word keeps the
    // text already in the field.
    question_ = question;
    answer_ = answer ? answer : question;
    if (word && *word) field->value(word);
    safesearch->value(getsetint(SET_INETSAFESEARCH) ? 1 : 0);
    // tab_ counts from 3 and pages from 0, so a remembered tab_ of 4 asks for page 1. showpage
    // turns a number out of range into the picture page.
    showpage(page == INET_REMEMBERED ? tab_ - 3 : page);
    // Opened over the window of the card it works for; shown again, it stays where the user put it.
    showplaced(window, question_ ? question_->top_window() : nullptr);
    field->take_focus();
}

void CInternetDialog::close()
{
    // Whatever the dialog started ends with it, by whichever road it is closed: nothing it fetches
    // arrives, plays or goes into a card where the user no longer sees it.
    cancel();
    player_.stop();
    player_.close();
    window->hide();
}

void CInternetDialog::showpage(int page)
{
    if (page < INET_PICTURES || page > INET_SPEECH) page = INET_PICTURES;
    Fl_Tool_Button *b = page == INET_PICTURES ? tbimages : page == INET_TRANSLATE ? tbtranslate : tbtts;
    switchtab(b);
}

void CInternetDialog::tabcallback(Fl_Widget *w, void *data)
{
    self(data)->switchtab(static_cast<Fl_Tool_Button *>(w));
}

void CInternetDialog::switchtab(Fl_Tool_Button *pressed)
{
    picturepage->hide();
    translatepage->hide();
    ttspage->hide();
    for (Fl_Tool_Button *b : {tbimages, tbtranslate, tbtts})
        b->value(0);
    pressed->value(1);
    // The button's place in the band selects the page: 3 is pictures, 4 translation, a higher one
    // speech. A place below 3 is raised to 3, which keeps tab_ - 3 from going negative where it
    // indexes status_.
    int at = band->find(pressed);
    tab_ = at < 3 ? 3 : at;
    Fl_Group *page = tab_ == 3 ? picturepage : tab_ == 4 ? translatepage : ttspage;
    page->show();
    // Safe search is the picture search's alone.
    if (tab_ == 3)
        safesearch->show();
    else
        safesearch->hide();
    showstatus();
    window->resizable(page);
    window->redraw();
}

Fl_Rich_Text_Single *CInternetDialog::target(int answer) const
{
    return answer ? answer_ : question_;
}

void CInternetDialog::texttosearch(int answer)
{
    if (Fl_Rich_Text_Single *e = target(answer)) field->value(e->plaintext().c_str());
}

void CInternetDialog::setstatus(const std::string &text)
{
    // A download's outcome belongs to the page that started it, whichever page is shown now.
    const int page = donepage_ >= 0 ? donepage_ : tab_ - 3;
    // With donepage_ at 0 while tab_ is 4, slot 0 gets the text and the line goes on showing slot
    // 1. A donepage_ of -1 means no request is reporting, so the shown page gets it.
    status_[page] = text;
    showstatus();
}

void CInternetDialog::showstatus()
{
    statusline->copy_label(status_[tab_ - 3].c_str());
    statusline->redraw();
}

void CInternetDialog::inetgo()
{
    if (!tbimages->value() && !tbtranslate->value() && !tbtts->value()) return;
    if (tab_ == 3)
        imagesearch();
    else if (tab_ == 4)
        translate();
    else
        texttospeech();
}

// Queues a request with the page it was asked from and starts it at once if nothing runs. work
// runs on a worker thread and must stay off the widgets. done runs later from taskpoll, on the GUI
// thread, and is skipped when the request is dropped or could not start. What both parts need is
// captured by copy or held in shared_ptrs.
void CInternetDialog::run(const std::string &what, CWebTask::Work work, std::function<void()> done,
                          eRequest kind)
{
    waiting_.push_back({what, std::move(work), std::move(done), tab_ - 3, kind});
    startnext();
}

// Starts the oldest waiting request if the task is free, then sets the cancel button and the
// cursor to match. The loop goes round again only when a request could not start: its page gets a
// message and the next one is tried. It has to be called whenever a request is queued, has
// finished or was dropped, or those behind it would stay waiting.
void CInternetDialog::startnext()
{
    while (!task_.busy() && !waiting_.empty()) {
        sRequest r = std::move(waiting_.front());
        waiting_.pop_front();
        donepage_ = r.page;
        if (!task_.start(std::move(r.work))) {
            setstatus("The download could not be started.");
            donepage_ = -1;
            continue;
        }
        done_ = std::move(r.done);
        taskpage_ = r.page;
        running_ = r.kind;
        setstatus(r.what);
        donepage_ = -1;
        // Removing the timer first keeps a single poll pending, whatever an earlier request left
        // behind.
        Fl::remove_timeout(taskpoll, this);
        Fl::add_timeout(0.1, taskpoll, this);
    }
    if (task_.busy()) {
        cancelbutton->activate();
        window->cursor(FL_CURSOR_WAIT);
        return;
    }
    // Thumbnails may still be arriving, or the viewed picture being read: they too can be cancelled.
    if (pendingthumbs_ || viewjob_)
        cancelbutton->activate();
    else
        cancelbutton->deactivate();
    window->cursor(FL_CURSOR_DEFAULT);
}

void CInternetDialog::taskpoll(void *data)
{
    // finished() is true once for a request. A task that is neither finished nor busy was
    // cancelled, and then the timer is not set again.
    CInternetDialog *d = self(data);
    if (!d->task_.finished()) {
        if (d->task_.busy()) Fl::repeat_timeout(0.1, taskpoll, data);
        return;
    }
    // Moved out and cleared before it runs, so that a request started or cancelled from inside it
    // finds the slot free. donepage_ is set around the call to send its messages to the page that
    // asked, even if the user has switched. startnext comes last, once the result has been used.
    std::function<void()> done = std::move(d->done_);
    d->done_ = nullptr;
    d->running_ = REQUEST_OTHER;
    d->donepage_ = d->taskpage_;
    if (done) done();
    d->donepage_ = -1;
    d->startnext();
}

// Takes the requests of one kind out of the queue, stops the running one if it is of that kind,
// and returns 1 if there was something to drop. Their done parts do not run. Nothing new is
// started here: the caller has to reach startnext afterwards, as leaveview does itself and
// imagesearch does through run.
int CInternetDialog::droprequests(eRequest kind)
{
    int dropped = 0;
    for (auto r = waiting_.begin(); r != waiting_.end();) {
        if (r->kind != kind) {
            ++r;
            continue;
        }
        r = waiting_.erase(r);
        dropped = 1;
    }
    if (task_.busy() && running_ == kind) {
        task_.cancel();
        done_ = nullptr;
        running_ = REQUEST_OTHER;
        Fl::remove_timeout(taskpoll, this);
        dropped = 1;
    }
    return dropped;
}

// Gives up the picture on its way to the view, whether it is queued, being downloaded or being
// read. With nothing on its way it changes nothing, so the tile callback can call it at a press
// without asking first.
void CInternetDialog::leaveview()
{
    const bool reading = viewjob_ != nullptr;
    if (!droprequests(REQUEST_VIEW) && !reading) return;
    dropview();
    // The view was not shown yet: the list takes its buttons back.
    if (!viewmode()) showlist();
    setstatus("");
    startnext();
}

void CInternetDialog::cancel()
{
    // Taken before the steps below clear what it asks about; it decides whether "Cancelled." is
    // shown.
    bool running = busy() || pendingthumbs_ || viewjob_;
    // A results page lost here moves start_ back to lastpage_. With offsets 0 and 20 answered and
    // 40 dropped, start_ becomes 20, and the next "more" adds 20 and asks for 40 again.
    bool droppedpage = task_.busy() && running_ == REQUEST_RESULTS;
    for (const sRequest &r : waiting_)
        droppedpage = droppedpage || r.kind == REQUEST_RESULTS;
    task_.cancel();
    done_ = nullptr;
    running_ = REQUEST_OTHER;
    waiting_.clear();
    Fl::remove_timeout(taskpoll, this);
    if (pendingthumbs_) {
        thumbs_.newsearch(); // the tiles keep what arrived so far
        dropreading();
        pendingthumbs_ = 0;
    }
    dropview();
    // Pages that never came are asked for again by the next "more", after the tiles there are.
    if (droppedpage) start_ = lastpage_;
    cancelbutton->deactivate();
    window->cursor(FL_CURSOR_DEFAULT);
    // taskpage_ is the page of the request started last, so the message appears there and not on
    // the page now shown.
    donepage_ = taskpage_;
    if (running) setstatus("Cancelled.");
    donepage_ = -1;
    if (!viewmode()) showlist();
}

// ---- picture search ------------------------------------------------------------------------------

void CInternetDialog::dropreading()
{
    // Once reading_ is cleared nothing else here knows these thumbnail files, so they are removed
    // along with their jobs.
    for (sThumbRead &r : reading_) {
        r.job->abandon();
        pf_removefile(r.file.c_str());
    }
    reading_.clear();
}

// The order matters. The new generation and dropreading come first, so no late thumbnail is put on
// a deleted tile. The list forgets its selection before its tiles go, and the pictures are deleted
// last, since the tiles point to them. tiles_ and urls_ are emptied together, because one index
// stands for the same picture in both.
void CInternetDialog::clearpictures()
{
    thumbs_.newsearch();
    dropreading();
    pendingthumbs_ = 0;
    list->deselectall();
    viewtile_ = nullptr;
    list->clear();
    list->arrange();
    tiles_.clear();
    urls_.clear();
    for (Fl_Image *p : pictures_)
        delete p;
    pictures_.clear();
}

void CInternetDialog::imagesearch()
{
    // The pages of the old search would land among the new tiles, and the picture of its view
    // would show over them.
    droprequests(REQUEST_RESULTS);
    leaveview();
    clearpictures();
    more->activate();
    // A lastpage_ of -20 means no page yet: if the first one is cancelled, start_ becomes -20 and
    // "more" brings it to 0.
    start_ = 0;
    lastpage_ = -20;
    list->redraw();
    std::srand(unsigned(std::time(nullptr)));
    fillthumbs();
}

void CInternetDialog::fillthumbs()
{
    // The work part fills these three and the done part reads them after it has returned. Hosts,
    // text and flags are read here, on the GUI thread, and copied, so typing in the field during
    // the download does not change the request.
    auto found = std::make_shared<std::vector<sImgUrls>>();
    auto error = std::make_shared<std::string>();
    auto ok = std::make_shared<int>(0);
    sWebHosts hosts = webhostsfromsettings();
    std::string text = field->value();
    int start = start_;
    bool safe = safesearch->value() != 0;
    const int picks = picks_;
    run(
        "Searching pictures ...",
        [=](const WebCancel &cancelled) {
            *ok = searchimages(hosts, text, start, safe, *found, *error, cancelled);
        },
        [=] {
            // Set after a failed search too, but not after a cancelled one, whose done part does
            // not run; cancel relies on that difference.
            lastpage_ = start;
            if (!*ok) {
                setstatus("The picture search failed: " + *error + ". " + servicehint(SET_INETIMAGEHOST));
                return;
            }
            // The new tiles follow the present ones; the list keeps showing the part it showed.
            int x = list->xposition(), y = list->yposition();
            int k = 0;
            for (const sImgUrls &u : *found) {
                if (k == kTilesPerPage) break;
                Fl_Group *saved = Fl_Group::current();
                // Without this the new tile would join a group that happens to be under
                // construction before additem puts it into the list.
                Fl_Group::current(nullptr);
                Fl_Img_Item *tile = new Fl_Img_Item(0, 0, 10, 10, "", nullptr);
                Fl_Group::current(saved);
                tile->callback([](Fl_Widget *w, void *d) {
                    // Counted so that the done part can compare it with picks, the count at the
                    // time of the request.
                    self(d)->picks_++;
                    // Another tile chosen while the view's picture is on its way leaves it.
                    if (w != self(d)->viewtile_) self(d)->leaveview();
                    // The second press of a double click views the picture.
                    if (Fl::event_clicks() == 1) self(d)->viewpicture();
                });
                list->additem(tile);
                // The size before the push is the new tile's index, which thumbpoll later uses to
                // find it, so the two pushes have to follow in step. k spaces the downloads: the
                // tile with k = 4 waits 200 ms.
                thumbs_.add(int(tiles_.size()), u.thumb, k++);
                tiles_.push_back(tile);
                urls_.push_back(u);
            }
            pendingthumbs_ = k;
            setstatus(found->empty() ? "No pictures were found." : "");
            if (k) {
                cancelbutton->activate();
                Fl::remove_timeout(thumbpoll, this);
                Fl::add_timeout(0.0, thumbpoll, this);
            }
            // Each additem call scrolled the list to the top, so the saved position is set again
            // after the loop.
            list->position(x, y);
            // The first tile is the chosen one, unless the user picked a tile while the page was
            // on its way: that one stays chosen.
            if (!list->selected() || picks_ == picks) list->select(1);
            list->redraw();
        },
        REQUEST_RESULTS);
}

void CInternetDialog::thumbpoll(void *data)
{
    CInternetDialog *d = self(data);
    // A thumbnail is read, and shrunk to its tile, on the picture thread: a large one (whatever a
    // server sends) never holds the window.
    const int fit = std::max(d->list->itemw(), d->list->itemh());
    // The timer serves two stages: downloads that ended go into reading_ as decoding jobs, and
    // jobs that ended become tile pictures below. A failed download has an empty file name, and
    // its tile stays without a picture.
    int pending = d->thumbs_.poll([d, fit](const sThumbResult &r) {
        if (r.tile < 0 || size_t(r.tile) >= d->tiles_.size()) return;
        if (!r.file.empty()) d->reading_.push_back({r.tile, r.file, CPictureJob::start(r.file, "jpg", fit)});
    });
    for (auto r = d->reading_.begin(); r != d->reading_.end();) {
        if (!r->job->done()) {
            ++r;
            continue;
        }
        // rgbimage consumes the decoded frame. The temporary file goes whether or not it could be
        // read. pictures_ owns the image; the tile just points to it.
        Fl_RGB_Image *img = rgbimage(r->job->take());
        pf_removefile(r->file.c_str());
        if (img) {
            d->pictures_.push_back(img);
            d->tiles_[size_t(r->tile)]->image(img);
            d->tiles_[size_t(r->tile)]->redraw();
        }
        r = d->reading_.erase(r);
    }
    // Downloads and reads are counted together, so the timer goes on every 0.3 s until the last
    // thumbnail is dealt with.
    pending += int(d->reading_.size());
    d->pendingthumbs_ = pending;
    d->list->redraw();
    if (pending) {
        Fl::repeat_timeout(0.3, thumbpoll, data);
    } else if (!d->busy()) {
        d->cancelbutton->deactivate();
    }
}

void CInternetDialog::morepictures()
{
    // Moved on before fillthumbs copies it. After the first page at 0 the presses ask for 20, 40,
    // 60, 80, 100 and 120; at 120 the button goes off, until showlist or a new search turns it on
    // again.
    start_ += 20;
    fillthumbs();
    if (start_ > 100) more->deactivate();
}

const sImgUrls *CInternetDialog::selectedurls() const
{
    // Finds the selected tile's index, which is also its place in urls_; null when nothing is
    // selected. The pointer goes into that vector and does not outlast a change to it, so callers
    // copy the address before they queue work.
    Fl_Widget *sel = list->selected();
    for (size_t i = 0; i < tiles_.size(); i++)
        if (tiles_[i] == sel) return &urls_[i];
    return nullptr;
}

bool CInternetDialog::viewmode() const
{
    return viewscroll->visible();
}

// Also called while the list is still shown, to bring back the buttons viewpicture switched off
// for a picture that is no longer coming.
void CInternetDialog::showlist()
{
    viewscroll->hide();
    list->show();
    viewbutton->label("view img");
    imgtoq->show();
    imgtoa->show();
    browser->activate();
    // Also after the last page: "back" lets the user ask for more again.
    more->activate();
    viewbutton->activate();
    picturepage->redraw();
}

// Downloads the full-size picture of the selected tile and hands its temporary file to done, which
// has to keep or remove it. An empty name means failure, already reported on the status line. With
// check, the worker also reads the file and sorts out its kind, and got.why holds the reason for a
// refusal; without it, got stays as constructed. Without a selected tile nothing is queued and
// done is not called.
void CInternetDialog::fetchselected(const std::string &what,
                                    std::function<void(const std::string &, const sMediaKind &)> done,
                                    bool check, eRequest kind)
{
    const sImgUrls *u = selectedurls();
    if (!u) return;
    auto file = std::make_shared<std::string>();
    auto error = std::make_shared<std::string>();
    auto got = std::make_shared<sMediaKind>();
    std::string address = u->image;
    run(
        what,
        [=](const WebCancel &cancelled) {
            if (!fetchfile(address, FETCH_PICTURE, *file, *error, cancelled) || !check || file->empty())
                return;
            std::string bytes;
            if (readmediafile(*file, bytes, got->why)) *got = mediakind(bytes, MEDIA_PICTURE);
        },
        [=] {
            if (file->empty()) setstatus("The picture could not be downloaded: " + *error + ".");
            done(*file, *got);
        },
        kind);
}

// One button for both ways. From the list it switches off buttons and queues the download, while
// the list stays visible until showview; from the view it goes back.
void CInternetDialog::viewpicture()
{
    if (viewmode()) {
        // "back": the pictures still on their way to the view are not wanted any more.
        leaveview();
        showlist();
        return;
    }
    const sImgUrls *u = selectedurls();
    if (!u) return;
    imgtoq->hide();
    imgtoa->hide();
    browser->deactivate();
    more->deactivate();
    // Lets the tile callback tell a press on another tile, which gives up the view, from a further
    // press on this one.
    viewtile_ = list->selected();
    std::string address = u->image;
    fetchselected(
        "Downloading the picture ...",
        [this, address](const std::string &file, const sMediaKind &) {
            // The earlier read is abandoned and its file removed before the new name is stored, as
            // viewfile_ is the one record of that temporary file.
            dropview();
            if (!viewfile_.empty()) pf_removefile(viewfile_.c_str());
            viewfile_ = file;
            const std::string kind = viewkind(address);
            if (file.empty() || kind.empty()) {
                if (!file.empty()) setstatus("");
                showview(nullptr);
                return;
            }
            // A large picture takes a moment to decode: it is read on the picture thread
            // and shown when it is ready, while the window keeps answering.
            setstatus("Reading the picture ...");
            // Set before taskpoll goes on to startnext, which therefore keeps the cancel button on
            // during the read.
            viewjob_ = CPictureJob::start(file, kind);
            Fl::add_timeout(0.0, viewpoll, this);
        },
        false, REQUEST_VIEW);
}

void CInternetDialog::viewpoll(void *data)
{
    CInternetDialog *d = self(data);
    if (!d->viewjob_) return;
    if (!d->viewjob_->done()) {
        Fl::repeat_timeout(0.05, viewpoll, data);
        return;
    }
    // Without a usable frame the picture is null, and showview then shows the failure box.
    Fl_Image *picture = rgbimage(d->viewjob_->take());
    d->viewjob_.reset();
    d->donepage_ = INET_PICTURES; // the read belongs to the picture page, whichever page is shown
    d->setstatus("");
    d->donepage_ = -1;
    d->showview(picture);
    if (!d->busy() && !d->pendingthumbs_) d->cancelbutton->deactivate();
}

// Leaves viewfile_ alone: that file stays until the next picture replaces it or the dialog is
// deleted.
void CInternetDialog::dropview()
{
    Fl::remove_timeout(viewpoll, this);
    if (viewjob_) viewjob_->abandon();
    viewjob_.reset();
}

void CInternetDialog::showview(Fl_Image *picture)
{
    viewscroll->position(0, 0);
    viewscroll->show();
    list->hide();
    view->setimage(picture); // without one the view says that the download failed
    viewbutton->label("back");
    picturepage->redraw();
}

void CInternetDialog::opensource()
{
    const sImgUrls *u = selectedurls();
    if (!u || viewmode()) return;
    if (!pf_isweburl(u->source) || !pf_openurl(u->source))
        setstatus("Only http and https pages are opened in the browser.");
}

void CInternetDialog::savepicture()
{
    const sImgUrls *u = selectedurls();
    if (!u) return;
    std::string chosen;
    std::string proposed = safepicturename(u->image);
    if (!choosesavefile(chosen, "Save As ...", "All files\t*.*", proposed.c_str(), nullptr, CHOOSE_SAVE_FILE))
        return;
    // A failure says why (a file the program keeps for itself is one no picture replaces).
    auto saveas = [this, chosen](const std::string &file) {
        std::string why;
        if (pf_copyfile(file, chosen, &why) != 1) setstatus("The picture could not be saved: " + why + ".");
    };
    // A picture already in the view is copied from its temporary file without a second download,
    // and the file remains the view's.
    if (viewmode() && !viewfile_.empty()) {
        saveas(viewfile_);
        return;
    }
    fetchselected("Downloading the picture ...", [saveas](const std::string &file, const sMediaKind &) {
        if (file.empty()) return;
        saveas(file);
        pf_removefile(file.c_str());
    });
}

void CInternetDialog::insertpicture(int answer)
{
    Fl_Rich_Text_Single *editor = target(answer);
    const sImgUrls *u = selectedurls();
    if (!editor || !u) return;
    if (!editor->editable()) {
        setstatus(NOCARDTEXT);
        return;
    }
    // The editor is every card's: the picture goes into the card side it holds now, or nowhere,
    // whatever the user selects while it comes; and not into one the user no longer sees (a
    // session took the editors' place).
    const unsigned long long side = editor->document();
    // Remembered so that an editor already hidden at the start is not refused later for being
    // hidden; the done part looks for a change from shown to hidden.
    const bool shown = onscreen(editor);
    std::string name = safepicturename(u->image);
    fetchselected(
        "Downloading the picture ...",
        [this, editor, name, side, shown](const std::string &file, const sMediaKind &got) {
            // Fetchselected has already reported this case and there is no file. The three
            // refusals that follow have one, and each removes it.
            if (file.empty()) return;
            if (!got) {
                pf_removefile(file.c_str());
                setstatus("The download " + got.why + "; nothing was inserted.");
                return;
            }
            if (!editor->editable()) {
                pf_removefile(file.c_str());
                setstatus(NOCARDTEXT);
                return;
            }
            if (editor->document() != side || (shown && !onscreen(editor))) {
                pf_removefile(file.c_str());
                setstatus("The card the picture was for is no longer shown; nothing was inserted.");
                return;
            }
            // Stored under the name of the kind it is, whatever its address says.
            std::string why;
            std::string stored = putmediafile(file, imgsfolder(), kindedname(name, got.kind), why);
            if (stored.empty()) {
                setstatus("The picture could not be stored in the picture folder (" + why +
                          "); nothing was inserted.");
                return;
            }
            // The card names the picture by folder and file: a stored path ending in "/cat.png"
            // becomes "Imgs\cat.png". If the editor refuses it, the file stored for this insert is
            // removed again.
            if (!editor->insertimage(("Imgs\\" + afterlast(stored, '/')).c_str(), 1)) {
                pf_removefile(stored.c_str());
                setstatus(NOCARDTEXT);
                return;
            }
            if (editor->parent()) editor->parent()->redraw();
            setstatus("The picture was inserted.");
        },
        true);
}

// ---- translation ---------------------------------------------------------------------------------

void CInternetDialog::translate()
{
    int in = inlanguage->value(), out = outlanguage->value();
    // An index outside 0 to 56 falls back to English, which keeps the table lookup below in range.
    if (in < 0 || in >= TRANS_LANGUAGES) in = TRANS_ENGLISH;
    if (out < 0 || out >= TRANS_LANGUAGES) out = TRANS_ENGLISH;
    std::string source = translanguages[in].code, target = translanguages[out].code;
    auto result = std::make_shared<std::string>();
    auto error = std::make_shared<std::string>();
    auto ok = std::make_shared<int>(0);
    sWebHosts hosts = webhostsfromsettings();
    std::string text = field->value();
    run(
        "Translating ...",
        [=](const WebCancel &cancelled) {
            *ok = requesttranslation(hosts, text, source, target, *result, *error, cancelled);
        },
        [=] {
            // Set after a failure too: result is empty then, so the previous translation
            // disappears and cannot be inserted for the new text.
            transoutput->text(result->c_str());
            if (target == "ar" || target == "iw") transoutput->righttoleft();
            outputarea->redraw();
            if (!*ok)
                setstatus("The translation failed: " + *error + ". " + servicehint(SET_INETTRANSHOST));
            else
                setstatus(result->empty() ? "No translation was found." : "");
        });
}

void CInternetDialog::inserttranslation(int answer)
{
    Fl_Rich_Text_Single *editor = target(answer);
    if (!editor || transoutput->plaintext().find_first_not_of(" \n") == std::string::npos) return;
    if (!editor->editable()) {
        setstatus(NOCARDTEXT);
        return;
    }
    std::string rtf = transoutput->rtf();
    editor->insertrtf(rtf.c_str(), 1, 1);
    if (editor->parent()) editor->parent()->redraw();
    editor->do_callback();
}

// ---- text to speech ------------------------------------------------------------------------------

void CInternetDialog::texttospeech()
{
    // The player lets go of its file first, since the done part may remove that file.
    player_.stop();
    player_.close();
    int i = ttslanguage->value();
    std::string code = ttslanguages[i >= 0 && i < TTS_LANGUAGES ? i : 0].code;
    auto file = std::make_shared<std::string>();
    auto error = std::make_shared<std::string>();
    auto got = std::make_shared<sMediaKind>();
    sWebHosts hosts = webhostsfromsettings();
    std::string text = field->value();
    run(
        "Fetching the spoken text ...",
        [=](const WebCancel &cancelled) {
            if (!fetchspeech(hosts, code, text, *file, *error, cancelled) || file->empty()) return;
            // Only a sound the player plays is kept: a service may answer with a page.
            std::string bytes;
            // got->why stays empty when the transfer itself failed, so the done part can tell that
            // case from an answer that is no usable sound. For such an answer the file is removed
            // here, on the worker, and its name cleared.
            if (readmediafile(*file, bytes, got->why)) *got = mediakind(bytes, MEDIA_SOUND);
            if (!*got) {
                pf_removefile(file->c_str());
                file->clear();
            }
        },
        [=] {
            // The former file is removed unless it was stored for cards. Clearing storedspeech_
            // below makes the next insert store the new sound.
            if (!speechfile_.empty() && storedspeech_.empty()) pf_removefile(speechfile_.c_str());
            speechfile_ = *file;
            speechkind_ = got->kind;
            storedspeech_.clear();
            if (!got->why.empty()) {
                setstatus("The spoken text cannot be used: the service's answer " + got->why + ". " +
                          servicehint(SET_INETTTSHOST));
                return;
            }
            if (file->empty()) {
                setstatus("The spoken text could not be fetched: " + *error + ". " +
                          servicehint(SET_INETTTSHOST));
                return;
            }
            setstatus("");
            playspeech();
        });
}

// Serves the play button and, right after a fetch, texttospeech. Closing and opening the file
// again starts the sound from the beginning.
void CInternetDialog::playspeech()
{
    if (speechfile_.empty()) return;
    player_.stop();
    player_.close();
    if (!player_.open(speechfile_) || !player_.play()) setstatus(player_.error());
}

void CInternetDialog::insertspeech(int answer)
{
    Fl_Rich_Text_Single *editor = target(answer);
    if (!editor || speechfile_.empty()) return;
    if (!editor->editable()) {
        setstatus(NOCARDTEXT);
        return;
    }
    if (storedspeech_.empty()) {
        // Moved once; a second insert names the same stored file.
        std::string why;
        std::string stored =
            putmediafile(speechfile_, soundsfolder(), kindedname(speechfilename(), speechkind_), why);
        if (stored.empty()) {
            // After a failed store the old name is not used again: play and insert find it empty
            // and do nothing.
            speechfile_.clear();
            setstatus("The sound could not be stored in the sound folder (" + why +
                      "); nothing was inserted.");
            return;
        }
        // Both names now mean the stored file: playing uses it from there, and a filled
        // storedspeech_ keeps it from being removed as temporary.
        speechfile_ = storedspeech_ = stored;
    }
    if (!editor->insertsound(("Sounds\\" + afterlast(storedspeech_, '/')).c_str(), 1)) {
        setstatus(NOCARDTEXT);
        return;
    }
    if (editor->parent()) editor->parent()->redraw();
    setstatus("The sound was inserted.");
}

// ---- entry points --------------------------------------------------------------------------------

void showinternetdialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, const char *word,
                        int page)
{
    buildinternetdialog().open(question, answer, word, page);
}

// Builds the dialog at the first call without showing it. A decorator has to be set before that,
// because build() runs it once.
CInternetDialog &buildinternetdialog()
{
    if (!dialog) dialog = new CInternetDialog;
    return *dialog;
}

void showinternetdialog(Fl_Rich_Text_Single *editor, const char *word, int page)
{
    showinternetdialog(editor, editor, word, page);
}

void hideinternetdialog()
{
    if (dialog) dialog->close();
}

CInternetDialog *internetdialog()
{
    return dialog;
}

void deleteinternetdialog()
{
    CInternetDialog *d = dialog;
    // dialog still points to the object while its destructor runs, so a callback fired then finds
    // it through self(). Cleared afterwards, it lets the next call build a new dialog.
    delete d;
    dialog = nullptr;
}

void setinternetdecorator(void (*decorate)(CInternetDialog &dialog))
{
    decorator = decorate;
}

void setinternethelp(void (*help)(Fl_Widget *, void *))
{
    // Looked up at each press of the help button, so it may be set before or after the dialog is
    // built; with null the button does nothing.
    helpcallback = help;
}
