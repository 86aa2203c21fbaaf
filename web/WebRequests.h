// The requests of the internet dialog's three services, and the language tables that name their
// languages. The paths, their query keys and the order of the keys are what the services expect;
// texts go in URL-encoded with urlencodestr.
#pragma once

#include <string>

struct sLangCode {
    const char *code;
    const char *name;
};

// The 57 languages of the translation service, and the 7 of the text-to-speech service, in the
// order of their choices.
extern const sLangCode translanguages[57];
extern const sLangCode ttslanguages[7];
enum { TRANS_LANGUAGES = 57, TTS_LANGUAGES = 7, TRANS_ENGLISH = 14 };

// Letters, digits and "-_.~" as they are, a blank as '+', every other byte as '%' and two lower-case
// hexadecimal digits.
std::string urlencodestr(const std::string &text);

// The picture search for text from result offset start (0 for the first page). The safe flag
// leaves the "safe" key out; without it "&safe=off" follows the text.
std::string imagesearchpath(const std::string &text, int start, bool safe);
// The translation of text from the language source to target (codes of translanguages).
std::string translationpath(const std::string &text, const std::string &source, const std::string &target);
// The spoken form of text in the language code (a code of ttslanguages).
std::string speechpath(const std::string &code, const std::string &text);

// Splits an address into host and path: a leading "http://" is dropped, a leading "https://" stays
// with the host (so the download keeps to https); the host runs to the first '/' after it, the
// path is the rest from that '/' on ("" when there is none).
void splithosturl(const std::string &address, std::string &host, std::string &path);
// True for an address that starts with "http://" or "https://" (letter case aside).
bool iswebaddress(const std::string &address);
