// Settings as the user meets them: each is changed where the user changes it (the settings dialog,
// the session panel), its effect is looked at on the screen, the program is quit through its close
// box and started again on the same user folder, and the effect is looked at once more. Also: the
// dialogs the start-up builds show the pack's pictures and the theme from their first showing.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "sessionview/tests/PngShot.h"

#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "common/PackItems.h"
#include "common/ResPack.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/RepRecord.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Card_Anim.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/Fl_View_Button.h"
#include "sessionview/logic/SessionState.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/TempDir.h"
#include "treelist/Tree.h"
#include "ui/AppDialogs.h"
#include "ui/Fl_Suggestions.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "web/gui/InternetDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRecord.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/tests/MenuDriver.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace synth;

namespace
{
// ---- what the user does -------------------------------------------------------------------------

// A click in the middle of a widget that the user can see.
void press(Fl_Widget *w)
{
    ASSERT_NE(w, nullptr);
    settle();
    ASSERT_TRUE(w->visible_r()) << (w->label() ? w->label() : w->tooltip() ? w->tooltip() : "?");
    click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    settle();
}

// Chooses an entry of a choice as the user does: a click opens its menu, the arrow keys move to the
// wanted entry and Return takes it.
std::string pickwant;
void pickkeys(void *)
{
    if (!Fl::grab() || MenuDriver::shownmenus().empty()) {
        Fl::repeat_timeout(0.05, pickkeys);
        return;
    }
    MenuDriver::downto(pickwant)();
    MenuDriver::key(FL_Enter);
}
void pick(Fl_Menu_ *choice, int entry)
{
    pickwant = choice->menu()[entry].label();
    Fl::add_timeout(0.05, pickkeys);
    press(choice);
    Fl::remove_timeout(pickkeys);
    EXPECT_EQ(choice->value(), entry);
}

// Brings a page of the settings dialog's tabs to the front by a click on its tab.
void showpage(Fl_Vista_Tabs *tabs, const char *label)
{
    for (int x = tabs->x() + 2; x < tabs->x() + tabs->w(); x += 4) {
        Fl_Widget *page = tabs->which(x, tabs->y() + 5);
        if (page && page->label() && std::strcmp(page->label(), label) == 0) {
            click(tabs->window(), x, tabs->y() + 5);
            settle();
            return;
        }
    }
    ADD_FAILURE() << "no tab " << label;
}

void type(Fl_Window *win, const char *text)
{
    for (const char *p = text; *p; p++) {
        char one[2] = {*p, 0};
        key(win, (unsigned char)*p, 0, one);
    }
    settle();
}

// Presses the button of a question box or of the "Exit" question as soon as one is up.
struct Answerer {
    std::deque<Fl_Widget *(*)()> plan;
    explicit Answerer(std::deque<Fl_Widget *(*)()> p) : plan(std::move(p))
    {
        Fl::add_timeout(0.05, tick, this);
    }
    ~Answerer() { Fl::remove_timeout(tick, this); }
    static void tick(void *data)
    {
        auto *self = static_cast<Answerer *>(data);
        if (!self->plan.empty())
            if (Fl_Widget *b = self->plan.front()()) {
                self->plan.pop_front();
                click(b->window(), b->x() + 3, b->y() + 3);
            }
        Fl::repeat_timeout(0.05, tick, data);
    }
};
Fl_Widget *boxyes()
{
    sMsgForm parts = msgformparts();
    return parts.form && parts.form->shown() ? parts.middle : nullptr;
}
Fl_Widget *exityes()
{
    return mainui->winExit->shown() ? (Fl_Widget *)mainui->btnExitYes : nullptr;
}

// ---- the program --------------------------------------------------------------------------------

int exitcode = 0;

class SettingEffects : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        home = new TempDir;
        library = *home / "library.qv";
        base = *home / "base/";
        CLibrary lib;
        auto *db = new CDbTree;
        db->name = "Words";
        db->setretention(0.85f);
        for (const char *q : {"Haus", "Baum", "Hund"}) {
            sItem *c = newitem();
            c->settexts(std::string("{\\rtf1\\ansi ") + q + "}", "{\\rtf1\\ansi answer}");
            c->currecord().ND = today() - 1;
            c->currecord().NR = 2;
            c->currecord().In = 3;
            db->pushitem(c);
        }
        lib.root()->addchild("Words", 3, 4, db, nullptr);
        ASSERT_EQ(lib.save(library.c_str()), 1);
        // The user's own background picture: a plain violet.
        own = *home / "own.jpg";
        std::vector<unsigned char> px(64 * 64 * 3);
        for (size_t i = 0; i < px.size(); i += 3) {
            px[i] = 120;
            px[i + 1] = 40;
            px[i + 2] = 200;
        }
        ASSERT_EQ(savejpegfile(own.c_str(), 95, 64, 64, px.data()), 1);
        qzexit = [](int code) { exitcode = code; };
    }
    void TearDown() override
    {
        if (sessionkind) stopsession(0);
        settingsdialog().win->hide();
        qzexit = ::exit;
        delete home;
        home = nullptr;
    }

    void start()
    {
        ASSERT_TRUE(startprogram(library, base));
        // The welcome or the tip of the day is closed as the user would.
        for (int i = 0; i < 10 && Fl::modal(); i++) {
            Fl::modal()->hide();
            settle();
        }
        Fl_Tree_Item *words = thelibrary().root()->child(0);
        mainui->treeLib->tree.selectitem(words, 1);
        updatetree(1);
        settle();
    }

    // Quits through the main window's close box, saying "Yes" to saving, and waits for the end.
    void quit()
    {
        exitcode = 0;
        Answerer a({exityes});
        Fl::handle(FL_CLOSE, mainui->winMain);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!exitcode && std::chrono::steady_clock::now() < until)
            Fl::wait(0.05);
        ASSERT_EQ(exitcode, 1);
    }

    TempDir *home = nullptr;
    std::string library, base, own;
};

