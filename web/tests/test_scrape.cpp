/*
 * Gives page text straight to the scraping functions and compares what they extract, with no
 * request in between. Full pages come from the fake service's page builder and fixture, while
 * short hand-written snippets cover missing attributes and cut-off markup.
 */
#include "web/WebScrape.h"

#include "FakeWebService.h"

#include <gtest/gtest.h>

TEST(WebScrape, PicturePageGivesItsResultsInOrder)
{
    const std::string h = "127.0.0.1:9";
    // The same host builds the page and serves as the thumbnail domain. That filter leaves four
    // results, where an empty domain gives five.
    std::vector<sImgUrls> found = scrapeimages(FakeWebService::imagespage(h), h);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].thumb, "http://" + h + "/thumbs/1.jpg");
    EXPECT_EQ(found[0].image, "http://" + h + "/pictures/cat.jpg");
    EXPECT_EQ(found[0].source, "http://" + h + "/pages/cats.html");
    EXPECT_EQ(found[1].thumb, "http://" + h + "/thumbs/2.jpg");
    EXPECT_EQ(found[1].image, "http://" + h + "/pictures/cat%20two.png"); // not decoded
    EXPECT_EQ(found[2].source, "javascript:alert(1)");
    EXPECT_EQ(found[3].image, ""); // no imgurl
    EXPECT_EQ(found[3].source, "http://" + h + "/pages/nourl.html");
    // Another thumbnail domain finds nothing; an empty one takes every http thumbnail.
    EXPECT_TRUE(scrapeimages(FakeWebService::imagespage(h), "thumbs.other.example").empty());
    EXPECT_EQ(scrapeimages(FakeWebService::imagespage(h), "").size(), 5u);
}

TEST(WebScrape, PicturePageEdgeCases)
{
    std::string many;
    for (int i = 0; i < 25; i++)
        many += "<a href=\"/imgres?imgurl=http://p/" + std::to_string(i) +
                ".jpg\"><img src=\"https://t.example/" + std::to_string(i) + "\"></a>";
    // The scraper sets no limit of 20 itself; cutting the list is left to its caller.
    EXPECT_EQ(scrapeimages(many, "t.example").size(), 25u); // the dialog shows 20 of them
    EXPECT_TRUE(scrapeimages("", "t").empty());
    EXPECT_TRUE(scrapeimages("<a href=\"/imgres?imgurl=x\">", "").empty()); // the anchor is last
    // A parameter without an equals sign and one with an empty value both give an empty string, so
    // a caller cannot tell them apart.
    EXPECT_EQ(hrefparameter("/imgres?imgurl", "imgurl"), "");
    EXPECT_EQ(hrefparameter("/imgres?imgurl=", "imgurl"), "");
    EXPECT_EQ(hrefparameter("/imgres?imgurl=a&b", "imgurl"), "a");
}

TEST(WebScrape, TranslationPageGivesTranslationAndTransliterations)
{
    // The translation comes first and each transliteration follows on its own line, with no line
    // break at the end. Entities such as &#39; are still encoded in the result.
    EXPECT_EQ(scrapetranslation(FakeWebService::fixture("translation.html")),
              "bonjour &#39;le monde&#39;\nb\xc9\x94\xcc\x83\xca\x92u\xca\x81\nbon-jour");
    // A span with a title but no onmouseover is not taken as translation, and a transliteration
    // without a translation gives nothing.
    EXPECT_EQ(scrapetranslation("<span title=x>no</span><div id=translit>t</div>"), "");
    // Here both attributes are present, but a tag follows the span where its text should be, so
    // nothing is taken.
    EXPECT_EQ(scrapetranslation("<span title=x onmouseover=y><b>not text</b></span>"), "");
    EXPECT_EQ(scrapetranslation(""), "");
}
