/*
 * Turns an engine's document into plain descriptions and back, so that tests compare documents by
 * value instead of by engine objects. A round trip starts with randomdoc, which build types into
 * an empty engine; describe then reads an engine back, and dump makes two descriptions comparable
 * as text. Generated documents keep to what card text can hold, so a difference after reading and
 * writing comes from the engine. The random helpers share the caller's generator, whose seed fixes
 * the sequence of draws.
 */
#include "rt_test_support.h"

#include <sstream>

DocDesc describe(Fl_RT_Engine &e)
{
    DocDesc d;
    for (auto p = e.firstparagraph(); p != e.paragraphsend(); ++p) {
        ParDesc pd;
        pd.align = (*p)->alignment;
        pd.kind = (*p)->listkind();
        pd.level = (*p)->listlevel();
        for (Fl_RT_Obj *o : **p) {
            ObjDesc od;
            od.type = o->type();
            if (isrtimage(o)) {
                // The engine holds the full file name; the folder is taken off so that the result
                // matches the name build was given.
                od.name = Fl_RT_Engine::relativepath(static_cast<Fl_RT_Img *>(o)->file(), e.imagedir());
            } else if (isrtsound(o)) {
                od.name = Fl_RT_Engine::relativepath(static_cast<Fl_RT_Snd *>(o)->file(), e.sounddir());
            } else {
                if (isrtparend(o)) continue;
                Fl_RT_Char *c = static_cast<Fl_RT_Char *>(o);
                od.code = c->code();
                od.size = c->size();
                od.style = c->style();
                od.color = c->color();
            }
            pd.objs.push_back(od);
        }
        d.push_back(pd);
    }
    return d;
}

void build(Fl_RT_Engine &e, const DocDesc &d)
{
    for (size_t i = 0; i < d.size(); i++) {
        if (i) e.newparagraph(0);
        Fl_RT_Par &p = **e.caret().par;
        // Set outright even when zero, so nothing newparagraph gave the paragraph shows through.
        p.alignment = d[i].align;
        p.listkind(d[i].kind);
        p.listlevel(d[i].level);
        for (const ObjDesc &o : d[i].objs) {
            if (o.type == Fl_RT_Obj::IMAGE) {
                e.insertimage(nullptr, o.name.c_str(), 1, 0);
            } else if (o.type == Fl_RT_Obj::SOUND) {
                e.insertsound(nullptr, o.name.c_str(), 1, 0);
            } else {
                // Set again for each character, because letters beside a picture start in the base
                // format.
                Fl_RT_Char_Style &s = e.charstyle();
                s.setsize(o.size);
                s.setcolor(int(o.color));
                s.setattributes((unsigned char)o.style);
                e.insertchar(o.code, 0, 0);
            }
        }
    }
    // Kinds and levels were set directly on the paragraphs, so the items are numbered once all are
    // in place.
    e.numberlists();
}

// One line per paragraph, such as "[a2 k0 l0] img:Imgs\cat.jpg 233/12/0/56": code, size, style
// bits and FLTK colour number.
std::string dump(const DocDesc &d)
{
    std::ostringstream s;
    for (const ParDesc &p : d) {
        s << "[a" << p.align << " k" << p.kind << " l" << p.level << "]";
        for (const ObjDesc &o : p.objs) {
            if (o.type == Fl_RT_Obj::CHAR)
                s << " " << o.code << "/" << o.size << "/" << o.style << "/" << o.color;
            else
                s << " " << (o.type == Fl_RT_Obj::IMAGE ? "img:" : "snd:") << o.name;
        }
        s << "\n";
    }
    return s.str();
}

static int randomcode(std::mt19937 &rng)
{
    switch (rng() % 6) {
    case 0:
        return "\\{} abcXYZ09?\"'-"[rng() % 16];
    case 1: // the rest of ASCII; control characters a document never holds, as the reader drops them
        return 32 + int(rng() % 96);
    case 2:
        return 128 + int(rng() % 128);
    case 3:
        return 256 + int(rng() % (32768 - 256));
    case 4:
        return 32768 + int(rng() % (0x110000 - 32768));
    default:
        // Bit 21 is set, giving 0x200000 to 0xFFFFFF, all beyond Unicode's last code point
        // 0x10FFFF.
        return int(rng() % 0x1000000) | 0x200000;
    }
}

static ObjDesc randomobj(std::mt19937 &rng)
{
    ObjDesc o;
    unsigned pick = rng() % 20;
    if (pick == 0 || pick == 1) {
        o.type = pick == 0 ? Fl_RT_Obj::IMAGE : Fl_RT_Obj::SOUND;
        o.name = std::string(pick == 0 ? "Imgs\\p" : "Sounds\\s") + std::to_string(rng() % 1000) +
                 (pick == 0 ? ".jpg" : ".mp3");
        return o;
    }
    o.code = randomcode(rng);
    if (o.code == 13) o.code = 14;
    o.size = 5 + int(rng() % 251);
    o.style = int(rng() % 0x80);
    // Blue is at least 1, so a mixed colour is never black, which has its own branch.
    o.color = rng() % 3 == 0 ? unsigned(FL_BLACK)
                             : unsigned(fl_rgb_color(uchar(rng()), uchar(rng()), uchar(1 + rng() % 255)));
    return o;
}

DocDesc randomdoc(std::mt19937 &rng)
{
    DocDesc d(1 + rng() % 5);
    for (ParDesc &p : d) {
        p.align = int(rng() % 4);
        p.kind = int(rng() % 3);
        // Card text carries a level only in its list word, so a paragraph without a list must stay
        // at 0.
        p.level = p.kind ? int(rng() % 10) : 0;
        size_t n = rng() % 12;
        // A run of the same format now and then, as typed text has.
        for (size_t i = 0; i < n; i++) {
            ObjDesc o = randomobj(rng);
            if (i && o.type == Fl_RT_Obj::CHAR && p.objs.back().type == Fl_RT_Obj::CHAR && rng() % 2) {
                int code = o.code;
                o = p.objs.back();
                o.code = code;
            }
            p.objs.push_back(o);
        }
    }
    // The writer leaves out an empty last paragraph, which would then be lacking when the text is
    // read back.
    if (d.back().objs.empty()) d.back().objs.push_back(randomobj(rng));
    return d;
}

std::string readwrite(const std::string &text, int *result)
{
    Fl_RT_Engine e;
    int r = e.readrtf(text.data(), text.size(), nullptr, 0);
    if (result) *result = r;
    // The text is written even when reading fails; only the result code tells the two apart.
    return e.writertf();
}
