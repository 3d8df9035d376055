// libpellam.so: the tag page library as programs load it; its objects come whole from
// vyk_chart_tagpages and its Qt side.
#include "chart/tagpages/pellam.h"

// The library's version, for programs that check what they loaded.
extern "C" int Pellam_Version() { return 1; }
