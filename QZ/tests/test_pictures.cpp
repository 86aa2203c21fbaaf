// The built-in pictures from the resource pack: every id the program names resolves to a picture of
// its kind, the start-up picture table, the menu icons, the tool bands, the search field, the
// internet dialog's band, the update animation and the session displays painting a running session.
#include <gtest/gtest.h>

#include "qzdisplays.h"
#include "qzedit.h"
#include "qzimages.h"
#include "qzrebar.h"

#include "sessionview/tests/PngShot.h"
#include "testsupport/SyntheticEvents.h"

#include "common/AppFolders.h"
#include "common/FrameBuffer.h"
#include "common/PackItems.h"
#include "common/PackTable.h"
#include "library/DbTree.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/Fl_Session_Button.h"
#include "sessionview/logic/SessionState.h"
#include "testsupport/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/Qz_Search.h"
#include "ui/WindowHelpers.h"
#include "web/gui/Fl_Img_List.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Animate.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/Fl_Drag_Bar.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/ThemeRecord.h"
#include "widgets/VistaTheme.h"
#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/MenuImagePair.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
// A base folder of its own for one test (pack entries pass through temporary files there); the
// test leaves no base folder behind that points at the removed folder.
struct OwnBase {
    TempDir dir;
    OwnBase() { setbasefolder(dir.path()); }
    ~OwnBase() { setbasefolder(""); }
};

// The main window built the way the start-up chain builds it, with the pack held open.
struct PictureWindow {
    OwnBase base;
    CMainUI *saved = mainui;
    PictureWindow()
    {
        EXPECT_EQ(openpackfile(), 1);
        setupvistatheme();
        EXPECT_EQ(loadimages(), 1);
        mainui = new CMainUI;
        mainui->layout(0);
        EXPECT_EQ(setupmultilang(), 1);
        EXPECT_EQ(setupedit(), 1);
        EXPECT_EQ(createrebarbands(), 1);
        EXPECT_EQ(loadimages2(), 1);
    }
    ~PictureWindow()
    {
        mainui->winMain->hide();
        closepackfile();
        mainui = saved;
    }
};

// The kind an entry's bytes say it is.
std::string kindof(const std::string &bytes)
{
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "png";
    if (bytes.size() > 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xD8) return "jpeg";
    return bytes.empty() ? "" : "text";
}

std::string entrybytes(int id)
{
    std::string path = extractpackitem(id);
    if (path.empty()) return "";
    std::string bytes = readall(path);
    std::remove(path.c_str());
    return bytes;
}

std::string readsource(const std::string &relative)
{
    return readall(std::string(TESSARIN_SOURCE_DIR) + "/" + relative);
}

// Ids of the pack that the program's sources name in a picture load: loadpng(N), packpicture(N),
// picture(N) and picture(widget, N), and the id columns of the tool-band and menu-icon tables.
std::map<int, std::string> idsnamedincode()
{
    const char *files[] = {
        "QZ/qzrebar.cxx",    "QZ/qzimages.cxx", "QZ/qzlisttree.cxx",    "QZ/Splash.cxx",
        "ui/AppDialogs.cxx", "ui/MenuBars.cxx", "common/PackItems.cxx", "sessionview/SessionImages.cxx"};
    const std::regex calls(
        R"((loadpng|packpicture|picture|loadpackjpeg)\((?:[A-Za-z_>.-]+, )?(1[01]\d\d)\))");
    const std::regex tools(R"(\{"[^"]*", (1[01]\d\d), [01], )");
    const std::regex menus(R"(\{&CMainUI::mi\w+, (1[01]\d\d)\})");
    const std::regex lists(R"(\{(?:\d+|&d\.\w+), (1[01]\d\d)\})");
    std::map<int, std::string> ids;
    for (const char *f : files) {
        std::string text = readsource(f);
        EXPECT_FALSE(text.empty()) << f;
        for (const std::regex *re : {&calls, &tools, &menus, &lists})
            for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                ids[std::stoi((*it)[it->size() - 1])] = f;
    }
    return ids;
}

// Pixels of the light yellow of the time text in a rectangle of a snapshot.
bool yellowish(const unsigned char *p)
{
    return p[0] > 200 && p[1] > 200 && p[2] < 180;
}

// Text pixels that border a light pixel of something else: pale text on a light ground, which
// cannot be read. An outlined text has none.
int yellowonlight(const synth::Snapshot &s, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(y0, 1); y < std::min(y1, s.h - 1); y++)
        for (int x = std::max(x0, 1); x < std::min(x1, s.w - 1); x++) {
            if (!yellowish(s.at(x, y))) continue;
            bool light = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const unsigned char *q = s.at(x + dx, y + dy);
                    int luma = (299 * q[0] + 587 * q[1] + 114 * q[2]) / 1000;
                    // The ground is light and without the text's yellow cast (blue as strong as red).
                    light = light || (luma > 170 && q[2] + 30 >= q[0]);
                }
            n += light;
        }
    return n;
}

