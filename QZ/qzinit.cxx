// The program's entry, its command line, the single-instance guard, the permission checks and the
// start-up chain.
#include "qzinit.h"
#include "qzcommands.h"
#include "qzlisttree.h"

#include "Splash.h"
#include "qzedit.h"
#include "qzfiles.h"
#include "qzglobals.h"
#include "qzhelp.h"
#include "qzimages.h"
#include "qzmediatools.h"
#include "qzpanelstate.h"
#include "qzquit.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "qzstats.h"
#include "qzwiring.h"
#include "ui/AppDialogs.h"
#include "ui/AppIcon.h"
#include "ui/MenuBars.h"

#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/PackItems.h"
#include "common/ResPack.h"
#include "common/Restart.h"
#include "common/TraceLog.h"
#include "common/Version.h"
#include "common/helpers.h"
#include "files/Autosave.h"
#include "files/RecoveryStart.h"
#include "library/Library.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "settings/LangTable.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"
#include "treelist/Tree.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/MediaDialogs.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "update/CrashHandler.h"
#include "update/gui/UpdateCommands.h"
#include "web/gui/InternetDialog.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"
#include "widgets/WindowFocus.h"
#include "widgets/paint/TextFallback.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/OwnFiles.h"
#include "platform/SingleInstance.h"
#include "sessionview/Fl_View_Button.h"

int nosplash = 0;
std::string dbarg;
// updatehost and updatepath live with the update commands (update/gui/UpdateCommands.cxx).
int tracelogok = 0;
std::string curdbpath;
std::atomic<int> startupdone{0};

namespace
{
// The library's name in the folder it led to when the start took the lock on it; "" before.
std::string heldlibrary;
CSingleInstance *instance = nullptr;
CLibraryLock *librarylock = nullptr;
} // namespace

std::string libraryfile()
{
    if (!heldlibrary.empty()) return librarylock ? librarylock->savename() : heldlibrary;
    return dbarg.empty() ? databasefile() : dbarg;
}

namespace
{
// The last name followheldlibrary() gave the save target.
std::string followedname;
} // namespace

void followheldlibrary()
{
    if (heldlibrary.empty() || !librarylock) return;
    holdlibraryfiles();
    const std::string now = libraryfile(), &was = thelibrary().savetarget();
    if (now != was && (was == heldlibrary || was == followedname || was == librarylock->path())) {
        thelibrary().renamesavetarget(now);
        followedname = now;
    }
    thelibrary().refusesave(librarylock->saverefusal());
}

void holdlibraryfiles()
{
    if (librarylock) librarylock->renew();
    // The library's names, but not one that leads to another file now.
    std::vector<std::string> library;
    if (!librarylock) {
        library = {libraryfile()};
    } else if (librarylock->saverefusal().empty()) {
        library = {libraryfile(), librarylock->path()};
    }
    pf_setownfile(PF_OWN_LIBRARY, library,
                  librarylock ? librarylock->heldfiles()
                              : std::vector<std::pair<unsigned long, unsigned long>>());
    pf_setownfile(PF_OWN_LOCK, {librarylock ? librarylock->lockfile() : std::string()});
    pf_setownfile(PF_OWN_AUTOSAVE, {autosavefile()});
    pf_setownfile(PF_OWN_CRASHSAVE, {crashautosavepath()});
    pf_setownfile(PF_OWN_SETTINGS, {settingspath()});
}

sStartPaths startpaths()
{
    return sStartPaths{libraryfile(), autosavefile(),        crashautosavepath(),
                       worklibrary(), crashsavefailedpath(), !dbarg.empty()};
}

