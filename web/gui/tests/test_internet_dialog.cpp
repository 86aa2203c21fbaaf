// The internet dialog against the fake web services on 127.0.0.1, inserting into editors of the
// test's own.
#include "web/gui/Fl_Img_Item.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/Fl_Scroll_Image.h"
#include "web/gui/InternetDialogUI.h"

#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"
#include "web/tests/FakeWebService.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "platform/HttpGet.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/PictureJob.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

namespace
{

// Writes w x h RGB rows as a PNG file, for looking at.
void writepng(const std::string &path, int w, int h, const unsigned char *rgb)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; y++)
            png_write_row(png, const_cast<unsigned char *>(rgb + size_t(y) * w * 3));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

std::vector<std::string> filesin(const std::string &folder)
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class InternetDialog : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { setupvistatheme(); }
    void SetUp() override
    {
        setbasefolder(tmp.path());
        std::filesystem::create_directories(imgsfolder());
        std::filesystem::create_directories(soundsfolder());
        saved = weblimits(FETCH_PICTURE);
        Fl_Group::current(nullptr);
        cardwin = new Fl_Double_Window(10, 10, 500, 400, "card");
        question = new Fl_Rich_Text(0, 0, 500, 200);
        question->end();
        answer = new Fl_Rich_Text(0, 200, 500, 200);
        answer->end();
        cardwin->end();
        for (Fl_Rich_Text *rt : {question, answer}) {
            rt->editor.imagedir(userfolder().c_str());
            rt->editor.sounddir(userfolder().c_str());
        }
        synth::show(cardwin);
        showinternetdialog(&question->editor, &answer->editor, "cat", INET_PICTURES);
        d = internetdialog();
        applytheme("Vista");
        d->window->wait_for_expose();
        synth::settle();
    }
    void TearDown() override
    {
        deleteinternetdialog();
        synth::discard(cardwin);
        weblimits(FETCH_PICTURE) = saved;
        setbasefolder("");
    }
    // Runs the event loop until test() holds (at most a minute).
    template <class Test> bool until(Test test)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!test()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Fl::wait(0.02);
        }
        return true;
    }
    bool idle(bool thumbs = true)
    {
        return until([this, thumbs] {
            return !d->busy() && !d->readingview() && (!thumbs || d->pendingthumbs() == 0);
        });
    }
    int tempfiles()
    {
        int n = 0;
        for (auto &e : std::filesystem::directory_iterator(tempfolder()))
            n += e.is_regular_file();
        return n;
    }
    void searchfor(const char *word, bool thumbs = true)
    {
        d->field->value(word);
        d->search->do_callback();
        ASSERT_TRUE(idle(thumbs));
    }
    std::string lastsearch()
    {
        std::string last;
        for (const std::string &p : fake.paths())
            if (p.rfind("/images?", 0) == 0) last = p;
        return last;
    }

    TempDir tmp;
    FakeWebService fake;
    HttpLimits saved;
    Fl_Double_Window *cardwin;
    Fl_Rich_Text *question, *answer;
    CInternetDialog *d;
};

} // namespace

TEST_F(InternetDialog, ThumbnailsArriveInTheirTiles)
{
    EXPECT_STREQ(d->window->label(), "Internet downloads");
    EXPECT_STREQ(d->field->value(), "cat");
    EXPECT_EQ(d->page(), INET_PICTURES);
    EXPECT_EQ(d->tbimages->value(), 1);
    searchfor("black cat");
    EXPECT_EQ(fake.paths()[0], "/images?hl=en&source=imghp&q=black+cat&btnG=Search+Images&ie=utf8&gbv=1");
    ASSERT_EQ(d->list->tilecount(), 4);
    EXPECT_EQ(d->list->selected(), d->list->tile(0));
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(d->list->tile(i)->image(), nullptr) << i;
        EXPECT_EQ(d->list->tile(i)->image()->w(), 96);
    }
    EXPECT_EQ(tempfiles(), 0); // the thumbnails are read and their files gone
    EXPECT_EQ(d->status(), "");
    EXPECT_FALSE(d->cancelbutton->active());

    // Shown for looking at: the dialog with the fake service's result.
    d->window->redraw();
    synth::settle();
    synth::Snapshot s = synth::snapshot(d->window);
    writepng(std::string(TESSARIN_BINARY_DIR) + "/internet_dialog.png", s.w, s.h, s.px.data());
    // The first tile shows its thumbnail's red at its centre and the selection frame's blue.
    Fl_Img_Item *t = d->list->tile(0);
    const unsigned char *mid = s.at(t->x() + 65, t->y() + 65);
    EXPECT_GT(mid[0], 40);
    EXPECT_LT(mid[0], 90);
    const unsigned char *frame = s.at(t->x() + 1, t->y() + 60);
    EXPECT_GT(frame[2], 200);

    // "more" asks for the next page, whose tiles follow.
    d->more->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastsearch(),
              "/images?hl=en&source=imghp&q=black+cat&btnG=Search+Images&start=20&ie=utf8&gbv=1");
    EXPECT_EQ(d->list->tilecount(), 8);
    // Pages up to start 120 are asked for; after that "more" rests until a new search.
    for (int start = 40; start <= 120; start += 20) {
        EXPECT_TRUE(d->more->active()) << start;
        d->more->do_callback();
        ASSERT_TRUE(idle());
        EXPECT_EQ(d->start(), start);
    }
    EXPECT_FALSE(d->more->active());
    EXPECT_EQ(d->list->tilecount(), 28);
    searchfor("cat");
    EXPECT_TRUE(d->more->active());
    EXPECT_EQ(d->list->tilecount(), 4);
}

