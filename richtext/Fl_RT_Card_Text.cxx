// The card text: the small RTF-like text in which every card side is stored.
#include "Fl_RT_Engine.h"
#include "Fl_RT_Objects.h"
#include "library/CardScan.h"
#include "xml/XmlEntities.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

typedef sCardToken Item;

const char *Fl_RT_Engine::groupend(const char *p)
{
    return p ? groupend(p, p + std::strlen(p)) : p;
}

const char *Fl_RT_Engine::groupend(const char *p, const char *end)
{
    for (int depth = 1; p < end;) {
        Item it = cardtoken(p, end);
        if (it.kind == Item::OPEN) depth++;
        if (it.kind == Item::CLOSE && --depth == 0) return p;
        p = it.next;
    }
    return end;
}

namespace
{

// What a brace saves of the current style. Runs of equal frames share one entry, so a text of
// nothing but opening braces costs no memory.
struct StyleFrame {
    int size, color, bgcolor, font, notext;
    int words[8];
    size_t repeat;

    static StyleFrame of(const Fl_RT_Char_Style &s)
    {
        StyleFrame f = {s.size(), s.color(), s.bgcolor(), s.font(), s.notext(), {}, 1};
        for (int i = 0; i < 8; i++)
            f.words[i] = s.word(i);
        return f;
    }
    bool same(const StyleFrame &o) const
    {
        return size == o.size && color == o.color && bgcolor == o.bgcolor && font == o.font &&
               notext == o.notext && std::equal(words, words + 8, o.words);
    }
    void apply(Fl_RT_Char_Style &s) const
    {
        s.setsize(size), s.setcolor(color), s.setbgcolor(bgcolor), s.setfont(font), s.setnotext(notext);
        for (int i = 0; i < 8; i++)
            s.setword(i, words[i]);
    }
};

class StyleStack
{
    std::vector<StyleFrame> frames_;

  public:
    void push(const Fl_RT_Char_Style &s)
    {
        StyleFrame f = StyleFrame::of(s);
        if (!frames_.empty() && frames_.back().same(f))
            frames_.back().repeat++;
        else
            frames_.push_back(f);
    }
    bool pop(Fl_RT_Char_Style &s)
    {
        if (frames_.empty()) return false;
        frames_.back().apply(s);
        if (--frames_.back().repeat == 0) frames_.pop_back();
        return true;
    }
};

const char *skipprefix(const char *p, const char *end, const char *s)
{
    size_t n = std::strlen(s);
    return size_t(end - p) >= n && std::memcmp(p, s, n) == 0 ? p + n : p;
}

const char *skipblank(const char *p, const char *end)
{
    return p < end && cardblank(*p) ? p + 1 : p;
}

} // namespace

int Fl_RT_Engine::readrtf(const char *text, Fl_Group *group, int undo)
{
    return text ? readrtf(text, std::strlen(text), group, undo) : NOT_CARD_TEXT;
}

int Fl_RT_Engine::readrtf(const char *text, size_t len, Fl_Group *group, int undo)
{
    if (!text) return NOT_CARD_TEXT;
    const char *end = text + len;
    const char *brace = static_cast<const char *>(std::memchr(text, '{', len));
    if (!brace) return NOT_CARD_TEXT;
    static const char key[] = "\\rtf1";
    const char *rtf = std::search(brace, end, key, key + 5);
    if (rtf == end) return NOT_CARD_TEXT;
    const char *p = rtf + 5;
    const char *stop = groupend(p, end);

    // One undo step for the whole text, and one layout at the end instead of one per character.
    if (undo)
        saveundo();
    else
        unrecorded();
    int savednotify = notifying_, savedlayout = autolayout_;
    notifying_ = 0;
    autolayout_ = 0;
    StyleStack stack;
    state_.fromproto();
    // An empty paragraph's end is what the caret reports there: read into one (a cleared editor), it
    // starts in the base format too, not in the style the text shown before left in it.
    Fl_RT_Par &P = **caret_.par;
    if (P.size() == 1 && isrtparend(*P.begin())) styletochar(state_, *static_cast<Fl_RT_Char *>(*P.begin()));
    P.alignment = 0;
    bool firstingroup = false;

    p = skipblank(skipprefix(skipblank(p, stop), stop, "\\ansi"), stop);
    const char *afterpar = skipprefix(p, stop, "\\par");
    if (afterpar != p) p = skipblank(skipprefix(skipblank(afterpar, stop), stop, "\\ql"), stop);

    int result = 0;
    while (p < stop) {
        Item it = cardtoken(p, end);
        const char *next = it.next;
        bool opened = false;
        switch (it.kind) {
        case Item::NEWLINE:
            p = next;
            continue;
        case Item::OPEN:
            stack.push(state_);
            opened = true;
            break;
        case Item::CLOSE:
            if (!stack.pop(state_)) {
                result = NOT_CARD_TEXT;
                next = stop;
            }
            break;
        case Item::CHAR:
        case Item::BACKSLASH:
        case Item::UCHAR:
            // A control character the library file cannot hold, raw or as a "\u" word, is dropped
            // here, or the first save after an edit would write a file that no longer loads.
            if (xmlentities::carries(it.code)) insertchar(it.code, 0, 0);
            break;
        case Item::SYMBOL:
            break;
        case Item::COLOR:
            state_.setcolor(int(fl_rgb_color(uchar(it.r), uchar(it.g), uchar(it.b))));
            break;
        case Item::STAR:
            next = groupend(next, end);
            break;
        case Item::MEDIA:
            if (it.namelen) {
                std::string name(it.name, it.namelen);
                insertmedia(it.picture ? Fl_RT_Obj::IMAGE : Fl_RT_Obj::SOUND, group, name.c_str(), 1, 0,
                            false);
            }
            break;
        case Item::WORD:
            switch (it.word) {
            case Item::FS:
                if (it.hasnum) state_.setsize(std::min(std::max(it.num / 2, 5), 255));
                break;
            case Item::B:
            case Item::I:
            case Item::UL:
            case Item::STRIKE:
            case Item::SCAPS:
            case Item::SUPER:
            case Item::SUB:
                state_.setword(it.word - Item::B, it.hasnum ? it.num : 1);
                break;
            case Item::PAR:
                newparagraph(0);
                (*caret_.par)->listkind(0);
                break;
            case Item::QL:
            case Item::QR:
            case Item::QC:
            case Item::QJ:
                (*caret_.par)->alignment = it.word - Item::QL;
                break;
            case Item::BULLET:
            case Item::ENUM:
                if (it.hasnum) {
                    (*caret_.par)->listkind(it.word == Item::BULLET ? 1 : 2);
                    (*caret_.par)->listlevel(std::min(std::max(it.num, 0), int(MAX_LIST_LEVEL)));
                }
                break;
            case Item::TILDE:
                insertchar(' ', 0, 0);
                break;
            case Item::IGNORED:
                break;
            case Item::OTHER:
                if (firstingroup) next = groupend(next, end); // a group we do not know, such as a font table
                break;
            }
            break;
        }
        firstingroup = opened;
        p = next;
    }

    numberlists();
    autolayout_ = savedlayout;
    if (autolayout_) layoutall();
    notifying_ = savednotify;
    notify();
    return result;
}

