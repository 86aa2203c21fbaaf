// The screen grab, the selection window and the recording and screenshot dialogs on a display,
// inserting into editors of the test's own. TESSARIN_SELECTION_PNG and TESSARIN_SCREENSHOT_DIALOG_PNG
// name PNG files for pictures of the selection window (with its magnifier) and of the dialog.
#include "media/gui/CScreenCapture.h"
#include "media/gui/Fl_Screen.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"

#include "testsupport/SoundThreadsEnd.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"
#include "ui/tests/Shot.h"

#include "common/AppFolders.h"
#include "common/JpegFile.h"
#include "platform/sound/CMciSound.h"
#include "richtext/Fl_Rich_Text.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{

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

// The pixels of a shown window as the screen has them, written as a PNG when env names a file.
void screenshot(Fl_Window *win, const char *env)
{
    const char *path = std::getenv(env);
    if (!path || !*path) return;
    win->redraw();
    synth::settle();
    std::vector<unsigned char> px(size_t(win->w()) * win->h() * 3);
    win->make_current();
    fl_read_image(px.data(), 0, 0, win->w(), win->h());
    writepng(path, win->w(), win->h(), px.data());
}

// A picture in which every pixel differs from its neighbours in all three channels.
unsigned char pattern(int x, int y, int c)
{
    switch (c) {
    case 0:
        return (unsigned char)(x * 7 + y);
    case 1:
        return (unsigned char)(y * 5 + 3 * x);
    default:
        return (unsigned char)((x + y) * 3 + 40);
    }
}

class Pattern : public Fl_Widget
{
  public:
    Pattern(int x, int y, int w, int h) : Fl_Widget(x, y, w, h), px(size_t(w) * h * 3)
    {
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                for (int c = 0; c < 3; c++)
                    px[(size_t(j) * w + i) * 3 + c] = pattern(i, j, c);
    }
    void draw() override { fl_draw_image(px.data(), x(), y(), w(), h(), 3); }
    std::vector<unsigned char> px;
};

// A window at a known place on the screen showing the pattern over all of it.
Fl_Double_Window *patternwindow(int x, int y, int w, int h)
{
    Fl_Group::current(nullptr);
    Fl_Double_Window *win = new Fl_Double_Window(x, y, w, h, "pattern");
    new Pattern(0, 0, w, h);
    win->end();
    win->border(0);
    synth::show(win);
    return win;
}

// Expects the RGB rows px (w x h) to be the pattern from (ox, oy) on.
void expectpattern(const unsigned char *px, int w, int h, int ox, int oy)
{
    int wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                if (px[(size_t(y) * w + x) * 3 + c] != pattern(ox + x, oy + y, c) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c;
    EXPECT_EQ(wrong, 0);
}

int callbacks = 0;
void countcallback(Fl_Widget *, void *)
{
    callbacks++;
}

TEST(ScreenCapture, GrabsARectangleAndCropsASelectionPixelForPixel)
{
    Fl_Double_Window *win = patternwindow(100, 80, 300, 200);
    ASSERT_EQ(win->x_root(), 100);
    CScreenCapture cap;
    cap.grabrect(130, 100, 120, 90, 0, nullptr);
    Fl_Screen *s = cap.screen();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(cap.window()->shown()); // nothing is shown by a rectangle grab
    ASSERT_EQ(s->image()->w(), 120);
    expectpattern((const unsigned char *)s->image()->array, 120, 90, 30, 20);

    // The full screen: the capture window covers it, and a drag selects a part of the pattern.
    callbacks = 0;
    cap.capture(0, nullptr, countcallback);
    Fl_Screen *full = cap.screen();
    ASSERT_NE(full, nullptr);
    int sw = Fl::w(), sh = Fl::h();
    EXPECT_EQ(full->w(), sw);
    EXPECT_EQ(full->h(), sh);
    Fl_Window *cw = cap.window();
    cw->wait_for_expose();
    synth::settle();
    EXPECT_TRUE(cw->shown());
    EXPECT_EQ(cw->w(), sw);
    synth::drag(cw, 100 + 250, 80 + 150, 100 + 10, 80 + 5); // from lower right to upper left
    EXPECT_EQ(callbacks, 1);
    ASSERT_NE(full->selection(), nullptr);
    EXPECT_EQ(full->selection()->w(), 240);
    EXPECT_EQ(full->selection()->h(), 145);
    expectpattern((const unsigned char *)full->selection()->array, 240, 145, 10, 5);
    cap.hidewindow();
    cap.clear();
    EXPECT_EQ(cap.screen(), nullptr);
    synth::discard(win);
}

class ScreenWidget : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Fl::get_color(FL_BACKGROUND_COLOR, bg[0], bg[1], bg[2]);
        Fl::set_color(FL_BACKGROUND_COLOR, 242, 249, 252);
        Fl_Group::current(nullptr);
        win = new Fl_Double_Window(0, 0, 600, 400);
        screen = new Fl_Screen(0, 0, 600, 400);
        win->end();
        std::vector<unsigned char> rows(600 * 400 * 4);
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 600; x++)
                for (int c = 0; c < 3; c++)
                    rows[(size_t(y) * 600 + x) * 4 + 2 - c] = pattern(x, y, c);
        rows[0] = rows[1] = rows[2] = 255; // top left white, the next pixel black
        rows[4] = rows[5] = rows[6] = 0;
        screen->setpixels(rows.data());
        screen->callback(countcallback);
        callbacks = 0;
        synth::show(win);
        screen->take_focus();
    }
    void TearDown() override
    {
        if (win->shown())
            synth::discard(win);
        else
            delete win;
        Fl_Group::current(nullptr);
        Fl::set_color(FL_BACKGROUND_COLOR, bg[0], bg[1], bg[2]);
    }
    int typed(int keysym, const char *text) { return synth::key(win, keysym, 0, text); }
    unsigned char bg[3];
    Fl_Double_Window *win;
    Fl_Screen *screen;
};