int yellowpixels(const synth::Snapshot &s, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const unsigned char *p = s.at(x, y);
            n += p[0] > 200 && p[1] > 200 && p[2] < 180;
        }
    return n;
}
} // namespace

TEST(PackPictures, EveryIdTheCodeNamesIsAPictureOfItsKind)
{
    OwnBase base;
    ASSERT_EQ(openpackfile(), 1);
    std::map<int, std::string> ids = idsnamedincode();
    EXPECT_GT(ids.size(), 100u); // the scan found the tables
    for (int i = 0; i < imageslotcount; i++)
        ids[imageslots[i].id] = "imageslots";
    for (int i = 0; i < menuiconcount; i++)
        ids[menuicons[i].id] = "menuicons";
    // The card view reads frame buffers: JPEG entries; everything else is a PNG picture.
    const std::set<int> jpegs = {1004, 1005, 1006, 1007, 1008, 1009, 1010, 1084, 1155, 1157};
    for (const auto &[id, where] : ids) {
        std::string bytes = entrybytes(id);
        ASSERT_FALSE(bytes.empty()) << id << " named in " << where << " is empty in the pack";
        if (jpegs.count(id)) {
            EXPECT_EQ(kindof(bytes), "jpeg") << id;
            CFrameBuffer *fb = loadpackjpeg(id);
            ASSERT_NE(fb, nullptr) << id;
            EXPECT_GT(fb->width, 0);
            fb->release();
            delete fb;
            continue;
        }
        EXPECT_EQ(kindof(bytes), "png") << id << " named in " << where;
        Fl_PNG_Image *img = loadpng(id);
        EXPECT_GT(img->w(), 0) << id;
        EXPECT_GT(img->h(), 0) << id;
        delete img;
    }
    // Menu icons fit the menu's icon column; the update animation's frames cover the still picture.
    for (int i = 0; i < menuiconcount; i++) {
        Fl_PNG_Image *img = loadpng(menuicons[i].id);
        EXPECT_EQ(img->w(), 16) << menuicons[i].id;
        EXPECT_EQ(img->h(), 16) << menuicons[i].id;
        delete img;
    }
    // Every entry of the pack, named or not, reads as what it is: no empty or broken picture.
    for (int id = PACK_FIRST_ID; id < PACK_FIRST_ID + PACK_ID_COUNT; id++) {
        std::string bytes = entrybytes(id);
        if (kindof(bytes) == "png") {
            Fl_PNG_Image *img = loadpng(id);
            EXPECT_GT(img->w(), 0) << id;
            delete img;
        }
    }
    closepackfile();
}