// A thumbnail far larger than its tile (a server may send any picture) is read and shrunk to the
// tile off the window's thread: each tile shows its whole picture in 130 x 97 pixels.
TEST_F(InternetDialog, ALargeThumbnailIsShrunkToItsTile)
{
    fake.thumbsize(4000, 3000);
    searchfor("black cat");
    ASSERT_EQ(d->list->tilecount(), 4);
    for (int i = 0; i < 4; i++) {
        Fl_Image *thumb = d->list->tile(i)->image();
        ASSERT_NE(thumb, nullptr) << i;
        EXPECT_EQ(thumb->w(), 130) << i;
        EXPECT_EQ(thumb->h(), 97) << i;
    }
    EXPECT_EQ(tempfiles(), 0);
}

TEST_F(InternetDialog, EachPageSelectsTheFirstTileAndBackWakesMore)
{
    searchfor("black cat");
    auto press = [this](Fl_Widget *w) {
        synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2);
        ASSERT_TRUE(idle());
    };
    for (int start = 20; start <= 120; start += 20) {
        press(d->list->tile(2));
        ASSERT_EQ(d->list->selected(), d->list->tile(2));
        ASSERT_TRUE(d->more->active()) << start;
        press(d->more);
        EXPECT_EQ(d->start(), start);
        EXPECT_EQ(d->list->selected(), d->list->tile(0)) << start;
    }
    EXPECT_FALSE(d->more->active());
    press(d->viewbutton);
    ASSERT_TRUE(d->viewmode());
    EXPECT_STREQ(d->viewbutton->label(), "back");
    EXPECT_FALSE(d->more->active());
    press(d->viewbutton);
    EXPECT_FALSE(d->viewmode());
    EXPECT_TRUE(d->more->active());
    press(d->more);
    EXPECT_EQ(d->start(), 140);
}

TEST_F(InternetDialog, ANewSearchDropsTheThumbnailsOfTheOldOne)
{
    fake.mode(FakeWebService::SLOWTHUMBS);
    searchfor("cat", false);
    ASSERT_EQ(d->list->tilecount(), 4);
    EXPECT_GT(d->pendingthumbs(), 0);
    EXPECT_TRUE(d->cancelbutton->active());
    fake.mode(FakeWebService::NORMAL);
    searchfor("dog");
    ASSERT_EQ(d->list->tilecount(), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_NE(d->list->tile(i)->image(), nullptr);
    EXPECT_EQ(tempfiles(), 0);
}

TEST_F(InternetDialog, PicturesGoIntoThePictureFolderAndTheCard)
{
    searchfor("cat");
    d->imgtoq->do_callback();
    ASSERT_TRUE(idle());
    d->imgtoq->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_EQ(filesin(imgsfolder()), (std::vector<std::string>{"cat.jpg", "cat_01.jpg"}));
    std::string rtf = question->editor.rtf();
    EXPECT_NE(rtf.find("{\\pict \\file \"Imgs\\cat.jpg\"}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\pict \\file \"Imgs\\cat_01.jpg\"}"), std::string::npos) << rtf;
    EXPECT_EQ(tempfiles(), 0);

    // The third result's name is made safe: no separators, quotes or braces reach the folder.
    d->list->select(3);
    d->imgtoa->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_EQ(filesin(imgsfolder()).size(), 3u);
    EXPECT_NE(std::string(answer->editor.rtf()).find("\"Imgs\\_2F.._2Fevil_22_7B_7D.jpg\""),
              std::string::npos);

    // Only a web page is opened in the browser (the third result's page is a script).
    d->browser->do_callback();
    EXPECT_EQ(d->status(), "Only http and https pages are opened in the browser.");

    // The full-size view, and back; without a selection the list stays.
    d->list->select(0);
    d->viewbutton->do_callback();
    EXPECT_FALSE(d->viewmode());
    EXPECT_TRUE(d->imgtoq->visible());
    EXPECT_TRUE(d->browser->active());
    d->list->select(1);
    d->viewbutton->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(d->viewmode());
    ASSERT_NE(d->view->image(), nullptr);
    EXPECT_EQ(d->view->w(), 64);
    EXPECT_STREQ(d->viewbutton->label(), "back");
    EXPECT_FALSE(d->imgtoq->visible());
    d->viewbutton->do_callback();
    EXPECT_FALSE(d->viewmode());
    EXPECT_TRUE(d->imgtoq->visible());

    // A double click on a tile selects and views it; a single one only selects.
    Fl_Img_Item *second = d->list->tile(1);
    synth::click(d->window, second->x() + 60, second->y() + 60);
    EXPECT_EQ(d->list->selected(), second);
    EXPECT_FALSE(d->busy());
    synth::mouse(d->window, FL_PUSH, second->x() + 60, second->y() + 60, 1, 0, 1);
    Fl::e_clicks = 0;
    synth::send(d->window, FL_RELEASE, second->x() + 60, second->y() + 60);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(d->viewmode());
    EXPECT_EQ(d->view->image(), nullptr); // the second result names a png but holds a jpeg
    EXPECT_EQ(d->view->w(), 150);
}

// "view img" reads the downloaded picture on the picture thread: the dialog answers meanwhile,
// the view shows the picture once it is read, and cancel drops a read not yet done.
TEST_F(InternetDialog, ViewImgReadsThePictureWhileTheWindowAnswers)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    struct Release {
        ~Release() { CPictureJob::hold(false); }
    } release;
    searchfor("cat");
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "read");
        CPictureJob::hold(true);
        press(d->viewbutton);
        ASSERT_TRUE(until([this] { return !d->busy(); }));
        // Downloaded, and waiting for the picture thread: the list stays, and the window answers.
        ASSERT_TRUE(d->readingview());
        EXPECT_FALSE(d->viewmode());
        EXPECT_EQ(d->status(), "Reading the picture ...");
        EXPECT_TRUE(d->cancelbutton->active());
        press(d->tbtranslate);
        EXPECT_EQ(d->page(), INET_TRANSLATE);
        press(d->tbimages);
        EXPECT_EQ(d->page(), INET_PICTURES);
        if (cancelled) {
            press(d->cancelbutton);
            EXPECT_FALSE(d->readingview());
            EXPECT_EQ(d->status(), "Cancelled.");
        }
        CPictureJob::hold(false);
        ASSERT_TRUE(idle());
        EXPECT_EQ(d->viewmode(), !cancelled);
        EXPECT_FALSE(d->cancelbutton->active());
        if (cancelled) {
            EXPECT_TRUE(d->imgtoq->visible());
            EXPECT_TRUE(d->more->active());
            continue;
        }
        ASSERT_NE(d->view->image(), nullptr);
        EXPECT_EQ(d->view->w(), 64);
        EXPECT_EQ(d->status(), "");
        EXPECT_STREQ(d->viewbutton->label(), "back");
        // The view shows the picture (the fake's is one colour) and white beside it.
        d->window->redraw();
        synth::settle();
        synth::Snapshot shot = synth::snapshot(d->window);
        writepng(std::string(TESSARIN_BINARY_DIR) + "/internet_dialog_view.png", shot.w, shot.h,
                 shot.px.data());
        const unsigned char *in = shot.at(d->view->x() + 32, d->view->y() + 24);
        EXPECT_NEAR(in[0], 30, 12);
        EXPECT_NEAR(in[1], 120, 12);
        EXPECT_NEAR(in[2], 220, 12);
        press(d->viewbutton);
        ASSERT_FALSE(d->viewmode());
    }
}

