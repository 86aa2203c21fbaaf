// Numbers read from the settings and catalogue files, independent of the process's locale.
#pragma once

#include <cstdint>
#include <string>

// Leading blanks, an optional sign and the leading digits, as a decimal integer (0 when there are
// no digits); values beyond the int range are held at its ends.
int32_t settingint(const std::string &text);
// Leading blanks and the leading decimal floating-point number (0.0 when there is none).
double settingdouble(const std::string &text);
// A double with six decimals ("0.300000"), always with a decimal point.
std::string settingdoubletext(double v);
