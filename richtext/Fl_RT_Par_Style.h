// A paragraph format record: the last alignment, list kind and list level applied by the editor's
// paragraph command. The paragraphs keep their own attributes; this record formats nothing.
#ifndef Fl_RT_Par_Style_H
#define Fl_RT_Par_Style_H

class Fl_RT_Par_Style {
    int reserved0_ = 0;
    int align_ = 2;
    int listkind_ = 0;
    int listlevel_ = 0;
    float spacing_ = 1.0f;
    int reserved_[4] = {0, 0, 0, 0};
    int reserved9_ = -1;

public:
    void setalign(int v) { align_ = v; }
    void setlistkind(int v) { listkind_ = v; }
    void setlistlevel(int v) { listlevel_ = v; }
    int align() const { return align_; }
    int listkind() const { return listkind_; }
    int listlevel() const { return listlevel_; }
};

#endif