TEST_F(ScreenWidget, DimsTheScreenTowardsTheBackground)
{
    const unsigned char *d = (const unsigned char *)screen->dimmed()->array;
    EXPECT_EQ(d[0], 246);
    EXPECT_EQ(d[1], 251);
    EXPECT_EQ(d[2], 253);
    EXPECT_EQ(d[3], 162);
    EXPECT_EQ(d[4], 166);
    EXPECT_EQ(d[5], 168);
}

TEST_F(ScreenWidget, EventTable)
{
    // A click without a drag selects nothing and runs no callback.
    synth::click(win, 50, 50);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(screen->selection(), nullptr);

    // Either drag direction gives the same rectangle; a release crops it and runs the callback.
    synth::drag(win, 40, 30, 140, 90);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(screen->selected(), (sCapRect{40, 30, 100, 60}));
    ASSERT_NE(screen->selection(), nullptr);
    Fl_RGB_Image *first = screen->selection();
    expectpattern((const unsigned char *)first->array, 100, 60, 40, 30);
    synth::drag(win, 140, 90, 40, 30);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(screen->selected(), (sCapRect{40, 30, 100, 60}));

    // m toggles the magnifier, a capital M does not; F1 toggles help and the next press hides it.
    EXPECT_EQ(typed('m', "m"), 1);
    EXPECT_TRUE(screen->magnifiershown());
    typed('m', "M");
    EXPECT_TRUE(screen->magnifiershown());
    typed(FL_F + 1, "");
    EXPECT_TRUE(screen->helpshown());
    EXPECT_EQ(typed('q', "q"), 0);
    synth::send(win, FL_PUSH, 10, 10);
    EXPECT_FALSE(screen->helpshown());
    synth::send(win, FL_RELEASE, 10, 10);
    EXPECT_EQ(callbacks, 2); // a 0 x 0 rectangle is ignored

    // A selection with the magnifier beside the pointer, for looking at.
    synth::drag(win, 200, 100, 420, 260);
    EXPECT_EQ(callbacks, 3);
    synth::move(win, 430, 270);
    screenshot(win, "TESSARIN_SELECTION_PNG");

    // Escape cancels: the window goes, the flag is set and the callback runs.
    EXPECT_FALSE(screen->cancelled());
    EXPECT_EQ(typed(FL_Escape, ""), 1);
    EXPECT_TRUE(screen->cancelled());
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(callbacks, 4);
}

TEST_F(ScreenWidget, RightButtonCancels)
{
    EXPECT_EQ(synth::mouse(win, FL_PUSH, 20, 20, 3), 1);
    EXPECT_TRUE(screen->cancelled());
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(screen->selection(), nullptr);
}

