// A library text as the program writes it: ended by its check (xml/XmlDigest.h), the last line
// inside the root element.
#pragma once

#include "xml/XmlDigest.h"

#include <string>

inline std::string withcheck(const std::string &text)
{
    const size_t end = text.rfind("</");
    const std::string before = text.substr(0, end) + "    ", after = "\n" + text.substr(end),
                      body = before + after;
    char room[48];
    return before + std::string(xmlcheckcomment(xmlcheckdigest(body.data(), body.size()), room)) + after;
}