namespace
{
// 1 from an early start of the load until postinit takes it over.
int earlyload = 0;
// What the start does with the files that hold the user's work, from its first look to the end of
// the load: a crash save that has loaded becomes the autosave then.
std::unique_ptr<CRecoveryStart> recovery;

CRecoveryStart &recoverystart()
{
    if (!recovery) recovery.reset(new CRecoveryStart(startpaths()));
    return *recovery;
}

// Now and then while the program runs: the lock file is made again when it was removed, and a new
// file at the library's place (after a save) is locked as well.
void renewlock(void *)
{
    if (!librarylock) return;
    holdlibraryfiles();
    Fl::repeat_timeout(1.0, renewlock);
}

// A second start asked us to come to the front.
void raiserequest(int, void *)
{
    if (instance && instance->takeraise() == 1 && mainui && mainui->winMain->shown()) mainui->winMain->show();
}

void closewindow()
{
    qz_quit();
}

// From the moment the main window shows until the start is over (its questions answered, the library
// loaded), the window takes no key, click, wheel or drop: a command then would work on a library that
// is not there yet, and keys typed while it looked idle would answer a question the user has not
// read. The boxes of the start take their own; the close box still ends the program.
bool startinputheld = false;
Fl_Event_Dispatch startdispatchbefore = nullptr;

bool heldinput(int event)
{
    switch (event) {
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
    case FL_ENTER:
    case FL_MOUSEWHEEL:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
        return true;
    default:
        return false;
    }
}

int startdispatch(int event, Fl_Window *window)
{
    if (startinputheld && window && mainui && window->top_window() == mainui->winMain && heldinput(event))
        return 0;
    return startdispatchbefore ? startdispatchbefore(event, window) : handlekeepingfocus(event, window);
}

void holdstartinput(bool on)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        startdispatchbefore = Fl::event_dispatch();
        Fl::event_dispatch(startdispatch);
    }
    startinputheld = on;
    if (mainui && mainui->winMain->shown()) mainui->winMain->cursor(on ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}
} // namespace

int askrecovery(const sRecoveryQuestion &q)
{
    // Escape decides nothing, as the close box: the file is kept and offered at the next start.
    return choiceboxescape(0, q.text.c_str(), nullptr, q.first, q.second, mainui->winMain);
}

int parsecmdline(int argc, char **argv)
{
    int ok = 1;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool hasvalue = arg == "-aupip" || arg == "-auppath" || arg == "-db" || arg == "-version";
        if (arg == "-nosplash") {
            nosplash = 1;
            continue;
        }
        if (!hasvalue) {
            ok = 0;
            continue;
        }
        if (i + 1 >= argc) {
            ok = 0;
            continue;
        }
        std::string value = argv[++i];
        if (arg == "-aupip") {
            updatehost = value;
        } else if (arg == "-auppath") {
            updatepath = value;
        } else if (arg == "-db") {
            dbarg = value;
        } else {
            strlist pieces;
            split(value, pieces, '.');
            if (pieces.size() == 3)
                setversion(std::atoi(pieces[0].c_str()), std::atoi(pieces[1].c_str()),
                           std::atoi(pieces[2].c_str()));
        }
    }
    return ok;
}

int singleinstance()
{
    QZ_TRACE("");
    instance = new CSingleInstance;
    int r = instance->acquire(CSingleInstance::runtimefolder(userfolder()));
    if (r == 1 && instance->fd() >= 0) Fl::add_fd(instance->fd(), FL_READ, raiserequest);
    return r;
}

int holdlibrary()
{
    QZ_TRACE("");
    const std::string library = dbarg.empty() ? databasefile() : dbarg;
    delete librarylock;
    librarylock = new CLibraryLock;
    const int held =
        librarylock->acquire(library, instance ? instance->socketpath() : std::string(), asidename);
    // Read and saved from here on, wherever a link to a folder on its way leads later.
    heldlibrary = librarylock->place();
    Fl::add_timeout(1.0, renewlock);
    if (held == 1 || (held < 0 && librarylock->refusal().empty())) return 1;
    if (held < 0) {
        // No lock can be had there (some network and FUSE mounts): the user decides, knowing it.
        std::fprintf(stderr, "The library %s cannot be locked: %s.\n", library.c_str(),
                     librarylock->refusal().c_str());
        // A file mounted over its name cannot be replaced by any save either: said as it is.
        const std::string text =
            librarylock->mountedover()
                ? "The library\n" + library +
                      "\nis a file mounted over its name, so Tessarin cannot tell whether another copy of "
                      "Tessarin has it open, nor keep one out. Nor can any save replace it: File > Save and "
                      "the save at exit fail (\"Device or resource busy\"), so changes made in it are kept "
                      "only with File > Backup or Database > Export into another file.\n\n"
                      "Open it only to read it or to keep its work elsewhere, and only when no other copy "
                      "of Tessarin has it open."
                : "The library\n" + library + "\ncannot be locked where it is stored (" +
                      librarylock->refusal() +
                      "), so Tessarin cannot tell whether another copy of Tessarin has it open, nor keep "
                      "one out. Should two copies edit it, the later save writes over the other's work.\n\n"
                      "Open it only when no other copy of Tessarin has it open.";
        std::fprintf(stderr, "%s\n", text.c_str());
        setupvistatheme();
        prepmsgbox();
        msgboxtitle("Tessarin");
        return choiceboxsafe(text.c_str(), nullptr, "Open it", "Quit") == 1 ? 1 : 0;
    }
    const std::string holder = librarylock->holder() > 0
                                   ? "Tessarin (process " + std::to_string(librarylock->holder()) + ")"
                                   : "Tessarin";
    std::fprintf(stderr, "The library %s is open in %s%s.\n", library.c_str(), holder.c_str(),
                 librarylock->raised() ? ", which was brought to the front" : "");
    if (librarylock->raised()) return 0;
    const std::string text = "The library\n" + library + "\nis open in " + holder +
                             ". Tessarin opens a library only once: please use that window.";
    setupvistatheme();
    prepmsgbox();
    msgboxtitle("Tessarin");
    errorbox(text.c_str());
    return -1;
}

