/*
 * Turns the engine's Direct3D 8 system description into a list of display devices and answers
 * which modes each one offers. enumerateDisplayDevices makes one device per usable adapter; its
 * constructor copies the description, capability flags and GUID text, then fills the mode list
 * that findMode and hasMode search. Each mode points back at its device, which deletes its modes
 * when destroyed. Devices also keep pointers into the system description, so that description has
 * to outlive them.
 */
#include "graphics/display_device.h"

#include <cstdio>

#include "engine/render/qm_dx8_pixel_format.h"
#include "engine/render/qm_dx8_system_info.h"

namespace VykGraphics {

namespace {
// The values match Direct3D 8's own device type numbers and DevCaps bits, so they cannot be
// renumbered.
constexpr std::uint32_t kDeviceTypeHardware = 1;
constexpr std::uint32_t kDeviceTypeReference = 2;
constexpr std::uint32_t kDeviceTypeSoftware = 3;
constexpr std::uint32_t kCapsHardwareTransformAndLight = 1u << 16;
constexpr std::uint32_t kCapsSeparateTextureMemories = 1u << 14;
constexpr int kThirtyTwoBits = 32;
} // namespace

DisplayMode::DisplayMode(int width_, int height_, int bitDepth_, bool fullScreen_, DisplayDevice* device_, bool valid_)
    : height(height_), width(width_), bitDepth(bitDepth_), valid(valid_), fullScreen(fullScreen_), device(device_) {
    // The name is a snapshot of the public size and depth fields, for example "640 x 480 x 16";
    // code that changes those fields must call updateName again.
    updateName();
}

void DisplayMode::updateName() {
    name = std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(bitDepth);
}

bool DisplayMode::equals(const DisplayMode& other, bool compareDevice) const {
    return fullScreen == other.fullScreen && height == other.height && width == other.width &&
           bitDepth == other.bitDepth && valid == other.valid && (!compareDevice || device == other.device);
}

DisplayDevice::~DisplayDevice() {
    for (DisplayMode* mode : modes)
        delete mode;
}

DisplayMode* DisplayDevice::findMode(int width, int height, int bitDepth, bool fullScreen) const {
    for (DisplayMode* mode : modes) {
        if (mode->valid && mode->width == width && mode->height == height && mode->bitDepth == bitDepth &&
            mode->fullScreen == fullScreen)
            return mode;
    }
    return nullptr;
}

// The listed modes are all full-screen ones, so a windowed request normally finds no match and is
// decided by canRenderWindowed, whatever its size or depth.
bool DisplayDevice::hasMode(int width, int height, int bitDepth, bool fullScreen) const {
    if (findMode(width, height, bitDepth, fullScreen) != nullptr)
        return true;
    return !fullScreen && canRenderWindowed;
}

std::string guidText(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3, const std::uint8_t data4[8]) {
    // The text takes 38 characters and a terminator, which fits in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(data1),
                  unsigned(data2), unsigned(data3), data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                  data4[6], data4[7]);
    return text;
}

DX8DisplayDevice::DX8DisplayDevice(const QmDX8AdapterInfo* adapter, const QmDX8DeviceInfo* deviceDescription)
    : _adapter(adapter), _deviceDescription(deviceDescription) {
    const D3DADAPTER_IDENTIFIER8& id = adapter->GetIdentifier();
    const std::uint32_t type = deviceDescription->GetDeviceType();
    description = id.Description;
    if (type == kDeviceTypeReference)
        description += " REF";
    else if (type == kDeviceTypeSoftware)
        description += " SW";

    isHardware = type == kDeviceTypeHardware;
    fullScreen32Bit = deviceDescription->ChooseFrameBufferFormat(false, kThirtyTwoBits) != 0;
    fullScreen32BitAgain = fullScreen32Bit;
    canRenderWindowed = deviceDescription->CanRenderWindowed();
    const std::uint32_t caps = deviceDescription->GetCaps().DevCaps;
    hardwareTransformAndLighting = (caps & kCapsHardwareTransformAndLight) != 0;
    separateTextureMemories = (caps & kCapsSeparateTextureMemories) != 0;

    const D3DGUID& guid = id.DeviceIdentifier;
    identifier = guidText(guid.Data1, guid.Data2, guid.Data3, guid.Data4);

    // Modes that differ only in refresh rate each give an entry.
    for (const QmDX8ModeInfo& mode : adapter->GetModes()) {
        const int bits = QmDX8PixelFormat::GetFormatBitDepth(mode.m_uiFormat);
        // A mode without refresh rates still gets one entry; one with three rates gets three equal
        // entries, of which findMode returns the first.
        for (std::size_t rate = 0; rate < (mode.m_kRefreshRates.empty() ? 1 : mode.m_kRefreshRates.size()); ++rate)
            modes.push_back(new DisplayMode(int(mode.m_uiWidth), int(mode.m_uiHeight), bits, true, this, true));
    }
}

std::uint32_t DX8DisplayDevice::getAdapterNumber() const { return _adapter->GetOrdinal(); }

bool enumerateDisplayDevices(const QmDX8SystemInfo* system, std::vector<DX8DisplayDevice*>& devices) {
    if (system != nullptr) {
        for (std::uint32_t i = 0; i < system->GetAdapterCount(); ++i) {
            const QmDX8AdapterInfo* adapter = system->GetAdapter(i);
            // An adapter without a valid hardware device is skipped, so a position in the list can
            // differ from the adapter's index; getAdapterNumber gives the adapter's own ordinal.
            if (adapter->GetHalDevice().IsValid())
                devices.push_back(new DX8DisplayDevice(adapter, &adapter->GetHalDevice()));
        }
    }
    return !devices.empty();
}

} // namespace VykGraphics
