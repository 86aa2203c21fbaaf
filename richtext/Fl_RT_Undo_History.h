// Undo and redo over whole-document snapshots. Recording after undos drops what could have been
// redone. The number of snapshots is not limited, the objects they hold together are, so that typing
// in a side of megabytes cannot eat the machine's memory: the oldest snapshots are dropped first, and
// the newest two (the state before the last edit and, once undone, the state for redo) always stay.
#ifndef Fl_RT_Undo_History_H
#define Fl_RT_Undo_History_H

#include "Fl_RT_Undo_Step.h"

#include <vector>

class Fl_RT_Undo_History
{
    std::vector<Fl_RT_Undo_Step> steps_;
    int index_ = 0;      // where the next undo or redo starts; -1 when everything is undone
    int armed_ = 1;      // 1 after a recording or a clear, 0 after an undo or a redo
    int lastop_ = 0;     // 0 recording or clear, 1 undo, 2 redo
    size_t budget_;      // objects all snapshots may hold together
    size_t objects_ = 0; // objects they hold

    int undoposition() const { return lastop_ == 1 ? index_ : index_ - 1; }
    int redoposition() const;
    Fl_RT_Undo_Step dropoldest();
    void dropnewest();
    // Makes room for a snapshot of first to end, the last one dropped kept for its memory.
    Fl_RT_Undo_Step &makeroom(size_t incoming);
    void recorded();

  public:
    typedef Fl_RT_Undo_Step::ParPos ParPos;
    // 200 snapshots of a side of 50000 characters, some 120 MB; a side of megabytes keeps two or three.
    static const size_t DEFAULT_BUDGET = 10000000;
    // What a snapshot costs besides its objects (its own record, a paragraph record, a style), counted
    // in objects: without it, steps on a nearly empty side would count as almost nothing and could
    // grow without bound.
    static const size_t SNAPSHOT_COST = 32;

    explicit Fl_RT_Undo_History(size_t budget = DEFAULT_BUDGET) : budget_(budget) {}
    void clear();
    void record(ParPos first, ParPos end, int co, int cp, int ao, int ap, int onlyifarmed);
    // As above, the caret and anchor as positions, whose indices the copy finds (see
    // Fl_RT_Undo_Step::Place). False when nothing was recorded, so nothing was found either.
    bool record(ParPos first, ParPos end, Fl_RT_Undo_Step::Place &caret, Fl_RT_Undo_Step::Place &anchor,
                int onlyifarmed);
    // A part of one paragraph (see Fl_RT_Undo_Step::Part), the caret and anchor as text indices.
    void recordpart(int par, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, int before, int after,
                    const Fl_RT_Undo_Step::Spot &caret, const Fl_RT_Undo_Step::Spot &anchor, int onlyifarmed);
    // Whether the next undo would give back a part: the step it restores keeps one.
    bool undoespart() const;
    // Undo and redo in steps, for a caller that gives back the document itself: the step an undo
    // (or a redo) restores, null when there is none; the step after the one undo restores, which
    // keeps what that undo replaces for its redo (see Fl_RT_Undo_Step::forward), null when none;
    // then undone() or redone() moves the history on.
    Fl_RT_Undo_Step *toundo();
    // The step the next undo restores, also after an edit (when that undo first records the
    // present); null when there is none.
    Fl_RT_Undo_Step *nextundo();
    Fl_RT_Undo_Step *toredo();
    Fl_RT_Undo_Step *afterundo();
    // The step whose document is shown, the one the last undo or redo gave back (and a redo after
    // the next undo gives back again); null after a recording or a clear, when the document is
    // newer than every step.
    Fl_RT_Undo_Step *shown();
    void undone(bool done);
    void redone(bool done);
    // A step's record grew or shrank from `was` objects to `now` (a forward record was taken): the
    // oldest steps before the one to undo give way when the budget is passed.
    void resized(size_t was, size_t now);
    int canundo() const { return !steps_.empty() && index_ >= 0; }
    int canredo() const { return !steps_.empty() && index_ < int(steps_.size()) - 1; }
    int undocount() const;
    int redocount() const;
    // Restore a snapshot and give its caret and anchor; false when there is none to restore.
    bool undo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c, Fl_RT_Undo_Step::Spot &a);
    bool redo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c, Fl_RT_Undo_Step::Spot &a);
    int size() const { return int(steps_.size()); }
    size_t objects() const { return objects_; }
    size_t budget() const { return budget_; }
};

#endif