// ---- what the user sees -------------------------------------------------------------------------

// Runs seen inside a repetition session of "Words", started and aborted with the mouse.
std::string insession(const std::function<std::string()> &seen)
{
    press(tbRepeat);
    Fl_Widget *ok = nullptr;
    for (int i = 0; i < mainui->winRepetition->children(); i++)
        if (auto *b = dynamic_cast<Fl_Return_Button *>(mainui->winRepetition->child(i))) ok = b;
    if (!ok) return "no repetition dialog";
    press(ok);
    if (sessionkind != SESSION_REPETITION) return "no session";
    std::string what = seen();
    {
        Answerer a({boxyes});
        press(tbStopSession);
    }
    if (mainui->winSessionInfo->shown()) mainui->winSessionInfo->hide();
    settle();
    return what;
}

bool near(const unsigned char *a, const unsigned char *b)
{
    for (int i = 0; i < 3; i++)
        if (std::abs(int(a[i]) - int(b[i])) > 6) return false;
    return true;
}

// Which picture the card view's area is tiled with, read from the screen a few pixels in from its
// corner: "wood", "marble" or "own" (the test's picture).
std::string backgroundseen(const std::string &own)
{
    Fl_Widget *view = mainui->animCards;
    if (!view->visible_r()) return "card view hidden";
    Snapshot s = snapshot(mainui->winMain);
    CFrameBuffer *pictures[3];
    {
        CPackScope pack;
        pictures[0] = loadpackjpeg(PACK_CARDS_WOOD_JPG);
        pictures[1] = loadpackjpeg(PACK_CARDS_MARBLE_JPG);
    }
    pictures[2] = loadjpegfile(own.c_str());
    const char *names[] = {"wood", "marble", "own"};
    std::string found = "none";
    for (int c = 0; c < 3 && found == "none"; c++) {
        CFrameBuffer *p = pictures[c];
        if (!p) continue;
        bool all = true;
        for (int dx : {3, 17, 40})
            for (int dy : {3, 9, 30}) {
                const unsigned char *want =
                    p->data() + ((dy % p->height) * p->width + dx % p->width) * p->bpp;
                all = all && near(s.at(view->x() + dx, view->y() + dy), want);
            }
        if (all) found = names[c];
    }
    for (CFrameBuffer *p : pictures)
        if (p) {
            p->release();
            delete p;
        }
    return found;
}

