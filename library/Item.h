// sItem: one card of a database.
//
// A card keeps its question and answer as card text (the rich-text format of the card editors) and
// one repetition record per direction. The direction flag decides which text is asked and which
// record is graded; everything else in the program reads and writes a card through the "current"
// accessors below, which map onto the stored fields according to that flag. The flag is not kept
// in the library file. The three queue words belong to whichever learning queue holds the card.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "RepRecord.h"
#include "xml/XmlSharedText.h"

class Xml_Node;
class CXmlFlatNode;
class CXmlWriter;
class CXmlCursor;
struct CXmlTextBlock;

// The number that names one card for the rest of the run (sItem::serial): each card made takes the
// next one, and so does a copy; an assignment keeps the card's own.
struct CCardSerial {
    uint32_t value;
    CCardSerial();
    CCardSerial(const CCardSerial &) : CCardSerial() {}
    CCardSerial &operator=(const CCardSerial &) { return *this; }
};

struct sItem {
    // The texts of a card read from a file share the file's block (see XmlSharedText.h).
    CSharedText itemq;       // stored question text
    CSharedText itema;       // stored answer text
    sRepRecord sideQA;       // question -> answer (side 0)
    sRepRecord sideAQ;       // answer -> question (side 1)
    int32_t qaswitched = 0;  // 1: the answer -> question direction is current
    int32_t itemtype = 0;    // 0 = "two sided", the only type
    int32_t qlevel = -1;     // learning-queue level, -1 while not presented
    int32_t qcountdown = -1; // learning-queue countdown in rounds, -1 while not presented
    int32_t qfailures = 0;   // learning-queue failures since the last right answer
    // Names the card to whoever waits to put something into it (a picture on its way): no other card
    // of this run has it, while the card's address may go to another card once it is deleted. Kept
    // in no file.
    CCardSerial serial;

    // A card is made ready by reset(), settexts() or copyfrom(); until then its records hold
    // neutral values without a creation time.
    sItem() {}

    // A library holds many cards of one size, made and dropped together: they are cut from slabs
    // of the making thread instead of taken from the heap one by one (CXmlBlockPool).
    static void *operator new(size_t size);
    static void operator delete(void *card) noexcept;

    // ---- direction, texts and records
    void settexts(const std::string &q, const std::string &a);
    void copyfrom(const sItem &c);
    void setswitched(int flag) { qaswitched = flag ? 1 : 0; }
    int switched() const { return qaswitched; }
    void toggleside() { qaswitched = 1 - qaswitched; }
    void settype(int t) { itemtype = t; }
    int type() const { return itemtype; }
    sRepRecord &record(int side) { return side == 0 ? sideQA : sideAQ; }
    const sRepRecord &record(int side) const { return side == 0 ? sideQA : sideAQ; }
    sRepRecord &currecord() { return record(qaswitched); }
    const sRepRecord &currecord() const { return record(qaswitched); }
    const CSharedText &curquestion() const { return qaswitched ? itema : itemq; }
    const CSharedText &curanswer() const { return qaswitched ? itemq : itema; }
    std::string question() const { return curquestion().str(); }
    std::string answer() const { return curanswer().str(); }
    void setquestion(const std::string &text) { (qaswitched ? itema : itemq) = text; }
    void setanswer(const std::string &text) { (qaswitched ? itemq : itema) = text; }
    void grade(int q, float r) { currecord().grade(q, r); }
    int isnew() const { return currecord().isnew(); }
    void clear();
    void reset();
    void resetqueue();

    // ---- plain texts and search
    std::string listtext(int side, unsigned maxlen) const;
    int contains(const std::string &s) const;
    void print(FILE *out) const;

    // ---- card-text conversions (pure text functions)
    static std::string plaintext(std::string_view text, int listmode);
    static void appendplaintext(std::string_view text, int listmode, std::string &out);
    static std::string htmltortf(std::string_view html);
    // The media names of a text in order; with sounds, 1 for each sound and 0 for each picture.
    static void collectmedia(std::string_view text, std::vector<std::string> &names,
                             std::vector<int> *sounds = nullptr);
    static std::string replacemedia(std::string_view text, const std::vector<std::string> &names);
    void medialist(std::vector<std::string> &qnames, std::vector<std::string> &anames) const;
    void setmedialist(const std::vector<std::string> &qnames, const std::vector<std::string> &anames);
    static int startswith(const char *p, const char *end, const char *literal);
    static int charis(const char *p, const char *end, char c) { return p < end && *p == c; }
    static char escapedchar(const char *p, const char *end);
    static int iscontrolword(const char *p, const char *end);
    static const char *skipcontrolword(const char *p, const char *end);

    // ---- library file element
    void writexml(Xml_Node *parent) const;
    // The same element written straight to a writer at that indentation, byte for byte as the
    // element writexml adds would be written.
    void writexml(CXmlWriter &out, int indent) const;
    void readxml(Xml_Node *e);
    // The same from an element read flat (XmlFlat.h): the card is exactly the one the element
    // read as a node would give. With the block the element's text lies in, the card's texts
    // share it instead of copying it.
    void readxml(const CXmlFlatNode &e, CXmlTextBlock *block = nullptr);
    // The same from the text just after an "item" start tag's name, when it holds the element
    // exactly as writexml(CXmlWriter &, ...) lays it out with one section per text (see XmlScan.h);
    // false at any other byte.
    bool readwritten(CXmlCursor &at, CXmlTextBlock *block);
};

// Allocates a card and resets it: empty texts, two fresh records, unswitched, type 0.
sItem *newitem();
// Name of an item type: "two sided" for 0, "" for every other number.
std::string itemtypename(int type);
// The first 40 bytes of text, followed by "..." when it has 40 bytes or more.
std::string shortentext(const std::string &text);
