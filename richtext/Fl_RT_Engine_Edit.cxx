// Deleting, formatting, copy, cut and paste, and text insertion of the rich-text engine.
#include "Fl_RT_Engine.h"

#include "Fl_RT_Clipboard.h"
#include "Fl_RT_Objects.h"
#include "xml/XmlEntities.h"

#include <FL/fl_utf8.h>

#include <algorithm>

int Fl_RT_Engine::deleteselection(int undo)
{
    if (!hasselection()) return 0;
    if (undo) recordundo(caret_.par, caret_.obj, 0);
    order();
    Fl_RT_Par &FP = **first_.par;
    const bool onepar = first_.par == last_.par;
    if (onepar) {
        FP.erase(first_.obj, last_.obj, 1);
        caret_.found(last_.par, last_.obj); // the end of the selection, which stays
    } else {
        FP.erase(first_.obj, FP.end(), 1);
        for (ParPos p = std::next(first_.par); p != last_.par;) {
            for (Fl_RT_Obj *o : **p)
                deletertobj(o);
            delete *p;
            p = pars_.erase(p);
        }
        Fl_RT_Par &LP = **last_.par;
        LP.erase(LP.begin(), last_.obj, 1);
        LP.moveto(LP.begin(), FP); // the list keeps last_.obj valid: it now lies in FP
        delete *last_.par;
        pars_.erase(last_.par);
        caret_.set(first_.par, last_.obj);
    }
    collapse();
    layoutparagraph(caret_.par, last_.obj, !onepar);
    selecting_ = 0;
    return 1;
}

void Fl_RT_Engine::backspace(int undo)
{
    Frame f(*this);
    if (hasselection()) {
        deleteselection(1);
        return;
    }
    Fl_RT_Cursor old = caret_;
    Fl_RT_Par &P = **caret_.par;
    if (caret_.obj == P.begin()) {
        if (caret_.par == pars_.begin()) return;
        --caret_.par;
        caret_.obj = (*caret_.par)->last();
    } else {
        --caret_.obj;
        // Right after a soft line break the character before the break goes, not the break.
        if (isrtparend(*caret_.obj) && caret_.obj != P.begin()) --caret_.obj;
    }
    // The snapshot keeps the caret where the user had it, not the one-object selection that the
    // deletion is made of: undo gives back the caret without selecting anything.
    anchor_ = old;
    // Inside a paragraph only the object taken out changes.
    if (undo && !(caret_.par == old.par && recordpart(old.par, caret_.obj, old.obj, old.obj, 0)))
        recordundo(old.par, old.obj, 0);
    selecting_ = 1;
    deleteselection(0);
    renumber(pars_.begin(), 0, 1);
    f.end();
}

void Fl_RT_Engine::del(int undo)
{
    Frame f(*this);
    if (hasselection()) {
        deleteselection(1);
        return;
    }
    Fl_RT_Cursor old = caret_;
    Fl_RT_Par &P = **caret_.par;
    bool backtoline = false;
    if (caret_.obj == P.last()) {
        if (std::next(caret_.par) == pars_.end()) return;
        ++caret_.par;
        caret_.obj = (*caret_.par)->begin();
    } else if (isrtparend(*caret_.obj) && std::next(caret_.obj) != P.last()) {
        std::advance(caret_.obj, 2); // over the soft line break and the character after it
        backtoline = true;
    } else {
        ++caret_.obj;
    }
    anchor_ = old;
    // The caret as it was, as for BackSpace; inside a paragraph only the object taken out changes.
    if (undo && !(caret_.par == old.par && recordpart(old.par, old.obj, caret_.obj, old.obj, 0)))
        recordundo(old.par, old.obj, 0);
    selecting_ = 1;
    deleteselection(0);
    renumber(pars_.begin(), 0, 1);
    // A caret that stood at the end of a wrapped line stays at the end of that line, if the new
    // wrapping still ends a line there; a caret at the start of a line stays at that start.
    Fl_RT_Par &Q = **caret_.par;
    if (backtoline && caret_.obj != Q.begin() && isrtparend(*std::prev(caret_.obj)) &&
        std::prev(caret_.obj) != Q.begin())
        --caret_.obj;
    f.end();
}

void Fl_RT_Engine::tab(int down, int undo)
{
    Fl_RT_Par &P = **caret_.par;
    if (P.haslist() && caret_.obj == P.begin()) {
        unrecorded(); // the level changes without a step of its own
        if (down)
            P.leveldown();
        else if (P.listlevel() < MAX_LIST_LEVEL)
            P.levelup();
        // Laid out before the numbering: joining two empty items there moves the caret into
        // another paragraph, and this one would keep the lines of its old indent.
        layoutparagraph(caret_.par);
        renumber(pars_.begin(), 0, 1);
        notify();
        return;
    }
    insertobject(newrttab(P.tabwidth()), undo);
}

void Fl_RT_Engine::charformat(int attribute, int value)
{
    if (!hasselection()) return;
    unrecorded();
    order();
    walk(first_, last_, [&](const Fl_RT_Cursor &c) {
        if (!isrtchar(*c.obj)) return;
        Fl_RT_Char &ch = *static_cast<Fl_RT_Char *>(*c.obj);
        switch (attribute) {
        case -1:
            ch.font(value);
            break;
        case -2:
            ch.size(value);
            break;
        case -3:
            ch.color(Fl_Color(value));
            return;
        default:
            if (value)
                ch.style(ch.style() | attribute);
            else
                ch.style(ch.style() & ~attribute & 0xff);
        }
        ch.measure();
    });
    for (ParPos p = first_.par;; ++p) {
        layoutparagraph(p);
        if (p == last_.par) break;
    }
}