std::string viewseen()
{
    const bool card = mainui->animCards->visible_r(), classic = mainui->splClassic->visible_r();
    if (card == classic) return "both or neither";
    // The panel's switch shows the picture of the view it is in.
    if (sessiongroup()->viewbutton->value() != (classic ? 1 : 0)) return "switch disagrees";
    return card ? "card" : "classic";
}

// Items > Add, a click into the new card's question and a word typed: the size the format band
// shows for the typed text.
std::string typedsize()
{
    press(mainui->btnAddItem);
    Fl_Widget *q = rtquestion->parent();
    click(q->window(), q->x() + 20, q->y() + 15);
    type(q->window(), "Katze");
    return fontsizefield->value();
}

// ---- the settings -------------------------------------------------------------------------------

// Opens the settings dialog with the tool of the main band and brings the page forward.
void opensettings(const char *page)
{
    for (Fl_Rebar_Band *band : {bandMain})
        for (int i = 0; i < band->children(); i++)
            if (band->child(i)->tooltip() && std::strcmp(band->child(i)->tooltip(), "settings dialog") == 0) {
                press(band->child(i));
                showpage(settingsdialog().tabs, page);
                return;
            }
    ADD_FAILURE() << "no settings tool";
}

void settingsok()
{
    press(settingsdialog().btnOK);
}
} // namespace

TEST_F(SettingEffects, SeenAtOnceAndAfterQuitAndStart)
{
    struct sRow {
        const char *setting;
        std::function<void()> change;
        std::function<std::string()> seen;
        const char *before, *after;
    };
    const sRow rows[] = {
        {"card view background: Marble",
         [] {
             opensettings("Learning");
             pick(settingsdialog().chBackground, 1);
             settingsok();
         },
         [&] { return insession([&] { return backgroundseen(own); }); }, "wood", "marble"},
        {"card view background: User defined, with a file",
         [&] {
             opensettings("Learning");
             pick(settingsdialog().chBackground, 7);
             // The field is read-only: the picture comes from the chooser behind "...".
             static std::string chosen;
             chosen = own;
             auto saved = choosebackground;
             choosebackground = [](std::string &path) {
                 path = chosen;
                 return 1;
             };
             press(settingsdialog().btnBgFile);
             choosebackground = saved;
             EXPECT_EQ(settingsdialog().inBgFile->value(), own);
             settingsok();
         },
         [&] { return insession([&] { return backgroundseen(own); }); }, "wood", "own"},
        {"session view: the panel's switch clicked",
         [] {
             insession([] {
                 press(sessiongroup()->viewbutton);
                 return std::string();
             });
         },
         [] { return insession(viewseen); }, "card", "classic"},
        {"default font size: 32",
         [] {
             opensettings("Cards");
             Fl_Menu_ *sizes = settingsdialog().chFontSize;
             int at = sizes->find_index("32");
             ASSERT_GE(at, 0);
             pick(sizes, at);
             settingsok();
         },
         typedsize, "20", "32"},
    };
    for (const sRow &row : rows) {
        SCOPED_TRACE(row.setting);
        // Each setting on a user folder of its own.
        TearDown();
        SetUp();
        start();
        EXPECT_EQ(row.seen(), row.before);
        row.change();
        EXPECT_EQ(row.seen(), row.after) << "after the change";
        quit();
        start();
        EXPECT_EQ(row.seen(), row.after) << "after quit and start";
    }
}

