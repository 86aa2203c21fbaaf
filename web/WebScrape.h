// Reading the answers of the picture-search and translation services.
//
// A picture-search page lists each found picture as an anchor whose href holds "/imgres" with the
// parameters imgurl (the picture) and imgrefurl (the page showing it), directly followed by an img
// whose src is the thumbnail (an http or https address on the service's thumbnail domain). A
// translation page holds the translation as the text after the first span that has both an
// "onmouseover" and a "title" attribute, and each transliteration as the text after a div whose
// id is "translit". Addresses and texts are taken as written, nothing is decoded.
#pragma once

#include <string>
#include <vector>

struct sImgUrls {
    std::string thumb;  // thumbnail address
    std::string image;  // picture address
    std::string source; // address of the page that shows the picture
};

// The found pictures of a page, in page order.
std::vector<sImgUrls> scrapeimages(const std::string &page, const std::string &thumbdomain);
// The translation and, on lines of their own, its transliterations; "" when the page has none.
std::string scrapetranslation(const std::string &page);
// The text after the first occurrence of key and the one character after it (normally '='), up to
// the next '&'; "" when key does not occur.
std::string hrefparameter(const std::string &href, const std::string &key);