void releaseinstance()
{
    if (instance && instance->fd() >= 0) Fl::remove_fd(instance->fd());
    delete instance;
    instance = nullptr;
    // A program started again after this one (a restart) holds the library from here on.
    delete librarylock;
    librarylock = nullptr;
}

void checkpermissions()
{
    QZ_TRACE("");
    applytheme("Vista");
    if (CResPack::open(packpath().c_str()) != 1) {
        msgbox("Tessarin does not have permissions to load\nWe are sorry for the inconvenience");
        std::exit(1);
    }
    CResPack::close();
    if (!tracelogok) {
        // What the file door found where the log goes says what to set right.
        const std::string why = tracelogerror();
        const std::string text =
            (why.empty() ? std::string("Tessarin does not have permissions to write data")
                         : "Tessarin cannot write its data:\n" + why) +
            "\nWe are sorry for the inconvenience";
        std::fprintf(stderr, "%s\n", text.c_str());
        msgbox(text.c_str());
        std::exit(1);
    }
}

int splashdone()
{
    if (!setup()) {
        std::fprintf(stderr, "Program initialization failed\n");
        std::exit(-1);
    }
    return 1;
}

int setup()
{
    QZ_TRACE("");
    CResPack::open(packpath().c_str());
    if (!initgui() || !initQZ() || !postinit()) return 0;
    CResPack::close();
    return 1;
}

namespace
{
// The dialogs that are not part of the main window's object are built here too, while the pack is
// open and before the theme is applied, so that each shows the pack's pictures and the themed look
// from its first showing.
void builddialogs()
{
    appdialogs();
    settingsdialog();
    backupdialog();
    restoredialog();
    buildinternetdialog();
    buildrecorddialog();
    buildscreenshotdialog();
}
} // namespace

int initgui()
{
    QZ_TRACE("");
    setupvistatheme();
    Fl::visual(FL_DOUBLE);
    loadimages();
    mainui = new CMainUI;
    if (!mainui) {
        std::fprintf(stderr, "\nCouldn't initialize GUI-class\n");
        return 0;
    }
    mainui->winMain->hide();
    mainui->onclose = closewindow;
    setupmultilang();
    if (!setupedit() || !createrebarbands()) return 0;
    // The tree widget shows the library itself (setupbrowser gives it the library); folders are
    // drawn bold, databases as leaves.
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    tree.selectmode(1);
    tree.boldfolders(1);
    tree.textsize(14);
    mainui->layout(0);
    setupbrowser();
    if (!setupsession()) return 0;
    showtutorialhook = [] { showhelp(13); };
    setuphandlers();
    setupcommands();
    setmenucommand("cbAbout", cbAbout);
    setmenucommand("cbMSave", cbMSave);
    setmenucommand("cbMSettings", cbMSettings);
    setmenucommand("cbMBackup", cbMBackup);
    setmenucommand("cbMCheckUpdates", cbMCheckUpdates);
    setmenucommand("cbMAutoCheck", cbMAutoCheck);
    setupquit();
    // A session running at quit is ended (its record completed) before the library is saved.
    quitsessionhook = [] { return sessionrunning() != 0; };
    quitbeforesavehook = [] { stopsession(0); };
    sessionrunninghook = sessionrunning;
    statisticsshownhook = [] { return tbStatistics && tbStatistics->value() ? 1 : 0; };
    setupupdates();
    setupstatcommands();
    setupmediadialogs(focusrt);
    setupmediatools();
    setupfilecommands();
    treegotohook = [](const std::string &name) { treegoto(name); };
    registerhelpwindows();
    loadimages2();
    builddialogs();
    setupgui();
    applytheme("Vista");
    mainui->prgLoading->theme()->set(drawprogressbar, nullptr);
    if (mainui->animCards->visible_focus()) mainui->animCards->take_focus();
    if (auto *oldview = dynamic_cast<Fl_View_Button *>(mainui->btnOldView)) {
        oldview->value(0);
        oldview->do_callback();
    }
    mainui->winMain->label("Tessarin");
    Fl::add_timeout(0.01, timerScrollinit);
    CMainUI::miQuit->shortcut(FL_ALT + FL_F + 4);
    return 1;
}

