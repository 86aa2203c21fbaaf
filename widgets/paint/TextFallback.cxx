#include "widgets/paint/TextFallback.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

// The Xft font that FLTK's last font selection opened (declared by FLTK for its own sources only).
extern void *fl_xftfont;

namespace
{

// Slots for the fallback faces, above the card fonts (16 to 23) and FLTK's own.
const int kFirstFallbackSlot = 48;

// The face prefix of FLTK's Xft names: ' ' regular, 'B' bold, 'I' italic, 'P' bold italic.
char faceprefix(Fl_Font face)
{
    const char *name = Fl::get_font(face);
    if (name && (name[0] == 'B' || name[0] == 'I' || name[0] == 'P')) return name[0];
    return ' ';
}

// The characters of the font fontconfig matches for the face prefix + family (as FLTK names a slot's
// face), owned by the cache. A family's faces need not hold the same scripts: an oblique face may
// lack what the upright one has.
const FcCharSet *facechars(char prefix, const std::string &family)
{
    static std::map<std::string, FcCharSet *> cache;
    const std::string name = std::string(1, prefix) + family;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    FcCharSet *chars = nullptr;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (prefix == 'B' || prefix == 'P') FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (prefix == 'I' || prefix == 'P') FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet *found = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &found) == FcResultMatch) chars = FcCharSetCopy(found);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return cache[name] = chars;
}

const FcCharSet *familychars(const std::string &family)
{
    return facechars(' ', family);
}

bool has(const FcCharSet *chars, unsigned cp)
{
    return chars && FcCharSetHasChar(chars, cp);
}

// The first installed family, in fontconfig's order of preference, with a font that has cp; ""
// when there is none. The answers are kept: the same few characters come back on every redraw.
std::string installedfamilyfor(unsigned cp)
{
    static std::vector<std::string> found; // families picked before cover most characters asked again
    static std::set<unsigned> missing;
    for (const std::string &family : found)
        if (has(familychars(family), cp)) return family;
    if (missing.count(cp)) return "";
    std::string family;
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *want = FcCharSetCreate();
    FcCharSetAddChar(want, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, want);
    FcCharSetDestroy(want);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet *fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < fonts->nfont && family.empty(); ++i) {
            FcCharSet *chars = nullptr;
            FcChar8 *name = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, cp) &&
                FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
                family = reinterpret_cast<const char *>(name);
        }
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    // The family's own match must draw it too, or the slot made for it would show the box again.
    if (!family.empty() && has(familychars(family), cp))
        found.push_back(family);
    else
        family.clear();
    if (family.empty()) missing.insert(cp);
    return family;
}

// The FLTK slot holding the face prefix + family, made on first use.
Fl_Font slotfor(char prefix, const std::string &family)
{
    static std::map<std::string, Fl_Font> slots;
    static int next = kFirstFallbackSlot;
    std::string name = std::string(1, prefix) + family;
    auto it = slots.find(name);
    if (it != slots.end()) return it->second;
    Fl_Font slot = Fl_Font(next++);
    Fl::set_font(slot, strdup(name.c_str()));
    return slots[name] = slot;
}

Fl_Font preferredface = Fl_Font(-1);

// The family a slot's name stands for, without its face prefix.
std::string slotfamily(Fl_Font face)
{
    const char *name = Fl::get_font(face);
    if (!name || !*name) return "";
    return (name[0] == ' ' || name[0] == 'B' || name[0] == 'I' || name[0] == 'P') ? name + 1 : name;
}

// The family that draws cp for a face whose own font lacks it; "" when none does.
std::string fallbackfamily(unsigned cp)
{
    if (int(preferredface) >= 0) {
        std::string preferred = slotfamily(preferredface);
        if (!preferred.empty() && has(familychars(preferred), cp)) return preferred;
    }
    return installedfamilyfor(cp);
}

// The code point of the UTF-8 sequence at s (len gets its length); a byte that starts no valid
// sequence stands for itself, as FLTK draws it.
unsigned decode(const char *s, const char *end, int *len)
{
    unsigned cp = fl_utf8decode(s, end, len);
    if (*len < 1) *len = 1;
    return cp;
}

class Fl_Fallback_Text_Driver : public Fl_Xlib_Graphics_Driver
{
  public:
    void draw(const char *str, int n, int x, int y) override;
    void draw(int angle, const char *str, int n, int x, int y) override;
    double width(const char *str, int n) override;
    double width(unsigned int c) override;
    void text_extents(const char *str, int n, int &dx, int &dy, int &w, int &h) override;

    // The display's own driver, which this one takes the place of; kept here so that it stays
    // owned for the life of the process.
    Fl_Graphics_Driver *replaced = nullptr;

  private:
    typedef Fl_Xlib_Graphics_Driver Base;

    // Calls fn(run, length) for each run of str that one face draws, with that face selected.
    // Returns false, calling nothing, when the current font draws all of str.
    template <class Fn> bool eachrun(const char *str, int n, Fn fn);
    bool needsfallback(const char *str, int n);
    Fl_Font facefor(unsigned cp, Fl_Font primary, char prefix);
    void select(Fl_Font face, Fl_Fontsize size) { Base::font(face, size); }
};

bool Fl_Fallback_Text_Driver::needsfallback(const char *str, int n)
{
    const char *p = str, *end = str + n;
    while (p < end && (unsigned char)*p < 0x80)
        ++p;
    if (p == end) return false;
    if (!font_descriptor()) select(FL_HELVETICA, FL_NORMAL_SIZE);
    XftFont *own = static_cast<XftFont *>(fl_xftfont);
    if (!own) return false;
    while (p < end) {
        int len = 1;
        unsigned cp = decode(p, end, &len);
        if (cp >= 0x80 && !XftCharExists(fl_display, own, cp)) return true;
        p += len;
    }
    return false;
}

