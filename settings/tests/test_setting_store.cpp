/*
 * Exercises the settings from the bare store up to the checked values the program uses. The store
 * keeps typed records by key, the id table maps numbers to keys, and registersettings fills both,
 * working out the window from the screen size; clampsettings then corrects values out of range and
 * lists what it changed. Store, ids and screens are process-wide, so the tests that use them run
 * on the fixture below. The number test shows that settings text does not depend on the locale.
 */
#include "settings/SettingNumbers.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace
{

// Empties the two process-wide tables so a test sees only what it registers itself; the screens
// set for clamping are not reset here.
struct SettingStoreTest : ::testing::Test {
    void SetUp() override
    {
        settingstore.clear();
        settingids.clear();
    }
};

std::string dump(const CSettingStore &store)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    dumpsettings(store, f);
    // open_memstream brings buf and len up to date only on a flush or close, so the stream is
    // closed before they are read. The buffer comes from malloc and is the caller's to free.
    std::fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

} // namespace

TEST_F(SettingStoreTest, UnregisteredIdsReadEmptyAndIgnoreWrites)
{
    // Without a registered id there is no key to store under, so the writes must leave no record
    // behind.
    putsetint(4242, 7);
    putsetstr(4242, "x");
    EXPECT_EQ(getsetint(4242), 0);
    EXPECT_EQ(getsetdbl(4242), 0.0);
    EXPECT_EQ(getsetstr(4242), "");
    EXPECT_TRUE(settingstore.records().empty());
    EXPECT_TRUE(settingids.empty());
}

TEST_F(SettingStoreTest, RegistrationKeepsFirstKeyButAddsEveryValue)
{
    regsetint(1001, "gui.winx", 10);
    regsetint(1001, "gui.winy", 20);
    EXPECT_EQ(settingids.at(1001), "gui.winx");
    EXPECT_EQ(settingstore.getint("gui.winx"), 10);
    EXPECT_EQ(settingstore.getint("gui.winy"), 20);
    EXPECT_EQ(settingstore.find("gui.winy")->kind, SETTING_INT);
}

TEST_F(SettingStoreTest, AddAndSetDiffer)
{
    CSettingStore s;
    s.addint("k", 1);
    // Setting changes the current value only, while adding writes the current and the initial
    // value together.
    s.setint("k", 2);
    EXPECT_EQ(s.getint("k"), 2);
    EXPECT_EQ(s.find("k")->initi, 1);
    s.addint("k", 3);
    EXPECT_EQ(s.find("k")->i, 3);
    EXPECT_EQ(s.find("k")->initi, 3);

    // Setting a missing key creates the record, with its kind and its initial value taken from
    // this call.
    s.setstr("new", "t");
    EXPECT_EQ(s.find("new")->kind, SETTING_TEXT);
    EXPECT_EQ(s.find("new")->inits, "t");

    s.addstr("k", "now text");
    EXPECT_EQ(s.getstr("k"), "now text");
    // Operations of another kind neither read nor change the record.
    EXPECT_EQ(s.getint("k"), 0);
    s.setint("k", 5);
    EXPECT_EQ(s.getstr("k"), "now text");
}

TEST_F(SettingStoreTest, DumpInKeyOrder)
{
    CSettingStore s;
    s.adddbl("gui.treesplit", 0.3);
    s.addstr("gui.tree.lastloc", "Library");
    s.adduint("u", 4000000000u);
    // The dot sorts before the letter s, so gui.tree.lastloc precedes gui.treesplit. 4000000000
    // lies above the signed int range and shows that unsigned values print as such.
    EXPECT_EQ(dump(s), "Settings:\ngui.tree.lastloc Library\ngui.treesplit 0.300000\nu 4000000000\n");
}