int initQZ()
{
    QZ_TRACE("");
    loaderrmsg();
    settingsfile.setnames("", "qv_settings.xml", dirpart(settingspath()) + pathsep());
    // The window's defaults are for this screen, and what the file says must fit the screens.
    setsettingsscreen(screenw(), screenh());
    std::vector<sScreenArea> screens;
    for (int n = 0; n < Fl::screen_count(); n++) {
        sScreenArea a{};
        Fl::screen_work_area(a.x, a.y, a.w, a.h, n);
        screens.push_back(a);
    }
    // The screen the defaults were taken from comes first.
    int px, py, pw, ph;
    Fl::screen_work_area(px, py, pw, ph, Fl::e_x_root, Fl::e_y_root);
    screens.insert(screens.begin(), sScreenArea{px, py, pw, ph});
    setsettingscreens(screens);
    setguisettingshooks(storeguisettings, applyguisettings);
    if (!settingsfile.load()) {
        std::string text = errcatalog.lasterror();
        if (!settingsfile.readerror().empty()) text += "\n(" + settingsfile.readerror() + ")";
        std::fprintf(stderr, "%s: %s\n", "Error", text.c_str());
        // Started from the desktop's menu there is no console to read: the reason is shown too.
        errorbox(text.c_str());
        return 0;
    }
    std::string font = getsetstr(SET_DEFFONT), asian = getsetstr(SET_DEFFONTASIAN);
    setdeffont(font.empty() ? "Helvetica" : font);
    setasianfont(asian.empty() ? "Helvetica" : asian);
    makefolder(soundsfolder());
    makefolder(imgsfolder());
    applycardbackground();
    // First run: the example library becomes the user's library.
    recoverystart().firstrun(exampledbpath());
    return 1;
}

int postinit()
{
    QZ_TRACE("");
    holdstartinput(true);
    mainui->winMain->show();
    mainui->winMain->cursor(FL_CURSOR_WAIT);
    keepframeinside(mainui->winMain, kMainMinW, kMainMinH);
    setapplicon();
    if (splashwindow) {
        delete splashwindow;
        splashwindow = nullptr;
        delete splashimage;
        splashimage = nullptr;
    }
    // The first drawing of the window (fonts opened, pictures sent to the server) is done now, not
    // while the worker loads, when it would hold up the progress bar.
    mainui->winMain->wait_for_expose();
    Fl::flush();
    if (earlyload) {
        // The load began before the windows: wait for it behind the dialog if it still runs.
        earlyload = 0;
        if (thelibrary().busy) showloading();
        Fl::add_timeout(0, guiloaddb, (void *)1);
        return 1;
    }
    // After a crash: the report question. Then the files that hold the user's work: the questions
    // the plan asks, and what the answers set aside, before anything is loaded. No autosave is
    // written meanwhile (held since startearlyload): the library is still empty. The library's
    // commands wait for it.
    startcommandswait();
    askaftercrash(crashreporthost(), mainui->winMain);
    curdbpath = recoverystart().begin(
        askrecovery, [](const std::string &told) { msgbox(told.c_str(), mainui->winMain); }, thelibrary());
    if (curdbpath.empty()) {
        gotostoredplace();
        poststartup();
        return 1;
    }
    dbsize = filesize(curdbpath);
    showloading();
    // busy rises before the worker starts: no tick may see the load as over before it began.
    recoverystart().load(thelibrary());
    Fl::add_timeout(0.5, guiloaddb, (void *)1);
    return 1;
}

