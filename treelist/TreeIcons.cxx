// The tree's built-in pictures, drawn here as XPM text: a computer for the root, a yellow folder,
// a blue ball for a leaf, and the plus and minus boxes in front of folders.
#include "TreeIcons.h"

// clang-format off

const char *const treecomputerxpm[] = {
    "20 20 7 1",
    "  c None",
    "k c #2E3436",
    "g c #BABDB6",
    "w c #EEEEEC",
    "s c #3465A4",
    "h c #729FCF",
    "d c #888A85",
    "                    ",
    " kkkkkkkkkkkkkkkkkk ",
    " kggggggggggggggggk ",
    " kghhhhhhssssssssgk ",
    " kghhhhhsssssssssgk ",
    " kghhhhssssssssssgk ",
    " kghhhsssssssssssgk ",
    " kghhssssssssssssgk ",
    " kghsssssssssssssgk ",
    " kgssssssssssssssgk ",
    " kgssssssssssssssgk ",
    " kgssssssssssssssgk ",
    " kggggggggggggggggk ",
    " kkkkkkkkkkkkkkkkkk ",
    "        dddd        ",
    "        dddd        ",
    "    kkkkkkkkkkkk    ",
    "    kwwwwwwwwwwk    ",
    "    kkkkkkkkkkkk    ",
    "                    "
};

const char *const treefolderxpm[] = {
    "18 18 6 1",
    "  c None",
    "o c #8A6A12",
    "t c #E8B830",
    "y c #F8D868",
    "l c #FFF0B0",
    "s c #D9A21E",
    "                  ",
    "                  ",
    " ooooooo          ",
    " ottttto          ",
    " oooooooooooooooo ",
    " ollllllllllllllo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " oyyyyyyyyyyyyyyo ",
    " osssssssssssssso ",
    " osssssssssssssso ",
    " oooooooooooooooo ",
    "                  ",
    "                  "
};

const char *const treeballxpm[] = {
    "13 13 6 1",
    "  c None",
    "a c #0B3D91",
    "b c #1E5BC6",
    "c c #3F7FE0",
    "d c #7FB0F5",
    "e c #D8E8FF",
    "     aaa     ",
    "   accccca   ",
    "  addddccba  ",
    " addeedcccba ",
    " cdeeedcccbb ",
    "acddeedcccbba",
    "accddddccbbba",
    "accccccccbbba",
    " bccccccbbbb ",
    " abbbbbbbbba ",
    "  abbbbbbba  ",
    "   abbbbba   ",
    "     aaa     "
};

// The two boxes share their colours: a frame, black bars, and an inside shaded from white at the
// top to a warm grey whose bottom row darkens from left to right.
#define TREE_BOX_COLOURS \
    "9 9 16 1", "  c None", "f c #7898B5", "x c #000000", "0 c #FFFFFF", "1 c #F6F5F2", \
    "2 c #EDEBE6", "3 c #E4E1DA", "4 c #DCD7CD", "5 c #D3CDC0", "a c #D2CCBF", "b c #D0C9BC", \
    "c c #CDC6B8", "d c #CAC3B4", "e c #C8C0B1", "g c #C6BDAE", "h c #C3BAAA"

const char *const treeplusxpm[] = {
    TREE_BOX_COLOURS,
    " fffffff ",
    "f0000000f",
    "f111x111f",
    "f222x222f",
    "f3xxxxx3f",
    "f444x444f",
    "f555x555f",
    "fabcdeghf",
    " fffffff "
};

const char *const treeminusxpm[] = {
    TREE_BOX_COLOURS,
    " fffffff ",
    "f0000000f",
    "f1111111f",
    "f2222222f",
    "f3xxxxx3f",
    "f4444444f",
    "f5555555f",
    "fabcdeghf",
    " fffffff "
};
// clang-format on
