// libmirrox.so: the dialogs library as programs load it; its objects come whole from
// vyk_chart_dialogs.
#include "chart/dialogs/progress_error.h"

// The library's version, for programs that check what they loaded.
extern "C" int Mirrox_Version() { return 1; }
