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
    return std::min(index_ + 1, std::max(n - 1, 0)) + (lastop_ == 1 ? 1 : 0);
}

Fl_RT_Undo_Step &Fl_RT_Undo_History::makeroom(ParPos first, ParPos end)
{
    while (canredo())
        dropnewest();
    // Room is made before the new snapshot is taken, so a large side never holds one more than its
    // share at any time; counting its objects with their break characters is an upper bound.
    size_t incoming = SNAPSHOT_COST;
    for (ParPos p = first; p != end; ++p)
        incoming += 1 + size_t((*p)->size());
    // The new snapshot reuses the memory of the last one dropped: in a large side, fresh memory
    // for every letter costs more than the copy itself.
    Fl_RT_Undo_Step reused;
    while (steps_.size() > 1 && objects_ + incoming > budget_)
        reused = dropoldest();
    steps_.push_back(std::move(reused));
    return steps_.back();
}

void Fl_RT_Undo_History::recorded()
{
    objects_ += SNAPSHOT_COST + steps_.back().objectcount();
    index_ = int(steps_.size()) - 1;
    lastop_ = 0;
    armed_ = 1;
}

void Fl_RT_Undo_History::record(ParPos first, ParPos end, int co, int cp, int ao, int ap, int onlyifarmed)
{
    if (!armed_ && onlyifarmed) return;
    makeroom(first, end).store(first, end, co, cp, ao, ap);
    recorded();
}

bool Fl_RT_Undo_History::record(ParPos first, ParPos end, Fl_RT_Undo_Step::Place &caret,
                                Fl_RT_Undo_Step::Place &anchor, int onlyifarmed)
{
    if (!armed_ && onlyifarmed) return false;
    makeroom(first, end).store(first, end, caret, anchor);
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

bool Fl_RT_Undo_History::undo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c,
                              Fl_RT_Undo_Step::Spot &a)
{
    int i = undoposition();
    bool done = !(index_ < 0 || i < 0 || i >= int(steps_.size()));
    if (done) {
        index_ = i;
        steps_[size_t(i)].restore(first, end, group, c, a);
        index_ = std::max(index_ - 1, -1);
    }
    armed_ = 0;
    lastop_ = 1;
    return done;
}

bool Fl_RT_Undo_History::redo(ParPos first, ParPos end, Fl_Group *group, Fl_RT_Undo_Step::Spot &c,
                              Fl_RT_Undo_Step::Spot &a)
{
    int i = redoposition();
    bool done = !(index_ >= int(steps_.size()) - 1 || i < 0 || i >= int(steps_.size()));
    if (done) {
        index_ = i;
        steps_[size_t(i)].restore(first, end, group, c, a);
    }
    armed_ = 0;
    lastop_ = 2;
    return done;
}
