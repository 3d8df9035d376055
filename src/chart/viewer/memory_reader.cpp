/*
 * Reads a logger's memory image a byte at a time, from the cartridge card's ports or from a buffer
 * a serial link filled, and decodes the header at its start. The word, block and header readers
 * all go through ReadImageByte, so they share one read position and one set of failures.
 * ReadHeader rewinds by itself and leaves the reader at the first byte after the status, where the
 * converters go on.
 */
#include "chart/viewer/memory_reader.h"

namespace KorvexChart {

const char* const kBatteryLowWarning =
    "WARNING!!!!!!! The battery inside the KORVEX unit is low.  Please charge the battery before the next run.  "
    "Charge for approximately 2 hours for a full charge.  A charge of fifteen minutes will get you by next run.";

void CKorvex_Error::Description(std::string& out) const {
    switch (m_Code) {
    case 0: out = "No Error"; return;
    case 1:
        out = "The start character was missing from the cartridge.  Please check\nthe hardware configuration, cable "
              "and repeat the process starting at the\ndownload from the onboard computer.";
        return;
    case 2: out = "Selected type of interface hardware is not supported by this version\nof the software."; return;
    case 3: out = "Reading beyond top of the buffer was attempted.\nData in the cartridge is corrupted!!!"; return;
    case 4: out = "The non-numeric type received in data is not supported.\nYou may need a software upgrade"; return;
    default: out = "Unknown Error " + std::to_string(m_Code) + "\n"; return;
    }
}

MemoryReader::MemoryReader(std::uint32_t interfaceType, std::uint16_t base, ByteBuffer* buffer, CartridgePort* card,
                           std::function<void(const std::string&)> message, bool canErrors)
    : m_Interface(interfaceType), m_Base(base), m_Buffer(buffer), m_Card(card), m_Message(std::move(message)),
      m_CanErrors(canErrors) {}

// The CAN error derives from CKorvex_Error, so a handler for the base class takes both; a handler
// for the derived class has to stand before it.
void MemoryReader::fail(int code) const {
    if (m_CanErrors) throw CKorvex_CAN_Error(code);
    throw CKorvex_Error(code);
}

void MemoryReader::ResetReader() {
    // A buffered image only needs its position set back. Kind 8 without a buffer falls through to
    // the card test and ends in error 2.
    if (m_Interface == kBuffered && m_Buffer != nullptr) {
        m_Buffer->m_ReadPos = 0;
        return;
    }
    if (m_Interface != kCartridgeCard || m_Card == nullptr) fail(2);
    const std::uint16_t control = static_cast<std::uint16_t>(m_Base + 3);
    CartridgePort& c = *m_Card;
    c.Out(control, 0x93);
    c.Out(control, 0x0E);
    c.Out(static_cast<std::uint16_t>(m_Base + 1), 0xFF);
    c.Out(control, 0x0A);
    c.Pause(1);
    c.Out(control, 0x0B);
    c.Pause(1);
    c.Out(control, 0x0A);
    c.Pause(1);
    for (int i = 0; i < 100; ++i) ReadImageByte();
    c.Out(control, 0x0B);
    c.Pause(1);
    c.Out(control, 0x0A);
    c.Pause(1);
}

std::uint8_t MemoryReader::ReadImageByte() {
    if (m_Interface == kBuffered && m_Buffer != nullptr) {
        // Tested before the access, so an empty or short image raises error 3 and the position
        // stays at the end.
        if (m_Buffer->m_ReadPos >= m_Buffer->Count()) fail(3);
        return m_Buffer->m_Data[m_Buffer->m_ReadPos++];
    }
    if (m_Interface != kCartridgeCard || m_Card == nullptr) fail(2);
    const std::uint16_t control = static_cast<std::uint16_t>(m_Base + 3);
    m_Card->Out(control, 0x0C);
    const std::uint8_t b = m_Card->In(m_Base);
    m_Card->Out(control, 0x0D);
    m_Card->Out(control, 0x0F);
    m_Card->Out(control, 0x0E);
    return b;
}

unsigned MemoryReader::ReadImageWord() {
    // The first byte is read in its own statement because C++ leaves the order of the two operands
    // of | open. Bytes 0x12, 0x34 give 0x1234 here and 0x3412 in ReadImageWordLE.
    const unsigned high = ReadImageByte();
    return (high << 8) | ReadImageByte();
}

unsigned MemoryReader::ReadImageWordLE() {
    const unsigned low = ReadImageByte();
    return low | (static_cast<unsigned>(ReadImageByte()) << 8);
}

void MemoryReader::ReadImageBlock(std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = ReadImageByte();
}

void MemoryReader::ReadHeader() {
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // Each attempt starts from the top again: five bytes skipped, the system type, four serial
        // bytes, the start byte. A buffered image gives the same bytes each time, so the retries
        // help only with the card. A buffered image too short for the header raises error 3, not
        // 1.
        ResetReader();
        for (int i = 0; i < 5; ++i) ReadImageByte();
        m_SystemType = ReadImageByte();
        m_Serial = 0;
        // Most significant byte first: 00 00 12 34 gives serial number 0x1234, or 4660.
        for (int i = 0; i < 4; ++i) m_Serial = (m_Serial << 8) | ReadImageByte();
        started = ReadImageByte() == 0x80;
    }
    if (!started) fail(1);
    m_Status = ReadImageByte();
    // The top bit of the status marks the low battery: 0x80 warns, 0x7F does not. The warning does
    // not stop the read, and without a message function it is skipped.
    if (m_Status > 0x7F && m_Message) m_Message(kBatteryLowWarning);
}

} // namespace KorvexChart
