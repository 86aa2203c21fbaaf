#include "settings/SettingTable.h"

#include "settings/SettingStore.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{

// The linux counterpart of the picture editor the program opens a card's picture with: the
// desktop's own choice for the file.
const char *const kImageOpenApp = "xdg-open";
// An installed font that covers Chinese, Japanese and Korean.
const char *const kAsianFont = "Noto Sans CJK SC";

struct IntRange {
    int id;
    int lo, hi, def;
};
struct DblRange {
    int id;
    double lo, hi, def;
};

// Not here, as any number of theirs has a meaning that a corrected one would change: the card
// background (outside 0 to 7 no picture is chosen), the maximal interval (outside 0 to 3 no cap) and
// the split ratios (outside its range a splitter stays where it is).
const IntRange kIntRanges[] = {
    {SET_CARDVIEW, 0, 1, 0},
    {SET_TIMER, 2, 120, 20},
    {SET_LEARNMODE, 0, 1, 0},
    {SET_LEARNMETHOD, 0, 1, 0},
    {SET_STATTIMEFRAME, 0, 4, 1},
    {SET_AUTOSAVETIME, 0, 36000, 120},
    // The sizes of the settings dialog's font size list; the sliders' and fields' ranges of the
    // Repetition and Learning dialogs (new cards per session, session minutes up to a day).
    {SET_DEFFONTSIZE, 6, 96, 20},
    {SET_REPDRILLREP, 1, 5, 1},
    {SET_LEARNNEWITEMREP, 1, 5, 3},
    {SET_LEARNNEWITEMFAIL, 1, 20, 4},
    {SET_LEARNNEWITEMS, 0, 99999, 10},
    {SET_LEARNADAPTIVETIME, 0, 1440, 30},
};

// The main window's least size (its size range) and how much of it must lie on a screen.
const int kMinWindowW = 600, kMinWindowH = 600, kOnScreen = 100;
std::vector<sScreenArea> screens = {{0, 0, 1024, 768}};

long long overlap(int x, int y, int w, int h, const sScreenArea &a)
{
    long long ox = std::min<long long>((long long)x + w, (long long)a.x + a.w) - std::max(x, a.x);
    long long oy = std::min<long long>((long long)y + h, (long long)a.y + a.h) - std::max(y, a.y);
    return ox > 0 && oy > 0 ? ox * oy : 0;
}

int clampint(long long v, long long lo, long long hi)
{
    return int(v < lo ? lo : v > hi ? hi : v);
}

// The stored geometry made one the screens can show: the screen that holds most of it, its size
// within that screen, and enough of it on that screen to be taken and moved; centred on that
// screen when its size had to change or none of it was on a screen.
void clampwindow(int &x, int &y, int &w, int &h)
{
    const sScreenArea *best = &screens.front();
    long long most = 0;
    for (const sScreenArea &a : screens) {
        // Sizes first: a window larger than every screen overlaps each of them.
        int cw = clampint(w, std::min(kMinWindowW, a.w), a.w),
            ch = clampint(h, std::min(kMinWindowH, a.h), a.h);
        long long o = overlap(x, y, cw, ch, a);
        if (o > most) {
            most = o;
            best = &a;
        }
    }
    const sScreenArea &a = *best;
    const int sw = w, sh = h;
    w = clampint(w, std::min(kMinWindowW, a.w), a.w);
    h = clampint(h, std::min(kMinWindowH, a.h), a.h);
    // A place that is nowhere, or one that went with a size the screen cannot show: centred.
    if (most == 0 || w != sw || h != sh) {
        x = a.x + (a.w - w) / 2;
        y = a.y + (a.h - h) / 2;
        return;
    }
    const int mx = std::min(kOnScreen, w), my = std::min(kOnScreen, h);
    x = clampint(x, (long long)a.x - w + mx, (long long)a.x + a.w - mx);
    y = clampint(y, a.y, (long long)a.y + a.h - my);
}

// Whether a stored x, y, width or height (index 0 to 3) is one a window on some screen can have:
// the X protocol's coordinates are 16-bit, and a window has a size.
bool possiblegeometry(int index, int v)
{
    const int kMaxCoord = 32767;
    return index < 2 ? v >= -kMaxCoord - 1 && v <= kMaxCoord : v >= 1 && v <= kMaxCoord;
}

