// Undo and redo over whole-document snapshots. Recording after undos drops what could have been
// redone. The number of snapshots is bounded: the oldest are dropped first.
#ifndef Fl_RT_Undo_History_H
#define Fl_RT_Undo_History_H

#include "Fl_RT_Undo_Step.h"

#include <vector>

class Fl_RT_Undo_History
{
    std::vector<Fl_RT_Undo_Step> steps_;
    int index_ = 0;  // where the next undo or redo starts; -1 when everything is undone
    int armed_ = 1;  // 1 after a recording or a clear, 0 after an undo or a redo
    int lastop_ = 0; // 0 recording or clear, 1 undo, 2 redo
    int limit_;

    int undoposition() const { return lastop_ == 1 ? index_ : index_ - 1; }
    int redoposition() const;

  public:
    typedef Fl_RT_Undo_Step::ParPos ParPos;
    enum { DEFAULT_LIMIT = 200 };

    explicit Fl_RT_Undo_History(int limit = DEFAULT_LIMIT) : limit_(limit < 2 ? 2 : limit) {}
    void clear();
    void record(ParPos first, ParPos end, int co, int cp, int ao, int ap, int onlyifarmed);
    int canundo() const { return !steps_.empty() && index_ >= 0; }
    int canredo() const { return !steps_.empty() && index_ < int(steps_.size()) - 1; }
    int undocount() const;
    int redocount() const;
    void undo(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao, int &ap);
    void redo(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao, int &ap);
    int size() const { return int(steps_.size()); }
};

#endif
