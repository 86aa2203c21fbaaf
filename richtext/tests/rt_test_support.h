// Helpers shared by the rich-text tests: fixed-width metrics, building documents and describing
// them in the terms the card text keeps.
#ifndef RT_TEST_SUPPORT_H
#define RT_TEST_SUPPORT_H

#include "Fl_RT_Engine.h"
#include "Fl_RT_Objects.h"
#include "TextMetrics.h"

#include <random>
#include <string>
#include <vector>

// Installs glyphs of a fixed width for the life of a test.
struct FixedMetricsScope {
    CFixedTextMetrics metrics;
    explicit FixedMetricsScope(int charw = 0, int lineh = 0) : metrics(charw, lineh)
    {
        setrtmetrics(&metrics);
    }
    ~FixedMetricsScope() { setrtmetrics(nullptr); }
};

// One object as the card text keeps it.
struct ObjDesc {
    int type = Fl_RT_Obj::CHAR;
    int code = 0, size = 0, style = 0;
    unsigned color = 0;
    std::string name;
    bool operator==(const ObjDesc &o) const
    {
        return type == o.type && code == o.code && size == o.size && style == o.style && color == o.color &&
               name == o.name;
    }
};

struct ParDesc {
    int align = 0, kind = 0, level = 0;
    std::vector<ObjDesc> objs;
    bool operator==(const ParDesc &o) const
    {
        return align == o.align && kind == o.kind && level == o.level && objs == o.objs;
    }
};

typedef std::vector<ParDesc> DocDesc;

// The document without its line ends; media names relative to the engine's folders.
DocDesc describe(Fl_RT_Engine &e);
// Fills an empty engine with the described document.
void build(Fl_RT_Engine &e, const DocDesc &d);
std::string dump(const DocDesc &d);

// Documents within what the card text can carry: code points from 11 up (no 13), sizes 5..255,
// black or RGB colours, the seven written attributes, list levels 0..9, safe media names, and a
// last paragraph that is not empty.
DocDesc randomdoc(std::mt19937 &rng);

std::string readwrite(const std::string &text, int *result = nullptr);

#endif
