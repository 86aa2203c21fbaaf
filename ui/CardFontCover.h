// The Asian card font must hold the glyphs of the scripts it stands in for: FLTK's Xft back end draws
// a text with the one font a family name resolves to, so a family without them (a name that is not
// installed resolves to the default sans face) shows every such character as an empty box.
#pragma once

#include <string>

// family when the font it resolves to holds Japanese characters; otherwise the family of the
// installed font that fontconfig picks for Japanese, or family itself when there is none.
std::string cjkcapablefamily(const std::string &family);
