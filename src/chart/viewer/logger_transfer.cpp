#include "chart/viewer/logger_transfer.h"

#include "chart/dialogs/mirrox_dialogs.h"
#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/korvex_can_converter.h"
#include "chart/viewer/korvex_converter.h"
#include "chart/viewer/memory_reader.h"
#include "chart/viewer/playback_upload.h"
#include "chart/viewer/production_upload.h"
#include "chart/viewer/tach_upload.h"
#include "chart/viewer/vantrel_upload.h"
#include "platform/mfc/message_host.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace KorvexChart {

namespace {

const char* const kCartridgeNames[] = {"Cartridge0", "Cartridge1", "Cartridge2", "Cartridge3",
                                       "Cartridge4", "Cartridge5", "CartridgeSerial"};
const char* const kPlainNetwork[] = {"ZBus10", "ZBus11", "ZBus12", "ZBus13"};
const char* const kSerialNetwork[] = {"ZBus10S", "ZBus11S"};
const char* const kNetworkNetwork[] = {"ZBus10C", "ZBus11C", "ZBus12C", "ZBus13C"};
constexpr const char* kSerialCartridge = "CartridgeSerial";
constexpr const char* kVantrelFast = "VantrelHS";
constexpr const char* kPlayback = "QUILDAR";
constexpr const char* kProduction = "FENNIC";
constexpr const char* kReplay = "TORLEX";
constexpr const char* kTach = "Tach";
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kPlaybackCancel = 0x5C;
constexpr std::uint8_t kDataLoadRequest = 0x93;
constexpr unsigned kCartridgeBaud = 9600;
constexpr const char* kUploadCaption = "Wait - Uploading Cartridge Data";

template <std::size_t N>
bool oneOf(const std::string& name, const char* const (&names)[N]) {
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

const char* LoggerModelName(int type) {
    const int t = type & 0xFF;
    if (t >= 0 && t <= 6)
        return kCartridgeNames[t];
    if (t >= 10 && t <= 13)
        return kPlainNetwork[t - 10];
    if (t == 14 || t == 15)
        return kSerialNetwork[t - 14];
    return nullptr;
}

AutoSyncUnit AutoSyncUnitPaths(const std::string& dataFolder, const std::string& type, unsigned long id) {
    AutoSyncUnit unit;
    std::string root = dataFolder;
    if (!root.empty() && root.back() != '/')
        root += '/';
    const std::string name = type + "_" + std::to_string(id);
    unit.m_Folder = root + name;
    unit.m_Configuration = unit.m_Folder + "/" + name + ".kcg";
    unit.m_Default = root + "ZBUS/" + type + ".kcg";
    return unit;
}

bool IsSensorNetworkType(const std::string& name) {
    return oneOf(name, kPlainNetwork) || oneOf(name, kSerialNetwork) || oneOf(name, kNetworkNetwork);
}

LoggerTransfer::LoggerTransfer(CRt& run, CTagCompiler& pages, VykPlatform::MessageHost& boxes,
                               TransferSettings settings)
    : m_Run(run), m_Pages(pages), m_Boxes(boxes), m_Settings(std::move(settings)) {
    if (!m_Settings.m_Open)
        m_Settings.m_Open = [](const std::string& port, unsigned baud) -> std::unique_ptr<LinkPort> {
            return std::make_unique<SerialLinkPort>(port, baud);
        };
    if (!m_Settings.m_Sleep)
        m_Settings.m_Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

bool LoggerTransfer::serial(unsigned baud, std::uint8_t cancel, int cancelCount,
                            const std::function<void(LoggerLink&)>& procedure, bool warnReset, bool cancelOnSerialError) {
    CStatic_MessagePrintDlg status;
    status.Create(nullptr);
    std::unique_ptr<LinkPort> port;
    auto sendCancel = [&] {
        if (port == nullptr)
            return;
        try {
            for (int i = 0; i < cancelCount; ++i)
                port->WriteByte(cancel);
        } catch (const CSerial_Error&) {
            // The line is gone; the error already being reported says why.
        }
    };
    bool ok = false;
    try {
        port = m_Settings.m_Open(m_Settings.m_Port, baud);
        LoggerLink link(*port, std::cout, m_Settings.m_Sleep);
        procedure(link);
        ok = true;
    } catch (const CSerial_Error& e) {
        if (cancelOnSerialError)
            sendCancel();
        status.DestroyWindow();
        m_Boxes.MessageBox(e.Description(), "KorvexChart", VykPlatform::kMbOk);
        return false;
    } catch (const CProgressError&) {
        std::cout.clear();
        sendCancel();
        status.DestroyWindow();
        if (warnReset)
            m_Boxes.MessageBox("Since you have canceled while downloading configuration you may have to reset the unit "
                               "to bring it into a known state!",
                               "User Canceled", VykPlatform::kMbOk);
        return false;
    } catch (const CRtIoError& e) {
        sendCancel();
        status.DestroyWindow();
        m_Boxes.MessageBox(e.Description(), "RT Error", VykPlatform::kMbOk);
        return false;
    } catch (const CKorvex_Error& e) {
        sendCancel();
        status.DestroyWindow();
        m_Boxes.MessageBox(e.Description(), "RT Error", VykPlatform::kMbOk);
        return false;
    }
    status.DestroyWindow();
    return ok;
}

bool LoggerTransfer::converter(const std::string& recType, bool sensorNetwork) {
    // 1. The source: the card, or a memory image sent by XModem.
    ByteBuffer image;
    const bool serialSource = recType == kSerialCartridge || oneOf(recType, kSerialNetwork);
    if (serialSource) {
        const bool request = oneOf(recType, kSerialNetwork);
        const unsigned baud = request ? static_cast<unsigned>(m_Settings.m_LinkBaud) : kCartridgeBaud;
        const bool received = serial(baud, kCancel, 4, [&](LoggerLink& link) {
            if (request) {
                std::cout << "Sending Data Load Request\n" << std::flush;
                link.Port().WriteByte(kDataLoadRequest);
                if (link.Port().ReadByte() != LoggerLink::ACK)
                    throw CSerial_Error(6, link.Port().Name());
            }
            link.ReadXModemFile();
            image.m_Data = link.Buffer().m_Data;
        });
        if (!received)
            return false;
    }
    // 2.-4. The header and the records, under the upload progress window.
    CBar_ProgressDlg progress(kUploadCaption);
    progress.Create(nullptr);
    progress.SetRange(0, 100);
    progress.SetStep(10);
    auto step = [&progress](int k) {
        if (k < 0) {
            progress.SetRange(0, -k);
            progress.SetStep(1);
        } else {
            progress.StepIt();
        }
    };
    try {
        MemoryReader reader(serialSource ? MemoryReader::kBuffered : MemoryReader::kCartridgeCard,
                            m_Settings.m_CardBase, serialSource ? &image : nullptr, m_Settings.m_pCard,
                            [this](const std::string& text) { m_Boxes.MessageBox(text, "KorvexChart", VykPlatform::kMbOk); },
                            sensorNetwork);
        reader.ReadHeader();
        if (LoggerModelName(reader.SystemType()) == nullptr) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Unknown Upload System Type: %d\nThis Device is not supported. You may have outdated software!",
                          reader.SystemType() & 0xFF);
            progress.DestroyWindow();
            m_Boxes.MessageBox(text, "Upload Error", VykPlatform::kMbOk);
            return false;
        }
        if (sensorNetwork)
            KorvexCanConverter(m_Run, m_Boxes).ReadUploadData(reader, step);
        else
            KorvexConverter(m_Run, &m_Pages).ReadUploadData(reader, step);
        progress.DestroyWindow();
        return true;
    } catch (const CRtIoError& e) {
        progress.DestroyWindow();
        m_Boxes.MessageBox(e.Description(), "RT Error", VykPlatform::kMbOk);
    } catch (const CKorvex_Error& e) {
        progress.DestroyWindow();
        m_Boxes.MessageBox(e.Description(), "RT Error", VykPlatform::kMbOk);
    } catch (const CProgressError&) {
        progress.DestroyWindow();
    }
    return false;
}

bool LoggerTransfer::Upload(const std::string& recType) {
    if (recType == kVantrelType)
        return serial(19200, kCancel, 4, [&](LoggerLink& link) { VantrelUpload(link, m_Run).ReadVantrel(); });
    if (recType == kVantrelFast)
        return serial(38400, kCancel, 4, [&](LoggerLink& link) { VantrelUpload(link, m_Run).ReadVantrelFast(); });
    if (recType == kPlayback)
        return serial(38400, kPlaybackCancel, 1, [&](LoggerLink& link) { PlaybackUpload(link, m_Run).ReadPlayback(); });
    if (recType == kProduction)
        return serial(38400, kCancel, 4,
                      [&](LoggerLink& link) { VantrelProductionUpload(link, m_Run).ReadProduction(); });
    if (recType == kReplay)
        return serial(38400, kPlaybackCancel, 1, [&](LoggerLink& link) { PlaybackUpload(link, m_Run).ReadReplay(); });
    if (recType == kTach)
        return serial(19200, 0, 0, [&](LoggerLink& link) {
            TachData data = TachUpload(link).ReadTach();
            TachUpload::DefineChannels(m_Run, data);
        });
    if (oneOf(recType, kNetworkNetwork))
        return CRtAux_CAN_Device::Gang_Upload(&m_Run) != 0;
    return converter(recType, IsSensorNetworkType(recType));
}

bool LoggerTransfer::ReadNetworkConfiguration(const std::string& recType) {
    if (recType != kVantrelType) {
        CRtAux_CAN_Device::Gang_Read(&m_Run);
        return true;
    }
    return serial(19200, kCancel, 4, [&](LoggerLink& link) { VantrelUpload(link, m_Run).ReadConfiguration(); }, false,
                  false);
}

bool LoggerTransfer::WriteNetworkConfiguration(const std::string& recType) {
    if (recType != kVantrelType) {
        CRtAux_CAN_Device::Gang_Send(&m_Run);
        return true;
    }
    return serial(19200, kCancel, 4, [&](LoggerLink& link) { VantrelUpload(link, m_Run).WriteConfiguration(); }, true,
                  false);
}

} // namespace KorvexChart
