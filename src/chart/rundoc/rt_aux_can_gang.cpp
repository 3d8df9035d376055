// The CAN device flows that talk to the bus: a table sent to or read from one device, and the
// gang operations over every CAN device channel of a document.
#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/can_log_session.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/serial.h"
#include "platform/mfc/message_host.h"

#include <iostream>

namespace {

// Runs a flow, writing what ended it into the log with its marker.
template <typename Flow>
bool gangRun(CCanLogSession& log, bool disableCancel, Flow flow) {
    try {
        flow();
        return true;
    } catch (const CProgressError&) {
        CProgressError::ResumeOutput();
    } catch (const CANDEV_Error& e) {
        log.Report("SEND ERROR !!!!\n", e.Description(), disableCancel);
    } catch (const CRtIoError& e) {
        log.Report("RTIO ERROR !!!!\n", e.Description(), disableCancel);
    } catch (const CSerial_Error& e) {
        log.Report("SERIAL ERROR !!!!\n", e.Description(), disableCancel);
    } catch (const CCAN_CCP_Error& e) {
        log.Report("CCP ERROR !!!!\n", e.Description(), disableCancel);
    }
    return false;
}

// Closes a table's link however the flow ended.
struct LinkCloser {
    CCAN_CCP_Serial* link = nullptr;
    ~LinkCloser() { Close(); }
    void Close() {
        if (link != nullptr) {
            link->QuietDisconnect();
            link->Close();
            link = nullptr;
        }
    }
};

const char* const kStars = "**********************************************************************\n";

// The template of a device channel, or the log's error line and null when it cannot be had.
CANDEV_ParTable* gangTable(CRtAux_CAN_Device& device) {
    std::string file;
    CANDEV_ParTable* table = CRtAux_CAN_Device::CAN_Open_Access_Raw(device.Channel_Type().c_str(), file);
    if (table == nullptr) {
        std::cout << "ERROR: Cannot open CAN definition file: " << device.Channel_Type() << "\n";
    }
    return table;
}

// Runs a flow inside the message log, the link it opens closed however it ends; what must be
// done once the log is open but outside the flow's error handling is done first.
template <typename Prepare, typename Flow>
bool gangSession(bool disableCancel, Prepare prepare, Flow flow) {
    CCanLogSession log;
    LinkCloser closer;
    prepare();
    const bool done = gangRun(log, disableCancel, [&] { flow(closer); });
    closer.Close();
    return done;
}

template <typename Flow>
bool gangSession(bool disableCancel, Flow flow) {
    return gangSession(disableCancel, [] {}, flow);
}

// Opens the table's link on the port and sends the bound values to the device, or reads them
// from it; the closer closes the link.
void exchange(CANDEV_ParTable& table, LinkCloser& closer, const std::string& port, unsigned baud, bool send) {
    closer.link = &table.Link();
    table.Link().Open(port, baud, 8, 0, 0);
    if (send) {
        table.Send_All();
    } else {
        table.Read_All();
    }
}

// The same over the document's port, the link closed again at once.
void gangExchange(CANDEV_ParTable& table, LinkCloser& closer, CRt& rt, bool send) {
    exchange(table, closer, CRt::m_sSerialDevice, rt.m_BaudRate, send);
    closer.Close();
}

// One device's values sent or read on its own, inside the message log.
void deviceExchange(CANDEV_ParTable& table, const std::string& port, unsigned baud, bool send) {
    gangSession(true, [&](LinkCloser& closer) {
        std::cout << (send ? "==== Sending Data to Device ====\n" : "==== Reading Data from Device ====\n");
        std::cout << "Opening serial port " << port;
        if (send) {
            std::cout << ", baud=" << baud;
        }
        std::cout << "\n";
        exchange(table, closer, port, baud, send);
        std::cout << (send ? "==== DEVICE PROGRAMMED SUCCESSFULLY ====\n" : "==== DEVICE READ SUCCESSFULLY ====\n");
    });
}

// A template holding the values of a definition (its defaults where the definition names none,
// all of them without one) for as long as this lives.
struct BoundValues {
    std::vector<std::string> values;
    CANDEV_ValueBinding bind;
    BoundValues(CANDEV_ParTable& table, const char* definition) : bind(table, values) {
        table.Values_Default();
        if (definition != nullptr) {
            table.Values_Parse(definition);
        }
    }
};

} // namespace

