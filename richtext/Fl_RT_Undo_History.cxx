/*
 * Keeps the snapshots in one vector, oldest first, with index_ moving along it. A recording goes
 * through makeroom, a store into the step it returns, then recorded, which counts that step and
 * makes it the newest. An undo or redo finds its step by undoposition or redoposition, and undone
 * or redone moves index_ on afterwards. Both positions depend on lastop_, so the step must be
 * fetched before that call. objects_ has to match the cost of the steps held, since makeroom and
 * resized drop steps by it.
 */
#include "Fl_RT_Undo_History.h"

#include <algorithm>

void Fl_RT_Undo_History::clear()
{
    steps_.clear();
    objects_ = 0;
    index_ = 0;
    armed_ = 1;
    lastop_ = 0;
}

Fl_RT_Undo_Step Fl_RT_Undo_History::dropoldest()
{
    // The cost is taken off first, while the step still has its objects to count. index_ is left
    // to the callers: resized lowers it, recorded sets it anew.
    objects_ -= SNAPSHOT_COST + steps_.front().objectcount();
    Fl_RT_Undo_Step oldest = std::move(steps_.front());
    steps_.erase(steps_.begin());
    return oldest;
}

void Fl_RT_Undo_History::dropnewest()
{
    objects_ -= SNAPSHOT_COST + steps_.back().objectcount();
    steps_.pop_back();
}

int Fl_RT_Undo_History::redoposition() const
{
    int n = int(steps_.size());
    // With three steps and the newest one shown, an undo restores step 1 and leaves index_ at 0,
    // so redo finds min(1, 2) + 1 = 2. After a redo index_ is the shown step itself and nothing is
    // added.
    return std::min(index_ + 1, std::max(n - 1, 0)) + (lastop_ == 1 ? 1 : 0);
}

// Room is made before the new snapshot is taken, so a large side never holds one more than its
// share at any time; counting its objects with their break characters is an upper bound.
static size_t wholesize(Fl_RT_Undo_History::ParPos first, Fl_RT_Undo_History::ParPos end)
{
    size_t incoming = Fl_RT_Undo_History::SNAPSHOT_COST;
    // The 1 is the paragraph's record: paragraphs of 10 and 5 objects give 32 + 11 + 6 = 49.
    for (Fl_RT_Undo_History::ParPos p = first; p != end; ++p)
        incoming += 1 + size_t((*p)->size());
    return incoming;
}

Fl_RT_Undo_Step &Fl_RT_Undo_History::makeroom(size_t incoming)
{
    while (canredo())
        dropnewest();
    // The new snapshot reuses the memory of the last one dropped: in a large side, fresh memory
    // for every letter costs more than the copy itself.
    Fl_RT_Undo_Step reused;
    // One old step stays even over budget, which makes two with the new one.
    while (steps_.size() > 1 && objects_ + incoming > budget_)
        reused = dropoldest();
    steps_.push_back(std::move(reused));
    return steps_.back();
}

void Fl_RT_Undo_History::recorded()
{
    // Counted after the store, when the step's real size is known.
    objects_ += SNAPSHOT_COST + steps_.back().objectcount();
    index_ = int(steps_.size()) - 1;
    lastop_ = 0;
    armed_ = 1;
}

void Fl_RT_Undo_History::record(ParPos first, ParPos end, int co, int cp, int ao, int ap, int onlyifarmed)
{
    // After an undo or redo the document is already held as a step; recording it again would drop
    // the redo steps in makeroom.
    if (!armed_ && onlyifarmed) return;
    makeroom(wholesize(first, end)).store(first, end, co, cp, ao, ap);
    recorded();
}

bool Fl_RT_Undo_History::record(ParPos first, ParPos end, Fl_RT_Undo_Step::Place &caret,
                                Fl_RT_Undo_Step::Place &anchor, int onlyifarmed)
{
    if (!armed_ && onlyifarmed) return false;
    makeroom(wholesize(first, end)).store(first, end, caret, anchor);
    recorded();
    return true;
}