// A new search typed while the picture of "view img" is still on its way (downloading, or being
// read on the picture thread) leaves that picture behind with its search: the dialog stays in list
// mode with the new tiles and the add buttons, and the old picture never shows. So does another
// tile chosen meanwhile.
TEST_F(InternetDialog, LeavingTheTileDropsThePictureOnItsWayToTheView)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    struct Release {
        ~Release() { CPictureJob::hold(false); }
    } release;
    auto pictures = [this] {
        int n = 0;
        for (const std::string &p : fake.paths())
            n += p.rfind("/pictures/", 0) == 0;
        return n;
    };
    enum Leave { SEARCH, TILE };
    const struct {
        const char *name;
        bool reading; // the picture has arrived and is being read; else it is downloading
        Leave leave;
    } rows[] = {
        {"a new search while the picture downloads", false, SEARCH},
        {"a new search while the picture is read", true, SEARCH},
        {"another tile while the picture downloads", false, TILE},
        {"another tile while the picture is read", true, TILE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        fake.mode(FakeWebService::NORMAL);
        searchfor("apfel");
        ASSERT_EQ(d->list->tilecount(), 4);
        const int asked = pictures();
        const Fl_Image *shown = d->view->image(); // the hidden view's, from the row before
        if (row.reading)
            CPictureJob::hold(true);
        else
            fake.mode(FakeWebService::SLOWPICTURES);
        press(d->viewbutton);
        if (row.reading)
            ASSERT_TRUE(until([this] { return d->readingview(); }));
        else
            ASSERT_TRUE(until([&] { return pictures() > asked; }));
        EXPECT_EQ(d->status(), row.reading ? "Reading the picture ..." : "Downloading the picture ...");
        EXPECT_FALSE(d->imgtoq->visible());
        if (row.leave == SEARCH) {
            // The user selects the field's text, types the new word over it and presses Return.
            press(d->field);
            synth::key(d->window, 'a', FL_CTRL);
            for (const char *c : {"b", "a", "u", "m"})
                synth::key(d->window, c[0], 0, c);
            EXPECT_STREQ(d->field->value(), "baum");
            synth::key(d->window, FL_Enter, 0, "\r");
        } else {
            Fl_Img_Item *other = d->list->tile(2);
            press(other);
            EXPECT_EQ(d->list->selected(), other);
        }
        fake.mode(FakeWebService::NORMAL);
        CPictureJob::hold(false);
        ASSERT_TRUE(idle());
        // Whatever the picture thread still had is done with: no picture comes after.
        CPictureJob::drain();
        for (int i = 0; i < 10; i++)
            Fl::wait(0.02);
        if (row.leave == SEARCH) EXPECT_NE(lastsearch().find("q=baum"), std::string::npos) << lastsearch();
        EXPECT_EQ(d->list->tilecount(), 4);
        EXPECT_FALSE(d->readingview());
        EXPECT_FALSE(d->viewmode()) << "the old picture is shown";
        EXPECT_EQ(d->view->image(), shown) << "the old picture reached the view";
        EXPECT_TRUE(d->list->visible());
        EXPECT_TRUE(d->imgtoq->visible());
        EXPECT_TRUE(d->imgtoa->visible());
        EXPECT_TRUE(d->browser->active());
        EXPECT_TRUE(d->more->active());
        EXPECT_STREQ(d->viewbutton->label(), "view img");
        EXPECT_EQ(d->status(), "");
        if (row.reading && row.leave == SEARCH) {
            d->window->redraw();
            synth::settle();
            synth::Snapshot shot = synth::snapshot(d->window);
            writepng(std::string(TESSARIN_BINARY_DIR) + "/internet_dialog_new_search.png", shot.w, shot.h,
                     shot.px.data());
        }
        // "view img" then shows the picture of the tile chosen now.
        press(d->viewbutton);
        ASSERT_TRUE(idle());
        EXPECT_TRUE(d->viewmode());
        EXPECT_NE(d->view->image(), nullptr);
        press(d->viewbutton);
        ASSERT_FALSE(d->viewmode());
    }
}