void Fl_RT_Engine::writeheader(const Fl_RT_Par &p)
{
    static const char *const align[] = {"\\ql ", "\\qr ", "\\qc ", "\\qj "};
    out_ += "\\par ";
    if (p.alignment >= 0 && p.alignment <= 3) out_ += align[p.alignment];
    char buf[32];
    if (p.listkind() == 1 || p.listkind() == 2) {
        std::snprintf(buf, sizeof buf, p.listkind() == 1 ? "\\bullet%d " : "\\enum%d ", p.listlevel());
        out_ += buf;
    }
}

// The name is written byte for byte, so that it keeps naming its file whatever characters it has
// (readers take every byte up to the closing quote). A double quote, which would end the name early,
// and a zero byte, which would end the text, name no file that card text can reach; names entered
// through the editor are made safe before they get here, so the '_' written for them is a last
// resort only.
void Fl_RT_Engine::writemedia(const char *group, const std::string &path, const std::string &folder)
{
    std::string name = relativepath(path, folder);
    for (char &c : name)
        if (c == '"' || c == '\0') c = '_';
    out_ += group;
    out_ += "\\file \"";
    out_ += name;
    out_ += "\"}";
}

void Fl_RT_Engine::writechar(const Fl_RT_Char &c, const Fl_RT_Char *prev)
{
    char buf[48];
    if (!prev || prev->size() != c.size())
        std::snprintf(buf, sizeof buf, "\\fs%d ", 2 * c.size()), out_ += buf;
    if (!prev || prev->font() != c.font()) std::snprintf(buf, sizeof buf, "\\f%d ", c.font()), out_ += buf;
    if (!prev || prev->color() != c.color()) {
        uchar r, g, b;
        Fl::get_color(c.color(), r, g, b);
        std::snprintf(buf, sizeof buf, "\\col#%02X%02X%02X ", r, g, b);
        out_ += buf;
    }
    static const char *const words[] = {"\\b", "\\i", "\\ul", "\\strike", "\\scaps", "\\super", "\\sub"};
    for (int i = 0; i < 7; i++) {
        int bit = 1 << i, on = c.style() & bit;
        if (prev ? on != (prev->style() & bit) : on != 0) {
            out_ += words[i];
            out_ += on ? "1 " : "0 ";
        }
    }
    int code = c.code();
    if (code == '\\')
        out_ += "\\\\ ";
    else if (code == '{')
        out_ += "\\{";
    else if (code == '}')
        out_ += "\\}";
    else if (code < 128)
        out_ += char(code);
    else
        appendcardunicode(out_, code);
}

// Pictures, sounds and characters from code 11 up are what the text carries.
static bool writes(const Fl_RT_Obj *o)
{
    return !isrtchar(o) || rtcharcode(o) > 10;
}

const char *Fl_RT_Engine::writertf()
{
    out_ = "{\\rtf1\\ansi ";
    // Everything up to the final paragraph end is written, so only a last paragraph holding nothing
    // else has no header: the empty paragraphs and list items before it keep theirs and with them
    // their alignment and list.
    const Fl_RT_Par *header = nullptr;
    const Fl_RT_Char *prev = nullptr; // the last character actually written
    for (auto p = pars_.begin(); p != pars_.end(); ++p) {
        const bool lastpar = std::next(p) == pars_.end();
        for (auto q = (*p)->begin(); q != (*p)->end(); ++q) {
            if (lastpar && q == (*p)->last()) break;
            Fl_RT_Obj *o = *q;
            if (*p != header) writeheader(*(header = *p));
            if (isrtimage(o)) {
                writemedia("{\\pict ", static_cast<Fl_RT_Img *>(o)->file(), imagedir_);
            } else if (isrtsound(o)) {
                writemedia("{\\sound ", static_cast<Fl_RT_Snd *>(o)->file(), sounddir_);
            } else if (writes(o)) {
                // Tabs and control codes carry nothing in card text and so cannot be what later
                // characters are compared with.
                writechar(*static_cast<Fl_RT_Char *>(o), prev);
                prev = static_cast<Fl_RT_Char *>(o);
            }
        }
    }
    out_ += "}";
    return out_.c_str();
}
