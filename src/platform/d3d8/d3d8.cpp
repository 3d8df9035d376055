/*
 * Answers module-loading calls for one library name with a built-in Direct3DCreate8 instead of
 * loading a file. A load count guards the single handle: GetProcAddress and FreeLibrary refuse it
 * once the count is back at 0. Direct3DCreate8 does not look at the count; it uses the installed
 * factory, or the GL one when none is set.
 */
#include "platform/d3d8/d3d8.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace {

// The one module handle; its address is the handle LoadLibraryA answers.
int g_iModuleLoads = 0;
char g_cModuleToken = 0;

VykD3D8::Factory& InstalledFactory() {
    static VykD3D8::Factory s_kFactory;
    return s_kFactory;
}

bool SameNameIgnoringCase(const char* pcA, const char* pcB) {
    for (; *pcA && *pcB; ++pcA, ++pcB)
        if (std::tolower(static_cast<unsigned char>(*pcA)) != std::tolower(static_cast<unsigned char>(*pcB)))
            return false;
    // Equal only when both strings ended together, so "d3d8.dll" matches "D3D8.DLL" but "D3D8"
    // does not.
    return *pcA == *pcB;
}

void* CreateEntry(std::uint32_t uiSdkVersion) { return Direct3DCreate8(uiSdkVersion); }

}  // namespace

HMODULE LoadLibraryA(const char* pcName) {
    if (!pcName || !SameNameIgnoringCase(pcName, "D3D8.DLL")) return nullptr;
    ++g_iModuleLoads;
    return &g_cModuleToken;
}

bool FreeLibrary(HMODULE hModule) {
    if (hModule != &g_cModuleToken || g_iModuleLoads == 0) return false;
    --g_iModuleLoads;
    return true;
}

FARPROC GetProcAddress(HMODULE hModule, const char* pcName) {
    if (hModule != &g_cModuleToken || g_iModuleLoads == 0 || !pcName || std::strcmp(pcName, "Direct3DCreate8") != 0)
        return nullptr;
    return &CreateEntry;
}

IDirect3D8* Direct3DCreate8(std::uint32_t uiSdkVersion) {
    if (uiSdkVersion != D3D_SDK_VERSION) return nullptr;
    const VykD3D8::Factory& kFactory = InstalledFactory();
    return kFactory ? kFactory() : VykD3D8::CreateGLDirect3D8();
}

namespace VykD3D8 {

void InstallFactory(Factory kFactory) { InstalledFactory() = std::move(kFactory); }

int LoadedModuleCount() { return g_iModuleLoads; }

}  // namespace VykD3D8