// However many lines a dialog's status message wraps to, all of them lie in its line and the line in
// the window; the window is drawn to a picture under the given name.
void expectwholestatus(Fl_Box *s, const char *shotname)
{
    synth::settle();
    fl_font(s->labelfont(), s->labelsize());
    int tw = s->w() - 6, th = 0;
    fl_measure(s->label(), tw, th);
    EXPECT_GE(th, 2 * fl_height()) << "a message of one line proves nothing: " << s->label();
    EXPECT_LE(th, s->h()) << s->label();
    EXPECT_LE(s->y() + s->h(), s->window()->h());
    shot(s->window(), shotname);
}

class Dialogs : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { setupvistatheme(); }
    void SetUp() override
    {
        setbasefolder(tmp.path());
        std::filesystem::create_directories(imgsfolder());
        std::filesystem::create_directories(soundsfolder());
        Fl_Group::current(nullptr);
        cardwin = new Fl_Double_Window(100, 80, 500, 400, "card");
        new Pattern(0, 0, 500, 400);
        question = new Fl_Rich_Text(0, 0, 500, 100);
        question->end();
        answer = new Fl_Rich_Text(0, 300, 500, 100);
        answer->end();
        cardwin->end();
        cardwin->border(0);
        for (Fl_Rich_Text *rt : {question, answer}) {
            rt->editor.imagedir(userfolder().c_str());
            rt->editor.sounddir(userfolder().c_str());
        }
        applytheme("Vista");
        synth::show(cardwin);
    }
    void TearDown() override
    {
        deletescreenshotdialog();
        deleterecorddialog();
        screencapture().hidewindow();
        screencapture().clear();
        synth::discard(cardwin);
        setbasefolder("");
    }
    std::vector<std::string> filesin(const std::string &folder)
    {
        std::vector<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs the event loop until state holds, as long as a busy machine may take; whether it holds.
    static bool until(const std::function<bool()> &state)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!state() && std::chrono::steady_clock::now() < end)
            Fl::wait(0.02);
        return state();
    }

    // The recorder lives as long as the program and keeps the device; the players' threads end
    // with the test.
    SoundThreadsEnd soundthreads{false};
    TempDir tmp;
    Fl_Double_Window *cardwin;
    Fl_Rich_Text *question, *answer;
};

TEST_F(Dialogs, ScreenshotWritesTheDraggedRectangleIntoThePictureFolderAndTheCard)
{
    showscreenshotdialog(&question->editor, &answer->editor, cardwin);
    CScreenshotDialog *d = screenshotdialog();
    Fl_Window *cw = screencapture().window();
    ASSERT_TRUE(cw->shown());
    EXPECT_TRUE(cardwin->shown()); // back under the capture window while the user selects
    cw->wait_for_expose();
    synth::settle();
    // The pattern's pixels from 200, 150 (the card's text fields lie above and below).
    synth::drag(cw, 100 + 200, 80 + 120, 100 + 230, 80 + 150);
    ASSERT_TRUE(d->window->shown());
    // Redo hides the dialog and brings the selection back; the next release is what is written.
    d->redobutton->do_callback();
    EXPECT_FALSE(d->window->shown());
    EXPECT_TRUE(cw->shown());
    synth::drag(cw, 100 + 200, 80 + 120, 100 + 260, 80 + 160);
    ASSERT_TRUE(d->window->shown());
    std::string proposed = d->file->value();
    EXPECT_EQ(proposed.substr(0, 4), "cap_");
    d->window->wait_for_expose();
    applytheme("Vista"); // the themed buttons built since take their painters
    screenshot(d->window, "TESSARIN_SCREENSHOT_DIALOG_PNG");

    // A file of that name from another card stays as it is; the picture takes the next name.
    put(imgsfolder() + "/" + proposed, "another card's picture");
    d->toq->do_callback();
    EXPECT_FALSE(d->window->shown());
    EXPECT_FALSE(cw->shown());
    EXPECT_EQ(screencapture().screen(), nullptr);
    std::string stored = proposed.substr(0, 12) + "_01.jpg";
    EXPECT_EQ(filesin(imgsfolder()), (std::vector<std::string>{proposed, stored}));
    EXPECT_EQ(slurp(imgsfolder() + "/" + proposed), "another card's picture");
    CFrameBuffer *jpg = loadjpegfile((imgsfolder() + "/" + stored).c_str());
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->w(), 60);
    EXPECT_EQ(jpg->h(), 40);
    jpg->release();
    delete jpg;
    std::string rtf = question->editor.rtf();
    EXPECT_NE(rtf.find("Imgs\\" + stored), std::string::npos) << rtf;

    // A name that cannot be stored inserts nothing and keeps the dialog; a cancelled selection too.
    showscreenshotdialog(&question->editor, &answer->editor, cardwin);
    cw->wait_for_expose();
    synth::settle();
    synth::drag(cw, 300, 300, 301, 301);
    EXPECT_EQ(screencapture().screen()->selection()->w(), 1);
    d->file->value("../a picture kept outside the pictures folder under a long name of its own.jpg");
    d->toa->do_callback();
    EXPECT_TRUE(d->window->shown());
    EXPECT_NE(d->status().find("nothing was inserted"), std::string::npos);
    expectwholestatus(d->statusline, "screenshot-error");
    EXPECT_EQ(std::string(answer->editor.rtf()).find("Imgs"), std::string::npos);
    d->cancelbutton->do_callback();
    EXPECT_FALSE(cw->shown());
    EXPECT_TRUE(cardwin->shown());
    EXPECT_EQ(filesin(imgsfolder()).size(), 2u);

    showscreenshotdialog(&question->editor, &answer->editor, cardwin);
    cw->wait_for_expose();
    synth::settle();
    synth::key(cw, FL_Escape);
    EXPECT_FALSE(d->window->shown());
    EXPECT_EQ(screencapture().screen(), nullptr);
    EXPECT_TRUE(cardwin->shown());
}