TEST(PackPictures, PictureTableAndSessionButtons)
{
    PictureWindow w;
    for (int i = 0; i < imageslotcount; i++)
        EXPECT_NE(qz_img(imageslots[i].slot), nullptr) << imageslots[i].slot;
    for (int slot = 24; slot <= 39; slot++)
        EXPECT_EQ(qz_img(slot), nullptr) << slot;
    EXPECT_EQ(qz_img(41), nullptr);
    EXPECT_EQ(qz_img(-1), nullptr);
    ASSERT_NE(sessbgnormal, nullptr);
    // A session button is one pixel wider and higher than the background, whatever size it had.
    Fl_Group::current(nullptr);
    Fl_Session_Button button(0, 0, 10, 90);
    qz_session_button(&button, 3);
    EXPECT_EQ(button.w(), sessbgnormal->w() + 1);
    EXPECT_EQ(button.h(), sessbgnormal->h() + 1);
}

TEST(PackPictures, MenuIconsAndHelpTopics)
{
    PictureWindow w;
    for (int i = 0; i < menuiconcount; i++) {
        Fl_Menu_Item *item = *menuicons[i].item;
        EXPECT_TRUE(item->flags & FL_MENU_ICON) << item->label();
        auto *pair = static_cast<sImagePair *>(item->user_data());
        ASSERT_NE(pair, nullptr) << item->label();
        EXPECT_EQ(pair->image->w(), 16);
    }
    // The "How do I ..." title shows the pack's search picture, pixel for pixel; the entries under it
    // keep their topic numbers and carry no icon.
    ASSERT_TRUE(CMainUI::miHowDoI->flags & FL_MENU_ICON);
    ASSERT_TRUE(CMainUI::miHowDoI->flags & FL_SUBMENU);
    Fl_Image *shown = static_cast<sImagePair *>(CMainUI::miHowDoI->user_data())->image;
    Fl_PNG_Image *find = loadpng(1111);
    ASSERT_EQ(shown->w(), find->w());
    ASSERT_EQ(shown->h(), find->h());
    ASSERT_EQ(shown->d(), find->d());
    EXPECT_EQ(0, std::memcmp(shown->data()[0], find->data()[0], size_t(find->w() * find->h() * find->d())));
    delete find;
    const Fl_Menu_Item *topic = CMainUI::miHowDoI + 1;
    for (long n = 0; n <= 12; n++, topic++) {
        EXPECT_FALSE(topic->flags & FL_MENU_ICON) << topic->label();
        EXPECT_EQ(topic->argument(), n) << topic->label();
    }
    EXPECT_FALSE(CMainUI::miQuitNoSave->flags & FL_MENU_ICON);
    EXPECT_FALSE(CMainUI::miAutoCheck->flags & FL_MENU_ICON);
    // The interface-language step leaves every label as the table was built.
    EXPECT_STREQ(CMainUI::miSave->label(), "&Save data base");
    EXPECT_STREQ(CMainUI::miSesPause->label(), "&Pause ");
    // Attaching again adds nothing: each entry keeps one icon.
    EXPECT_EQ(attachmenuicons(), 0);
}

TEST(PackPictures, ToolBandsShowTheirPictures)
{
    PictureWindow w;
    struct {
        Fl_Rebar_Band *band;
        int height; // of the pictures
    } bands[] = {{bandMain, 32},
                 {bandSession, 32},
                 {bandStopEdit, 32},
                 {static_cast<Fl_Rebar_Band *>(mainui->rebarFormat->child(0)), 22}};
    for (auto &b : bands)
        for (int i = 2; i < b.band->children(); i++) {
            auto *tool = dynamic_cast<Fl_Tool_Button *>(b.band->child(i));
            if (!tool || tool->type() != Fl_Tool_Button::TYPE) continue;
            ASSERT_NE(tool->image(), nullptr) << tool->label();
            EXPECT_EQ(tool->image()->h(), b.height) << tool->label();
            EXPECT_EQ(tool->w(), tool->image()->w()) << tool->label();
        }
    // The main rebar paints its rows from the picture's right edge; the whole 70 rows are there.
    EXPECT_EQ(mainui->rebarMain->bgstyle(), int(Fl_Rebar::ROW_COLORS));
    EXPECT_EQ(mainui->rebarMain->rowcolorcount, 70);
    EXPECT_NE(mainui->rebarMain->bgimage(), nullptr);
    // The image buttons and the exit question show their pictures instead of a label.
    EXPECT_EQ(mainui->btnAddItem->label(), nullptr);
    EXPECT_EQ(mainui->btnExitIcon->pushshift(), 0);
    // The tool-bar builder keeps the save, repeat, drill and learn pictures in slots 16 to 19.
    EXPECT_EQ(qz_img(16), static_cast<Fl_Tool_Button *>(bandMain->child(2))->image());
    EXPECT_EQ(qz_img(17), tbRepeat->image());
    EXPECT_EQ(qz_img(18), tbDrill->image());
    EXPECT_EQ(qz_img(19), tbLearn->image());
    EXPECT_NE(qz_img(19), nullptr);
}