std::vector<sSettingClamp> clamps;

struct TextLimit {
    int id;
    size_t most;
};
const TextLimit kTextLimits[] = {
    {SET_TREELASTLOC, kTextSettingMost},     {SET_DEFFONT, kFontNameMost},
    {SET_DEFFONTASIAN, kFontNameMost},       {SET_CARDBGUSER, kTextSettingMost},
    {SET_IMGOPENAPP, kTextSettingMost},      {SET_INETIMAGEHOST, kTextSettingMost},
    {SET_INETTHUMBDOMAIN, kTextSettingMost}, {SET_INETTRANSHOST, kTextSettingMost},
    {SET_INETTTSHOST, kTextSettingMost},     {SET_UPDPUBLICKEY, kTextSettingMost},
    {SET_CRASHHOST, kTextSettingMost},
};
// The registered defaults of the texts above, for a value from the file that is too long.
std::map<int, std::string> textdefaults;

const DblRange kDblRanges[] = {
    {SET_REPEFFICIENCY, 0.0, 1.0, 0.9},
};

} // namespace

void registersettings(int W, int H)
{
    int w = 3 * W / 4, h = 3 * H / 4;
    regsetint(SET_WINX, "gui.winx", (W - w) / 2);
    regsetint(SET_WINY, "gui.winy", (H - h) / 2);
    regsetint(SET_WINW, "gui.winw", w);
    regsetint(SET_WINH, "gui.winh", h);
    regsetdbl(SET_TREESPLIT, "gui.treesplit", 0.3);
    regsetdbl(SET_LISTSPLIT, "gui.listsplit", 0.6);
    regsetdbl(SET_EDITSPLIT, "gui.editsplit", 0.5);
    regsetdbl(SET_CLASSICSPLIT, "gui.classicsplit", 0.5);
    regsetint(SET_CARDVIEW, "gui.cardview", 0);
    regsetstr(SET_TREELASTLOC, "gui.tree.lastloc", "Library");
    regsetint(SET_SHOWSTAT, "gui.showstat", 0);
    regsetint(SET_SHOWINFO, "gui.showinfo", 1);
    regsetint(SET_FIRSTTIME, "gui.firsttime", 1);
    regsetint(SET_TIMER, "gui.timer", 20);
    regsetint(SET_LANG, "set.lang", 0);
    regsetstr(SET_DEFFONT, "set.deffont", "Helvetica");
    regsetstr(SET_DEFFONTASIAN, "set.deffontasian", kAsianFont);
    regsetint(SET_DEFFONTSIZE, "set.deffontsize", 20);
    regsetint(SET_CENTERCARDSQ, "set.centercardsQ", 1);
    regsetint(SET_CENTERCARDSA, "set.centercardsA", 0);
    regsetdbl(SET_REPEFFICIENCY, "set.repefficiency", 0.9);
    regsetint(SET_AUTOSAVE, "set.autosave", 1);
    regsetint(SET_AUTOSAVETIME, "set.autosavetime", 120);
    regsetint(SET_CARDBACKGROUND, "set.cardbackground", 0);
    regsetstr(SET_CARDBGUSER, "set.cardbguser", "");
    regsetint(SET_MAXINTERVAL, "set.maxinterval", 4);
    regsetint(SET_STARTUPCHECKUPD, "set.startupcheckupd", 1);
    regsetint(SET_AUTOCHECKUPD, "set.autocheckupd", 1);
    regsetint(SET_ALWAYSSAVE, "set.alwayssave", 0);
    regsetint(SET_ASKBEFDEL, "set.askbefdel", 1);
    regsetint(SET_ASKBEFDEL1, "set.askbefdel1", 0);
    regsetstr(SET_IMGOPENAPP, "set.imgopenapp", kImageOpenApp);
    regsetint(SET_TIPOFDAY, "set.tipofday", 1);
    regsetint(SET_REPSHUFFLE, "rep.shuffle", 0);
    regsetint(SET_REPDRILLSESSION, "rep.drillsession", 1);
    regsetint(SET_REPDRILLREP, "rep.drillrep", 1);
    regsetint(SET_DRILLSHUFFLE, "drill.shuffle", 0);
    regsetint(SET_LEARNMODE, "learn.mode", 0);
    regsetint(SET_LEARNMETHOD, "learn.method", 0);
    regsetint(SET_LEARNSHUFFLE, "learn.shuffle", 0);
    regsetint(SET_LEARNNEWITEMREP, "learn.newitemrep", 3);
    regsetint(SET_LEARNNEWITEMFAIL, "learn.newitemfail", 4);
    regsetint(SET_LEARNNEWITEMS, "learn.newitems", 10);
    regsetint(SET_LEARNADAPTIVE, "learn.adaptive", 0);
    regsetint(SET_LEARNADAPTIVETIME, "learn.adaptivetime", 30);
    regsetint(SET_LEARNADAPTIVEMORE, "learn.adaptivelearnmore", 0);
    regsetint(SET_STATTIMEFRAME, "stat.timeframe", 1);
    regsetint(SET_INETSAFESEARCH, "inet.safesearch", 1);
    regsetstr(SET_INETIMAGEHOST, "inet.imagehost", "https://images.tessarin.example");
    regsetstr(SET_INETTHUMBDOMAIN, "inet.thumbdomain", "thumbs.tessarin.example");
    regsetstr(SET_INETTRANSHOST, "inet.transhost", "https://translate.tessarin.example");
    regsetstr(SET_INETTTSHOST, "inet.ttshost", "https://speech.tessarin.example");
    regsetstr(SET_UPDPUBLICKEY, "update.publickey",
              "bbd4462fda607266225cbf306d790bfd97e5a75aaa4a4dcd63662a444dd5c391");
    regsetstr(SET_CRASHHOST, "update.crashhost", "update.tessarin.org");
    for (const TextLimit &t : kTextLimits)
        textdefaults[t.id] = getsetstr(t.id);
}