// Every picture still on its way to the view when the user leaves it ("back", or a new search
// while the first picture downloads) is dropped: "view img" pressed again while the picture came
// asks for it once more, and that request, running or waiting, never opens the view after the
// user left it. A new search while the picture is shown leaves the view up until "back".
TEST_F(InternetDialog, BackAndANewSearchDropEveryPictureOnItsWayToTheView)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    auto doubleclick = [this](Fl_Widget *w) {
        const int x = w->x() + w->w() / 2, y = w->y() + w->h() / 2;
        synth::click(d->window, x, y);
        synth::mouse(d->window, FL_PUSH, x, y, 1, 0, 1);
        Fl::e_clicks = 0;
        synth::send(d->window, FL_RELEASE, x, y);
    };
    auto typesearch = [this, &press](const char *word) {
        press(d->field);
        synth::key(d->window, 'a', FL_CTRL);
        for (const char *c = word; *c; c++) {
            const char text[2] = {*c, 0};
            synth::key(d->window, *c, 0, text);
        }
        synth::key(d->window, FL_Enter, 0, "\r");
    };
    auto shown = [this] { return d->viewmode() && !d->readingview(); };
    enum Leave { BACK, SEARCH };
    const struct {
        const char *name;
        int again;       // presses of "view img" after the double click, while its picture comes
        bool firstshown; // the first picture reaches the view before the user leaves
        Leave leave;
        bool viewstays; // the view is still up after leaving, until "back"
    } rows[] = {
        {"a second view request queued, then back", 1, true, BACK, false},
        {"two more view requests queued, then back", 2, true, BACK, false},
        {"a second view request queued, then a new search", 1, false, SEARCH, false},
        {"a new search while the picture is shown", 0, true, SEARCH, true},
        {"a new search while the picture is shown and asked for again", 1, true, SEARCH, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the list, with no request left at the gate.
        if (d->viewmode()) press(d->viewbutton);
        ASSERT_TRUE(until([this] { return fake.waiting() == 0; }));
        searchfor("apfel");
        ASSERT_EQ(d->list->tilecount(), 4);
        fake.shut("/pictures/");
        doubleclick(d->list->tile(1));
        ASSERT_TRUE(until([this] { return fake.waiting() == 1; }));
        for (int i = 0; i < row.again; i++)
            press(d->viewbutton);
        ASSERT_FALSE(d->viewmode());
        if (row.firstshown) {
            // The first picture arrives and shows; the next request is then on its way.
            fake.pass(1);
            ASSERT_TRUE(until(shown));
            if (row.again) ASSERT_TRUE(until([this] { return fake.waiting() == 1; }));
            EXPECT_STREQ(d->viewbutton->label(), "back");
        }
        if (row.leave == BACK)
            press(d->viewbutton);
        else
            typesearch("baum");
        fake.open();
        ASSERT_TRUE(idle());
        // Whatever the picture thread still had is done with: no picture comes after.
        CPictureJob::drain();
        for (int i = 0; i < 10; i++)
            Fl::wait(0.02);
        EXPECT_EQ(d->list->tilecount(), 4);
        if (row.leave == SEARCH) EXPECT_NE(lastsearch().find("q=baum"), std::string::npos) << lastsearch();
        EXPECT_EQ(d->viewmode(), row.viewstays) << "the view after leaving";
        if (row.viewstays) {
            EXPECT_STREQ(d->viewbutton->label(), "back");
            EXPECT_FALSE(d->imgtoq->visible());
            press(d->viewbutton);
            ASSERT_TRUE(idle());
        }
        EXPECT_FALSE(d->viewmode()) << "the view opened again by itself";
        EXPECT_TRUE(d->list->visible());
        EXPECT_STREQ(d->viewbutton->label(), "view img");
        EXPECT_TRUE(d->viewbutton->active());
        EXPECT_TRUE(d->imgtoq->visible());
        EXPECT_TRUE(d->imgtoa->visible());
        EXPECT_TRUE(d->browser->active());
        EXPECT_TRUE(d->more->active());
        EXPECT_FALSE(d->cancelbutton->active());
        EXPECT_EQ(d->status(), "");
        // Closed and opened again, the dialog is still in list mode.
        press(d->tbexit);
        showinternetdialog(&question->editor, &answer->editor, "", INET_REMEMBERED);
        for (int i = 0; i < 10; i++)
            Fl::wait(0.02);
        EXPECT_FALSE(d->viewmode());
        EXPECT_STREQ(d->viewbutton->label(), "view img");
    }
}

