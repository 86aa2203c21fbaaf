// The named entities of the program's XML files, in both directions.
//
// Writing escapes only what XML itself needs (& < > " '), so UTF-8 text passes through intact and
// the files stay valid UTF-8 for other tools. Reading also understands the seven letter entities
// that older files carry (&auml; &ouml; &uuml; &Auml; &Ouml; &Uuml; &reg;) and turns them into
// their UTF-8 characters. Any other "&" is kept as it stands; there are no numeric references.
#pragma once

#include <string>
#include <string_view>

namespace xmlentities
{

// Whether XML can hold the character at all: of the control characters only tab, line feed and
// carriage return; escaping does not help the others, so text bound for an XML file drops them.
inline bool carries(long code)
{
    return code >= 0x20 || code < 0 || code == '\t' || code == '\n' || code == '\r';
}

// Appends s with the five XML bytes replaced by their entities.
void encodeappend(std::string &out, std::string_view s);
std::string encode(std::string_view s);
// Appends s with every known entity replaced by its character, in one pass.
void decodeappend(std::string &out, std::string_view s);
std::string decode(std::string_view s);

} // namespace xmlentities
