/*
 * Asks fontconfig which installed font a family name really leads to, and keeps the name only if
 * that font holds two common kanji. cjkcapablefamily tries the caller's family first and then a
 * pattern that names just the language; coveringfamily does the matching for both and leaves the
 * pattern for its caller to destroy.
 */
#include "ui/CardFontCover.h"

#include <fontconfig/fontconfig.h>

namespace
{

// The family of the font that fontconfig matches for pattern when that font covers U+65E5 and
// U+672C, else "".
std::string coveringfamily(FcPattern *pattern)
{
    std::string family;
    // Both substitutions have to come before FcFontMatch, which expects a pattern with the
    // configured rules and defaults filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    if (!match) return family;
    FcCharSet *chars = nullptr;
    FcChar8 *name = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, 0x65E5) && FcCharSetHasChar(chars, 0x672C) &&
        FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char *>(name);
    // chars and name point into match, so the name was copied to family before this.
    FcPatternDestroy(match);
    return family;
}

} // namespace

std::string cjkcapablefamily(const std::string &family)
{
    if (!FcInit()) return family;
    FcPattern *own = FcPatternCreate();
    FcPatternAddString(own, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    const std::string covered = coveringfamily(own);
    FcPatternDestroy(own);
    // Returns the name as asked for, not the one it resolved to, so an alias such as "sans" stays
    // an alias.
    if (!covered.empty()) return family;
    FcPattern *japanese = FcPatternCreate();
    FcLangSet *lang = FcLangSetCreate();
    FcLangSetAdd(lang, reinterpret_cast<const FcChar8 *>("ja"));
    FcPatternAddLangSet(japanese, FC_LANG, lang);
    // The pattern holds its own copy of the language set.
    FcLangSetDestroy(lang);
    const std::string fallback = coveringfamily(japanese);
    FcPatternDestroy(japanese);
    return fallback.empty() ? family : fallback;
}
