// The internet dialog in the running program, against the fake web services on 127.0.0.1: a picture
// asked for with "to Q" or "to A" goes into the card it was asked for, or into none, whatever the
// user does in the main window while it comes; and every road that closes the dialog ends what it
// started.
#include <gtest/gtest.h>

#include "Labelled.h"
#include "MenuDriver.h"
#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"

#include "common/AppFolders.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/PendingText.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "testsupport/TempDir.h"
#include "testsupport/WindowManager.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/InternetDialogUI.h"
#include "web/tests/FakeWebService.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Tool_Button.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char *const DB = "German basics";
const char *const TEXTS[][2] = {
    {"Guten Morgen!", "Good morning!"}, {"Wie geht's?", "How are you?"}, {"Danke", "Thank you"}};
const char *const LEFT = "The card the picture was for is no longer shown; nothing was inserted.";
const char *const INSERTED = "The picture was inserted.";

// Runs the event loop until what holds (at most 30 s).
bool until(const std::function<bool()> &what)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!what()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Fl::wait(0.02);
    }
    return true;
}

// A click in the middle of a widget, sent to the window that holds it.
void press(Fl_Widget *w)
{
    ASSERT_TRUE(w->visible_r()) << (w->label() ? w->label() : "");
    synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
}

CDbTree *database()
{
    for (int i = 0; i < thelibrary().root()->children(); ++i)
        if (std::string(thelibrary().root()->child(i)->name()) == DB)
            return static_cast<CDbTree *>(thelibrary().root()->child(i)->data());
    return nullptr;
}

// A press on the card's row in the card list, with the modifiers given.
void clickcard(sItem *card, int state = 0)
{
    Fl_List_Single *list = cardlistwidget();
    for (int p = 0; p < list->displayrows(); ++p) {
        if (rowcard(list, list->rowat(p)) != card) continue;
        const int top = list->parent()->y() + Fl::box_dy(list->parent()->box()) + list->headerheight();
        const int x = list->x() + 60,
                  y = top + p * list->rowheight() - list->firstvisible() + list->rowheight() / 2;
        synth::mouse(mainui->winMain, FL_PUSH, x, y, 1, state);
        synth::mouse(mainui->winMain, FL_RELEASE, x, y, 1, state);
        Fl::e_state = 0;
        return;
    }
    ADD_FAILURE() << "the card has no row";
}

// Opens a menu of the main window's bar with Alt and its letter and picks the entry with this label.
void pickmenu(char letter, const char *label)
{
    // The user has gone back to the main window: the pointer is over its menu bar.
    Fl_Widget *bar = mainui->mbMain;
    synth::move(mainui->winMain, bar->x() + bar->w() - 5, bar->y() + bar->h() / 2);
    mainui->winMain->take_focus();
    MenuDriver::pickwithalt(mainui->winMain, letter, label);
}

// A card's stored question (0) or answer (1), whichever way it is asked.
std::string stored(const sItem *card, int side)
{
    return (side ? card->itema : card->itemq).str();
}

int picturesin(const std::string &text)
{
    int n = 0;
    for (size_t at = text.find("\\pict"); at != std::string::npos; at = text.find("\\pict", at + 1))
        n++;
    return n;
}

std::vector<std::string> pictures()
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(imgsfolder()))
        names.push_back(e.path().filename().string());
    return names;
}

class InternetCards : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fake = std::make_unique<FakeWebService>();
        CLibrary lib;
        for (const auto &t : TEXTS) {
            sItem *card = newitem();
            card->settexts(std::string("{\\rtf1\\ansi ") + t[0] + "}",
                           std::string("{\\rtf1\\ansi ") + t[1] + "}");
            databasenamed(lib, DB)->pushitem(card);
        }
        ASSERT_TRUE(startonlibrary(lib, home / "library.qv", home / "base/"));
        synth::ignoreserverfocus();
        // The start read the settings: the services are the fake's again.
        for (int id : {SET_INETIMAGEHOST, SET_INETTRANSHOST, SET_INETTTSHOST})
            putsetstr(id, "http://" + fake->host());
        putsetstr(SET_INETTHUMBDOMAIN, fake->host());
        Fl_Tree_Item *node = nullptr;
        for (int i = 0; i < thelibrary().root()->children(); ++i)
            if (std::string(thelibrary().root()->child(i)->name()) == DB)
                node = thelibrary().root()->child(i);
        ASSERT_NE(node, nullptr);
        int wx = 0, wy = 0;
        treerowpoint(mainui->treeLib->tree, node, 40, 8, wx, wy);
        synth::click(mainui->winMain, wx, wy);
        synth::settle();
        ASSERT_EQ(cardlistwidget()->rows(), 3);
    }

    // The dialog opened with the internet tool, on the picture page, with the tiles of a search typed
    // into its field.
    void searchpictures()
    {
        if (!d || !d->window->shown()) {
            ASSERT_NO_FATAL_FAILURE(press(tbInternet));
            d = internetdialog();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(until([this] { return d->window->shown(); }));
        }
        if (d->page() != INET_PICTURES) ASSERT_NO_FATAL_FAILURE(press(d->tbimages));
        ASSERT_NO_FATAL_FAILURE(press(d->field));
        synth::key(d->window, 'a', FL_CTRL);
        for (const char *c : {"h", "u", "n", "d"})
            synth::key(d->window, c[0], 0, c);
        synth::key(d->window, FL_Enter, 0, "\r");
        ASSERT_TRUE(idle());
        ASSERT_EQ(d->list->tilecount(), 4);
    }
    bool idle()
    {
        return until([this] { return !d->busy() && !d->readingview() && d->pendingthumbs() == 0; });
    }

    TempDir home;
    std::unique_ptr<FakeWebService> fake;
    CInternetDialog *d = nullptr;
};

} // namespace