// The screenshot and recording roads: what is written goes into its folder under the name typed
// when it is one of its sort of file, else with the kind's extension ("shot" gives "shot.jpg",
// "voice.mp3" for a Wave recording stays "voice.mp3": the player reads the bytes), and the card
// names that file.
TEST_F(Dialogs, ScreenshotsAndRecordingsAreStoredUnderANameOfTheirSort)
{
    showscreenshotdialog(&question->editor, &answer->editor, cardwin);
    CScreenshotDialog *s = screenshotdialog();
    Fl_Window *cw = screencapture().window();
    cw->wait_for_expose();
    synth::settle();
    synth::drag(cw, 300, 200, 340, 230);
    ASSERT_TRUE(s->window->shown());
    s->file->value("shot");
    synth::click(s->window, s->toq->x() + s->toq->w() / 2, s->toq->y() + s->toq->h() / 2);
    synth::settle();
    EXPECT_FALSE(s->window->shown()) << s->status();
    EXPECT_EQ(filesin(imgsfolder()), std::vector<std::string>{"shot.jpg"});
    EXPECT_NE(std::string(question->editor.rtf()).find("{\\pict \\file \"Imgs\\shot.jpg\"}"),
              std::string::npos)
        << question->editor.rtf();

    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *r = recorddialog();
    synth::click(r->window, r->recordbutton->x() + 5, r->recordbutton->y() + 5);
    if (r->recordbutton->state() == 0) GTEST_SKIP() << r->status();
    // Recording until the first samples are in.
    until([] { return soundrecorder().recordedbytes() > 0; });
    synth::click(r->window, r->recordbutton->x() + 5, r->recordbutton->y() + 5);
    ASSERT_EQ(r->recordbutton->state(), 0);
    r->name->value("voice.mp3");
    synth::click(r->window, r->toa->x() + r->toa->w() / 2, r->toa->y() + r->toa->h() / 2);
    synth::settle();
    EXPECT_FALSE(r->window->shown()) << r->status();
    EXPECT_EQ(filesin(soundsfolder()), std::vector<std::string>{"voice.mp3"});
    EXPECT_NE(std::string(answer->editor.rtf()).find("{\\sound \\file \"Sounds\\voice.mp3\"}"),
              std::string::npos)
        << answer->editor.rtf();
}

TEST_F(Dialogs, RecordingWithoutAMicrophoneSaysSoAndInsertsNothing)
{
    ScopedEnv nodriver("SDL_AUDIODRIVER", "nosuchdriver");
    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *d = recorddialog();
    EXPECT_FALSE(d->toq->active());
    d->recordbutton->do_callback();
    EXPECT_EQ(d->recordbutton->state(), 0);
    EXPECT_NE(d->status().find("No audio device"), std::string::npos) << d->status();
    expectwholestatus(d->statusline, "record-error");
    d->insert(0);
    EXPECT_TRUE(filesin(soundsfolder()).empty());
    EXPECT_EQ(std::string(question->editor.rtf()).find("Sounds"), std::string::npos);
    d->cancelbutton->do_callback();
    EXPECT_FALSE(d->window->shown());
}