int Fl_RT_Undo_History::undocount() const
{
    int i = undoposition();
    return i >= 0 && i < int(steps_.size()) ? steps_[size_t(i)].paragraphcount() : 0;
}

int Fl_RT_Undo_History::redocount() const
{
    int i = redoposition();
    return i >= 0 && i < int(steps_.size()) ? steps_[size_t(i)].paragraphcount() : 0;
}

void Fl_RT_Undo_History::recordpart(int par, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, int before, int after,
                                    const Fl_RT_Undo_Step::Spot &caret, const Fl_RT_Undo_Step::Spot &anchor,
                                    int onlyifarmed)
{
    if (!armed_ && onlyifarmed) return;
    Fl_RT_Undo_Step &s = makeroom(SNAPSHOT_COST + 1 + size_t(std::distance(from, to)));
    s.storepart(par, from, to, before, after);
    // storepart does not set the caret or anchor, and a reused step still has its old ones.
    s.caret = caret;
    s.anchor = anchor;
    recorded();
}

bool Fl_RT_Undo_History::undoespart() const
{
    const int i = armed_ ? int(steps_.size()) - 1 : undoposition();
    return i >= 0 && i < int(steps_.size()) && steps_[size_t(i)].part.is;
}

Fl_RT_Undo_Step *Fl_RT_Undo_History::toundo()
{
    int i = undoposition();
    return index_ < 0 || i < 0 || i >= int(steps_.size()) ? nullptr : &steps_[size_t(i)];
}

Fl_RT_Undo_Step *Fl_RT_Undo_History::nextundo()
{
    if (armed_) return steps_.empty() ? nullptr : &steps_.back();
    return toundo();
}

Fl_RT_Undo_Step *Fl_RT_Undo_History::afterundo()
{
    int i = undoposition() + 1;
    return toundo() && i < int(steps_.size()) ? &steps_[size_t(i)] : nullptr;
}

Fl_RT_Undo_Step *Fl_RT_Undo_History::shown()
{
    int i = undoposition() + 1;
    return armed_ || i < 0 || i >= int(steps_.size()) ? nullptr : &steps_[size_t(i)];
}

Fl_RT_Undo_Step *Fl_RT_Undo_History::toredo()
{
    int i = redoposition();
    return index_ >= int(steps_.size()) - 1 || i < 0 || i >= int(steps_.size()) ? nullptr
                                                                                : &steps_[size_t(i)];
}

void Fl_RT_Undo_History::undone(bool done)
{
    // undoposition is read before lastop_ changes: after a recording with index_ 2, step 1 was
    // restored and index_ becomes 0; the next undo restores step 0 and leaves -1.
    if (done) index_ = std::max(undoposition() - 1, -1);
    armed_ = 0;
    lastop_ = 1;
}

void Fl_RT_Undo_History::redone(bool done)
{
    if (done) index_ = redoposition();
    armed_ = 0;
    lastop_ = 2;
}

void Fl_RT_Undo_History::resized(size_t was, size_t now)
{
    objects_ = objects_ - was + now;
    // Only steps older than the one the next undo restores can go (the history keeps its newest
    // two whatever they hold); undo and redo keep their places among the rest.
    while (objects_ > budget_ && steps_.size() > 2 && undoposition() > 0) {
        dropoldest();
        // The remaining steps have moved down one place, so index_ follows them.
        index_--;
    }
}

bool Fl_RT_Undo_History::undo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c,
                              Fl_RT_Undo_Step::Spot &a)
{
    Fl_RT_Undo_Step *s = toundo();
    // restore appends to the paragraphs it is given, so they must come in empty, as many as
    // undocount tells.
    if (s) s->restore(first, end, group, c, a);
    undone(s != nullptr);
    return s != nullptr;
}

bool Fl_RT_Undo_History::redo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c,
                              Fl_RT_Undo_Step::Spot &a)
{
    Fl_RT_Undo_Step *s = toredo();
    if (s) s->restore(first, end, group, c, a);
    redone(s != nullptr);
    return s != nullptr;
}
