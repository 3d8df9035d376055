#pragma once
// The transfers between a configuration and its logger: the upload of a recorded run, chosen
// by the configuration's logger type ("_RECTYPE"), and the read and write of the logger's
// network configuration. Each serial procedure runs inside a status window (Mirrox's print
// dialog on the standard output stream) over the logger COM port; its errors are shown here
// and answered with the procedure's cancel bytes, and the procedure reports false.
//
// Logger type names (the model names the configurations carry):
//   cartridge loggers       Cartridge0 .. Cartridge5, CartridgeSerial (upload system types 0-6)
//   sensor-network loggers  ZBus10 .. ZBus13 (10-13), serial ZBus10S, ZBus11S (14-15),
//                           network ZBus10C .. ZBus13C (ZBus10C is the AutoSync network type)
//   Vantrel, VantrelHS, QUILDAR (playback), FENNIC (production), TORLEX (replay), Tach
//
// [x] the dispatch and the error frame of every procedure, with its baud rate and cancel bytes
// [x] the cartridge card's port I/O is not shipped: without a card the cartridge procedure
//     reports "interface not supported"
// [x] the cartridge and sensor-network converters step an upload progress window
//     ("Wait - Uploading Cartridge Data"), one step per record

#include "chart/viewer/logger_link.h"

#include <functional>
#include <memory>
#include <string>

class CRt;
class CTagCompiler;

namespace VykPlatform {
class MessageHost;
}

namespace KorvexChart {

class CartridgePort;

// The model name of an upload system type (its low 8 bits), null for none.
const char* LoggerModelName(int type);
bool IsSensorNetworkType(const std::string& name);
inline constexpr const char* kVantrelType = "Vantrel";
inline constexpr const char* kAutoSyncNetworkType = "ZBus10C";

// The folder and configuration of a detected AutoSync unit: data folder + type + "_" + id, and in
// it type + "_" + id + ".kcg"; the type's default configuration is ZBUS/<type>.kcg.
struct AutoSyncUnit {
    std::string m_Folder;
    std::string m_Configuration;
    std::string m_Default;
};
AutoSyncUnit AutoSyncUnitPaths(const std::string& dataFolder, const std::string& type, unsigned long id);

struct TransferSettings {
    std::string m_Port;         // the logger COM port
    int m_LinkBaud = 38400;     // serial sensor-network loggers ("_ZBUS_BAUD")
    std::uint16_t m_CardBase = 0x300;
    CartridgePort* m_pCard = nullptr;  // none: the card interface is not supported
    // Opens the port at a baud rate; SerialLinkPort unless set (tests).
    std::function<std::unique_ptr<LinkPort>(const std::string& port, unsigned baud)> m_Open;
    std::function<void(int)> m_Sleep;  // pauses in ms; a real sleep unless set
};

class LoggerTransfer {
public:
    LoggerTransfer(CRt& run, CTagCompiler& pages, VykPlatform::MessageHost& boxes, TransferSettings settings);

    // The recorded run of the logger type into the run document; false after a shown error, a
    // cancel, or an unknown upload system type.
    bool Upload(const std::string& recType);
    // The network configuration of the logger type read into or written from the document.
    bool ReadNetworkConfiguration(const std::string& recType);
    bool WriteNetworkConfiguration(const std::string& recType);

private:
    // Runs a procedure over the port at baud in a status window; cancel bytes are sent after an
    // error (count of them, 0 for none).
    bool serial(unsigned baud, std::uint8_t cancel, int cancelCount, const std::function<void(LoggerLink&)>& procedure,
                bool warnReset = false, bool cancelOnSerialError = true);
    bool converter(const std::string& recType, bool sensorNetwork);

    CRt& m_Run;
    CTagCompiler& m_Pages;
    VykPlatform::MessageHost& m_Boxes;
    TransferSettings m_Settings;
};

} // namespace KorvexChart
