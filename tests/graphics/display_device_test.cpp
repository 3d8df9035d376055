/*
 * Checks how display modes are compared and searched, and how devices are filled from a Direct3D 8
 * system description. The mode and device tests build their objects by hand, while the enumeration
 * test scripts a recording adapter, lets the renderer describe it and turns that description into
 * devices. The script has to be complete before the description is created, and the enumerated
 * devices belong to the caller, who deletes them. Device identifiers are compared as GUID text.
 */
#include "graphics/display_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_system_info.h"

using VykGraphics::DisplayDevice;
using VykGraphics::DisplayMode;
using VykGraphics::DX8DisplayDevice;

TEST(DisplayMode, NameEqualityAndDefaults) {
    EXPECT_EQ(DisplayMode(1024, 768, 32, true, nullptr, true).name, "1024 x 768 x 32");
    const DisplayMode empty;
    EXPECT_EQ(empty.name, "");
    EXPECT_FALSE(empty.valid);
    EXPECT_FALSE(empty.fullScreen);

    // equals compares the numbers, never the name.
    DisplayMode a(800, 600, 16, true, nullptr, true);
    DisplayMode b = a;
    b.width = 640;
    b.width = 800;  // changed back without updateName
    b.name = "stale";
    EXPECT_TRUE(a.equals(b, true));
    b.bitDepth = 32;
    EXPECT_FALSE(a.equals(b, false));
    DisplayDevice other;
    DisplayMode c(800, 600, 16, true, &other, true);
    // The second argument decides whether the devices must match as well. Here a has none and c
    // has one, so they are equal with false and different with true.
    EXPECT_TRUE(a.equals(c, false));
    EXPECT_FALSE(a.equals(c, true));
}

TEST(DisplayDevice, FindAndHasMode) {
    DisplayDevice device;
    device.modes.push_back(new DisplayMode());  // never matches: not valid
    device.modes.push_back(new DisplayMode(800, 600, 16, true, &device, true));
    struct Case {
        int w, h, b;
        bool full, windowedDevice, found, has;
    };
    // findMode looks for a listed mode, while hasMode also accepts window sizes that are not
    // listed. For 320 x 200 x 16 in a window, findMode gives null in both rows, yet hasMode turns
    // true once canRenderWindowed is set.
    const Case cases[] = {
        {800, 600, 16, true, false, true, true},
        {800, 600, 32, true, true, false, false},   // full screen needs an exact mode
        {320, 200, 16, false, true, false, true},   // any window size on a windowed device
        {320, 200, 16, false, false, false, false},
        {800, 600, 16, false, false, false, false}, // the full-screen mode is not a windowed one
        {0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        device.canRenderWindowed = c.windowedDevice;
        EXPECT_EQ(device.findMode(c.w, c.h, c.b, c.full) != nullptr, c.found) << c.w << "x" << c.h << "x" << c.b;
        EXPECT_EQ(device.hasMode(c.w, c.h, c.b, c.full), c.has) << c.w << "x" << c.h << "x" << c.b;
    }
}

TEST(DisplayDevice, GuidTextHasTheSystemForm) {
    const std::uint8_t tail[8] = {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    // The first two bytes of the tail form the fourth group and the other six the fifth. Bytes
    // below 0x10 keep their leading zero, as 0x01 and 0x06 show.
    EXPECT_EQ(VykGraphics::guidText(0x6B29FC40, 0xCA47, 0x1067, tail), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
}

TEST(DX8DisplayDevice, FilledFromTheSystemDescription) {
    RecordingD3D8Fixture fixture;
    VykD3D8::RecordingAdapter second = VykD3D8::RecordingScript::StandardAdapter();
    second.m_kHalCaps.reset();  // no hardware device: contributes nothing
    fixture.spScript->m_kAdapters.push_back(second);
    // Taken after the push_back above, which can move the stored adapters and leave an earlier
    // reference dangling.
    D3DCAPS8& caps = *fixture.spScript->m_kAdapters[0].m_kHalCaps;
    // A plain assignment clears the other capability bits, which is why separateTextureMemories is
    // expected to be false.
    caps.DevCaps = (1u << 16);  // hardware transform and lighting, shared texture memory
    fixture.spScript->m_kAdapters[0].m_kIdentifier.DeviceIdentifier = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

    std::unique_ptr<QmDX8SystemInfo> system(QmDX8Renderer::CreateSystemDesc());
    ASSERT_NE(system, nullptr);
    std::vector<DX8DisplayDevice*> devices;
    ASSERT_TRUE(VykGraphics::enumerateDisplayDevices(system.get(), devices));
    ASSERT_EQ(devices.size(), 1u);
    const DX8DisplayDevice& device = *devices[0];
    EXPECT_EQ(device.description, "Recording Adapter");
    EXPECT_EQ(device.identifier, "{01020304-0506-0708-090A-0B0C0D0E0F10}");
    EXPECT_TRUE(device.isHardware);
    EXPECT_TRUE(device.fullScreen32Bit);
    EXPECT_EQ(device.fullScreen32BitAgain, device.fullScreen32Bit);
    EXPECT_TRUE(device.hardwareTransformAndLighting);
    EXPECT_FALSE(device.separateTextureMemories);
    // 3 sizes x 2 formats x 3 refresh rates, each rate its own entry, in the adapter's order.
    ASSERT_EQ(device.modes.size(), 18u);
    // The refresh rate is not part of the name, so the three entries for one size and depth read
    // alike. findMode takes no rate either.
    EXPECT_EQ(device.modes[0]->name, "640 x 480 x 32");
    EXPECT_TRUE(device.modes[0]->fullScreen);
    EXPECT_EQ(device.modes[0]->device, &device);
    EXPECT_NE(device.findMode(800, 600, 16, true), nullptr);

    // The reference device is built by hand from the adapter's second device description. It was
    // not among the enumerated devices, whose count was 1.
    DX8DisplayDevice reference(system->GetAdapter(0), &system->GetAdapter(0)->GetRefDevice());
    EXPECT_EQ(reference.description, "Recording Adapter REF");
    EXPECT_FALSE(reference.isHardware);
    for (DX8DisplayDevice* d : devices)
        delete d;
}

TEST(DX8DisplayDevice, NoSystemDescriptionGivesNoDevice) {
    std::vector<DX8DisplayDevice*> devices;
    EXPECT_FALSE(VykGraphics::enumerateDisplayDevices(nullptr, devices));
    EXPECT_TRUE(devices.empty());
}

TEST(DX8DisplayDevice, OpenGLDisplayHasAStableIdentifier) {
    std::string texts[2];
    // Each pass creates and releases its own Direct3D object, so equal texts mean that the
    // identifier does not depend on the instance.
    for (std::string& text : texts) {
        IDirect3D8* d3d = VykD3D8::CreateGLDirect3D8();
        ASSERT_NE(d3d, nullptr);
        D3DADAPTER_IDENTIFIER8 id;
        ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
        const D3DGUID& g = id.DeviceIdentifier;
        text = VykGraphics::guidText(g.Data1, g.Data2, g.Data3, g.Data4);
        d3d->Release();
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0], "{00000000-0000-0000-0000-000000000000}");
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(texts[0].size(), 38u);
}