TEST_F(InternetDialog, SlowFailingAndOversizedPicturesInsertNothing)
{
    searchfor("cat");
    std::string before = answer->editor.rtf();
    weblimits(FETCH_PICTURE).totalms = 500;
    weblimits(FETCH_PICTURE).maxbytes = 1 << 20;
    const struct {
        FakeWebService::Mode mode;
        const char *message;
    } cases[] = {
        {FakeWebService::SLOW, "The picture could not be downloaded: the server did not answer in time."},
        {FakeWebService::FAILING,
         "The picture could not be downloaded: the server answered with status 503."},
        {FakeWebService::OVERSIZED,
         "The picture could not be downloaded: the download is larger than 1048576 bytes."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        fake.mode(c.mode);
        d->imgtoa->do_callback();
        ASSERT_TRUE(idle());
        EXPECT_EQ(d->status(), c.message);
        EXPECT_EQ(answer->editor.rtf(), before);
        EXPECT_TRUE(filesin(imgsfolder()).empty());
        EXPECT_EQ(tempfiles(), 0);
    }
}

TEST_F(InternetDialog, CancelStopsAWaitingSearchAndTheDialogStaysResponsive)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    fake.mode(FakeWebService::SLOW);
    d->field->value("cat");
    press(d->search);
    EXPECT_TRUE(d->busy());
    EXPECT_EQ(d->status(), "Searching pictures ...");
    // The event loop runs on while the request waits.
    for (int i = 0; i < 10; i++)
        Fl::wait(0.01);
    press(d->tbtranslate);
    EXPECT_EQ(d->page(), INET_TRANSLATE);
    press(d->tbimages);
    press(d->cancelbutton);
    EXPECT_FALSE(d->busy());
    EXPECT_EQ(d->status(), "Cancelled.");
    EXPECT_EQ(d->list->tilecount(), 0);
    EXPECT_FALSE(d->cancelbutton->active());
}

// Against a slow service, a second button pressed while a page of results is still on its way
// loses nothing: every page arrives after the tiles already there, in the order asked for, and the
// next "more" asks for the page after the last one shown.
TEST_F(InternetDialog, OverlappingRequestsKeepEveryPageInOrder)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    // The page a tile came from: 0, or the start the fake wrote into its addresses.
    auto pageof = [this](int tile) {
        d->list->select(tile + 1);
        const sImgUrls *u = d->selectedurls();
        if (!u) return -1;
        for (const std::string &address : {u->image, u->source})
            for (const char *folder : {"/pictures/p", "/pages/p"}) {
                size_t at = address.find(folder);
                if (at != std::string::npos) return std::atoi(address.c_str() + at + std::strlen(folder));
            }
        return 0;
    };
    auto searches = [this] {
        std::vector<int> starts;
        for (const std::string &p : fake.paths())
            if (p.rfind("/images?", 0) == 0) {
                size_t at = p.find("&start=");
                starts.push_back(at == std::string::npos ? 0 : std::atoi(p.c_str() + at + 7));
            }
        return starts;
    };
    const struct {
        const char *name;
        Fl_Button *CInternetDialog::*second;
        std::vector<int> asked; // the starts of the search requests sent (none: not looked at)
        std::vector<int> pages; // of the tiles, four to a page, once both requests have ended
        bool viewed, inserted;
        int nextstart; // what the next "more" asks for
    } cases[] = {
        {"more, more", &CInternetDialog::more, {20, 40}, {0, 20, 40}, false, false, 60},
        {"more, view img", &CInternetDialog::viewbutton, {20}, {0, 20}, true, false, 40},
        {"more, insert into the question", &CInternetDialog::imgtoq, {20}, {0, 20}, false, true, 40},
        // A page that never came is asked for again (cancelled before or after its request left).
        {"more, cancel", &CInternetDialog::cancelbutton, {}, {0}, false, false, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.searchdelay(0);
        d->field->value("cat");
        press(d->search);
        ASSERT_TRUE(idle());
        const size_t before = searches().size();
        const std::string rtf = question->editor.rtf();
        fake.searchdelay(400);
        press(d->more);
        Fl::wait(0.05);
        press(d->*c.second);
        ASSERT_TRUE(idle());
        std::vector<int> asked = searches();
        asked.erase(asked.begin(), asked.begin() + long(before));
        if (!c.asked.empty()) EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(d->list->tilecount(), int(4 * c.pages.size()));
        EXPECT_EQ(d->viewmode(), c.viewed);
        if (c.viewed) {
            ASSERT_NE(d->view->image(), nullptr); // the first tile's picture, selected when pressed
            press(d->viewbutton);
        }
        EXPECT_EQ(question->editor.rtf() != rtf, c.inserted);
        for (int tile = 0; tile < d->list->tilecount(); tile++)
            EXPECT_EQ(pageof(tile), c.pages[size_t(tile / 4)]) << tile;
        fake.searchdelay(0);
        press(d->more);
        ASSERT_TRUE(idle());
        EXPECT_EQ(searches().back(), c.nextstart);
        EXPECT_EQ(d->start(), c.nextstart);
        EXPECT_EQ(pageof(d->list->tilecount() - 1), c.nextstart);
    }
}