// "to Q" or "to A" pressed for the selected card, then, while the picture downloads, the user goes on
// in the main window. The picture lands in the side of the card it was asked for, at its caret,
// when that side is on screen again when it comes; else in no card, with no file kept in the
// picture folder and the status saying why. No other card changes.
TEST_F(InternetCards, APictureGoesToTheCardItWasAskedForOrNowhere)
{
    CDbTree *db = database();
    ASSERT_NE(db, nullptr);
    const struct Row {
        const char *name;
        Fl_Button *CInternetDialog::*add;
        std::function<void()> meanwhile;
        bool inserted; // into the side asked for of the card asked for
        const char *status;
        bool added = false; // the picture is asked for a card the user has just added, else the first card
    } rows[] = {
        {"to Q, the card kept selected", &CInternetDialog::imgtoq, [] {}, true, INSERTED},
        {"to Q, then another card selected", &CInternetDialog::imgtoq, [db] { clickcard(db->item(1)); },
         false, LEFT},
        {"to A, then another card selected", &CInternetDialog::imgtoa, [db] { clickcard(db->item(2)); },
         false, LEFT},
        {"to Q, then another card and the first again", &CInternetDialog::imgtoq,
         [db] {
             clickcard(db->item(1));
             clickcard(db->item(0));
         },
         true, INSERTED},
        {"to A, then a second card selected too", &CInternetDialog::imgtoa,
         [db] { clickcard(db->item(1), FL_SHIFT); }, false, NOCARDTEXT},
        {"to Q, then the cards turned round", &CInternetDialog::imgtoq,
         [db] {
             pickmenu('v', "Switch &QA");
             ASSERT_TRUE(until([db] { return db->item(0)->switched() != 0; }));
         },
         false, LEFT},
        // The card made last is freed, and the one made next may take its place in memory.
        {"to Q for a new card, then that card removed and another one added", &CInternetDialog::imgtoq,
         [] {
             {
                 MessageAnswerer yes;
                 press(mainui->btnRemoveItem);
                 ASSERT_TRUE(until([] { return cardlistwidget()->rows() == 3 && !Fl::modal(); }));
             }
             press(mainui->btnAddItem);
             ASSERT_TRUE(until([] { return cardlistwidget()->rows() == 4; }));
             Fl_List_Single *list = cardlistwidget();
             ASSERT_EQ(list->nselected(), 1);
             sItem *added = rowcard(list, list->selectedrow());
             ASSERT_TRUE(editorsloadedfrom(added));
         },
         false, LEFT, true},
        {"to A, then a learning session started", &CInternetDialog::imgtoa,
         [] {
             press(tbLearn);
             ASSERT_TRUE(until([] { return mainui->winLearning->shown(); }));
             press(labelled(mainui->winLearning, "OK"));
             ASSERT_TRUE(until([] { return sessionrunning() != 0; }));
         },
         false, LEFT},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string &name : pictures())
            std::filesystem::remove(imgsfolder() + name);
        if (row.added) {
            press(mainui->btnAddItem);
            ASSERT_TRUE(until([db] { return cardlistwidget()->rows() == db->count() && db->count() == 4; }));
        } else {
            clickcard(db->item(0));
        }
        sItem *asked = rowcard(cardlistwidget(), cardlistwidget()->selectedrow());
        ASSERT_NE(asked, nullptr);
        ASSERT_TRUE(editorsloadedfrom(asked));
        ASSERT_NO_FATAL_FAILURE(searchpictures());
        const unsigned serial = asked->serial.value;
        std::map<unsigned, std::string> before; // each card's stored texts, by its serial
        for (int i = 0; i < db->count(); ++i)
            before[db->item(i)->serial.value] = stored(db->item(i), 0) + stored(db->item(i), 1);
        // The stored text the side asked for shows: the answer's, unless the cards are turned round.
        const int at = (row.add == &CInternetDialog::imgtoa) != (asked->switched() != 0);
        const std::string side = stored(asked, at);

        fake->shut("/pictures/");
        press(d->*row.add);
        ASSERT_TRUE(until([this] { return fake->waiting() == 1; }));
        ASSERT_NO_FATAL_FAILURE(row.meanwhile());
        fake->open();
        ASSERT_TRUE(idle());
        writependingtext();

        EXPECT_EQ(d->status(), row.status);
        EXPECT_STREQ(d->statusline->label(), row.status) << "the status line shown";
        bool found = false;
        for (int i = 0; i < db->count(); ++i) {
            sItem *card = db->item(i);
            const std::string now = stored(card, 0) + stored(card, 1);
            auto was = before.find(card->serial.value);
            if (was == before.end()) {
                EXPECT_EQ(picturesin(now), 0) << "a new card got the picture: " << now;
                continue;
            }
            if (card->serial.value != serial || !row.inserted) {
                EXPECT_EQ(now, was->second) << "card " << i;
                continue;
            }
            found = true;
            const std::string got = stored(card, at);
            EXPECT_EQ(picturesin(got), picturesin(side) + 1) << got;
            EXPECT_NE(got.find("{\\pict \\file \"Imgs\\cat.jpg\"}"), std::string::npos) << got;
            const std::string other = stored(card, !at);
            EXPECT_EQ(picturesin(other), picturesin(was->second) - picturesin(side))
                << "the other side changed";
        }
        EXPECT_EQ(found, row.inserted) << "the card asked for is gone";
        if (row.inserted)
            EXPECT_EQ(pictures(), std::vector<std::string>{"cat.jpg"});
        else
            EXPECT_TRUE(pictures().empty()) << pictures()[0];
        // Back to the library, with the cards as they were turned.
        if (sessionrunning()) {
            stopsession(0);
            ASSERT_TRUE(until([] { return !sessionrunning() && !Fl::modal(); }));
        }
        if (db->count() && db->item(0)->switched()) pickmenu('v', "Switch &QA");
    }
}

