// Vantrel: the counter. Everything lives in the library; this only starts it.
#include "CounterProgram.h"

int main(int argc, char** argv)
{
    return vantrel::counter::runCounter(argc, argv);
}