TEST_F(SettingStoreTest, TableDefaultsFollowTheScreen)
{
    registersettings(1280, 1024);
    EXPECT_EQ(settingids.size(), 54u);
    EXPECT_EQ(getsetint(SET_WINX), 160);
    EXPECT_EQ(getsetint(SET_WINY), 128);
    EXPECT_EQ(getsetint(SET_WINW), 960);
    EXPECT_EQ(getsetint(SET_WINH), 768);
    registersettings(1366, 768);
    // 1366 * 3 / 4 is 1024.5 and becomes 1024; half of the 342 pixels left over is the x of 171.
    // Likewise 768 gives 576 and a y of 96.
    EXPECT_EQ(getsetint(SET_WINX), 171);
    EXPECT_EQ(getsetint(SET_WINY), 96);
    EXPECT_EQ(getsetint(SET_WINW), 1024);
    EXPECT_EQ(getsetint(SET_WINH), 576);

    putsetint(SET_MAXINTERVAL, 1);
    registersettings(1366, 768);
    EXPECT_EQ(getsetint(SET_MAXINTERVAL), 4);
    EXPECT_EQ(getsetdbl(SET_TREESPLIT), 0.3);
    EXPECT_EQ(getsetstr(SET_TREELASTLOC), "Library");
    EXPECT_EQ(settingstore.records().begin()->first, "drill.shuffle");
    EXPECT_EQ(settingstore.records().rbegin()->first, "update.publickey");
}

TEST_F(SettingStoreTest, ValuesThatReachWidgetsAreClamped)
{
    registersettings(1024, 768);
    struct {
        int id;
        int in, out;
    } ints[] = {{SET_LEARNMODE, -1, 0},
                {SET_LEARNMETHOD, 7, 1},
                {SET_STATTIMEFRAME, 30, 4},
                {SET_TIMER, 1000, 120},
                {SET_TIMER, 20, 20},
                // Every number has its meaning here: no picture, no cap.
                {SET_CARDBACKGROUND, -5, -5},
                {SET_CARDBACKGROUND, 8, 8},
                {SET_CARDBACKGROUND, 10, 10},
                {SET_MAXINTERVAL, -1, -1},
                {SET_MAXINTERVAL, 7, 7}};
    for (const auto &c : ints) {
        putsetint(c.id, c.in);
        clampsettings();
        EXPECT_EQ(getsetint(c.id), c.out) << c.id;
        // A value already in range must not be listed. The expected counts also show that each
        // clampsettings call starts a new list.
        EXPECT_EQ(settingclamps().size(), c.in == c.out ? 0u : 1u) << c.id << " " << c.in;
    }
    // Split ratios stay as the file has them: a splitter refuses one outside its range and stays
    // where it is.
    struct {
        int id;
        double in;
    } dbls[] = {{SET_TREESPLIT, 5.0}, {SET_LISTSPLIT, 0.95}, {SET_EDITSPLIT, -1}, {SET_TREESPLIT, 0.4}};
    for (const auto &c : dbls) {
        putsetdbl(c.id, c.in);
        clampsettings();
        EXPECT_EQ(getsetdbl(c.id), c.in) << c.id;
        EXPECT_TRUE(settingclamps().empty()) << c.id;
    }
    putsetdbl(SET_CLASSICSPLIT, NAN);
    clampsettings();
    // NaN is unequal even to itself, so an equality check could not tell that it stayed.
    EXPECT_TRUE(std::isnan(getsetdbl(SET_CLASSICSPLIT)));
    // Counts and sizes that reach the dialogs' controls.
    struct {
        int id;
        int in, out;
    } counts[] = {{SET_DEFFONTSIZE, 100000, 96},
                  {SET_DEFFONTSIZE, 0, 6},
                  {SET_REPDRILLREP, 9, 5},
                  {SET_LEARNNEWITEMREP, 0, 1},
                  {SET_LEARNNEWITEMFAIL, 99, 20},
                  {SET_LEARNNEWITEMS, -4, 0},
                  {SET_LEARNADAPTIVETIME, 1 << 30, 1440},
                  {SET_DEFFONTSIZE, 20, 20}};
    for (const auto &c : counts) {
        putsetint(c.id, c.in);
        clampsettings();
        EXPECT_EQ(getsetint(c.id), c.out) << c.id;
    }
    // Texts longer than their setting can be get the default; one at the limit stays.
    const std::string font(kFontNameMost, 'f'), path(kTextSettingMost, 'p');
    // The two strings above are exactly as long as allowed; one more byte, as in font + "f", must
    // bring the default.
    struct {
        int id;
        std::string in, out;
    } texts[] = {{SET_DEFFONT, std::string(1 << 20, 'x'), "Helvetica"},
                 {SET_DEFFONT, font + "f", "Helvetica"},
                 {SET_DEFFONT, font, font},
                 {SET_DEFFONTASIAN, font + "f", "Noto Sans CJK SC"},
                 {SET_IMGOPENAPP, path + "p", "xdg-open"},
                 {SET_IMGOPENAPP, path, path},
                 {SET_CARDBGUSER, path + "p", ""},
                 {SET_TREELASTLOC, path + "p", "Library"},
                 {SET_INETIMAGEHOST, path + "p", "https://images.tessarin.example"},
                 {SET_CRASHHOST, path + "p", "update.tessarin.org"}};
    for (const auto &c : texts) {
        putsetstr(c.id, c.in);
        clampsettings();
        EXPECT_EQ(getsetstr(c.id), c.out) << c.id << " " << c.in.size();
        if (c.in == c.out) {
            EXPECT_TRUE(settingclamps().empty());
        } else {
            ASSERT_EQ(settingclamps().size(), 1u);
            EXPECT_EQ(settingclamps()[0].id, c.id);
            EXPECT_TRUE(settingclamps()[0].text);
            // For a text the entry holds its former length in bytes, not the text: 1048576 for the
            // first row.
            EXPECT_EQ(settingclamps()[0].was, double(c.in.size()));
        }
    }
    putsetdbl(SET_REPEFFICIENCY, 3.5);
    clampsettings();
    EXPECT_EQ(getsetdbl(SET_REPEFFICIENCY), 1.0);
    EXPECT_EQ(timeframedays(0), 7);
    EXPECT_EQ(timeframedays(4), 365);
    EXPECT_EQ(timeframedays(9), 30);
}

