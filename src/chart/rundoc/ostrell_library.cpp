// libostrell.so: the run-document library as programs load it; its objects come whole from
// vyk_chart_rundoc and the expression compiler.
#include "chart/rundoc/rt.h"

// The library's version, for programs that check what they loaded.
extern "C" int Ostrell_Version() { return 1; }
