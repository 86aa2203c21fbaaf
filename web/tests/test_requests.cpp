/*
 * Checks the parts of the web code that turn strings into other strings: request paths, language
 * codes, the split of an address into host and path, and the file names given to downloads. No
 * request is sent here. The longer tests list inputs beside their exact expected text and loop
 * with EXPECT checks, so one wrong row is reported without hiding the rows after it.
 */
#include "web/WebFiles.h"
#include "web/WebRequests.h"

#include "common/FileUtils.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

TEST(WebRequests, PathsKeepTheirKeysInOrder)
{
    // Whole strings are compared, so the order of the keys counts as well as their values. For
    // pictures, safe=off appears between q and btnG only when the last argument is false, and
    // start appears for 40 or 20 but not for 0. A translation repeats the source language in hl.
    // In q a space becomes +, while other escaped bytes become lower-case hex, as & gives %26.
    const struct {
        std::string path, expected;
    } cases[] = {
        {imagesearchpath("cat", 0, true),
         "/images?hl=en&source=imghp&q=cat&btnG=Search+Images&ie=utf8&gbv=1"},
        {imagesearchpath("black cat", 0, false),
         "/images?hl=en&source=imghp&q=black+cat&safe=off&btnG=Search+Images&ie=utf8&gbv=1"},
        {imagesearchpath("cat", 40, true),
         "/images?hl=en&source=imghp&q=cat&btnG=Search+Images&start=40&ie=utf8&gbv=1"},
        {imagesearchpath("", 20, false),
         "/images?hl=en&source=imghp&q=&safe=off&btnG=Search+Images&start=20&ie=utf8&gbv=1"},
        {translationpath("guten Tag", "de", "fr"),
         "/?hl=de&layout=1&eotf=1&oe=utf8&ie=utf8&sl=de&tl=fr&q=guten+Tag"},
        {translationpath("", "en", "en"), "/?hl=en&layout=1&eotf=1&oe=utf8&ie=utf8&sl=en&tl=en&q="},
        {translationpath("gr\xc3\xbc\xc3\x9f"
                         "e&a=b",
                         "de", "en"),
         "/?hl=de&layout=1&eotf=1&oe=utf8&ie=utf8&sl=de&tl=en&q=gr%c3%bc%c3%9fe%26a%3db"},
        {speechpath("de", "guten Tag"), "/translate_tts?tl=de&q=guten+Tag&ie=utf8"},
        {speechpath("en", "a-b_c.d~e/f"), "/translate_tts?tl=en&q=a-b_c.d~e%2ff&ie=utf8"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.path, c.expected);
}

TEST(WebRequests, LanguageTablesHoldTheirCodesInOrder)
{
    // The tables are read by position, so a row put in or moved before one of these indexes fails
    // here. The two tables number their rows separately: "de" is row 21 in one and row 4 in the
    // other.
    EXPECT_STREQ(translanguages[0].code, "af");
    EXPECT_STREQ(translanguages[TRANS_ENGLISH].name, "English");
    EXPECT_STREQ(translanguages[21].code, "de");
    EXPECT_STREQ(translanguages[18].code, "fr");
    // Checking the row at the count minus one ties the constant to the real end of the table.
    EXPECT_STREQ(translanguages[TRANS_LANGUAGES - 1].name, "Yiddish");
    EXPECT_STREQ(ttslanguages[4].code, "de");
    EXPECT_STREQ(ttslanguages[TTS_LANGUAGES - 1].name, "Hindi");
}

TEST(WebRequests, AddressesSplitIntoHostAndPath)
{
    // Only https stays in the host, together with the port, so a plain http address and one
    // without a scheme give the same host. With no slash after the host, the path comes back empty
    // rather than as "/".
    const struct {
        const char *address, *host, *path;
    } cases[] = {
        {"http://a.example/x/y.jpg?q=1", "a.example", "/x/y.jpg?q=1"},
        {"https://a.example:8443/y.jpg", "https://a.example:8443", "/y.jpg"},
        {"a.example/y", "a.example", "/y"},
        {"http://a.example", "a.example", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        std::string host, path;
        splithosturl(c.address, host, path);
        EXPECT_EQ(host, c.host) << c.address;
        EXPECT_EQ(path, c.path) << c.address;
    }
    // The scheme is matched without regard to case, and other schemes are refused.
    EXPECT_TRUE(iswebaddress("HTTPS://x"));
    EXPECT_FALSE(iswebaddress("javascript:alert(1)"));
    EXPECT_FALSE(iswebaddress("file:///etc/passwd"));
}

TEST(WebFiles, PictureNamesFromAddressesAreSafeBaseNames)
{
    // The query is cut off before the last slash is looked for, so "/y.png" inside it does not
    // become the name. Percent escapes are not decoded: in "..%2F..%2Fevil" each % turns into an
    // underscore and the leading dots go, which leaves "_2F.._2Fevil". A backslash separates like
    // a slash, each byte of a UTF-8 letter becomes its own underscore, and a name without an
    // extension gets .jpg.
    const struct {
        const char *address, *name;
    } cases[] = {
        {"http://h/pictures/cat.jpg", "cat.jpg"},
        {"http://h/a/b/cat.JPEG?size=big&x=/y.png#frag", "cat.JPEG"},
        {"http://h/pictures/..%2F..%2Fevil%22%7B%7D.jpg", "_2F.._2Fevil_22_7B_7D.jpg"},
        {"http://h/p/a\"b{c}d'e f.png", "a_b_c_d_e_f.png"},
        {"http://h/p/..", "picture.jpg"},
        {"http://h/p/.hidden", "hidden.jpg"},
        {"http://h/", "picture.jpg"},
        {"http://h", "picture.jpg"},
        {"http://h/p/noext", "noext.jpg"},
        {"http://h/p/back\\slash.gif", "slash.gif"},
        {"http://h/p/caf\xc3\xa9.gif", "caf__.gif"},
        {"", "picture.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(safepicturename(c.address), c.name) << c.address;
    // The cut to 80 characters applies to the part before the extension, so 200 letters plus
    // ".png" give 84 characters with the extension intact.
    std::string longname(200, 'a');
    EXPECT_EQ(safepicturename("http://h/" + longname + ".png"), std::string(80, 'a') + ".png");
}

TEST(WebFiles, SpeechNamesAreTenCapitals)
{
    std::string name = speechfilename();
    // The size is 4 for the prefix, 10 letters and 4 for the extension. It must be an ASSERT,
    // because substr(14) throws on a shorter name.
    ASSERT_EQ(name.size(), 18u);
    EXPECT_EQ(name.substr(0, 4), "snd_");
    EXPECT_EQ(name.substr(14), ".mp3");
    for (int i = 4; i < 14; i++)
        EXPECT_TRUE(name[size_t(i)] >= 'A' && name[size_t(i)] <= 'Z');
}
