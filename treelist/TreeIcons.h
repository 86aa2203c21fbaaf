// XPM text of the tree's built-in pictures (root computer 20x20, folder 18x18, leaf ball 13x13,
// plus and minus boxes 9x9).
#pragma once

extern const char *const treecomputerxpm[];
extern const char *const treefolderxpm[];
extern const char *const treeballxpm[];
extern const char *const treeplusxpm[];
extern const char *const treeminusxpm[];
