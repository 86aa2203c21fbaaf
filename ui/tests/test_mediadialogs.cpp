// Edit > insert image / insert sound: the chosen file lands in the library's media folder and the
// focused editor names it there; files of the wrong kind are refused with a reason.
#include <gtest/gtest.h>

#include "ui/MainUI.h"
#include "ui/MediaDialogs.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "richtext/Fl_Rich_Text.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/TempDir.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// A 2 x 2 picture in 24-bit BMP form.
std::string bmpbytes()
{
    std::string b = "BM";
    auto put32 = [&b](unsigned v) {
        for (int i = 0; i < 4; i++)
            b += char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&b](unsigned v) {
        b += char(v & 0xff);
        b += char(v >> 8);
    };
    put32(70), put32(0), put32(54);
    put32(40), put32(2), put32(2), put16(1), put16(24), put32(0), put32(16), put32(2835), put32(2835);
    put32(0), put32(0);
    for (int row = 0; row < 2; row++)
        b += std::string("\x20\x40\xc0\xc0\x40\x20\0\0", 8);
    return b;
}

class InsertMedia : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        top = tmp.path();
        setbasefolder(top + "base/");
        makefolder(top + "base");
        setusername("user000");
        makefolder(userfolder());
        win = new Fl_Double_Window(300, 200);
        view = new Fl_Rich_Text(0, 0, 300, 200);
        view->end();
        win->end();
        editor().imagedir(userfolder().c_str());
        editor().sounddir(userfolder().c_str());
        win->show();
    }
    void TearDown() override
    {
        delete win;
        setbasefolder("");
    }
    Fl_Rich_Text_Single &editor() { return view->editor; }
    std::string file(const std::string &name, const std::string &bytes)
    {
        writebinfile(top + name, bytes.data(), bytes.size());
        return top + name;
    }
    TempDir tmp;
    std::string top;
    Fl_Double_Window *win = nullptr;
    Fl_Rich_Text *view = nullptr;
};

TEST_F(InsertMedia, ChosenFileIsCopiedAndNamedInsideTheLibrary)
{
    struct Case {
        const char *name;
        std::string bytes;
        int sound;
        const char *stored;  // name in the card text, "" when refused
        const char *because; // part of the reason
    };
    const std::string gifdata = std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/";
    const Case cases[] = {
        {"red box.bmp", bmpbytes(), 0, "Imgs\\red_box.bmp", ""},
        {"hello.wav", mediabytes::wav(), 1, "Sounds\\hello.wav", ""},
        // The bytes decide the kind; a name of the same sort of file is kept (the card reads the
        // bytes), another gets the kind's extension.
        {"kitten.jpg", mediabytes::png(), 0, "Imgs\\kitten.jpg", ""},
        {"voice.mp3", mediabytes::wav(), 1, "Sounds\\voice.mp3", ""},
        {"kitten.php", mediabytes::png(), 0, "Imgs\\kitten.png", ""},
        {"notes.txt", "text", 0, "",
         "\"notes.txt\" is no picture the program can show; nothing was inserted."},
        {"broken.png", "not a png at all", 0, "", "is no picture the program can show"},
        {"song.mp3", mediabytes::png(), 1, "",
         "\"song.mp3\" is a PNG picture, not a sound; nothing was inserted."},
        // Files the toolkit's GIF reader does not survive (it never returns, or writes past its
        // buffer): refused before they reach it.
        {"noimage.gif", readall(gifdata + "noimage.gif"), 0, "", "the picture reader cannot read it"},
        {"badcode.gif", readall(gifdata + "badcode.gif"), 0, "", "the picture reader cannot read it"},
        {"song.ogg", "OggS", 1, "", "\"song.ogg\" is an Ogg sound; cards take Wave and mp3 sounds only"},
    };
    for (const Case &c : cases)
        ASSERT_FALSE(c.bytes.empty()) << c.name << ": fixture missing";
    for (const Case &c : cases) {
        editor().value("{\\rtf1 }", 1);
        std::string error;
        int ok = insertmediafile(&editor(), file(c.name, c.bytes), c.sound, error);
        std::string text = editor().rtf();
        if (*c.stored) {
            EXPECT_EQ(ok, 1) << c.name << ": " << error;
            EXPECT_NE(text.find(std::string("\\file \"") + c.stored + "\""), std::string::npos) << text;
            std::string copy = joinpath(userfolder(), nativepath(c.stored));
            EXPECT_EQ(filesize(copy), int64_t(c.bytes.size())) << copy;
        } else {
            EXPECT_EQ(ok, 0) << c.name;
            EXPECT_NE(error.find(c.because), std::string::npos) << error;
            EXPECT_EQ(text.find("\\file"), std::string::npos) << text;
        }
    }
    // A link the user chose stands for the file it leads to; one that leads nowhere is told as such.
    file("real owl.bmp", bmpbytes());
    ASSERT_EQ(::symlink((top + "real owl.bmp").c_str(), (top + "linked owl.bmp").c_str()), 0);
    ASSERT_EQ(::symlink((top + "gone.bmp").c_str(), (top + "dangling.bmp").c_str()), 0);
    editor().value("{\\rtf1 }", 1);
    std::string error;
    EXPECT_EQ(insertmediafile(&editor(), top + "linked owl.bmp", 0, error), 1) << error;
    EXPECT_NE(std::string(editor().rtf()).find("\\file \"Imgs\\linked_owl.bmp\""), std::string::npos);
    EXPECT_EQ(filesize(joinpath(imgsfolder(), "linked_owl.bmp")), int64_t(bmpbytes().size()));
    EXPECT_EQ(insertmediafile(&editor(), top + "dangling.bmp", 0, error), 0);
    EXPECT_EQ(error, "\"dangling.bmp\" is a link to nothing; nothing was inserted.");
    // Refused files left nothing in the media folders.
    EXPECT_EQ(isfile(joinpath(imgsfolder(), "notes.txt")), -1);
    EXPECT_EQ(isfile(joinpath(imgsfolder(), "broken.png")), -1);
    EXPECT_EQ(isfile(joinpath(soundsfolder(), "song.mp3")), -1);
    EXPECT_EQ(isfile(joinpath(imgsfolder(), "kitten.php")), -1);
}