namespace
{
// The keys held by the server as a user holds them, with no repeat (a window manager would close the
// next window in front at each repeat); let go when the object goes.
struct HeldKeys {
    std::vector<std::string> keys;
    HeldKeys() { XAutoRepeatOff(fl_display), XFlush(fl_display); }
    ~HeldKeys()
    {
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            EXPECT_EQ(std::system(("xdotool keyup " + *k).c_str()), 0);
        XAutoRepeatOn(fl_display), XFlush(fl_display);
    }
    void down(const std::string &key)
    {
        EXPECT_EQ(std::system(("xdotool keydown " + key).c_str()), 0);
        keys.push_back(key);
    }
};

// Alt+F4 pressed in w as the user presses it: w has the keyboard focus (given by the window manager
// when there is one, else by the server), then Alt and F4 go down and stay down until w is gone.
void altf4(Fl_Window *w, bool managed)
{
    ASSERT_TRUE(WindowManager::givefocus(w, managed));
    HeldKeys held;
    held.down("alt");
    ASSERT_TRUE(WindowManager::until([] { return Fl::event_key(FL_Alt_L) != 0; }));
    held.down("F4");
    EXPECT_TRUE(WindowManager::until([w] { return !w->shown(); })) << "the window stayed";
}
} // namespace

// The internet dialog closed by each road while something it started still runs: the spoken text
// on its way or playing, a picture on its way to the card. Each road but Escape closes the dialog
// and ends it: nothing arrives, plays or goes into the card afterwards, and the dialog, opened again,
// says it was cancelled. Escape closes no window: the dialog stays up with its job in sight.
TEST_F(InternetCards, EveryRoadThatClosesTheDialogEndsWhatItStarted)
{
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool missing (scripts/setup.sh)";
    CDbTree *db = database();
    ASSERT_NE(db, nullptr);
    auto typeinto = [this](const char *word) {
        press(d->field);
        synth::key(d->window, 'a', FL_CTRL);
        for (const char *c = word; *c; ++c) {
            const char text[2] = {*c, 0};
            synth::key(d->window, *c, 0, text);
        }
        synth::key(d->window, FL_Enter, 0, "\r");
    };
    const struct Job {
        const char *name;
        std::function<void()> start;
        bool fetching; // a download runs when the road is taken; else the spoken text plays
    } jobs[] = {
        {"the spoken text on its way",
         [&] {
             press(d->tbtts);
             fake->shut("/translate_tts");
             typeinto("guten Tag");
             ASSERT_TRUE(until([this] { return fake->waiting() == 1; }));
         },
         true},
        {"the spoken text playing",
         [&] {
             press(d->tbtts);
             fake->speechframes(800); // some 20 s
             typeinto("guten Tag");
             ASSERT_TRUE(until([this] { return d->speaking(); })) << d->status();
         },
         false},
        {"a picture on its way to the card",
         [&] {
             ASSERT_NO_FATAL_FAILURE(searchpictures());
             fake->shut("/pictures/");
             press(d->imgtoq);
             ASSERT_TRUE(until([this] { return fake->waiting() == 1; }));
         },
         true},
    };
    enum Road { EXIT, CLOSEBOX, ALTF4, ALTF4MANAGED, ESCAPE };
    const struct {
        const char *name;
        Road road;
    } roads[] = {{"the exit button", EXIT},
                 {"the close box", CLOSEBOX},
                 {"Alt+F4 without a window manager", ALTF4},
                 {"Alt+F4 under a window manager", ALTF4MANAGED},
                 {"Escape", ESCAPE}};
    std::unique_ptr<WindowManager> wm;
    clickcard(db->item(0));
    ASSERT_TRUE(editorsloadedfrom(db->item(0)));
    for (const auto &road : roads)
        for (const Job &job : jobs) {
            SCOPED_TRACE(std::string(job.name) + ", closed by " + road.name);
            if (road.road == ALTF4MANAGED && !wm) {
                wm = std::make_unique<WindowManager>();
                ASSERT_TRUE(wm->up());
            }
            ASSERT_TRUE(until([this] { return fake->waiting() == 0; }));
            for (const std::string &name : pictures())
                std::filesystem::remove(imgsfolder() + name);
            const std::string q = stored(db->item(0), 0), a = stored(db->item(0), 1);
            if (!d || !d->window->shown()) {
                ASSERT_NO_FATAL_FAILURE(press(tbInternet));
                d = internetdialog();
                ASSERT_TRUE(until([this] { return d && d->window->shown(); }));
            }
            if (wm)
                ASSERT_TRUE(WindowManager::until(
                    [this] { return WindowManager::property(fl_xid(d->window), "WM_STATE") != 0; }));
            ASSERT_NO_FATAL_FAILURE(job.start());
            const int page = d->page();
            const std::string speech = d->speechfile(); // the spoken text that came last

            switch (road.road) {
            case EXIT:
                press(d->tbexit);
                break;
            case CLOSEBOX:
                Fl::handle(FL_CLOSE, d->window);
                break;
            case ALTF4:
            case ALTF4MANAGED:
                ASSERT_NO_FATAL_FAILURE(altf4(d->window, road.road == ALTF4MANAGED));
                break;
            case ESCAPE:
                synth::key(d->window, FL_Escape, 0, "\033");
                break;
            }
            if (road.road == ESCAPE) {
                EXPECT_TRUE(d->window->shown());
                EXPECT_TRUE(job.fetching ? d->busy() : d->speaking()) << "the job is not in sight";
                EXPECT_EQ(d->cancelbutton->active() != 0, job.fetching);
                press(d->tbexit);
            }
            EXPECT_FALSE(d->window->shown());
            // Ended at once: nothing of it runs, and what the service sends now goes nowhere.
            EXPECT_FALSE(d->busy());
            EXPECT_FALSE(d->speaking());
            fake->open();
            fake->speechframes(10);
            ASSERT_TRUE(until([this] { return fake->waiting() == 0; }));
            for (int i = 0; i < 10; ++i)
                Fl::wait(0.02);
            EXPECT_FALSE(d->speaking());
            EXPECT_EQ(d->speechfile(), speech) << "the spoken text arrived";
            EXPECT_EQ(stored(db->item(0), 0), q);
            EXPECT_EQ(stored(db->item(0), 1), a);
            EXPECT_TRUE(pictures().empty());
            // Opened again, on the page it was closed on, the dialog tells how the download ended.
            ASSERT_NO_FATAL_FAILURE(press(tbInternet));
            ASSERT_TRUE(until([this] { return d->window->shown(); }));
            EXPECT_EQ(d->page(), page);
            EXPECT_EQ(d->status(), job.fetching ? "Cancelled." : "");
            EXPECT_STREQ(d->statusline->label(), job.fetching ? "Cancelled." : "") << "the status line shown";
            EXPECT_FALSE(d->busy());
            EXPECT_FALSE(d->cancelbutton->active());
        }
}