// A tile clicked while the next page of results is on its way stays the chosen one when the page
// arrives, and "-> A" inserts that picture; without such a click each page selects its first tile.
TEST_F(InternetDialog, ATileClickedWhileMoreLoadsStaysChosen)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    const struct {
        const char *name;
        int clicked; // the tile clicked while the page loads, or -1
        int chosen;  // the tile selected once it has arrived
        const char *inserted;
    } cases[] = {
        {"a click on the third tile", 2, 2, "\"Imgs\\_2F.._2Fevil_22_7B_7D.jpg\""},
        {"a click on the first tile", 0, 0, "\"Imgs\\cat.jpg\""},
        {"no click", -1, 0, "\"Imgs\\cat.jpg\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : filesin(imgsfolder()))
            std::filesystem::remove(imgsfolder() + "/" + f);
        const std::string before = answer->editor.rtf();
        fake.searchdelay(0);
        d->field->value("cat");
        press(d->search);
        ASSERT_TRUE(idle());
        ASSERT_EQ(d->list->tilecount(), 4);
        press(d->list->tile(1));
        ASSERT_EQ(d->list->selected(), d->list->tile(1));
        fake.searchdelay(400);
        press(d->more);
        Fl::wait(0.05);
        ASSERT_TRUE(d->busy()) << "the page came before the click";
        if (c.clicked >= 0) {
            press(d->list->tile(c.clicked));
            EXPECT_EQ(d->list->selected(), d->list->tile(c.clicked));
        }
        ASSERT_TRUE(idle());
        ASSERT_EQ(d->list->tilecount(), 8);
        EXPECT_EQ(d->list->selected(), d->list->tile(c.chosen));
        EXPECT_TRUE(d->list->tile(c.chosen)->selected());
        fake.searchdelay(0);
        press(d->imgtoa);
        ASSERT_TRUE(idle());
        // One picture more, the one chosen.
        const std::string rtf = answer->editor.rtf();
        auto pictures = [](const std::string &t) {
            int n = 0;
            for (size_t at = t.find("\\pict"); at != std::string::npos; at = t.find("\\pict", at + 1))
                n++;
            return n;
        };
        EXPECT_EQ(pictures(rtf), pictures(before) + 1) << rtf;
        EXPECT_EQ(rtf.find(c.inserted, rtf.rfind("\\pict")), rtf.rfind("\\pict") + 12) << rtf;
    }
}

// The internet roads of pictures and sounds: a picture reaches the card under the name its address
// gives, whatever kind its bytes are ("cat two.png" served as a JPEG picture is stored as ".png":
// the card reads the bytes); a page served where a picture or the spoken text should be is named as no
// picture or sound, nothing is stored or inserted, and no message says so.
TEST_F(InternetDialog, OnlyPicturesAndSoundsReachTheCardUnderTheirNames)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    d->field->value("cat");
    press(d->search);
    ASSERT_TRUE(idle());
    ASSERT_EQ(d->list->tilecount(), 4);
    press(d->list->tile(1));
    ASSERT_NE(d->selectedurls(), nullptr);
    EXPECT_NE(d->selectedurls()->image.find("cat%20two.png"), std::string::npos);
    press(d->imgtoq);
    ASSERT_TRUE(idle());
    EXPECT_EQ(d->status(), "The picture was inserted.");
    EXPECT_NE(std::string(question->editor.rtf()).find("{\\pict \\file \"Imgs\\cat_20two.png\"}"),
              std::string::npos)
        << question->editor.rtf();
    EXPECT_EQ(filesin(imgsfolder()), std::vector<std::string>{"cat_20two.png"});

    fake.mode(FakeWebService::NOTMEDIA);
    const std::string before = answer->editor.rtf();
    press(d->list->tile(0));
    press(d->imgtoa);
    ASSERT_TRUE(idle());
    EXPECT_EQ(d->status(), "The download is no picture the program can show; nothing was inserted.");
    EXPECT_EQ(answer->editor.rtf(), before);
    EXPECT_EQ(filesin(imgsfolder()), std::vector<std::string>{"cat_20two.png"});

    d->showpage(INET_SPEECH);
    d->field->value("guten Tag");
    d->inetgo();
    ASSERT_TRUE(idle());
    EXPECT_EQ(d->status(), "The spoken text cannot be used: the service's answer is no sound the program can "
                           "play. Check \"inet.ttshost\" in the settings file qv_settings.xml.");
    EXPECT_EQ(d->speechfile(), "");
    press(d->ttstoa);
    EXPECT_EQ(answer->editor.rtf(), before);
    EXPECT_TRUE(filesin(soundsfolder()).empty());
    EXPECT_EQ(tempfiles(), 0);
}

