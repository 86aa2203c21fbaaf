// The small built-in pictures of the "Vista" painters, as XPM data (drawn by widgets/art/make_pictures.py).
//
// Round-button faces 12 x 12; scroll arrows 15 x 16 (up, down) and 16 x 15 (left, right) in four
// looks: plain on the track, grey button ("high", mouse over the scrollbar), light blue (mouse over
// the arrow) and deep blue (pressed); thumb grips 9 x 10 (vertical) and 10 x 9 (horizontal).
#pragma once

extern const char *const g_roundunchecked[];
extern const char *const g_roundchecked[];
extern const char *const g_roundinactive[];
extern const char *const g_scrollup_normal[];
extern const char *const g_scrolldown_normal[];
extern const char *const g_scrollleft_normal[];
extern const char *const g_scrollright_normal[];
extern const char *const g_scrollup_high[];
extern const char *const g_scrolldown_high[];
extern const char *const g_scrollleft_high[];
extern const char *const g_scrollright_high[];
extern const char *const g_scrollup_hover[];
extern const char *const g_scrolldown_hover[];
extern const char *const g_scrollleft_hover[];
extern const char *const g_scrollright_hover[];
extern const char *const g_scrollup_pressed[];
extern const char *const g_scrolldown_pressed[];
extern const char *const g_scrollleft_pressed[];
extern const char *const g_scrollright_pressed[];
extern const char *const g_vgrip_normal[];
extern const char *const g_vgrip_hover[];
extern const char *const g_vgrip_pressed[];
extern const char *const g_hgrip_normal[];
extern const char *const g_hgrip_hover[];