TEST(SearchField, InputBetweenItsCapsAndEnterRunsTheSearch)
{
    Fl_Group::current(nullptr);
    Fl_Window win(300, 60);
    Qz_Search search(10, 10, 200, 25);
    win.end();
    EXPECT_EQ(search.input()->h(), 20);
    EXPECT_EQ(search.input()->y(), 12);
    EXPECT_EQ(search.input()->color(), fl_rgb_color(239, 241, 244));
    EXPECT_STREQ(search.input()->tooltip(), "Search items in data bases");
    Fl_RGB_Image icon((const uchar *)std::string(16 * 16 * 3, '\x40').data(), 16, 16, 3);
    Fl_RGB_Image left((const uchar *)std::string(8 * 25 * 3, '\x80').data(), 8, 25, 3);
    Fl_RGB_Image right((const uchar *)std::string(6 * 25 * 3, '\x80').data(), 6, 25, 3);
    search.images(&icon, &left, &right);
    EXPECT_EQ(search.input()->x(), 10 + 16 + 10 + 8); // 10 pixels after the icon, then the left cap
    EXPECT_EQ(search.input()->x() + search.input()->w(), 10 + 200 - 6);
    synth::show(&win);
    {
        synth::Snapshot shot = synth::snapshot(&win);
        EXPECT_NE(shot.at(10 + 16 + 9, 20)[0], 0x80) << "the gap after the icon";
        EXPECT_EQ(shot.at(10 + 16 + 10, 20)[0], 0x80) << "the left cap";
    }
    search.resize(20, 10, 300, 25);
    EXPECT_EQ(search.input()->x() + search.input()->w(), 20 + 300 - 6);
    // Enter runs the command installed as "cbSearch", also with the text unchanged.
    static int runs;
    runs = 0;
    setmenucommand("cbSearch", [](Fl_Widget *, void *) { runs++; });
    search.input()->when(10);
    search.input()->callback([](Fl_Widget *w, void *d) { runmenucommand("cbSearch", w, d); });
    synth::show(&win);
    search.input()->take_focus();
    synth::key(&win, FL_Enter);
    synth::key(&win, FL_Enter);
    EXPECT_EQ(runs, 2);
    setmenucommand("cbSearch", nullptr);
}

TEST(SearchField, MainBandSearchRunsTheInstalledCommand)
{
    PictureWindow w;
    ASSERT_NE(searchfield, nullptr);
    EXPECT_EQ(searchfield->w(), 200);
    EXPECT_EQ(searchfield->input()->when(), 10);
    static std::string searched;
    setmenucommand("cbSearch", [](Fl_Widget *, void *) { searched = searchfield->input()->value(); });
    synth::show(mainui->winMain);
    searchfield->input()->value("capital");
    searchfield->input()->take_focus();
    synth::key(mainui->winMain, FL_Enter);
    EXPECT_EQ(searched, "capital");
    setmenucommand("cbSearch", nullptr);
}