TEST_F(InternetDialog, TranslationIsInsertedIntoTheCard)
{
    d->showpage(INET_TRANSLATE);
    EXPECT_TRUE(d->translatepage->visible());
    EXPECT_FALSE(d->picturepage->visible());
    d->inlanguage->value(21);  // German
    d->outlanguage->value(18); // French
    d->field->value("guten Tag");
    d->field->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.paths().back(), "/?hl=de&layout=1&eotf=1&oe=utf8&ie=utf8&sl=de&tl=fr&q=guten+Tag");
    EXPECT_EQ(d->transoutput->plaintext().substr(0, 26), "bonjour &#39;le monde&#39;");
    d->transtoa->do_callback();
    EXPECT_NE(answer->editor.plaintext().find("bonjour &#39;le monde&#39;"), std::string::npos);
    EXPECT_EQ(question->editor.plaintext(), "\n"); // an empty document

    // Arabic and Hebrew are shown right to left: each paragraph's characters reversed.
    d->outlanguage->value(2); // Arabic
    d->field->do_callback();
    ASSERT_TRUE(idle());
    std::string reversed = "bonjour &#39;le monde&#39;";
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(d->transoutput->plaintext().rfind(reversed + "\n", 0), 0u) << d->transoutput->plaintext();

    // A failing service empties the output and says so; nothing more is inserted.
    fake.mode(FakeWebService::FAILING);
    d->field->do_callback();
    ASSERT_TRUE(idle());
    EXPECT_EQ(d->transoutput->plaintext(), "\n");
    EXPECT_EQ(d->status(), "The translation failed: the server answered with status 503. Check "
                           "\"inet.transhost\" in the settings file qv_settings.xml.");
    std::string before = question->editor.rtf();
    d->transtoq->do_callback();
    EXPECT_EQ(question->editor.rtf(), before);
}

TEST_F(InternetDialog, SpokenTextIsStoredInTheSoundFolderAndInserted)
{
    d->showpage(INET_SPEECH);
    d->ttslanguage->value(4); // German
    d->field->value("guten Tag");
    d->inetgo();
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.paths().back(), "/translate_tts?tl=de&q=guten+Tag&ie=utf8");
    ASSERT_NE(d->speechfile(), "");
    EXPECT_EQ(dirpartslash(d->speechfile()), tempfolder());
    d->ttstoq->do_callback();
    std::vector<std::string> sounds = filesin(soundsfolder());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].size(), 18u);
    EXPECT_EQ(sounds[0].rfind("snd_", 0), 0u);
    EXPECT_EQ(filesize(soundsfolder() + sounds[0]), 4170);
    EXPECT_NE(std::string(question->editor.rtf()).find("{\\sound \\file \"Sounds\\" + sounds[0] + "\"}"),
              std::string::npos);
    // A second insert names the same file; nothing is left in the temporary folder.
    d->ttstoa->do_callback();
    EXPECT_NE(std::string(answer->editor.rtf()).find(sounds[0]), std::string::npos);
    EXPECT_EQ(filesin(soundsfolder()).size(), 1u);
    EXPECT_EQ(tempfiles(), 0);

    // A failed request leaves nothing to insert.
    fake.mode(FakeWebService::FAILING);
    d->inetgo();
    ASSERT_TRUE(idle());
    EXPECT_EQ(d->speechfile(), "");
    EXPECT_EQ(d->status(), "The spoken text could not be fetched: the server answered with status 503. Check "
                           "\"inet.ttshost\" in the settings file qv_settings.xml.");
    std::string before = answer->editor.rtf();
    d->ttstoa->do_callback();
    EXPECT_EQ(answer->editor.rtf(), before);
}

// Each page shows its own controls and its own last message, and a failing service names the
// setting that points at it; the search bar keeps its controls inside a narrowed window.
TEST_F(InternetDialog, EachPageHasItsOwnControlsAndMessages)
{
    auto press = [this](Fl_Widget *w) { synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2); };
    fake.mode(FakeWebService::FAILING);
    press(d->search);
    ASSERT_TRUE(idle());
    const std::string picturefailure = d->status();
    EXPECT_NE(picturefailure.find("The picture search failed"), std::string::npos) << picturefailure;
    EXPECT_NE(picturefailure.find("\"inet.imagehost\""), std::string::npos) << picturefailure;
    EXPECT_TRUE(d->safesearch->visible());

    struct {
        Fl_Tool_Button *tab;
        int page;
        const char *setting;
    } pages[] = {{d->tbtranslate, INET_TRANSLATE, "\"inet.transhost\""},
                 {d->tbtts, INET_SPEECH, "\"inet.ttshost\""}};
    for (auto &p : pages) {
        press(p.tab);
        ASSERT_EQ(d->page(), p.page);
        EXPECT_FALSE(d->safesearch->visible()) << p.setting;
        EXPECT_EQ(d->status(), "") << p.setting;
        EXPECT_STREQ(d->statusline->label(), "") << p.setting;
        press(d->search);
        ASSERT_TRUE(idle());
        EXPECT_NE(d->status().find(p.setting), std::string::npos) << d->status();
    }
    press(d->tbimages);
    EXPECT_TRUE(d->safesearch->visible());
    EXPECT_EQ(d->status(), picturefailure);
    EXPECT_EQ(std::string(d->statusline->label()), picturefailure);

    // The narrowest window the dialog allows: the row's controls stay inside it.
    d->window->size(800, 500);
    for (Fl_Widget *w : {(Fl_Widget *)d->field, (Fl_Widget *)d->search, (Fl_Widget *)d->cancelbutton,
                         (Fl_Widget *)d->safesearch, (Fl_Widget *)d->statusline})
        EXPECT_LE(w->x() + w->w(), 800) << (w->label() ? w->label() : "");
    EXPECT_EQ(d->search->x(), d->field->x() + d->field->w() + 9);
    EXPECT_EQ(d->statusline->x() + d->statusline->w(), 795);
}

