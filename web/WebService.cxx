/*
 * Carries out the web requests of the dialog's workers. The public calls go through getpage for an
 * answer held in memory, or through getfile for one saved in a temporary file. Both refuse an
 * empty host and open a session with the limits of their kind and the caller's cancel test. Pages
 * then go to the scrapers; the path of a file goes to the caller, who has to remove it when done.
 */
#include "WebService.h"

#include "WebFiles.h"

#include "WebRequests.h"
#include "common/MediaStore.h"

#include "common/Download.h"
#include "platform/FileAccess.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

#include <cctype>
#include <cstdio>

sWebHosts webhostsfromsettings()
{
    return {getsetstr(SET_INETIMAGEHOST), getsetstr(SET_INETTHUMBDOMAIN), getsetstr(SET_INETTRANSHOST),
            getsetstr(SET_INETTTSHOST)};
}

HttpLimits &weblimits(eWebFetch kind)
{
    // The rows are indexed by eWebFetch, so their order has to follow the enum. 4ll << 20 is
    // 4194304, the size cap of a page.
    static HttpLimits limits[4] = {
        {10000, 30000, 4ll << 20, {}},  // an answer page
        {10000, 30000, 2ll << 20, {}},  // a thumbnail
        {10000, 60000, 32ll << 20, {}}, // a full-size picture
        {10000, 60000, 16ll << 20, {}}, // a spoken text
    };
    return limits[kind];
}

namespace
{

CInetSession session(eWebFetch kind, const WebCancel &cancel)
{
    CInetSession s;
    s.agent = "Tessarin";
    // A copy, so that the cancel test set next belongs to this request and the shared table keeps
    // its values.
    s.limits = weblimits(kind);
    s.limits.cancelled = cancel;
    return s;
}

int nohost(const std::string &host, std::string &error)
{
    if (!host.empty()) return 0;
    error = "No address is set for this service in the settings.";
    return 1;
}

int getpage(const std::string &host, const std::string &path, std::string &page, std::string &error,
            const WebCancel &cancel)
{
    if (nohost(host, error)) return 0;
    CInetSession s = session(FETCH_PAGE, cancel);
    return inetgetbuf(host.c_str(), path.c_str(), page, error, &s) == 1;
}

// Leaves file untouched unless the download succeeds, so a caller that passes in an empty string
// can test it for failure afterwards.
int getfile(const std::string &host, const std::string &path, eWebFetch kind, const char *prefix,
            const char *suffix, std::string &file, std::string &error, const WebCancel &cancel)
{
    if (nohost(host, error)) return 0;
    std::string temp = newtempfile(prefix, suffix);
    if (temp.empty()) {
        error = "No temporary file could be made.";
        return 0;
    }
    CInetSession s = session(kind, cancel);
    if (inetgetfile(host.c_str(), path.c_str(), temp.c_str(), error, &s) != 1) {
        pf_removefile(temp.c_str());
        return 0;
    }
    file = temp;
    return 1;
}

} // namespace

int searchimages(const sWebHosts &hosts, const std::string &text, int start, bool safe,
                 std::vector<sImgUrls> &found, std::string &error, const WebCancel &cancel)
{
    found.clear();
    std::string page;
    if (!getpage(hosts.images, imagesearchpath(text, start, safe), page, error, cancel)) return 0;
    found = scrapeimages(page, hosts.thumbdomain);
    return 1;
}

int requesttranslation(const sWebHosts &hosts, const std::string &text, const std::string &source,
                       const std::string &target, std::string &result, std::string &error,
                       const WebCancel &cancel)
{
    std::string page;
    if (!getpage(hosts.translate, translationpath(text, source, target), page, error, cancel)) return 0;
    // Appended, not assigned: text already in result would stay in front, so the caller passes in
    // an empty string.
    result += scrapetranslation(page);
    return 1;
}

int fetchspeech(const sWebHosts &hosts, const std::string &code, const std::string &text, std::string &file,
                std::string &error, const WebCancel &cancel)
{
    return getfile(hosts.speech, speechpath(code, text), FETCH_SOUND, "snd_tts_", ".mp3", file, error,
                   cancel);
}

int fetchfile(const std::string &address, eWebFetch kind, std::string &file, std::string &error,
              const WebCancel &cancel)
{
    if (!iswebaddress(address)) {
        error = "Only http and https addresses are downloaded: " + address.substr(0, 200);
        return 0;
    }
    // splithosturl knows the schemes in lower case, so "HTTPS" is lowered up to the colon. The
    // rest keeps its case, as a path may depend on it.
    std::string host, path, lowered = address;
    for (size_t i = 0; i < lowered.size() && lowered[i] != ':'; i++)
        lowered[i] = char(std::tolower((unsigned char)lowered[i]));
    splithosturl(lowered, host, path);
    if (path.empty()) path = "/";
    return getfile(host, path, kind, "img_", ".jpg", file, error, cancel);
}