void Fl_RT_Engine::parformat(int kind, int value)
{
    unrecorded();
    order();
    ParPos from = hasselection() ? first_.par : caret_.par;
    ParPos to = hasselection() ? last_.par : caret_.par;
    bool numbered = false;
    for (ParPos p = from;; ++p) {
        Fl_RT_Par &P = **p;
        if (kind == 0) {
            P.alignment = value;
        } else if (kind == 1) {
            if (value == P.listkind()) value = 0; // the same list again switches it off
            P.listkind(value);
            numbered = numbered || value == 2;
        } else if (kind == 2) {
            P.listlevel(std::max(0, std::min(value, int(MAX_LIST_LEVEL))));
        }
        layoutparagraph(p);
        if (p == to) break;
    }
    if (numbered) renumber(pars_.begin(), 0, 1);
}

void Fl_RT_Engine::centerall()
{
    unrecorded();
    for (Fl_RT_Par *p : pars_)
        p->alignment = 2;
}

void Fl_RT_Engine::righttoleft()
{
    unrecorded();
    for (Fl_RT_Par *p : pars_) {
        p->reverse();
        p->alignment = 1;
    }
    layoutall();
}

void Fl_RT_Engine::copy()
{
    if (!hasselection()) return;
    rtclipclear();
    order();
    Fl_RT_Char *parend = newrtparend(state_.size());
    walk(first_, last_, [&](const Fl_RT_Cursor &c) {
        Fl_RT_Obj *o = *c.obj;
        // The walk stops before the last position, so a paragraph end it meets lies inside the
        // selection, also when nothing of the next paragraph is selected.
        if (c.obj == (*c.par)->last()) rtclipaddchar(*parend);
        if (isrtparend(o)) return;
        if (isrtimage(o))
            rtclipaddimage(*static_cast<Fl_RT_Img *>(o));
        else if (isrtsound(o))
            rtclipaddsound(*static_cast<Fl_RT_Snd *>(o));
        else if (isrtchar(o))
            rtclipaddchar(*static_cast<Fl_RT_Char *>(o));
    });
    deletertobj(parend);
    rtclipexport(imagedir_, sounddir_);
}

void Fl_RT_Engine::cut()
{
    if (!hasselection()) return;
    copy();
    deleteselection(1);
}

// One snapshot before the whole text; the pieces then go in without their own, so a long paste is
// one undo step and costs one copy of the document, not one per character.
void Fl_RT_Engine::paste(const char *text, int len)
{
    int layout = autolayout_, saved = notifying_;
    autolayout_ = 0;
    notifying_ = 0;
    if (!deleteselection(1)) saveundo();
    if (rtclipissame(text, len)) {
        for (const Fl_RT_Clipboard_Obj &r : rtclipitems) {
            if (r.kind == Fl_RT_Clipboard_Obj::PICTURE) {
                insertimage(group_, r.path.c_str(), 0, 0);
            } else if (r.kind == Fl_RT_Clipboard_Obj::SOUND) {
                insertsound(group_, r.path.c_str(), 0, 0);
            } else if (isrtparend(&r.character)) {
                newparagraph(0);
            } else {
                (*caret_.par)->insert(caret_.obj, copyrtobj(&r.character));
            }
        }
    } else {
        inserttext(text, len, 0);
    }
    autolayout_ = layout ? layout : 1;
    layoutall();
    collapse();
    renumber(pars_.begin(), 0, 1);
    notifying_ = saved;
    // Nothing is reported, but the letters typed next take the style of what was pasted before the
    // caret, as after a click at the same place.
    Fl_RT_Engine_State s;
    caretstyle(s);
}

// The toolkit's decoder also takes the halves of UTF-16 pairs written as three bytes each, values
// beyond U+10FFFF and longer forms than needed. None of them is a character: the painter could not
// show them as what the card text keeps, so each of their bytes goes in as '?' instead.
static bool validutf8code(unsigned code, int bytes)
{
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[bytes] || code > 0x10ffff) return false;
    return code < 0xd800 || code > 0xdfff;
}

void Fl_RT_Engine::inserttext(const char *text, int len, int undo, int perobject)
{
    if (!text || len <= 0) return;
    if (!undo) unrecorded();
    bool batch = !perobject;
    int layout = autolayout_;
    int startindex = parindex(caret_.par);
    if (batch) {
        if (undo && !deleteselection(1)) saveundo();
        autolayout_ = 0;
    }
    int each = batch ? 0 : undo;
    for (int i = 0; i < len;) {
        int n = 0;
        unsigned code = '?';
        unsigned char b = (unsigned char)text[i];
        int want = b < 0x80             ? 1
                   : (b & 0xe0) == 0xc0 ? 2
                   : (b & 0xf0) == 0xe0 ? 3
                   : (b & 0xf8) == 0xf0 ? 4
                                        : 0;
        if (want && i + want <= len) {
            code = fl_utf8decode(text + i, text + i + want, &n);
            if (n != want || !validutf8code(code, want)) code = '?', n = 1;
        } else {
            n = 1;
        }
        i += n;
        if (code == '\r') continue; // CR LF line ends give one paragraph, a lone CR none
        // Nor do the other control characters but the tab go in: the library file, XML, cannot hold them.
        if (!xmlentities::carries(long(code))) continue;
        if (code == '\n')
            newparagraph(each);
        else
            insertchar(int(code), 0, each);
    }
    if (batch) {
        autolayout_ = layout;
        if (layout) {
            ParPos p = paragraph(startindex);
            for (; p != pars_.end(); ++p) {
                layoutparagraph(p);
                if (p == caret_.par) break;
            }
            collapse();
        }
        if (undo) renumber(pars_.begin(), 0, 1);
    }
}