// A settings file edited by hand holds numbers that the dialogs offer no entry for. Each keeps what
// it means, at the start, after OK in the settings dialog and after quit and start: a card
// background without a picture of its own leaves the card view's picture (also when a picture file
// of the user's is named), a maximal interval outside the four caps is none, a split ratio outside
// its splitter's range leaves the splitter where it is. The note of corrected values names none of
// them.
TEST_F(SettingEffects, NumbersWithoutAnEntryKeepTheirMeaning)
{
    // The splitter of each row, with the place the window is built with.
    const struct {
        const char *background, *maxinterval, *split, *ratio;
        Fl_Splitter *CMainUI::*splitter;
        double built;
    } rows[] = {{"-1", "-1", "gui.treesplit", "2.5", &CMainUI::splEditor, 0.25},
                {"8", "7", "gui.listsplit", "-3", &CMainUI::splCards, 0.55}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string("background ") + row.background + ", interval " + row.maxinterval);
        TearDown();
        SetUp();
        fs::create_directories(base + "user000");
        std::ofstream(base + "user000/qv_settings.xml")
            << "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n<databases />\n<settings>\n"
            << "<set name=\"set.cardbackground\" type=\"i\" value=\"" << row.background << "\" />\n"
            << "<set name=\"set.cardbguser\" type=\"s\" value=\"" << own << "\" />\n"
            << "<set name=\"set.maxinterval\" type=\"i\" value=\"" << row.maxinterval << "\" />\n"
            << "<set name=\"" << row.split << "\" type=\"f\" value=\"" << row.ratio << "\" />\n"
            << "<set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n"
            << "<set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n"
            << "<set name=\"set.startupcheckupd\" type=\"i\" value=\"0\" />\n</settings>\n</Tessarin>\n";
        auto seen = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(insession([&] { return backgroundseen(own); }), "wood");
            EXPECT_EQ(maxinterval(), 0); // no cap
            EXPECT_EQ((mainui->*row.splitter)->position(), row.built);
            EXPECT_LT(mainui->treeLib->w(), mainui->winMain->w() / 2); // the tree is no more the window
        };
        start();
        seen("at the start");
        opensettings("Learning");
        const char *note = settingsdialog().boxClamped->label();
        EXPECT_TRUE(!note || !*note) << note;
        settingsok();
        seen("after OK in the settings dialog");
        quit();
        start();
        seen("after quit and start");
    }
}

