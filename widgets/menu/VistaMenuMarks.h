// Check and radio marks of the themed menu items, as XPM data: the active check mark is 21 x 22,
// the other three 22 x 22. Every pixel is opaque.
#pragma once

extern const char *const g_menucheck[];
extern const char *const g_menucheckinactive[];
extern const char *const g_menuradio[];
extern const char *const g_menuradioinactive[];