TEST(SettingNumbers, LeadingNumbersInAnyLocale)
{
    // A desktop locale with a decimal comma must not reach the files.
    const char *old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Where the locale is not installed, setlocale gives null and changes nothing; these checks
    // then run in the locale already set.
    EXPECT_EQ(settingdoubletext(0.3), "0.300000");
    EXPECT_EQ(settingdoubletext(-1e300).substr(0, 3), "-10");
    EXPECT_EQ(settingdouble("0.5"), 0.5);
    if (old) std::setlocale(LC_NUMERIC, "C");
    // Both readers skip leading blanks, take the number at the front and give 0 when there is
    // none. The int reader stops at the point in 0.300000 and holds 99999999999 to the int limit
    // instead of wrapping.
    struct {
        const char *text;
        int i;
        double d;
    } cases[] = {{"300", 300, 300.0},
                 {"  -12abc", -12, -12.0},
                 {"+7", 7, 7.0},
                 {"abc", 0, 0.0},
                 {"", 0, 0.0},
                 {"0.300000", 0, 0.3},
                 {"99999999999", 2147483647, 99999999999.0},
                 {"-99999999999", -2147483647 - 1, -99999999999.0}};
    for (const auto &c : cases) {
        EXPECT_EQ(settingint(c.text), c.i) << c.text;
        EXPECT_DOUBLE_EQ(settingdouble(c.text), c.d) << c.text;
    }
}