TEST_F(InternetDialog, EveryPageIsDrawnInThePanelColour)
{
    // Empty places of the search bar and of each page, as the window draws them.
    struct {
        Fl_Tool_Button *tab;
        int pagex, pagey;
    } pages[] = {{d->tbimages, 100, 590}, {d->tbtranslate, 800, 300}, {d->tbtts, 800, 300}};
    for (auto &p : pages) {
        synth::click(d->window, p.tab->x() + p.tab->w() / 2, p.tab->y() + p.tab->h() / 2);
        synth::settle();
        synth::Snapshot s = synth::snapshot(d->window);
        for (const unsigned char *px : {s.at(1000, 85), s.at(p.pagex, p.pagey)}) {
            EXPECT_EQ(px[0], 243) << p.tab->label();
            EXPECT_EQ(px[1], 243) << p.tab->label();
            EXPECT_EQ(px[2], 243) << p.tab->label();
        }
    }
}

// Resized by the user, every page keeps its bottom buttons whole and at the right edge, and the
// growth goes to the results (a pixel or two is lost to rounding as the groups scale).
TEST_F(InternetDialog, BottomButtonsStayWholeAtTheRightEdgeWhenTheWindowIsResized)
{
    struct {
        Fl_Tool_Button *tab;
        std::vector<Fl_Widget *> buttons; // left to right; the last one ends at the right edge
        Fl_Widget *results;
    } pages[] = {
        {d->tbimages, {d->browser, d->saveas, d->viewbutton, d->more, d->imgtoq, d->imgtoa}, d->list},
        {d->tbtranslate, {d->transtoq, d->transtoa}, d->transview},
        {d->tbtts, {d->ttstoq, d->ttstoa}, nullptr}};
    const int W0 = d->window->w();
    const int listw = d->list->w(), transw = d->transview->w();
    const int sizes[][2] = {{800, 500}, {1250, 700}, {1055, 610}};
    for (auto &size : sizes) {
        const int W = size[0], H = size[1];
        d->window->size(W, H);
        synth::settle();
        for (auto &p : pages) {
            synth::click(d->window, p.tab->x() + p.tab->w() / 2, p.tab->y() + p.tab->h() / 2);
            synth::settle();
            for (Fl_Widget *b : p.buttons) {
                SCOPED_TRACE(std::to_string(W) + " " + (b->label() ? b->label() : b->tooltip()));
                EXPECT_TRUE(b->visible_r());
                EXPECT_EQ(b->w(), 70);
                EXPECT_EQ(b->h(), 20);
                EXPECT_EQ(b->y(), H - 31);
                EXPECT_GE(b->x(), 0);
            }
            for (size_t i = 1; i < p.buttons.size(); ++i)
                EXPECT_GT(p.buttons[i]->x(), p.buttons[i - 1]->x() + 70) << W;
            EXPECT_NEAR(p.buttons.back()->x() + 70, W - 21, 2) << W;
            if (p.results) EXPECT_NEAR(p.results->y() + p.results->h(), H - 50, 4) << W;
        }
        EXPECT_NEAR(d->list->w(), listw + W - W0, 3);
        EXPECT_NEAR(d->transview->w(), transw + W - W0, 3);
        EXPECT_EQ(d->inlanguage->w(), 215) << W;
        EXPECT_EQ(d->ttslanguage->w(), 215) << W;
    }
}

namespace
{
// An editor that takes no changes (the program's card editors while no single card is selected)
// gets nothing from the dialog, which says so and keeps no file for it: a picture, one whose card
// goes while it downloads, a translation and a spoken text.
TEST_F(InternetDialog, NothingGoesIntoAnEditorThatTakesNoChangesNorIntoTheMediaFolders)
{
    auto click = [this](Fl_Widget *w) {
        ASSERT_TRUE(w->visible_r());
        synth::click(d->window, w->x() + w->w() / 2, w->y() + w->h() / 2);
    };
    const struct Row {
        const char *name;
        std::function<void()> ready, insert;
        bool goesmeanwhile;
    } rows[] = {
        {"a picture", [this] { searchfor("cat"); }, [&] { click(d->imgtoq); }, false},
        {"a picture whose card goes while it downloads", [this] { searchfor("cat"); },
         [&] { click(d->imgtoa); }, true},
        {"a translation",
         [this] {
             d->showpage(INET_TRANSLATE);
             d->field->value("guten Tag");
             d->field->do_callback();
             ASSERT_TRUE(idle());
         },
         [&] { click(d->transtoq); }, false},
        {"a spoken text",
         [this] {
             d->showpage(INET_SPEECH);
             d->field->value("guten Tag");
             d->inetgo();
             ASSERT_TRUE(idle());
         },
         [&] { click(d->ttstoa); }, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(r.ready());
        const std::string q = question->editor.rtf(), a = answer->editor.rtf();
        for (Fl_Rich_Text *rt : {question, answer})
            rt->editor.readonly(r.goesmeanwhile ? 0 : 1);
        r.insert();
        for (Fl_Rich_Text *rt : {question, answer})
            rt->editor.readonly(1);
        ASSERT_TRUE(idle());
        EXPECT_EQ(d->status(), NOCARDTEXT);
        EXPECT_EQ(question->editor.rtf(), q);
        EXPECT_EQ(answer->editor.rtf(), a);
        EXPECT_TRUE(filesin(imgsfolder()).empty());
        EXPECT_TRUE(filesin(soundsfolder()).empty());
        // The spoken text stays where it came, to be played or inserted once a card takes it.
        EXPECT_EQ(tempfiles(), d->speechfile().empty() ? 0 : 1);
    }
}
} // namespace