TEST_F(Dialogs, RecordingGoesIntoTheSoundFolderAndTheCard)
{
    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *d = recorddialog();
    std::string name = d->name->value();
    EXPECT_EQ(name.substr(0, 4), "snd_");
    EXPECT_EQ(name.substr(12), ".wav");
    EXPECT_FALSE(d->playbutton->active());
    d->high->setonly();
    d->recordbutton->do_callback();
    if (d->recordbutton->state() == 0) GTEST_SKIP() << d->status();
    EXPECT_FALSE(d->toq->active());
    EXPECT_STREQ(d->elapsed->value(), "00:00:00"); // the first count comes at once
    // Six tenths of a second recorded, however late a busy machine delivers them.
    EXPECT_TRUE(until([] { return soundrecorder().recordedbytes() >= 44100 * 2 * 6 / 10; }));
    d->recordbutton->do_callback();
    EXPECT_EQ(d->recordbutton->state(), 0);
    EXPECT_TRUE(d->toa->active());
    EXPECT_TRUE(d->playbutton->active());

    // Playing shows the stop picture until the sound has played, then the play picture again.
    const auto played = std::chrono::steady_clock::now();
    d->playbutton->do_callback();
    EXPECT_EQ(d->playbutton->state(), 1);
    EXPECT_FALSE(d->recordbutton->active());
    EXPECT_TRUE(until([d] { return d->playbutton->state() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - played,
              std::chrono::milliseconds(soundrecorder().length() - 50))
        << "the play picture came back before the sound had played";
    EXPECT_TRUE(d->recordbutton->active());

    put(soundsfolder() + "/" + name, "another card's sound");
    d->toa->do_callback();
    EXPECT_FALSE(d->window->shown());
    std::string stored = name.substr(0, 12) + "_01.wav";
    EXPECT_EQ(filesin(soundsfolder()), (std::vector<std::string>{name, stored}));
    EXPECT_EQ(slurp(soundsfolder() + "/" + name), "another card's sound");
    std::string wav = slurp(soundsfolder() + "/" + stored);
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ((unsigned char)wav[24] | (unsigned char)wav[25] << 8 | (unsigned char)wav[26] << 16, 44100);
    CMciSound p;
    ASSERT_TRUE(p.open(soundsfolder() + "/" + stored)) << p.error();
    EXPECT_GT(p.length(), 300);
    std::string rtf = answer->editor.rtf();
    EXPECT_NE(rtf.find("Sounds\\" + stored), std::string::npos) << rtf;
}

// A recording longer than a card's sound may be: the microphone gives 33 MB (a generated stream
// read by the audio layer's file device as fast as it goes). While it records the dialog shows the
// time left; at the limit it stops by itself and says so, and "to Q" inserts what was recorded: the
// stream's first bytes, exactly up to the limit, as a WAV file the card takes.
TEST_F(Dialogs, ALongRecordingStopsAtTheLimitAndIsInserted)
{
    std::string stream(size_t(33) << 20, '\0');
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = char((i * 7) ^ (i >> 11));
    const std::string microphone = tmp / "microphone.raw";
    put(microphone, stream);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv in("SDL_DISKAUDIOFILEIN", microphone.c_str());
    ScopedEnv out("SDL_DISKAUDIOFILE", "/dev/null");

    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *d = recorddialog();
    synth::settle();
    const std::string name = d->name->value();
    synth::click(d->window, d->high->x() + 5, d->high->y() + d->high->h() / 2);
    {
        // The file device reads the stream without waiting.
        ScopedEnv fast("SDL_DISKAUDIODELAY", "0");
        synth::click(d->window, d->recordbutton->x() + 5, d->recordbutton->y() + 5);
    }
    ASSERT_EQ(d->recordbutton->state(), 1) << d->status();
    // At most 6 min 20 s at 44.1 kHz: 32 MB of 88200 bytes a second.
    const std::string left = d->statusline->label() ? d->statusline->label() : "";
    ASSERT_EQ(left.rfind("Time left: 00:0", 0), 0u) << left;
    const int seconds = std::atoi(left.c_str() + 15) * 60 + std::atoi(left.c_str() + 18);
    EXPECT_LE(seconds, 6 * 60 + 20) << left;
    EXPECT_GT(seconds, 0) << left;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (d->recordbutton->state() == 1 && std::chrono::steady_clock::now() < end)
        Fl::wait(0.05);
    ASSERT_EQ(d->recordbutton->state(), 0) << "the recording goes on past the limit";
    const std::string told = d->statusline->label() ? d->statusline->label() : "";
    EXPECT_NE(told.find("reached 32 MB"), std::string::npos) << told;
    EXPECT_NE(told.find("was stopped"), std::string::npos) << told;
    EXPECT_TRUE(d->toq->active());
    EXPECT_TRUE(d->playbutton->active());

    synth::click(d->window, d->toq->x() + d->toq->w() / 2, d->toq->y() + d->toq->h() / 2);
    synth::settle();
    EXPECT_FALSE(d->window->shown()) << d->status();
    ASSERT_EQ(filesin(soundsfolder()), std::vector<std::string>{name});
    const std::string wav = slurp(soundsfolder() + "/" + name);
    EXPECT_EQ(wav.size(), size_t(32) << 20) << "cut exactly at the limit";
    ASSERT_GT(wav.size(), 44u);
    EXPECT_TRUE(wav.compare(44, std::string::npos, stream, 0, wav.size() - 44) == 0)
        << "the recording is the stream's beginning";
    EXPECT_NE(std::string(question->editor.rtf()).find("{\\sound \\file \"Sounds\\" + name + "\"}"),
              std::string::npos)
        << question->editor.rtf();
}

} // namespace

// The elapsed time stands flat on the dialog's panel colour, without a field of its own.
TEST_F(Dialogs, RecordTimeStandsOnThePanel)
{
    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *d = recorddialog();
    synth::settle();
    synth::Snapshot s = synth::snapshot(d->window);
    const Fl_Output *t = d->elapsed;
    // a corner of the field (no frame) and a point right of its text (no white field)
    for (auto [x, y] : {std::pair{t->x(), t->y()}, std::pair{t->x() + t->w() - 2, t->y() + t->h() / 2}}) {
        const unsigned char *p = s.at(x, y);
        EXPECT_TRUE(p[0] == 243 && p[1] == 243 && p[2] == 243)
            << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    d->cancelbutton->do_callback();
}

// While the editors take no changes (the program's card editors while no single card is
// selected), neither dialog inserts: each says so, stays open and writes no file.
TEST_F(Dialogs, NothingGoesIntoAnEditorThatTakesNoChangesNorIntoTheMediaFolders)
{
    auto click = [](Fl_Widget *w) {
        ASSERT_TRUE(w->visible_r());
        synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    };
    question->editor.readonly(1);
    answer->editor.readonly(1);
    const std::string q = question->editor.rtf(), a = answer->editor.rtf();

    showscreenshotdialog(&question->editor, &answer->editor, cardwin);
    CScreenshotDialog *shot = screenshotdialog();
    Fl_Window *cw = screencapture().window();
    cw->wait_for_expose();
    synth::settle();
    synth::drag(cw, 300, 200, 330, 230);
    ASSERT_TRUE(shot->window->shown());
    shot->window->wait_for_expose();
    click(shot->toq);
    EXPECT_TRUE(shot->window->shown());
    EXPECT_EQ(shot->status(), NOCARDTEXT);
    EXPECT_TRUE(filesin(imgsfolder()).empty());
    click(shot->cancelbutton);

    showrecorddialog(&question->editor, &answer->editor, cardwin);
    CRecordDialog *rec = recorddialog();
    rec->window->wait_for_expose();
    click(rec->recordbutton);
    if (rec->recordbutton->state() == 0) GTEST_SKIP() << rec->status();
    until([] { return soundrecorder().recordedbytes() > 0; });
    click(rec->recordbutton);
    ASSERT_GT(soundrecorder().recordedbytes(), 0u);
    click(rec->toa);
    EXPECT_TRUE(rec->window->shown());
    EXPECT_EQ(rec->status(), NOCARDTEXT);
    EXPECT_TRUE(filesin(soundsfolder()).empty());
    click(rec->cancelbutton);

    EXPECT_EQ(question->editor.rtf(), q);
    EXPECT_EQ(answer->editor.rtf(), a);
}
