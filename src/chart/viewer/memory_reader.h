#pragma once
// The memory image of a cartridge or sensor-network logger, read one byte at a time either from
// the cartridge interface card or from an image a serial logger sent into the link's buffer,
// and the small header every such image starts with.
//
// [x] interface 8: the buffered image, "reading beyond top" at its end
// [x] interface 1: the card's 8255 sequence through a CartridgePort; the program ships none
//     (direct port I/O needs privileges it never takes), so without one the card answers
//     "interface not supported"; tests drive a simulated card
// [x] the header: five attempts for the start byte 0x80, serial number, status; a low battery
//     warns with its words spaced

#include "chart/viewer/logger_link.h"

#include <cstdint>
#include <functional>
#include <string>

namespace KorvexChart {

// The converters' error (the cartridge and sensor-network converters share the texts).
class CKorvex_Error {
public:
    explicit CKorvex_Error(int code = 0) : m_Code(code) {}
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }
    int m_Code = 0;
    std::string m_sText;
};

class CKorvex_CAN_Error : public CKorvex_Error {
public:
    using CKorvex_Error::CKorvex_Error;
};

// Port input and output of the cartridge card (base+0 .. base+3) with millisecond pauses.
class CartridgePort {
public:
    virtual ~CartridgePort() = default;
    virtual std::uint8_t In(std::uint16_t port) = 0;
    virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
    virtual void Pause(int milliseconds) = 0;
};

extern const char* const kBatteryLowWarning;

class MemoryReader {
public:
    enum : std::uint32_t { kCartridgeCard = 1, kBuffered = 8 };

    // `buffer` serves interface 8, `card` interface 1 (null: not supported); `message` shows
    // the battery warning; `canErrors` raises CKorvex_CAN_Error instead of CKorvex_Error.
    MemoryReader(std::uint32_t interfaceType, std::uint16_t base, ByteBuffer* buffer, CartridgePort* card,
                 std::function<void(const std::string&)> message, bool canErrors = false);

    void ResetReader();
    std::uint8_t ReadImageByte();
    unsigned ReadImageWord();        // most significant byte first
    unsigned ReadImageWordLE();      // least significant byte first
    void ReadImageBlock(std::uint8_t* out, std::size_t n);
    void ReadHeader();

    std::uint8_t SystemType() const { return m_SystemType; }
    std::uint32_t SerialNumber() const { return m_Serial; }
    std::uint8_t Status() const { return m_Status; }

private:
    [[noreturn]] void fail(int code) const;

    std::uint32_t m_Interface;
    std::uint16_t m_Base;
    ByteBuffer* m_Buffer;
    CartridgePort* m_Card;
    std::function<void(const std::string&)> m_Message;
    bool m_CanErrors;
    std::uint8_t m_SystemType = 0;
    std::uint32_t m_Serial = 0;
    std::uint8_t m_Status = 0;
};

} // namespace KorvexChart