namespace
{
// 1 when the picture holds the same pixels as the pack's picture id.
bool samepicture(Fl_Image *shown, int id)
{
    if (!shown || !shown->data() || !shown->data()[0]) return false;
    CPackScope pack;
    Fl_PNG_Image *want = loadpng(id);
    bool same =
        want->w() == shown->w() && want->h() == shown->h() && want->d() == shown->d() &&
        std::memcmp(want->data()[0], shown->data()[0], size_t(want->w()) * want->h() * want->d()) == 0;
    delete want;
    return same;
}

// Every themed widget of the window has the painters that applying the theme gives it.
void expectthemed(Fl_Window *win)
{
    SCOPED_TRACE(win->label() ? win->label() : "?");
    int themed = 0;
    std::function<void(Fl_Widget *)> walk = [&](Fl_Widget *w) {
        if (isthemewidget(w)) {
            const sThemeRec before = *themerec(w);
            applytheme("Vista", w);
            EXPECT_EQ(themerec(w)->drawhook, before.drawhook) << themewidgetclass(w);
            EXPECT_EQ(themerec(w)->handlehook, before.handlehook) << themewidgetclass(w);
            themed += themerec(w)->drawhook != nullptr;
        }
        if (Fl_Group *g = w->as_group())
            for (int i = 0; i < g->children(); i++)
                walk(g->child(i));
    };
    walk(win);
    EXPECT_GT(themed, 0);
}

void shotof(Fl_Window *win, const char *name)
{
    const char *dir = std::getenv("TESSARIN_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    show(win);
    writepng(std::string(dir) + "/" + name + ".png", snapshot(win));
}
} // namespace

using DialogsAtStart = SettingEffects;

TEST_F(DialogsAtStart, ShowThePackPicturesAndTheThemeFromTheirFirstShowing)
{
    start();
    EXPECT_EQ(CResPack::isopen(), 0); // the start-up has closed the pack again
    CInternetDialog *inet = internetdialog();
    CRecordDialog *record = recorddialog();
    CScreenshotDialog *shot = screenshotdialog();
    ASSERT_NE(inet, nullptr);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(shot, nullptr);
    CAppDialogs &app = appdialogs();
    const struct {
        Fl_Widget *widget;
        Fl_Image *shown;
        int id;
    } pictures[] = {
        {inet->tbexit, inet->tbexit->image(), 1055},
        {inet->tbimages, inet->tbimages->image(), 1081},
        {inet->tbtranslate, inet->tbtranslate->image(), 1083},
        {inet->tbtts, inet->tbtts->image(), 1082},
        {inet->tbhelp, inet->tbhelp->image(), 1056},
        {inet->picturebox, inet->picturebox->image(), 1058},
        {inet->qtosearch, inet->qtosearch->image(), 1156},
        {inet->atosearch, inet->atosearch->image(), 1000},
        {inet->imgtoq, inet->imgtoq->image(), 1003},
        {inet->imgtoa, inet->imgtoa->image(), 1002},
        {inet->transtoq, inet->transtoq->image(), 1003},
        {inet->transtoa, inet->transtoa->image(), 1002},
        {inet->ttstoq, inet->ttstoq->image(), 1003},
        {inet->ttstoa, inet->ttstoa->image(), 1002},
        {inet->play, inet->play->image(), 1160},
        {record->toq, record->toq->image(), 1003},
        {record->toa, record->toa->image(), 1002},
        {record->recordbutton, record->recordbutton->shownimage(), 1163},
        {record->playbutton, record->playbutton->shownimage(), 1162},
        {shot->toq, shot->toq->image(), 1003},
        {shot->toa, shot->toa->image(), 1002},
        {app.suggestions->box(), app.suggestions->box()->logo(), 1062},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.id);
        EXPECT_TRUE(samepicture(p.shown, p.id));
        // The picture stands in place of a word.
        EXPECT_TRUE(!p.widget->label() || !*p.widget->label() || p.widget == inet->tbexit ||
                    p.widget == inet->tbimages || p.widget == inet->tbtranslate || p.widget == inet->tbtts ||
                    p.widget == inet->tbhelp)
            << p.widget->label();
    }
    // Recording and playing show the stop picture.
    for (Fl_Flip_Image_Button *b : {record->recordbutton, record->playbutton}) {
        b->flip();
        EXPECT_TRUE(samepicture(b->shownimage(), 1166));
        b->flip();
    }
    // The suggestions panel writes below its picture.
    ASSERT_NE(app.suggestions->box()->logo(), nullptr);
    EXPECT_EQ(app.suggestions->text()->y(), app.suggestions->y() + app.suggestions->box()->logo()->h() + 20);
    for (Fl_Window *win : {inet->window, record->window, shot->window, app.winAbout, app.winWelcome,
                           app.winTip, app.winUpdateInfo, app.winSuggestions, settingsdialog().win})
        expectthemed(win);
    shotof(inet->window, "internet");
    inet->window->hide();
    shotof(record->window, "record");
    record->window->hide();
    shotof(shot->window, "screenshot");
    shot->window->hide();
    shotof(app.winAbout, "about");
    app.winAbout->hide();
    shotof(app.winSuggestions, "suggestions");
    app.winSuggestions->hide();
    settle();
}

// For looking at: the session with each background the settings dialog offers.
TEST_F(SettingEffects, EveryBackgroundScreenshot)
{
    const char *dir = std::getenv("TESSARIN_SCREENSHOT_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "TESSARIN_SCREENSHOT_DIR not set";
    start();
    const char *names[] = {"wood", "marble", "brick", "basket", "water", "grass", "wallpaper"};
    for (int i = 0; i < 7; i++) {
        opensettings("Learning");
        pick(settingsdialog().chBackground, i);
        settingsok();
        insession([&] {
            writepng(std::string(dir) + "/background-" + names[i] + ".png", snapshot(mainui->winMain));
            return std::string();
        });
    }
}
