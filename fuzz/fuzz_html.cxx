// Feeds arbitrary bytes to the HTML tokenizer and to the scrapers of the picture-search and
// translation pages; every element must hold together and every scraped address must come out
// of the page itself.
#include "web/HtmlTokenizer.h"
#include "web/WebScrape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string page = size ? std::string(reinterpret_cast<const char *>(data), size) : std::string();
    CHtmlTokenizer t;
    t.parse(page.c_str());
    size_t length = page.find('\0') == std::string::npos ? page.size() : page.find('\0');
    for (int i = 0; i < t.count(); i++) {
        const sHtmlElement &e = t.element(i);
        if (e.tag.names.size() != e.tag.values.size()) std::abort();
        if (e.kind == sHtmlElement::TEXT && (e.text.empty() || e.text.size() > length || e.text[0] == ' '))
            std::abort();
    }
    for (const sImgUrls &u : scrapeimages(page, "t"))
        if (page.find(u.thumb) == std::string::npos || page.find(u.image) == std::string::npos) std::abort();
    std::string translated = scrapetranslation(page);
    if (translated.size() > 2 * length + 2) std::abort();
    return 0;
}
