// Rekovo: the maintenance program. Everything lives in the library; this only starts it.
#include "RekovoProgram.h"

int main(int argc, char** argv)
{
    return vantrel::maintenance::runRekovo(argc, argv);
}
