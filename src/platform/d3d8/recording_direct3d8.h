#pragma once
// The recording Direct3D 8 backend: everything a device reports comes from a script the test
// fills in, and every call is written to the script's call log, so the renderer's own logic
// (fall-back orders, state caches, buffer offsets, pass counts) can be checked without a GPU.
//
// [x] Adapters with identifiers, desktop mode, mode lists, HAL and reference caps (either may be
//     unreadable), accepted formats per usage and resource type, depth/stencil matches,
//     multisample types
// [x] Failure injection: a call whose log text starts with a fault's prefix fails with its result
//     (a number of times, or always); TestCooperativeLevel answers the scripted level (lost
//     devices); CreateDevice lowers a back-buffer count above the script's maximum and fails
// [x] Surfaces with memory: Clear fills 32- and 16-bit colour targets, LockRect reads and writes
//     them, CopyRects copies between surfaces of one format
// [x] Vertex and index buffers in memory, named vb<n> and ib<n> in the log with their locks
// [x] Textures and cube textures in memory (CreateTexture, CreateCubeTexture), depth/stencil
//     surfaces, ValidateDevice answering the script's pass count
// [ ] No rasterising: draw calls are logged only
//
// Log lines are the call name followed by its arguments, integers in decimal unless they are
// flag words or colours (hex, 0x prefix): "CreateDevice 0 1 0x50", "Clear 1 0x1 0xff808080 1 0".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {

struct RecordingFault {
    std::string m_kPrefix;   // matched against the start of a call's log text
    int m_iCount = -1;       // failures left; -1 always
    HRESULT m_hrResult = E_FAIL;
};

struct RecordingAdapter {
    D3DADAPTER_IDENTIFIER8 m_kIdentifier;
    D3DDISPLAYMODE m_kDesktop;
    std::vector<D3DDISPLAYMODE> m_kModes;
    std::optional<D3DCAPS8> m_kHalCaps;  // empty: the caps cannot be read
    std::optional<D3DCAPS8> m_kRefCaps;
    // Formats CheckDeviceFormat accepts, by usage: plain textures and cube maps, render targets,
    // depth/stencil surfaces (any adapter format, any device type).
    std::set<std::uint32_t> m_kTextureFormats;
    std::set<std::uint32_t> m_kRenderTargetFormats;
    std::set<std::uint32_t> m_kDepthFormats;
    // Display formats CheckDeviceType accepts full screen, and windowed on the desktop.
    std::set<std::uint32_t> m_kFullScreenFormats;
    std::set<std::uint32_t> m_kWindowedFormats;
    std::set<std::uint32_t> m_kMultiSampleTypes = {0};
};

struct RecordingScript {
    std::vector<RecordingAdapter> m_kAdapters;
    std::vector<RecordingFault> m_kFaults;
    std::vector<std::string> m_kLog;
    bool m_bLogQueries = false;          // also log the IDirect3D8 queries (caps, formats, modes)
    HRESULT m_hrCooperativeLevel = D3D_OK;
    std::uint32_t m_uiMaxBackBuffers = 3;
    bool m_bCreateReturnsNoDevice = false;  // CreateDevice succeeds but hands back null
    int m_iLiveObjects = 0;                 // Direct3D objects, devices and surfaces not yet released
    std::uint32_t m_uiBuffersMade = 0;      // vertex and index buffers are named vb<n>, ib<n> in the log
    std::map<std::uint32_t, D3DLIGHT8> m_kLights;  // the last SetLight of each index
    D3DMATERIAL8 m_kMaterial;                      // the last SetMaterial
    std::uint32_t m_uiValidatePasses = 1;          // what ValidateDevice answers

    // A plausible adapter: desktop 1024x768 X8R8G8B8 at 60 Hz; modes 640x480, 800x600 and
    // 1024x768 in X8R8G8B8 and R5G6B5 at 60, 72 and 85 Hz; HAL and reference caps as our device
    // reports them (DeviceCaps); every colour, DXT and bump texture format; depth D16, D24S8,
    // D24X8, D32.
    static RecordingAdapter StandardAdapter();
    static D3DCAPS8 StandardCaps(std::uint32_t uiDeviceType);

    // Log lines that start with the prefix.
    std::vector<std::string> Calls(const std::string& kPrefix) const;
    void ClearLog() { m_kLog.clear(); }
    // Logs the line and answers the injected result of the first matching fault, else D3D_OK.
    HRESULT Record(std::string kLine);
};

// A Direct3D object over the script (shared with the test, which may change it at any time).
IDirect3D8* CreateRecordingDirect3D8(std::shared_ptr<RecordingScript> spScript);

// Bytes per pixel of a colour or depth format, 0 for compressed or unknown ones.
std::uint32_t FormatBytesPerPixel(std::uint32_t uiFormat);

}  // namespace VykD3D8
