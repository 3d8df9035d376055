#pragma once
// What the display hardware offers and what the game asks of it. A DisplayMode is one
// resolution, colour depth and window style tied to the device that offers it; a DisplayDevice
// is one rendering device with its full-screen modes and capability flags; DX8DisplayDevice fills
// one from the engine renderer's Direct3D 8 system description. The DX8 graphics subsystem lists
// the devices once at construction and owns them; modes point at their device without owning it.

#include <cstdint>
#include <string>
#include <vector>

class QmDX8AdapterInfo;
class QmDX8DeviceInfo;
class QmDX8SystemInfo;

namespace VykGraphics {

class DisplayDevice;

class DisplayMode {
public:
    DisplayMode() = default;
    DisplayMode(int width, int height, int bitDepth, bool fullScreen, DisplayDevice* device, bool valid);
    DisplayMode(const DisplayMode&) = default;
    DisplayMode& operator=(const DisplayMode&) = default;
    virtual ~DisplayMode() = default;

    // Rebuilds name as "<width> x <height> x <bitDepth>".
    void updateName();
    // Compares style, size, depth and validity (and the device when asked); never the name.
    bool equals(const DisplayMode& other, bool compareDevice) const;

    std::string name;
    int height = 0;    // px
    int width = 0;     // px
    int bitDepth = 0;  // bits per pixel
    bool valid = false;
    bool fullScreen = false;
    DisplayDevice* device = nullptr;  // not owned
};

class DisplayDevice {
public:
    DisplayDevice() = default;
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;
    virtual ~DisplayDevice();

    // The first valid full match of modes; null when none.
    DisplayMode* findMode(int width, int height, int bitDepth, bool fullScreen) const;
    // A full-screen request needs an exact mode; a windowed one any size when the device can
    // render into a window.
    bool hasMode(int width, int height, int bitDepth, bool fullScreen) const;

    std::string identifier;   // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
    std::string description;  // adapter text, " REF" or " SW" for non-hardware devices
    bool isHardware = false;
    bool fullScreen32Bit = false;
    bool canRenderWindowed = false;
    bool fullScreen32BitAgain = false;
    bool hardwareTransformAndLighting = false;
    bool separateTextureMemories = false;
    std::vector<DisplayMode*> modes;  // owned, in the adapter's order
};

class DX8DisplayDevice : public DisplayDevice {
public:
    DX8DisplayDevice(const QmDX8AdapterInfo* adapter, const QmDX8DeviceInfo* deviceDescription);

    const QmDX8AdapterInfo* getAdapter() const { return _adapter; }
    const QmDX8DeviceInfo* getDeviceDescription() const { return _deviceDescription; }
    std::uint32_t getAdapterNumber() const;

private:
    const QmDX8AdapterInfo* _adapter;            // not owned: the system description's
    const QmDX8DeviceInfo* _deviceDescription;   // not owned
};

// The text form of a device GUID: braces around 8-4-4-4-12 upper-case hexadecimal digits.
std::string guidText(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3, const std::uint8_t data4[8]);

// Appends a device for each adapter's hardware device of the system description (null: none);
// true when devices is not empty. The caller owns the new devices.
bool enumerateDisplayDevices(const QmDX8SystemInfo* system, std::vector<DX8DisplayDevice*>& devices);

} // namespace VykGraphics
