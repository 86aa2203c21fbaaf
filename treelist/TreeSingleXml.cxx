// The tree widget's XML load and save: the widget's side of CTreeXml. No toolkit call is made here,
// so these may run on a worker thread.
#include "TreeSingle.h"

// Adds to what the parent already holds; nothing is cleared first. A null parent means the root
// being shown, which may be one given with root() rather than the widget's own.
int Fl_Tree_Single::loadxml(const char *path, Fl_Tree_Xml_Callback cb, int siblings, Fl_Tree_Item *parent)
{
    return xml_.loadxml(parent ? parent : rootp_, path, cb, siblings);
}

int Fl_Tree_Single::loadxml(const char *path, Fl_Tree_Xml_Callback cb)
{
    return xml_.loadxml(rootp_, path, cb);
}

void Fl_Tree_Single::readxml(Xml_Node *element, Fl_Tree_Xml_Callback cb, int siblings, Fl_Tree_Item *parent)
{
    xml_.readxml(parent ? parent : rootp_, element, cb, siblings);
}

// Chosen by the third argument's type: an item or nullptr lands here and tags become names, while
// a plain 0 picks the siblings overload.
void Fl_Tree_Single::readxml(Xml_Node *element, Fl_Tree_Xml_Callback cb, Fl_Tree_Item *parent)
{
    xml_.readxml(parent ? parent : rootp_, element, cb);
}

// Unlike readxml, which ignores a null element, this one reads its attributes at once, so it must
// not be null.
void Fl_Tree_Single::xmltoitem(Xml_Node *element, Fl_Tree_Item *parent, Fl_Tree_Xml_Callback cb)
{
    xml_.xmltoitem(parent ? parent : rootp_, element, cb);
}

int Fl_Tree_Single::savexml(const char *path, const char *roottag, Fl_Tree_Xml_Callback cb, int siblings,
                            Fl_Tree_Item *item)
{
    return xml_.savexml(item ? item : rootp_, path, roottag, cb, siblings);
}

// With a null item the shown root's own name becomes the tag, so it must be a valid XML name.
int Fl_Tree_Single::savexml(const char *path, const char *roottag, Fl_Tree_Xml_Callback cb,
                            Fl_Tree_Item *item)
{
    return xml_.savexml(item ? item : rootp_, path, roottag, cb);
}

void Fl_Tree_Single::itemtoxml(Xml_Node *parent, Fl_Tree_Item *item, Fl_Tree_Xml_Callback cb)
{
    xml_.itemtoxml(parent, item ? item : rootp_, cb);
}
