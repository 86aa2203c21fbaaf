/*
 * Builds a file name by filtering bytes before the extension is added, so the extension's dot
 * survives.
 */
#include "StatExport.h"

std::string statexportname(const std::string &name)
{
    std::string text = "stat_" + name;
    for (char &c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        bool keep = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == 0x7f;
        if (!keep) c = '_';
    }
    return text + ".csv";
}
