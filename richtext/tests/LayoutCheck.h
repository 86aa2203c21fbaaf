// Whether the layout a document holds is the one a whole layout gives. Edits lay out only the lines
// they move; what they leave must not differ in any line from laying the same objects out afresh at
// the same width. Used by the tests and the editing fuzz target alike.
#ifndef RT_LAYOUT_CHECK_H
#define RT_LAYOUT_CHECK_H

#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_RT_Objects.h"

#include <algorithm>
#include <string>

// The paragraph's lines as the list holds them and as its line records say: "" when both agree
// (every record starts where the previous one ended, ends with a line end, and counts the widths and
// heights of its objects), else the first disagreement.
inline std::string rtlinesdescribed(Fl_RT_Par &P, std::string &out)
{
    out.clear();
    Fl_RT_Par::Pos p = P.begin();
    int total = 0;
    for (int i = 0; i < P.nlines(); i++) {
        const Fl_RT_Par::Line &l = P.line(i);
        if (l.first != p) return "line " + std::to_string(i) + " does not start where the last one ended";
        int width = 0, height = 0;
        for (int k = 0; k < l.count; k++, ++p) {
            if (p == P.end()) return "line " + std::to_string(i) + " runs past the paragraph";
            Fl_RT_Obj *o = *p;
            const bool last = k == l.count - 1;
            if (isrtparend(o) != last) return "line " + std::to_string(i) + " has a line end inside";
            int code = rtcharcode(o);
            out += isrtimage(o)   ? '#'
                   : isrtsound(o) ? '@'
                   : last         ? '|'
                   : code == 9    ? '>'
                   : code < 128   ? char(code)
                                  : '~';
            if (!last) width += o->w(), height = std::max(height, o->h());
        }
        if (width != l.width) return "line " + std::to_string(i) + " has a stale width";
        if (height != l.height && !(P.nlines() == 1 && P.size() == 1))
            return "line " + std::to_string(i) + " has a stale height";
        out += "(" + std::to_string(l.width) + "x" + std::to_string(l.height) + ")";
        total += l.height;
    }
    if (p != P.end()) return "objects after the last line";
    if (total != P.height) return "a stale paragraph height";
    return "";
}

// "" when every paragraph's line records hold its objects as they are (what must be true even while
// a key has left lines pending), else which paragraph and line do not.
inline std::string rtlinesdrift(Fl_RT_Engine &e)
{
    int n = 0;
    std::string have;
    for (auto it = e.firstparagraph(); it != e.paragraphsend(); ++it, ++n) {
        const std::string fault = rtlinesdescribed(**it, have);
        if (!fault.empty()) return "paragraph " + std::to_string(n) + ": " + fault + "\n  has   " + have;
        const int first = (*it)->firstpending();
        if (first >= (*it)->nlines()) return "paragraph " + std::to_string(n) + ": pending past its lines";
    }
    return "";
}

// "" when every paragraph of the engine is laid out as a whole layout of its objects would be;
// otherwise which paragraph differs and how. Pictures are compared as the tests and the fuzz target
// make them, without views: a copy measures as a picture without its view does.
inline std::string rtlayoutdrift(Fl_RT_Engine &e)
{
    int n = 0;
    for (auto it = e.firstparagraph(); it != e.paragraphsend(); ++it, ++n) {
        Fl_RT_Par &P = **it;
        std::string have, want;
        std::string fault = rtlinesdescribed(P, have);
        Fl_RT_Par whole;
        whole.copystyle(P);
        whole.tabwidth(P.tabwidth());
        whole.itemno(P.itemno());
        for (Fl_RT_Obj *o : P)
            if (!isrtparend(o)) whole.append(copyrtobj(o));
        whole.layout(P.layoutwidth());
        rtlinesdescribed(whole, want);
        for (Fl_RT_Obj *o : whole)
            deletertobj(o);
        // A list item whose characters share no size is indented by the size of the style at the
        // caret, which changes without any layout: only its own consistency is asked for.
        const bool followsstyle = P.haslist() && P.commonsize() <= 0;
        if (fault.empty() && have != want && !followsstyle) fault = "lines differ";
        if (!fault.empty())
            return "paragraph " + std::to_string(n) + " (list " + std::to_string(P.listkind()) + " level " +
                   std::to_string(P.listlevel()) + ", size " + std::to_string(P.commonsize()) + ", width " +
                   std::to_string(P.layoutwidth()) + "): " + fault + "\n  has   " + have + "\n  whole " +
                   want;
    }
    return "";
}

#endif
