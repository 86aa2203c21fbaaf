/*
 * Pulls picture addresses and translations out of the services' answer pages. Both scrapers
 * tokenize the page and compare neighbouring elements, which is why their loops stop one element
 * before the end. scrapeimages gets two of its addresses from an anchor's href through
 * hrefparameter. A page of another shape gives an empty result, not an error.
 */
#include "WebScrape.h"

#include "HtmlTokenizer.h"

std::string hrefparameter(const std::string &href, const std::string &key)
{
    size_t at = href.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size() + 1;
    if (at >= href.size()) return std::string();
    // Without a later '&' the count is still huge, so substr runs to the end. In "imgurl=ab&x=1"
    // the key "imgurl" puts at on 7 and gives "ab".
    return href.substr(at, href.find('&', at) - at);
}

std::vector<sImgUrls> scrapeimages(const std::string &page, const std::string &thumbdomain)
{
    std::vector<sImgUrls> found;
    CHtmlTokenizer t;
    t.parse(page.c_str());
    std::string href, src;
    for (int i = 0; i + 1 < t.count(); i++) {
        const sHtmlElement &a = t.element(i), &img = t.element(i + 1);
        if (!a.istag("a") || !a.tag.attribute("href", href) || href.find("/imgres") == std::string::npos)
            continue;
        if (!img.istag("img") || !img.tag.attribute("src", src)) continue;
        // The services answer over https today, so a thumbnail may come over either scheme.
        bool web = src.find("http://") != std::string::npos || src.find("https://") != std::string::npos;
        if (!web || src.find(thumbdomain) == std::string::npos) continue;
        found.push_back({src, hrefparameter(href, "imgurl"), hrefparameter(href, "imgrefurl")});
    }
    return found;
}

std::string scrapetranslation(const std::string &page)
{
    CHtmlTokenizer t;
    t.parse(page.c_str());
    std::string result, id;
    for (int i = 0; i + 1 < t.count(); i++) {
        const sHtmlElement &span = t.element(i);
        if (!span.istag("span") || !span.tag.hasattribute("onmouseover") || !span.tag.hasattribute("title") ||
            t.element(i + 1).kind != sHtmlElement::TEXT)
            continue;
        result += t.element(i + 1).text;
        // Gathers the transliterations from the rest of the page; the break below keeps later
        // spans out.
        for (int j = i + 1; j + 1 < t.count(); j++) {
            const sHtmlElement &div = t.element(j);
            if (div.istag("div") && div.tag.attribute("id", id) && id == "translit" &&
                t.element(j + 1).kind == sHtmlElement::TEXT)
                result += "\n" + t.element(j + 1).text;
        }
        break;
    }
    return result;
}