void setsettingscreens(const std::vector<sScreenArea> &areas)
{
    screens.clear();
    for (const sScreenArea &a : areas)
        if (a.w > 0 && a.h > 0) screens.push_back(a);
    if (screens.empty()) screens.push_back({0, 0, 1024, 768});
}

void clampsettings()
{
    clamps.clear();
    const int ids[4] = {SET_WINX, SET_WINY, SET_WINW, SET_WINH};
    int g[4];
    for (int i = 0; i < 4; i++)
        g[i] = getsetint(ids[i]);
    int was[4] = {g[0], g[1], g[2], g[3]};
    clampwindow(g[0], g[1], g[2], g[3]);
    for (int i = 0; i < 4; i++)
        if (g[i] != was[i]) {
            putsetint(ids[i], g[i]);
            // A window fitted to a screen other than the one it was stored on is no fault of the
            // file; only a value no screen could have given is.
            if (!possiblegeometry(i, was[i])) clamps.push_back({ids[i], double(was[i]), double(g[i])});
        }
    for (const IntRange &r : kIntRanges) {
        int v = getsetint(r.id);
        if (v < r.lo || v > r.hi) {
            putsetint(r.id, v < r.lo ? r.lo : r.hi);
            clamps.push_back({r.id, double(v), double(getsetint(r.id))});
        }
    }
    // Every menu draws the card fonts' names and every save writes the texts whole: a text of
    // megabytes would slow both down for good.
    for (const TextLimit &t : kTextLimits) {
        size_t length = getsetstr(t.id).size();
        if (length > t.most) {
            putsetstr(t.id, textdefaults[t.id]);
            clamps.push_back({t.id, double(length), double(getsetstr(t.id).size()), true});
        }
    }
    for (const DblRange &r : kDblRanges) {
        double v = getsetdbl(r.id);
        if (std::isnan(v)) {
            putsetdbl(r.id, r.def);
            clamps.push_back({r.id, v, r.def});
        } else if (v < r.lo || v > r.hi) {
            putsetdbl(r.id, v < r.lo ? r.lo : r.hi);
            clamps.push_back({r.id, v, getsetdbl(r.id)});
        }
    }
}

const std::vector<sSettingClamp> &settingclamps()
{
    return clamps;
}

int timeframedays(int index)
{
    static const int kDays[] = {7, 30, 90, 180, 365};
    return index >= 0 && index < 5 ? kDays[index] : 30;
}
