// The program's 54 settings: ids, keys, kinds and defaults, and the valid ranges of those whose
// values reach widgets or index tables.
//
// registersettings puts all 54 back to their defaults (kind included). The window geometry
// defaults depend on the screen, which the caller passes in (the GUI passes screenw()/screenh()).
#pragma once

#include <string>
#include <vector>

enum eSettingId {
    SET_WINX = 1001,
    SET_WINY = 1002,
    SET_WINW = 1003,
    SET_WINH = 1004,
    SET_TREESPLIT = 1005,
    SET_LISTSPLIT = 1006,
    SET_EDITSPLIT = 1007,
    SET_CLASSICSPLIT = 1008,
    SET_CARDVIEW = 1009,
    SET_TREELASTLOC = 1010,
    SET_SHOWSTAT = 1011,
    SET_SHOWINFO = 1012,
    SET_FIRSTTIME = 1013,
    SET_TIMER = 1014,
    SET_LANG = 1015,
    SET_DEFFONT = 1016,
    SET_DEFFONTASIAN = 1017,
    SET_DEFFONTSIZE = 1018,
    SET_CENTERCARDSQ = 1019,
    SET_CENTERCARDSA = 1020,
    SET_REPEFFICIENCY = 1021,
    SET_AUTOSAVE = 1022,
    SET_AUTOSAVETIME = 1023,
    SET_CARDBACKGROUND = 1024,
    SET_CARDBGUSER = 1025,
    SET_MAXINTERVAL = 1026,
    SET_STARTUPCHECKUPD = 1027,
    SET_AUTOCHECKUPD = 1028,
    SET_ALWAYSSAVE = 1029,
    SET_ASKBEFDEL = 1030,
    SET_ASKBEFDEL1 = 1031,
    SET_IMGOPENAPP = 1032,
    SET_TIPOFDAY = 1033,
    SET_REPSHUFFLE = 1034,
    SET_REPDRILLSESSION = 1035,
    SET_REPDRILLREP = 1036,
    SET_DRILLSHUFFLE = 1037,
    SET_LEARNMODE = 1038,   // the "method" menu of the Learning dialog
    SET_LEARNMETHOD = 1039, // the "mode" menu of the Learning dialog
    SET_LEARNSHUFFLE = 1040,
    SET_LEARNNEWITEMREP = 1041,
    SET_LEARNNEWITEMFAIL = 1042,
    SET_LEARNNEWITEMS = 1043,
    SET_LEARNADAPTIVE = 1044,
    SET_LEARNADAPTIVETIME = 1045,
    SET_LEARNADAPTIVEMORE = 1046,
    SET_STATTIMEFRAME = 1047, // index of the time-frame entry, 0 to 4 (see timeframedays)
    SET_INETSAFESEARCH = 1048,
    // The web services of the internet dialog: a host is "https://name[:port]" or "http://..."; the
    // thumbnail domain is the text a picture-search result's thumbnail address must contain.
    SET_INETIMAGEHOST = 1049,
    SET_INETTHUMBDOMAIN = 1050,
    SET_INETTRANSHOST = 1051,
    SET_INETTTSHOST = 1052,
    // The public key (64 hexadecimal digits) that update descriptions must be signed with.
    SET_UPDPUBLICKEY = 1053,
    // The server that crash reports are sent to (a host name, or "https://name[:port]").
    SET_CRASHHOST = 1054,
};

// Registers the 54 settings with their defaults for a screen of width w and height h.
void registersettings(int screenw, int screenh);

// The work area of one screen (the screen less the desktop's panels).
struct sScreenArea {
    int x, y, w, h;
};
// The screens the main window's stored geometry must fit (the first is the one the defaults are
// for). Until the GUI sets them: one screen of 1024 x 768 at 0, 0.
void setsettingscreens(const std::vector<sScreenArea> &areas);

// Brings every setting read from the file into what the program can use: the main window no
// larger than its screen's work area (and no smaller than the window's least size, 600 x 600,
// where the screen has room) and at least 100 pixels of it on a screen, centred on its screen when
// its size changed or none of it was on a screen; the repetition efficiency into 0 to 1; the two
// Learning menus to their two entries, the time frame to its five entries; the card timer to 2 to 120
// seconds and the other counts and sizes into the ranges of the controls that show them. A value that
// is no number (a NaN from the file) gets its default, and so does a text longer than its setting can
// sensibly be (kTextSettingMost). Left as they are, since every number of theirs means something: the
// card background (outside 0 to 7 no picture is chosen), the maximal interval (outside 0 to 3 no cap)
// and the split ratios (a splitter keeps its place when given one outside its range).
void clampsettings();
// What the last clampsettings found wrong in the file: the id, the value read and the value it now
// holds; for a text, their lengths in bytes. A window only moved or resized to fit the screens is not
// among them; a window size or place no screen can have (a width of 0, a place beyond the 16-bit
// coordinates) is.
struct sSettingClamp {
    int id;
    double was, now;
    bool text = false;
};
// The longest a text setting may be: a font's name, and anything else (a program, a path, an address,
// a place in the library).
const size_t kFontNameMost = 255, kTextSettingMost = 4096;
const std::vector<sSettingClamp> &settingclamps();

// The number of days of time-frame entry index (0 "1 week" ... 4 "1 year"); an index out of
// range counts as the default entry "1 month".
int timeframedays(int index);
