#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {
IDirect3D8* CreateGLDirect3D8() { return nullptr; }
}  // namespace VykD3D8