// ---- one device ----

void CANDEV_ParTable::Device_Send(const std::string& port, unsigned baud) { deviceExchange(*this, port, baud, true); }

void CANDEV_ParTable::Device_Read(const std::string& port, unsigned baud) { deviceExchange(*this, port, baud, false); }

// ---- the bus ----

std::vector<CRtAux_CAN_Device::tCANList> CRtAux_CAN_Device::ReadIDList(CRt* rt) {
    CSerial serial;
    serial.Open(CRt::m_sSerialDevice, rt->m_BaudRate, 8, 0, 0);
    serial.Command(0x8F, 0x06);
    std::uint8_t countBytes[2];
    serial.ReadBlock(countBytes, 2);
    const unsigned count = countBytes[0] | countBytes[1] << 8;
    std::cout << "Beginning to read IDs and typef of " << count << " devices\n";
    std::vector<std::uint8_t> entries(count * 6u);
    if (!entries.empty()) {
        serial.ReadBlock(entries.data(), entries.size());
    }
    std::uint8_t sum[2];
    serial.ReadBlock(sum, 2);
    const unsigned expected = (CSerial::ByteSum(entries.data(), entries.size()) + countBytes[0] + countBytes[1]) & 0xFFFF;
    if ((sum[0] | sum[1] << 8) != static_cast<int>(expected)) {
        throw CSerial_Error(19, serial.PortName());
    }
    serial.Close();
    std::cout << "Sucessfully read IDs and types of " << count << " devices\n";
    std::vector<tCANList> list;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = entries.data() + 6 * i;
        list.push_back(tCANList{static_cast<std::int32_t>(e[0] | e[1] << 8 | e[2] << 16 |
                                                          static_cast<std::uint32_t>(e[3]) << 24),
                                static_cast<std::uint16_t>(e[4] | e[5] << 8)});
    }
    list.push_back(tCANList{-1, 0});
    return list;
}

unsigned long CRtAux_CAN_Device::Gang_Read_ID(CRt* rt) {
    CANDEV_ParTable::CanIdTable_Load();
    try {
        std::vector<tCANList> list = ReadIDList(rt);
        return list.empty() || list[0].longId < 0 ? 0 : static_cast<unsigned long>(list[0].longId);
    } catch (const CSerial_Error& e) {
        std::cout << "SERIAL ERROR !!!!\n" << e.Description() << "\n";
    }
    return 0;
}

void CRtAux_CAN_Device::Gang_Read_Define(CRtParms& parms) {
    const bool own = parms.m_Operation != CRtParms::opInsert;
    try {
        parms.m_pRt->Op_PreDefine(parms.m_sName.c_str(), parms.m_sDefinition.c_str(), parms.m_sType.c_str(),
                                  own ? parms.m_Index : -1);
    } catch (const CRtIoError& error) {
        if (error.m_Code != 73) {
            throw;
        }
        parms.m_pRt->Messages().MessageBox(error.Description(), "Warning", VykPlatform::kMbOk);
    }
    parms.DoIt();
}

void CRtAux_CAN_Device::Gang_Send(CRt* rt) {
    gangSession(true, [&](LinkCloser& closer) {
        std::cout << "==== Checking for CANID conflicts ====\n";
        bool failed = false;
        int devices = 0;
        for (int i = 0; i < rt->Total_Channels(); ++i) {
            if (dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i)) == nullptr) {
                continue;
            }
            ++devices;
            CRtParms parms(CRtParms::opEdit, 1, 1, rt, i, -1, "");
            if (!parms.PreDefine()) {
                failed = true;
            }
        }
        if (devices == 0) {
            std::cout << "==== This file does not contain ZBUS channels ====\n";
            return;
        }
        if (failed) {
            std::cout << "==== Correct Errors before sending config ====\n";
            return;
        }
        std::cout << "==== Sending Data to Devices ====\n";
        std::cout << "Working with serial port " << CRt::m_sSerialDevice << "\n";
        for (CRtAux_CAN_Device* d : Devices(rt)) {
            std::cout << kStars << "\nProgramming device named: " << d->Channel_Name() << "\n";
            CANDEV_ParTable* table = gangTable(*d);
            if (table == nullptr) {
                continue;
            }
            BoundValues bound(*table, d->Channel_DefSansDriver().c_str());
            gangExchange(*table, closer, *rt, true);
        }
        std::cout << "==== DEVICES PROGRAMMED SUCCESSFULLY ====\n";
    });
}