TEST(InternetBand, PicturesBackgroundAndThePictureSearchPage)
{
    PictureWindow w;
    CInternetDialog *dialog = internetdialog();
    if (!dialog) {
        showinternetdialog(rtquestion, rtanswer, "", INET_REMEMBERED);
        dialog = internetdialog();
    }
    ASSERT_NE(dialog, nullptr);
    auto *rebar = dynamic_cast<Fl_Rebar *>(dialog->band->parent());
    ASSERT_NE(rebar, nullptr);
    EXPECT_EQ(rebar->bgstyle(), int(Fl_Rebar::ROW_COLORS));
    EXPECT_EQ(rebar->rowcolors, rebarrowtable);
    EXPECT_EQ(rebar->bgimage(), nullptr);
    EXPECT_FALSE(dialog->band->grip()->visible());
    EXPECT_EQ(dialog->band->child(3), dialog->tbimages);
    EXPECT_EQ(dialog->tbimages->value(), 1);
    EXPECT_EQ(dialog->tbtranslate->value(), 0);
    EXPECT_EQ(dialog->page(), INET_PICTURES);
    for (Fl_Tool_Button *b :
         {dialog->tbexit, dialog->tbimages, dialog->tbtranslate, dialog->tbtts, dialog->tbhelp}) {
        ASSERT_NE(b->image(), nullptr) << b->label();
        EXPECT_EQ(b->image()->w(), 32) << b->label();
        EXPECT_EQ(b->w(), 32) << b->label();
    }
    EXPECT_NE(dialog->picturebox->image(), nullptr);
    for (Fl_Button *b :
         {dialog->imgtoq, dialog->imgtoa, dialog->qtosearch, dialog->atosearch, dialog->play}) {
        EXPECT_NE(b->image(), nullptr);
        EXPECT_EQ(b->label(), nullptr);
    }
    EXPECT_EQ(dialog->list->color(), FL_WHITE);
    EXPECT_EQ(dialog->list->box(), FL_BORDER_BOX);
    if (const char *out = std::getenv("TESSARIN_INTERNET_SCREENSHOT")) {
        synth::show(dialog->window);
        writepng(out, synth::snapshot(dialog->window));
    }
    // The internet tool opens the dialog when no other module installed its own command.
    dialog->close();
    tbInternet->do_callback();
    EXPECT_TRUE(dialog->window->shown());
    dialog->close();
}

TEST(UpdateAnimation, StillPictureThenFourFramesOverIt)
{
    OwnBase base;
    ASSERT_EQ(openpackfile(), 1);
    Fl_Group::current(nullptr);
    Fl_Animate anim(0, 0, 225, 450);
    loadupdateframes(&anim);
    closepackfile();
    ASSERT_EQ(anim.frames(), 5);
    EXPECT_EQ(anim.delay(), 2.0f / 9.0f);
    EXPECT_EQ(anim.overlay(), 1);
    EXPECT_EQ(anim.image(), anim.frame(0));
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(anim.frame(i)->w(), anim.frame(0)->w());
        EXPECT_EQ(anim.frame(i)->h(), anim.frame(0)->h());
        EXPECT_EQ(anim.frame(i)->d(), 4); // drawn over the still picture: transparent around the dots
    }
}