Fl_Font Fl_Fallback_Text_Driver::facefor(unsigned cp, Fl_Font primary, char prefix)
{
    if (cp < 0x80) return primary;
    static std::map<unsigned, std::string> families; // per code point, for faces that lack it
    static const void *generation = nullptr;
    // A font chosen in the settings changes what the preferred slot holds.
    const void *now = int(preferredface) >= 0 ? Fl::get_font(preferredface) : nullptr;
    if (now != generation) {
        families.clear();
        generation = now;
    }
    auto it = families.find(cp);
    if (it == families.end()) it = families.emplace(cp, fallbackfamily(cp)).first;
    if (it->second.empty()) return primary;
    // The family's face of the text's style when it has the character, else its regular face.
    return slotfor(has(facechars(prefix, it->second), cp) ? prefix : ' ', it->second);
}

template <class Fn> bool Fl_Fallback_Text_Driver::eachrun(const char *str, int n, Fn fn)
{
    if (n <= 0 || !needsfallback(str, n)) return false;
    const Fl_Font primary = Fl_Graphics_Driver::font();
    const Fl_Fontsize size = Fl_Graphics_Driver::size();
    const char prefix = faceprefix(primary);
    XftFont *own = static_cast<XftFont *>(fl_xftfont);
    const char *p = str, *end = str + n;
    while (p < end) {
        const char *start = p;
        int len = 1;
        unsigned cp = decode(p, end, &len);
        const Fl_Font face =
            (cp < 0x80 || XftCharExists(fl_display, own, cp)) ? primary : facefor(cp, primary, prefix);
        p += len;
        // The run goes on while the next character takes the same face.
        while (p < end) {
            unsigned next = decode(p, end, &len);
            Fl_Font nextface = (next < 0x80 || XftCharExists(fl_display, own, next))
                                   ? primary
                                   : facefor(next, primary, prefix);
            if (nextface != face) break;
            p += len;
        }
        select(face, size);
        fn(start, int(p - start));
        select(primary, size);
        own = static_cast<XftFont *>(fl_xftfont);
    }
    return true;
}

void Fl_Fallback_Text_Driver::draw(const char *str, int n, int x, int y)
{
    double pen = 0;
    if (!eachrun(str, n, [&](const char *run, int len) {
            Base::draw(run, len, x + int(std::lround(pen)), y);
            pen += Base::width(run, len);
        }))
        Base::draw(str, n, x, y);
}

void Fl_Fallback_Text_Driver::draw(int angle, const char *str, int n, int x, int y)
{
    const double a = angle * M_PI / 180.0;
    double pen = 0;
    if (!eachrun(str, n, [&](const char *run, int len) {
            Base::draw(angle, run, len, x + int(std::lround(pen * std::cos(a))),
                       y - int(std::lround(pen * std::sin(a))));
            pen += Base::width(run, len);
        }))
        Base::draw(angle, str, n, x, y);
}

double Fl_Fallback_Text_Driver::width(const char *str, int n)
{
    double w = 0;
    if (!eachrun(str, n, [&](const char *run, int len) { w += Base::width(run, len); }))
        return Base::width(str, n);
    return w;
}

double Fl_Fallback_Text_Driver::width(unsigned int c)
{
    char buf[8];
    int n = fl_utf8encode(c, buf);
    return width(buf, n);
}

void Fl_Fallback_Text_Driver::text_extents(const char *str, int n, int &dx, int &dy, int &w, int &h)
{
    double pen = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    if (!eachrun(str, n, [&](const char *run, int len) {
            int rx, ry, rw, rh;
            Base::text_extents(run, len, rx, ry, rw, rh);
            int l = int(std::lround(pen)) + rx, t = ry;
            if (first || l < left) left = l;
            if (first || t < top) top = t;
            if (first || l + rw > right) right = l + rw;
            if (first || t + rh > bottom) bottom = t + rh;
            first = false;
            pen += Base::width(run, len);
        })) {
        Base::text_extents(str, n, dx, dy, w, h);
        return;
    }
    dx = left;
    dy = top;
    w = right - left;
    h = bottom - top;
}

Fl_Fallback_Text_Driver *installed = nullptr;

} // namespace

void installtextfallback()
{
    if (installed) return;
    fl_open_display();
    FcInit();
    // Never deleted: the display keeps drawing with it until the process ends.
    installed = new Fl_Fallback_Text_Driver;
    Fl_Display_Device *display = Fl_Display_Device::display_device();
    installed->replaced = display->driver();
    display->driver(installed);
    if (Fl_Surface_Device::surface() == display) display->set_current();
}

bool textfallbackinstalled()
{
    return installed != nullptr;
}

void textfallbackprefer(Fl_Font face)
{
    preferredface = face;
}

TextFallbackState textfallbackstate()
{
    TextFallbackState s;
    s.driver = installed;
    s.face = int(preferredface);
    s.name = s.face >= 0 ? Fl::get_font(preferredface) : nullptr;
    return s;
}

std::string textfallbackfamily(Fl_Font face, unsigned cp)
{
    fl_open_display();
    Fl_Font oldface = fl_font();
    Fl_Fontsize oldsize = fl_size();
    fl_font(face, 14);
    XftFont *own = static_cast<XftFont *>(fl_xftfont);
    std::string family;
    FcChar8 *name = nullptr;
    if (own && XftCharExists(fl_display, own, cp)) {
        if (FcPatternGetString(own->pattern, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = reinterpret_cast<const char *>(name);
    } else {
        family = fallbackfamily(cp);
    }
    if (oldsize > 0) fl_font(oldface, oldsize);
    return family;
}
