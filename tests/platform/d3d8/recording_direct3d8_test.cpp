/*
 * Checks the recording Direct3D 8 layer through its public calls: module loading, the factory,
 * device creation, loss and reset, clearing, locking and copying. Most tests build a Recording,
 * whose script is shared with the layer. A test sets faults, limits or the cooperative level on
 * the script, calls the D3D interfaces, then reads results, pixels or the script's log. References
 * taken during a test must be released before its Recording goes out of scope, because the
 * destructor expects no live objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/recording_direct3d8.h"

namespace {

using VykD3D8::RecordingScript;

// One scripted adapter with its D3D object and, once CreateDevice succeeds, a device. The test
// keeps its own reference to the script, so the script can still be read after the layer's objects
// have been released.
struct Recording {
    std::shared_ptr<RecordingScript> spScript = std::make_shared<RecordingScript>();
    IDirect3D8* pkD3D = nullptr;
    IDirect3DDevice8* pkDevice = nullptr;

    Recording() {
        spScript->m_kAdapters.push_back(RecordingScript::StandardAdapter());
        pkD3D = VykD3D8::CreateRecordingDirect3D8(spScript);
    }
    // Returns the result unchecked so that tests can provoke failures. The 64 by 32 back buffer
    // matters to the pixel tests, which compute pitches and offsets from it.
    HRESULT CreateDevice(std::uint32_t uiCount = 1) {
        D3DPRESENT_PARAMETERS kParams;
        kParams.BackBufferWidth = 64;
        kParams.BackBufferHeight = 32;
        kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParams.BackBufferCount = uiCount;
        kParams.EnableAutoDepthStencil = 1;
        kParams.AutoDepthStencilFormat = D3DFMT_D24S8;
        kParams.Windowed = 1;
        return pkD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &kParams, &pkDevice);
    }
    // The device is null when creation failed or was never tried. The leak count is read only
    // after both releases, while spScript, a member, is still alive.
    ~Recording() {
        if (pkDevice) pkDevice->Release();
        pkD3D->Release();
        EXPECT_EQ(spScript->m_iLiveObjects, 0) << "an object of the layer leaked";
    }
};

// The count is compared with its value on entry, so modules loaded elsewhere in the process don't
// disturb the result.
TEST(RecordingDirect3D8, LoadsD3D8ByNameAndBalancesLoads) {
    const int iBefore = VykD3D8::LoadedModuleCount();
    HMODULE hModule = LoadLibraryA("d3d8.dll");
    ASSERT_NE(hModule, nullptr);
    EXPECT_EQ(LoadLibraryA("d3d9.dll"), nullptr);
    EXPECT_NE(GetProcAddress(hModule, "Direct3DCreate8"), nullptr);
    EXPECT_EQ(GetProcAddress(hModule, "Direct3DCreate9"), nullptr);
    EXPECT_TRUE(FreeLibrary(hModule));
    EXPECT_EQ(VykD3D8::LoadedModuleCount(), iBefore);
    EXPECT_EQ(Direct3DCreate8(120), nullptr) << "another SDK version is refused";
}

// The lambda holds the script by shared pointer, so it stays valid for as long as the factory is
// installed. Passing null at the end keeps this factory from serving later tests.
TEST(RecordingDirect3D8, InstalledFactoryServesDirect3DCreate8) {
    auto spScript = std::make_shared<RecordingScript>();
    VykD3D8::InstallFactory([spScript] { return VykD3D8::CreateRecordingDirect3D8(spScript); });
    IDirect3D8* pkD3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(pkD3D, nullptr);
    EXPECT_EQ(spScript->m_iLiveObjects, 1);
    pkD3D->Release();
    EXPECT_EQ(spScript->m_iLiveObjects, 0);
    VykD3D8::InstallFactory(nullptr);
}

TEST(RecordingDirect3D8, FaultsFailMatchingCallsTheGivenNumberOfTimes) {
    Recording kRec;
    // The text matches the call's name and leading arguments: adapter 0, device type 1 (HAL) and
    // flags 0x40, as the fixture passes them. The 1 after it is how many calls will fail.
    kRec.spScript->m_kFaults.push_back({"CreateDevice 0 1 0x40", 1, D3DERR_NOTAVAILABLE});
    EXPECT_EQ(kRec.CreateDevice(), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(kRec.pkDevice, nullptr);
    EXPECT_EQ(kRec.CreateDevice(), D3D_OK) << "the fault was used up";
    // Failed calls are logged too, hence two.
    EXPECT_EQ(kRec.spScript->Calls("CreateDevice").size(), 2u);
}

// The parameters work in both directions: 3 back buffers are asked for, the call fails but writes
// 2 into the struct, and repeating it with the same struct succeeds.
TEST(RecordingDirect3D8, CreateDeviceLowersTooManyBackBuffersAndFails) {
    Recording kRec;
    D3DPRESENT_PARAMETERS kParams;
    kParams.BackBufferWidth = 8;
    kParams.BackBufferHeight = 8;
    kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    kParams.BackBufferCount = 3;
    kRec.spScript->m_uiMaxBackBuffers = 2;
    EXPECT_EQ(kRec.pkD3D->CreateDevice(0, 1, nullptr, 0x40, &kParams, &kRec.pkDevice), D3DERR_INVALIDCALL);
    EXPECT_EQ(kParams.BackBufferCount, 2u);
    EXPECT_EQ(kRec.pkD3D->CreateDevice(0, 1, nullptr, 0x40, &kParams, &kRec.pkDevice), D3D_OK);
}

TEST(RecordingDirect3D8, LostDeviceResetsOnlyWhenReady) {
    Recording kRec;
    ASSERT_EQ(kRec.CreateDevice(), D3D_OK);
    D3DPRESENT_PARAMETERS kParams;
    kParams.BackBufferWidth = 16;
    kParams.BackBufferHeight = 16;
    kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    kRec.spScript->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_EQ(kRec.pkDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(kRec.pkDevice->Reset(&kParams), D3DERR_DEVICELOST);
    kRec.spScript->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    // A successful Reset also puts the cooperative level back to D3D_OK; the test doesn't set it.
    EXPECT_EQ(kRec.pkDevice->Reset(&kParams), D3D_OK);
    EXPECT_EQ(kRec.pkDevice->TestCooperativeLevel(), D3D_OK);
}

TEST(RecordingDirect3D8, ResetRefusedWhileBackBufferSurfacesAreHeld) {
    Recording kRec;
    ASSERT_EQ(kRec.CreateDevice(), D3D_OK);
    IDirect3DSurface8* pkBack = nullptr;
    ASSERT_EQ(kRec.pkDevice->GetRenderTarget(&pkBack), D3D_OK);
    D3DPRESENT_PARAMETERS kParams;
    kParams.BackBufferWidth = 16;
    kParams.BackBufferHeight = 16;
    kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(kRec.pkDevice->Reset(&kParams), D3DERR_INVALIDCALL);
    pkBack->Release();
    EXPECT_EQ(kRec.pkDevice->Reset(&kParams), D3D_OK);
}

TEST(RecordingDirect3D8, ClearFillsTheTargetAndLockReadsIt) {
    Recording kRec;
    ASSERT_EQ(kRec.CreateDevice(), D3D_OK);
    // Right and bottom are exclusive: columns 10 to 19 and rows 4 to 7 are filled.
    const D3DRECT kRect{10, 4, 20, 8};
    ASSERT_EQ(kRec.pkDevice->Clear(1, &kRect, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    EXPECT_EQ(kRec.spScript->m_kLog.back(), "Clear 1 (10,4,20,8) 0x1 0xff123456 1 0");
    IDirect3DSurface8* pkBack = nullptr;
    ASSERT_EQ(kRec.pkDevice->GetRenderTarget(&pkBack), D3D_OK);
    D3DLOCKED_RECT kLocked;
    const RECT kLock{9, 4, 11, 5};
    ASSERT_EQ(pkBack->LockRect(&kLocked, &kLock, D3DLOCK_READONLY), D3D_OK);
    // The pitch is that of the whole surface, although only two pixels are locked; pBits points at
    // the lock's corner, (9,4).
    EXPECT_EQ(kLocked.Pitch, 64 * 4);
    const auto* puiPixels = static_cast<const std::uint32_t*>(kLocked.pBits);
    EXPECT_EQ(puiPixels[0], 0u) << "column 9 is outside the cleared rectangle";
    EXPECT_EQ(puiPixels[1], 0xFF123456u);
    EXPECT_EQ(pkBack->LockRect(&kLocked, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
    EXPECT_EQ(pkBack->UnlockRect(), D3D_OK);
    const RECT kOutside{60, 0, 65, 1};
    EXPECT_EQ(pkBack->LockRect(&kLocked, &kOutside, 0), D3DERR_INVALIDCALL);
    pkBack->Release();
}

TEST(RecordingDirect3D8, CopyRectsClipsToTheDestination) {
    Recording kRec;
    ASSERT_EQ(kRec.CreateDevice(), D3D_OK);
    IDirect3DSurface8* pkSource = nullptr;
    ASSERT_EQ(kRec.pkDevice->CreateImageSurface(8, 2, D3DFMT_X8R8G8B8, &pkSource), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(pkSource->LockRect(&kLocked, nullptr, 0), D3D_OK);
    // Row 0 gets 100 to 107 and row 1 gets 108 to 115. The flat index relies on rows of eight
    // pixels without padding.
    for (std::uint32_t i = 0; i < 16; ++i) static_cast<std::uint32_t*>(kLocked.pBits)[i] = 100 + i;
    pkSource->UnlockRect();
    IDirect3DSurface8* pkBack = nullptr;
    ASSERT_EQ(kRec.pkDevice->GetRenderTarget(&pkBack), D3D_OK);
    const RECT kRect{0, 0, 8, 2};
    // From (60,31) a 64 by 32 target has room for four columns and one row, so of the 8 by 2
    // source only 100 to 103 arrive.
    const POINT kAt{60, 31};
    ASSERT_EQ(kRec.pkDevice->CopyRects(pkSource, &kRect, 1, pkBack, &kAt), D3D_OK);
    ASSERT_EQ(pkBack->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* puiBack = static_cast<const std::uint32_t*>(kLocked.pBits);
    EXPECT_EQ(puiBack[31 * 64 + 60], 100u);
    EXPECT_EQ(puiBack[31 * 64 + 63], 103u) << "only four columns fit";
    EXPECT_EQ(puiBack[30 * 64 + 60], 0u);
    pkBack->UnlockRect();
    pkBack->Release();
    pkSource->Release();
}

}  // namespace
