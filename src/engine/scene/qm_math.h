#pragma once
// The engine's small value types stand in the core, where its math shares them; this path keeps
// the engine's own includes of them.
#include "core/values/qm_math.h"
