/*
 * Builds the request paths of the picture search, translation and speech services, and takes web
 * addresses apart for the downloads. The path builders pass the user's text through urlencodestr,
 * while language codes go in as given, so callers hand over codes from the two tables. The dialog
 * fills its language choices from these tables in order and uses a choice's index to find the code
 * again. The functions keep no state between calls.
 */
#include "WebRequests.h"

#include "common/FileUtils.h"

#include <cstdlib>
#include <strings.h>

// Positions count: TRANS_ENGLISH is 14, the index of "en" from 0, so an entry put in before it
// shifts that constant too.
const sLangCode translanguages[57] = {
    {"af", "Afrikaans"},   {"sq", "Albanian"},   {"ar", "Arabic"},     {"hy", "Armenian"},
    {"az", "Azerbaijani"}, {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},     {"zh-CN", "Chinese"}, {"hr", "Croatian"},   {"cs", "Czech"},
    {"da", "Danish"},      {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},
    {"tl", "Filipino"},    {"fi", "Finnish"},    {"fr", "French"},     {"gl", "Galician"},
    {"ka", "Georgian"},    {"de", "German"},     {"el", "Greek"},      {"ht", "Haitian Creole"},
    {"iw", "Hebrew"},      {"hi", "Hindi"},      {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"},  {"ga", "Irish"},      {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},      {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"mk", "Macedonian"},
    {"ms", "Malay"},       {"mt", "Maltese"},    {"no", "Norwegian"},  {"fa", "Persian"},
    {"pl", "Polish"},      {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sr", "Serbian"},     {"sk", "Slovak"},     {"sl", "Slovenian"},  {"es", "Spanish"},
    {"sw", "Swahili"},     {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},   {"ur", "Urdu"},       {"vi", "Vietnamese"}, {"cy", "Welsh"},
    {"yi", "Yiddish"},
};

const sLangCode ttslanguages[7] = {
    {"en", "English"}, {"fr", "French"},         {"it", "Italian"}, {"es", "Spanish"},
    {"de", "German"},  {"ht", "Haitian Creole"}, {"hi", "Hindi"},
};

std::string urlencodestr(const std::string &text)
{
    // The buffer has to be given to std::free once it is copied; a null result becomes an empty
    // string.
    char *encoded = urlencode(text);
    if (!encoded) return std::string();
    std::string result = encoded;
    std::free(encoded);
    return result;
}

std::string imagesearchpath(const std::string &text, int start, bool safe)
{
    std::string path = "/images?hl=en&source=imghp&q=" + urlencodestr(text);
    if (!safe) path += "&safe=off";
    path += "&btnG=Search+Images";
    if (start > 0) path += "&start=" + std::to_string(start);
    return path + "&ie=utf8&gbv=1";
}

std::string translationpath(const std::string &text, const std::string &source, const std::string &target)
{
    return "/?hl=" + source + "&layout=1&eotf=1&oe=utf8&ie=utf8&sl=" + source + "&tl=" + target +
           "&q=" + urlencodestr(text);
}

std::string speechpath(const std::string &code, const std::string &text)
{
    return "/translate_tts?tl=" + code + "&q=" + urlencodestr(text) + "&ie=utf8";
}

void splithosturl(const std::string &address, std::string &host, std::string &path)
{
    std::string scheme, rest = address;
    // The comparison is case-sensitive, which is why fetchfile lowers the scheme first.
    if (rest.compare(0, 7, "http://") == 0) {
        rest.erase(0, 7);
    } else if (rest.compare(0, 8, "https://") == 0) {
        scheme = "https://";
        rest.erase(0, 8);
    }
    // Without a slash, substr(0, npos) takes the whole rest as host. From "host/b/c.png" come
    // "host" and "/b/c.png".
    size_t slash = rest.find('/');
    host = scheme + rest.substr(0, slash);
    path = slash == std::string::npos ? std::string() : rest.substr(slash);
}

bool iswebaddress(const std::string &address)
{
    return strncasecmp(address.c_str(), "http://", 7) == 0 ||
           strncasecmp(address.c_str(), "https://", 8) == 0;
}