void CRtAux_CAN_Device::Gang_Read(CRt* rt) {
    const auto prepare = [&] {
        CANDEV_ParTable::CanIdTable_Load();
        for (CRtAux_CAN_Device* d : Devices(rt)) {
            d->m_Found = 0;
        }
    };
    gangSession(true, prepare, [&](LinkCloser& closer) {
        std::cout << "==== Reading Data from Devices ====\n";
        std::cout << "Working with serial port " << CRt::m_sSerialDevice << "\n";
        std::cout << "Reading Long IDs of all CAN devices\n";
        const std::vector<tCANList> list = ReadIDList(rt);
        auto onBus = [&](std::uint32_t id) {
            for (const tCANList& e : list) {
                if (e.longId >= 0 && static_cast<std::uint32_t>(e.longId) == id) {
                    return true;
                }
            }
            return false;
        };
        for (int i = 0; i < rt->Total_Channels();) {
            auto* d = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i));
            if (d == nullptr || onBus(d->m_LongID)) {
                ++i;
                continue;
            }
            std::string text = "Channel " + d->Channel_Name() +
                               " existed in this configuration but now was not found on the ZBUS bus!\nIf you "
                               "permanently removed this device you can now remove it from this configuration\n\nDo "
                               "you want do REMOVE this channel from this configuration?";
            if (rt->Messages().MessageBox(text, "Warning", VykPlatform::kMbYesNo) == VykPlatform::kIdYes) {
                CRtParms remove(CRtParms::opRemove, 1, 1, rt, i, -1, "");
                remove.DoIt();
                continue;  // the channel that took its place is looked at next
            }
            ++i;
        }
        for (const tCANList& e : list) {
            if (e.longId < 0) {
                break;
            }
            std::cout << "TYPE=" << e.type << " ID=" << e.longId << "\n";
            bool matched = false;
            for (int i = 0; i < rt->Total_Channels(); ++i) {
                auto* d = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i));
                if (d == nullptr || d->m_LongID != static_cast<std::uint32_t>(e.longId)) {
                    continue;
                }
                matched = true;
                std::cout << kStars << "\nReading existing device named: " << d->Channel_Name() << "\n";
                CANDEV_ParTable* table = gangTable(*d);
                if (table == nullptr) {
                    continue;
                }
                BoundValues bound(*table, d->Channel_DefSansDriver().c_str());
                gangExchange(*table, closer, *rt, false);
                CRtParms parms(CRtParms::opEdit, 1, 1, rt, i, -1, "");
                if (table->Value_GetInt("_CANID", -1) != d->m_CanID) {
                    parms.m_sName = "SN_" + std::to_string(e.longId);
                }
                std::string assignments;
                table->Values_Format(assignments);
                parms.m_sDefinition = std::string(d->Channel_Driver()) + ": " + assignments;
                Gang_Read_Define(parms);
                if (auto* again = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i))) {
                    again->m_Found = 1;
                }
            }
            if (matched) {
                continue;
            }
            std::string file;
            CANDEV_ParTable* table = CAN_Open_Access(static_cast<unsigned>(e.type), file);
            BoundValues bound(*table, nullptr);
            table->Value_SetInt("_CONNECT4_COMMAND", e.longId);
            table->Value_SetInt("_SERIAL", e.longId);
            gangExchange(*table, closer, *rt, false);
            if (CANDEV_ParTable::CanIdTable_Match(*table, "_CANID") < 0 && table->Value_GetText("_NAME", "").empty()) {
                rt->Messages().MessageBox("Channel SN# " + std::to_string(e.longId) +
                                              " has not been assigned ZBUS ID\nAssign a ZBUS ID to this channel "
                                              "before the information from this channel can be used!",
                                          "Warning", VykPlatform::kMbOk);
                table->Value_SetText("_NAME", "SN_" + std::to_string(e.longId));
            }
            const int sensor = table->Value_GetInt("_SENSOR_TYPE", -1);
            if (sensor >= 0) {
                table->Template_Apply_Id(sensor, 1);
            }
            const auto priority = static_cast<std::uint32_t>(table->Value_GetInt("_SORT_PRTY", 65536));
            int place = rt->Total_Channels();
            for (int i = 0; i < rt->Total_Channels(); ++i) {
                auto* d = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(i));
                if (d != nullptr && (d->m_SortPriority > priority ||
                                     (d->m_SortPriority == priority &&
                                      d->m_LongID > static_cast<std::uint32_t>(e.longId)))) {
                    place = i;
                    break;
                }
            }
            std::string name = table->Value_GetText("_NAME", "name");
            if (name.empty()) {
                name = "name";
            }
            CAN_Safe_Name(rt, name, e.longId);
            table->Value_SetText("_NAME", name);
            std::string assignments;
            table->Values_Format(assignments);
            CRtParms parms(CRtParms::opInsert, 1, 1, rt, place, -1, name.c_str());
            parms.m_sName = name;
            parms.m_sType = file;
            parms.m_sArguments = "0.0";
            parms.m_sDefinition = "CAN_Device: " + assignments;
            Gang_Read_Define(parms);
            if (auto* inserted = dynamic_cast<CRtAux_CAN_Device*>(rt->Channel(place))) {
                inserted->m_Found = 1;
            }
        }
        std::cout << "==== DEVICES READ SUCCESSFULLY ====\n";
    });
}

