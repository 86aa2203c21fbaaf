// The watch over the card tooltip: every 0.4 s the tooltip of the card list's Progress column is
// taken away when the pointer has left that column without the bar seeing it go, or while a
// floating message is up.
#pragma once

// 1 when a pointer at (px, py) keeps the tooltip: inside the list (lx, ly, lw, lh) and inside its
// Progress column, which starts col0 pixels right of the list's left edge, is col1 wide and runs
// from header pixels below the list's top to its bottom; and no floating message is up.
int tipstays(int px, int py, int lx, int ly, int lw, int lh, int col0, int col1, int header, int floating);

// Timeout callback, armed at start-up: hides the tooltip when it should go, then runs again 0.4 s
// later, for the whole run.
void hidepopuptimer(void *);