void showloading()
{
    mainui->winMain->cursor(FL_CURSOR_WAIT);
    showdialog(mainui->winLoading, -1, -1);
    mainui->winLoading->wait_for_expose();
    Fl::flush();
    // The worker owns the library until it clears the busy flag: the tree widget lets go of it and
    // stays hidden meanwhile, so no expose draws a tree that is being built.
    mainui->treeLib->tree.root(nullptr);
    mainui->treeLib->tree.hide();
}

int startearlyload()
{
    QZ_TRACE("");
    earlyload = 0;
    setworklibrary(dbarg.empty() ? dbarg : libraryfile());
    recovery.reset();
    // The start-up's library is not there until poststartup: no autosave of it till then. The load
    // begins now only when nothing is to be asked first (the crash report among it).
    if (!recoverystart().early(thelibrary(), fileexists(crashmarkerpath()))) return 0;
    curdbpath = recoverystart().loadpath();
    dbsize = filesize(curdbpath);
    earlyload = 1;
    return 1;
}

void gotostoredplace()
{
    // The node of the last run is selected when it is still there (on the next turn of the event
    // loop); meanwhile, and for good when it is gone, the browser shows the root that is current.
    treegoto(getsetstr(SET_TREELASTLOC));
    reshuffleSearch();
    updatetree(1);
}

void startcommandswait()
{
    enablelibcommands(0);
    enableformatbar(0);
    if (fontsizefield) fontsizefield->value("");
}

std::string startloaded()
{
    return recovery ? recovery->loaded(thelibrary()) : std::string();
}

void poststartup()
{
    QZ_TRACE("usable");
    holdstartinput(false);
    // A crash from here on saves the library; a crash save that has loaded becomes the autosave;
    // the autosave runs.
    recoverystart().done(thelibrary());
    QZ_TRACE("a crash saves the library");
    recovery.reset();
    settreeplaceready(1);
    rtsetpath();
    updatemaxinterval();
    Fl::add_timeout(0, seticontimer);
    startupdialogs();
    restorestatpanel();
    restorepanelstate();
    startupdone = 1;
}

// What ends the program from inside the toolkit: a broken display connection (the X server gone,
// a window killed from outside) ends it as a crash does, so the library is saved and the next start
// offers it. Before the display is open nothing is in memory to save: it ends as it always did.
static void onfatal(const char *format, ...)
{
    char why[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", why);
    if (!fl_display) std::exit(1);
    crashnow(why);
}

int qzmain(int argc, char **argv)
{
    try {
        if (!parsecmdline(argc, argv)) {
            std::fprintf(stderr, "%s: %s \n", "Usage", argc > 0 ? argv[0] : "");
            std::exit(-1);
        }
        setargs(argc, argv);
        if (singleinstance() == 0) return 0;
        makeappfolders();
        // Another copy on this library (another runtime folder, another user folder): nothing opened.
        if (int held = holdlibrary(); held <= 0) return held < 0 ? 1 : 0;
        // The autosave and the crash save are this library's own from here on.
        setworklibrary(dbarg.empty() ? dbarg : libraryfile());
        holdlibraryfiles();
        // What saves of these files left when the run that made them was killed goes now: the next
        // save of each may be far off.
        for (const std::string &kept : {libraryfile(), autosavefile(), settingspath()})
            pf_removesaveleftovers(kept);
        // Its own trace log and crash files, also beside another copy on this data folder.
        tracelogok = openowntracelog();
        installcrashhandler(savecrashedlibrary, 5000, storeatcrash, restartcommand());
        // A logout or a closed terminal: the save begins at once on a thread of its own; the window
        // thread takes the request here when its loop reads it, stores the settings and ends the program.
        if (endrequestfd() >= 0) Fl::add_fd(endrequestfd(), FL_READ, [](int, void *) { takeendrequest(); });
        Fl::fatal = onfatal;
        startglobals();
        QZ_TRACE("");
        installtextfallback();
        setupvistatheme();
        prepmsgbox();
        msgboxtitle("Tessarin");
        checkpermissions();
        // The library is read while the splash shows and the windows are built; the tree shows it
        // from poststartup on.
        settreeplaceready(0);
        startearlyload();
        dosplash();
        applytheme("Vista");
        if (splashwindow && splashwindow->bar) splashwindow->bar->theme()->set(drawprogressbar, nullptr);
        Fl::run();
        stopglobals();
        releaseinstance();
        restartifasked();
        return 0;
    } catch (...) {
        msgbox("An error has occurred. We apologize for the inconvenience.");
        return -1;
    }
}
