// A paragraph format record: the last alignment, list kind and list level applied by the editor's
// paragraph command. The paragraphs keep their own attributes; this record formats nothing.
#ifndef Fl_RT_Par_Style_H
#define Fl_RT_Par_Style_H

class Fl_RT_Par_Style
{
  public:
    // Carried along with the record for whoever copies it; nothing reads them.
    int reserved0 = 0;
    float spacing = 1.0f;
    int reserved[4] = {0, 0, 0, 0};
    int reserved9 = -1;

  private:
    int align_ = 2;
    int listkind_ = 0;
    int listlevel_ = 0;

  public:
    void setalign(int v) { align_ = v; }
    void setlistkind(int v) { listkind_ = v; }
    void setlistlevel(int v) { listlevel_ = v; }
    int align() const { return align_; }
    int listkind() const { return listkind_; }
    int listlevel() const { return listlevel_; }
};

#endif