int CRtAux_CAN_Device::Gang_Upload(CRt* rt) {
    CZbusCan link;
    const bool uploaded = gangSession(false, &CANDEV_ParTable::CanIdTable_Load, [&](LinkCloser& closer) {
        double maxSeconds = -1.0;
        for (CRtAux_CAN_Device* d : Devices(rt)) {
            maxSeconds = d->m_SecondsToRecord > maxSeconds ? d->m_SecondsToRecord : maxSeconds;
        }
        if (maxSeconds > 0) {
            std::cout << "Data Reads will be limited to " << maxSeconds << " seconds\n";
        }
        for (CRtAux_CAN_Device* d : Devices(rt)) {
            std::cout << "\nReading data from device: " << d->Channel_Name() << "\n";
            CANDEV_ParTable* table = gangTable(*d);
            if (table == nullptr) {
                continue;
            }
            BoundValues bound(*table, d->Channel_DefSansDriver().c_str());
            if (table->Value_GetInt("_NOLOAD", 0) != 0) {
                continue;
            }
            try {
                closer.link = &link;
                link.Open(CRt::m_sSerialDevice, rt->m_BaudRate, 8, 0, 0);
                d->CCP_Data_Upload(link, maxSeconds);
            } catch (const CCAN_CCP_Error& e) {
                if (e.m_Code == 0x2000) {
                    throw;
                }
                CProgressError::ResumeOutput();
                std::cout << "CCP WARNING !!!!\n" << e.Description() << "\n";
            }
            closer.Close();
        }
        std::cout << "==== DATA UPLOADED SUCCESSFULLY ====\n";
    });
    return uploaded ? 1 : 0;
}

void CRtAux_CAN_Device::CCP_Data_Upload(CZbusCan& link, double maxSeconds) {
    link.UploadRunData(m_LongID, maxSeconds);
    const std::uint32_t n = link.SampleCount() < link.SampleTotal() ? link.SampleCount() : link.SampleTotal();
    const unsigned rate = link.SampleRate();
    // No samples, or a device reporting rate 0 (no period to place them on): the channel keeps
    // the data it has.
    if (n == 0 || rate == 0) {
        return;
    }
    const std::string name =
        m_pRt->GetAllocate_Timer("BogoTimer", ("Timer_" + std::to_string(rate) + "sps").c_str(), 1.0 / rate);
    m_sTimer = name;
    m_pTimer = m_pRt->Timer_Channel(m_pRt->Channel_ID(name.c_str()));
    SetFlags(kBuffered);
    m_Buffer.Init(static_cast<int>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        m_Buffer.Push(m_Gain != 0.0 ? (link.SampleValue(i) - m_Offset) / m_Gain : 0.0);
    }
}