// An editor that takes no changes (the program's card editors while no single card is selected)
// gets no file, and none is copied into the library for it.
TEST_F(InsertMedia, NothingIsCopiedForAnEditorThatTakesNoChanges)
{
    editor().readonly(1);
    const std::string before = editor().rtf();
    for (int sound : {0, 1}) {
        std::string error;
        EXPECT_EQ(insertmediafile(&editor(),
                                  file(sound ? "hello.wav" : "owl.bmp", sound ? "RIFF....WAVE" : bmpbytes()),
                                  sound, error),
                  0);
        EXPECT_EQ(error, NOCARDTEXT);
    }
    EXPECT_EQ(editor().rtf(), before);
    EXPECT_EQ(isfile(joinpath(imgsfolder(), "owl.bmp")), -1);
    EXPECT_EQ(isfile(joinpath(soundsfolder(), "hello.wav")), -1);
}

TEST_F(InsertMedia, CardTextNamesThePictureAgainAfterReading)
{
    std::string error;
    ASSERT_EQ(insertmediafile(&editor(), file("owl.bmp", bmpbytes()), 0, error), 1) << error;
    std::string saved = editor().rtf();
    // A second editor reading the saved card finds the same picture file.
    Fl_Rich_Text_Single other(0, 0, 100, 100);
    other.imagedir(userfolder().c_str());
    other.value(saved.c_str(), 1);
    EXPECT_EQ(std::string(other.rtf()), saved);
    EXPECT_NE(saved.find("Imgs\\owl.bmp"), std::string::npos);
}

TEST_F(InsertMedia, MenuCommandsAskTheChooserAndFillTheFocusedEditor)
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
    }
    static Fl_Rich_Text_Single *target = nullptr;
    static std::string chosen, asked;
    target = &editor();
    setupmediadialogs([] { return target; });
    auto saved = choosemediafile;
    choosemediafile = [](std::string &result, const char *title, const char *) {
        asked = title;
        result = chosen;
        return chosen.empty() ? 0 : 1;
    };
    editor().value("{\\rtf1 }", 1);
    chosen = file("cat.bmp", bmpbytes());
    CMainUI::cbMInsertImg(nullptr, nullptr);
    EXPECT_EQ(asked, "Import image ...");
    EXPECT_NE(std::string(editor().rtf()).find("Imgs\\cat.bmp"), std::string::npos);
    chosen = file("meow.mp3", mediabytes::mp3());
    CMainUI::cbMInsertSound(nullptr, nullptr);
    EXPECT_EQ(asked, "Import sound ...");
    EXPECT_NE(std::string(editor().rtf()).find("Sounds\\meow.mp3"), std::string::npos);
    // Cancel in the chooser changes nothing.
    std::string before = editor().rtf();
    chosen.clear();
    CMainUI::cbMInsertImg(nullptr, nullptr);
    EXPECT_EQ(std::string(editor().rtf()), before);
    // The chooser takes the focus while it is open: the file goes to the editor that had it before.
    static Fl_Rich_Text_Single other(0, 0, 10, 10);
    choosemediafile = [](std::string &result, const char *, const char *) {
        target = &other;
        result = chosen;
        return 1;
    };
    target = &editor();
    other.value("{\\rtf1 }", 1);
    chosen = file("dog.bmp", bmpbytes());
    CMainUI::cbMInsertImg(nullptr, nullptr);
    EXPECT_NE(std::string(editor().rtf()).find("Imgs\\dog.bmp"), std::string::npos);
    EXPECT_EQ(std::string(other.rtf()).find("dog.bmp"), std::string::npos);
    choosemediafile = saved;
}

TEST_F(InsertMedia, DroppedFileIsCopiedIntoTheLibraryLikeAChosenOne)
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
    }
    setupmediadialogs([]() -> Fl_Rich_Text_Single * { return nullptr; });
    editor().value("{\\rtf1 }", 1);
    editor().acceptdrop(1);
    std::string picture = file("dropped owl.bmp", bmpbytes());
    std::string uri = "file://" + picture + "\r\n";
    ASSERT_EQ(editor().handle(FL_DND_RELEASE), 1);
    Fl::e_text = const_cast<char *>(uri.c_str());
    Fl::e_length = int(uri.size());
    editor().handle(FL_PASTE);
    Fl::e_text = nullptr;
    Fl::e_length = 0;
    const std::string text = editor().rtf();
    // The card names the library's copy, never the place the file was dropped from.
    EXPECT_NE(text.find("\\file \"Imgs\\dropped_owl.bmp\""), std::string::npos) << text;
    EXPECT_EQ(text.find(top), std::string::npos) << text;
    EXPECT_EQ(filesize(joinpath(imgsfolder(), "dropped_owl.bmp")), int64_t(bmpbytes().size()));
}

} // namespace