// The stored main window is one the screens can show: no larger than its screen, no smaller than
// the window's least size (where the screen has room), at least 100 pixels on a screen; centred on
// its screen when its size had to change or none of it was on a screen; a second screen to the
// right keeps a window that lies on it. Only a geometry no screen can have is reported.
TEST_F(SettingStoreTest, TheWindowIsKeptOnTheScreens)
{
    const int X = SET_WINX, Y = SET_WINY, W = SET_WINW, H = SET_WINH;
    // A size that does not fit: 1800 by 1000 becomes 1280 by 1000 on the first screen and, having
    // changed, is centred at y = (1024 - 1000) / 2 = 12. With 2400 by 900 at x 1500 the second
    // screen decides: width 1920, x 1280, y = (1080 - 900) / 2 = 90.
    struct {
        std::vector<sScreenArea> screens;
        // When the size fits, only the position moves: x 1250 becomes 1180, which leaves 100
        // pixels up to the edge at 1280, and x -750 becomes -700, which leaves 100 of the window's
        // 800. At 5000, -3000 nothing is visible, so the window is centred at x = (1280 - 800) / 2
        // = 240.
        int in[4], out[4];
        // What counts as a fault of the file: a geometry no screen can have. A window stored on
        // another screen (maximised on a larger one, or on one that is gone) is fitted silently.
        std::vector<int> reported;
    } rows[] = {
        {{{0, 0, 1280, 1024}}, {160, 128, 960, 768}, {160, 128, 960, 768}, {}},
        {{{0, 0, 1280, 1024}},
         {2147483647, 2147483647, 2147483647, 2147483647},
         {0, 0, 1280, 1024},
         {X, Y, W, H}},
        {{{0, 0, 1280, 1024}}, {-2147483647 - 1, -2147483647 - 1, -7, 0}, {340, 212, 600, 600}, {X, Y, W, H}},
        {{{0, 0, 1280, 1024}}, {-5, -5, 0, 0}, {340, 212, 600, 600}, {W, H}},
        {{{0, 0, 1280, 1024}}, {5000, -3000, 800, 600}, {240, 212, 800, 600}, {}},
        {{{0, 0, 1280, 1024}}, {1250, -40, 800, 600}, {1180, 0, 800, 600}, {}},
        {{{0, 0, 1280, 1024}}, {-750, 900, 800, 600}, {-700, 900, 800, 600}, {}},
        {{{0, 0, 1280, 1024}}, {60, 40, 1800, 1000}, {0, 12, 1280, 1000}, {}},
        {{{0, 0, 1280, 1024}}, {100, 100, 300, 200}, {340, 212, 600, 600}, {}},
        {{{0, 27, 800, 573}}, {10, 10, 1000, 900}, {0, 27, 800, 573}, {}},
        {{{0, 0, 1024, 600}}, {0, 19, 1920, 1061}, {0, 0, 1024, 600}, {}},
        {{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}, {1500, 100, 1400, 900}, {1500, 100, 1400, 900}, {}},
        {{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}, {1500, 100, 2400, 900}, {1280, 90, 1920, 900}, {}},
    };
    for (const auto &r : rows) {
        registersettings(1280, 1024);
        setsettingscreens(r.screens);
        const int ids[4] = {SET_WINX, SET_WINY, SET_WINW, SET_WINH};
        for (int i = 0; i < 4; i++)
            putsetint(ids[i], r.in[i]);
        clampsettings();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(getsetint(ids[i]), r.out[i])
                << r.in[0] << " " << r.in[1] << " " << r.in[2] << " " << r.in[3];
        std::vector<int> reported;
        for (const sSettingClamp &c : settingclamps())
            reported.push_back(c.id);
        EXPECT_EQ(reported, r.reported) << r.in[0] << " " << r.in[1] << " " << r.in[2] << " " << r.in[3];
    }
    // The screens outlive the test, as SetUp does not reset them, so a single plain one is left.
    setsettingscreens({{0, 0, 1024, 768}});
}
