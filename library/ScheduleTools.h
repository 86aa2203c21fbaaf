// The schedule tab's tools on a database: moving the cards of chosen days one day and spreading
// the cards so that no day holds more than a cap. The rows of the schedule list are day offsets
// from today (row 0 is today, with the overdue cards).
#pragma once

#include <vector>

class CDbCore;

// Moves the cards of the given day offsets (any order) one day in direction (-1 or +1), the
// latest day first when moving forward and the earliest first when moving back, so that no card
// moves twice; with no days, every scheduled card moves.
void movedays(CDbCore &db, std::vector<int> days, int direction);

// The cap of the "max rep / day" field read as a leading integer (blanks, a sign, digits); -1 when
// it holds no number or one outside 0 to 10000. A typed 0 is a cap: it moves every card of the
// horizon to the day after it.
int spreadcap(const char *text);
// The days spread covers: the last selected row plus 1, or 30 when none is selected (last < 0)
// or that lies outside 1 to 30.
int spreadhorizon(int lastselected);
