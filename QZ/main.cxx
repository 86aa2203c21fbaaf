// Program entry: the application shell does the work (QZ/qzinit.cxx).
#include "qzinit.h"

int main(int argc, char **argv)
{
    return qzmain(argc, argv);
}