TEST(SessionDisplays, PaintersShowTheRunningSession)
{
    PictureWindow w;
    CDbTree db;
    db.stats.reptimer.seconds = 3725;  // 01:02:05
    db.stats.drilltimer.seconds = 25;  // 00:00:25
    db.stats.learntimer.seconds = 600; // 00:10:00
    setcurdb(&db);
    showband(1);
    synth::show(mainui->winMain);
    auto page = [&](void (*painter)(int, int, Fl_Widget_Theme *)) {
        rdTime->clear();
        rdTime->add(painter);
        rdTime->value(0);
        synth::Snapshot s = synth::snapshot(mainui->winMain);
        synth::Snapshot part;
        part.w = rdTime->w();
        part.h = rdTime->h();
        for (int y = 0; y < part.h; y++)
            for (int x = 0; x < part.w; x++)
                part.px.insert(part.px.end(), s.at(rdTime->x() + x, rdTime->y() + y),
                               s.at(rdTime->x() + x, rdTime->y() + y) + 3);
        return part;
    };
    const int iconw = qz_img(21)->w();
    synth::Snapshot rep = page(timerep);
    // The time stands right of the icon; nothing yellow left of where the text starts.
    EXPECT_GT(yellowpixels(rep, iconw + 10, 0, rep.w, rep.h), 40);
    EXPECT_EQ(yellowpixels(rep, iconw, 0, iconw + 10, rep.h), 0);
    // The pale text reads on the band's light picture: a dark outline parts it from the ground.
    EXPECT_EQ(yellowonlight(rep, iconw + 10, 0, rep.w, rep.h), 0);
    // The total page shows the sum of repetition and drill: the same text as a repetition page of
    // that many seconds.
    synth::Snapshot total = page(timetotal);
    db.stats.reptimer.seconds = 3725 + 25;
    synth::Snapshot sum = page(timerep);
    int differing = 0;
    for (int y = 0; y < total.h; y++)
        for (int x = iconw + 10; x < total.w; x++)
            differing += std::memcmp(total.at(x, y), sum.at(x, y), 3) != 0;
    EXPECT_EQ(differing, 0);
    EXPECT_NE(std::memcmp(rep.px.data(), sum.px.data(), rep.px.size()), 0);
    // Learn and drill pages draw too; the empty page shows dashes centred.
    EXPECT_GT(yellowpixels(page(timelearn), iconw + 10, 0, rep.w, rep.h), 40);
    EXPECT_GT(yellowpixels(page(timedrill), iconw + 10, 0, rep.w, rep.h), 40);
    synth::Snapshot none = page(timenothing);
    int leftside = yellowpixels(none, 0, 0, none.w / 2, none.h),
        rightside = yellowpixels(none, none.w / 2, 0, none.w, none.h);
    EXPECT_GT(leftside, 10);
    EXPECT_EQ(yellowonlight(none, 0, 0, none.w, none.h), 0);
    EXPECT_NEAR(leftside, rightside, (leftside + rightside) / 4);
    // Tooltips of the running session: four lines with the average, and the progress figures.
    db.stats.reptimer.seconds = 3725;
    rdTime->clear();
    rdTime->add(timerep);
    progressrange(10);
    progressvalue(7); // 3 done
    timetooltip(rdTime);
    EXPECT_STREQ(rdTime->tooltip(), "Repetition time: 01:02:05\nDrill time: 00:00:25\nTotal time: 01:02:30\n"
                                    "Current avg. time: 1241.67s");
    sItem card;
    db.session.assign(7, &card);
    progresstooltip(rdProgress);
    EXPECT_STREQ(rdProgress->tooltip(), "Total items to repeat: 10\nItems repeated: 3\nItems to repeat: 7\n"
                                        "Items to drill: 0\nCurrent ret. rate 100.00%");
    db.session.clear();
    progresstooltip(rdProgress);
    EXPECT_NE(std::string(rdProgress->tooltip()).find("Current ret. rate 0.00%"), std::string::npos);
    // The progress page hands "4/10" to the bar's painter with the display's size.
    static std::string drawn;
    static int drawnw, drawnh;
    sThemeRec *rec = themerec(sessionprogress);
    auto savedhook = rec->drawhook;
    rec->drawhook = [](int pw, int ph, Fl_Widget *bar) {
        drawn = static_cast<const char *>(themerec(bar)->userptr);
        drawnw = pw;
        drawnh = ph;
    };
    drawprogress(rdProgress->w(), rdProgress->h(), reinterpret_cast<Fl_Widget_Theme *>(rdProgress));
    rec->drawhook = savedhook;
    EXPECT_EQ(drawn, "4/10");
    EXPECT_EQ(drawnw, 120);
    EXPECT_EQ(drawnh, 16);
    EXPECT_EQ(sessionprogress->x(), rdProgress->x());
    setcurdb(nullptr);
    showband(0);
}
