// The program's version a.b.c: the built-in release version, or the one given with "-version".
#pragma once

#include <string>

void setversion(int a, int b, int c);
// "a.b.c", each part in plain decimal.
std::string versiontext();
