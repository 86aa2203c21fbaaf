// The three web services of the internet dialog, as calls that may run on any thread.
//
// Every request has a connect and a total time-out and a size cap fitting what it fetches, and
// may be cancelled through the cancel test it is given (asked while the transfer runs). Results
// are 1 for success and 0 for failure with a sentence for the user in error; a failure leaves no
// file behind.
#pragma once

#include "WebScrape.h"

#include <functional>
#include <string>
#include <vector>

struct HttpLimits;

// Where the services answer, from the settings (inet.imagehost, inet.thumbdomain, inet.transhost,
// inet.ttshost). Read on the GUI thread and handed to the workers by value.
struct sWebHosts {
    std::string images;
    std::string thumbdomain;
    std::string translate;
    std::string speech;
};
sWebHosts webhostsfromsettings();

using WebCancel = std::function<bool()>;

enum eWebFetch { FETCH_PAGE, FETCH_THUMB, FETCH_PICTURE, FETCH_SOUND };
// The time-outs and the size cap of one kind of request. Tests may change them.
HttpLimits &weblimits(eWebFetch kind);

// One page of the picture search for text from result offset start.
int searchimages(const sWebHosts &hosts, const std::string &text, int start, bool safe,
                 std::vector<sImgUrls> &found, std::string &error, const WebCancel &cancel = WebCancel());
// The translation of text from source to target (codes of translanguages); "" in result when
// the page holds none (still a success).
int requesttranslation(const sWebHosts &hosts, const std::string &text, const std::string &source,
                       const std::string &target, std::string &result, std::string &error,
                       const WebCancel &cancel = WebCancel());
// The spoken text as an mp3 in a new temporary file, whose path goes to file.
int fetchspeech(const sWebHosts &hosts, const std::string &code, const std::string &text, std::string &file,
                std::string &error, const WebCancel &cancel = WebCancel());
// The file at an http or https address, as kind (FETCH_THUMB or FETCH_PICTURE), into a new
// temporary file whose path goes to file. Other schemes are refused.
int fetchfile(const std::string &address, eWebFetch kind, std::string &file, std::string &error,
              const WebCancel &cancel = WebCancel());
