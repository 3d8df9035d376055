/*
 * Holds the state of a CAN device channel's dialog and turns it into a channel definition. The
 * values live as text in m_Values, one entry per parameter of the device's table. Load copies them
 * into m_Controls, keyed by control number, and Store copies them back; an action that changes the
 * values calls Load afterwards, and Store beforehand if typed edits are to survive. Open makes the
 * first Load, so it belongs before anything that stores. Apply writes the definition into the
 * document, and Send does so before it talks to the device.
 */
#include "chart/rundoc/can_device_page.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"
#include "platform/mfc/message_host.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Ties a parameter to its control, with the text to show when the table has no such parameter.
// Load and Store both walk these tables, so a new row works in both directions.
struct PageText {
    const char* name;
    int control;
    const char* fallback;
};

// The text controls of the layouts with a conversion (260, 262, 263, 265, 275, 276).
const PageText kSharedTexts[] = {
    {"_X_MIN", 1009, "0.0"},        {"_X_MAX", 1011, "1.0"},         {"_Y_MIN", 1010, "0.0"},
    {"_Y_MAX", 1012, "1.0"},        {"_CHART_MIN", 1016, "0.0"},     {"_CHART_MAX", 1017, "10.0"},
    {"_DIGITS_BEFORE", 1014, "3"}, {"_DIGITS_AFTER", 1015, "3"},    {"_UNIT", 1013, ""},
};
const PageText kAlarmTexts[] = {{"_ALARM_LO", 1131, "-10"}, {"_ALARM_HI", 1045, "10"}};
const PageText kAlarm2Texts[] = {{"_ALARM_LO2", 1133, "-10"}, {"_ALARM_HI2", 1047, "10"}};
// Indexed by the number at the end of _Shift_RPM0 to _Shift_RPM5.
const char* const kShiftDefaults[] = {"6000", "6500", "7000", "8000", "6000", "6000"};

std::string hexId(int id) {
    char text[24];
    // The form that lineId reads back: 31 becomes x1f.
    std::snprintf(text, sizeof text, "x%x", static_cast<unsigned>(id));
    return text;
}

// The number after the last "x" of a list line (a CAN identifier), 0 without one.
int lineId(const std::string& line) {
    // The last x is used because a channel name may contain one too: "Exhaust x1f0" gives 1f0,
    // which is 496. Callers treat 0 as no identifier.
    std::size_t x = line.rfind('x');
    return x == std::string::npos ? 0 : static_cast<int>(std::strtoul(line.c_str() + x + 1, nullptr, 16));
}

} // namespace

CCanDevicePage::CCanDevicePage(CRtParms& parms) : m_Parms(parms) {
    m_Parms.m_sArguments = "0.0";
    m_pTable = CRtAux_CAN_Device::CAN_Open_Access(m_Parms.m_sType.c_str(), m_Parms.m_sType);
    // Without a table the page stays empty, and Load, Store and Apply return early.
    if (m_pTable == nullptr) {
        return;
    }
    m_pPrevious = m_pTable->Values();
    // The position of a text here is its parameter's index in the table, which value and setValue
    // depend on.
    m_Values.assign(static_cast<std::size_t>(m_pTable->Param_Count()), std::string());
    {
        CANDEV_ValueBinding bind(*m_pTable, m_Values);
        // The defaults go in first, and an existing channel's definition is parsed over them.
        m_pTable->Values_Default();
        if (m_Parms.m_Operation != CRtParms::opInsert && m_Parms.m_pChannel != nullptr) {
            m_pTable->Values_Parse(m_Parms.m_pChannel->Channel_DefSansDriver().c_str());
        }
        const bool restart = m_Parms.m_pRt != nullptr && m_Parms.m_pRt->IsRestart();
        // The layout index comes from a different parameter after a restart. An index outside 0 to
        // 8 falls back to the generic layout 261.
        const int index = m_pTable->Value_GetInt(restart ? "_DLGID" : "_DLGID2", 0);
        m_Layout = index >= 0 && index < 9 ? kLayouts[index] : 261;
        m_sHelpFile = m_pTable->Value_GetText("_EXTHELP", "");
    }
    m_pParams = std::make_unique<CCanParamPage>(*m_pTable, m_Values);
}

void CCanDevicePage::Open() {
    if (m_pTable == nullptr) {
        return;
    }
    // The table's list is emptied first so that opening the page again does not add the same
    // devices twice.
    m_pTable->CanId_Reset();
    for (CRtAux_CAN_Device* d : CRtAux_CAN_Device::Devices(m_Parms.m_pRt)) {
        if (d->m_CanID > 0) {
            m_pTable->CanId_Add(d->Channel_Name().c_str(), d->m_CanID);
        }
    }
    m_pParams->Page_Fill(m_Parms.m_bAllowProtected, "_SENSOR_TYPE");
    m_pParams->CanId_Fill(1);
    m_pParams->CanId_Select("_CANID");
    // Comes last so that the controls show the values as the parameter page has left them.
    Load();
}

CCanDevicePage::~CCanDevicePage() = default;

bool CCanDevicePage::CanIdTree(std::vector<CCanIdTreeRoot>& roots, int& selectedRow) {
    selectedRow = -1;
    // Only these two layouts have the tree, and it needs both columns. Otherwise the row is -1 and
    // the roots are left untouched.
    if (m_pTable == nullptr || (m_Layout != 261 && m_Layout != 263) ||
        CANDEV_ParTable::CanIdTable_Column("_CANID") < 0 || CANDEV_ParTable::CanIdTable_Column("_GROUP") < 0) {
        return false;
    }
    roots = CCanParamPage::CanId_Tree("_GROUP", "_CANID", number("_CANID", 0), selectedRow);
    return true;
}

void CCanDevicePage::CanIdChosen(int row) {
    if (m_pTable == nullptr) {
        return;
    }
    // Saves what has been typed before the chosen row changes the values; the Load below would
    // otherwise overwrite those edits.
    Store();
    m_pParams->CanId_Chosen(row);
    Load();
}

std::string CCanDevicePage::Caption() const {
    switch (m_Layout) {
    case 260:
    case 265: return "ZBUS Input Channel Parameters";
    case 262:
    case 275: return "ZBUS Gauge Channel Parameters";
    case 263: return "ZBUS Tach Module Channel Parameters";
    case 268: return "ZBUS Real-Time Supervisor Channel Parameters";
    case 276: return "ZBUS Output Channel Parameters";
    default: return "ZBUS Generic Channel Parameters";
    }
}

// Load and Store use the same test, so controls that a layout does not have are neither filled nor
// written back over the values.
bool CCanDevicePage::shared() const {
    return m_Layout == 260 || m_Layout == 262 || m_Layout == 263 || m_Layout == 265 || m_Layout == 275 ||
           m_Layout == 276;
}

std::string CCanDevicePage::value(const char* name, const char* fallback) const {
    // A table may name a parameter with or without the leading underscore, so _UNIT is tried first
    // and then UNIT. The fallback is for a missing parameter only; one that exists but is empty
    // gives an empty text.
    int i = m_pTable->Param_Index(name);
    if (i < 0 && name[0] == '_') {
        i = m_pTable->Param_Index(name + 1);
    }
    return i < 0 ? std::string(fallback) : m_Values[static_cast<std::size_t>(i)];
}

void CCanDevicePage::setValue(const char* name, const std::string& text) {
    int i = m_pTable->Param_Index(name);
    if (i < 0 && name[0] == '_') {
        i = m_pTable->Param_Index(name + 1);
    }
    // A parameter unknown to the table is skipped without notice, which lets Store offer the same
    // names to every device.
    if (i >= 0) {
        m_Values[static_cast<std::size_t>(i)] = text;
    }
}

int CCanDevicePage::number(const char* name, int fallback) const {
    std::string text = value(name, "");
    // Unlike value, this uses the fallback for an empty text as well as for a missing parameter.
    if (text.empty()) {
        return fallback;
    }
    // The cast drops the fraction, so the small addition lets a value such as 6.9999 come out as
    // 7.
    return static_cast<int>(CANDEV_ParTable::Text_Number(text) + 0.1);
}

void CCanDevicePage::Load() {
    if (m_pTable == nullptr) {
        return;
    }
    m_Controls[1008] = value("_NAME", m_Parms.m_sName.c_str());
    m_Controls[1126] = m_Parms.m_sType;
    const int serial = number("_CONNECT4_COMMAND", 0);
    const int sub = number("_SUB_CHANNEL", -1);
    // The stored number includes the sub-channel, which counts from 0. With 1237 and sub-channel 2
    // the controls show 1235 and 3; without a sub-channel they show the number itself and N/A.
    m_Controls[1125] = std::to_string(sub < 0 ? serial : serial - sub);
    m_Controls[1127] = sub < 0 ? "N/A" : std::to_string(sub + 1);
    if (m_Layout == 268) {
        m_AllDevices.clear();
        for (CRtAux_CAN_Device* d : CRtAux_CAN_Device::Devices(m_Parms.m_pRt)) {
            if (d->m_CanID > 0 && d->m_RecordEnable != 0) {
                m_AllDevices.push_back(d->Channel_Name() + " " + hexId(d->m_CanID));
            }
        }
        m_RealTimeSlots = 0;
        // The table does not state how many slots there are, so they are counted by name from 0 up
        // to the first one missing.
        while (m_pTable->Param_Index(("_RT_CHANNEL_" + std::to_string(m_RealTimeSlots)).c_str()) >= 0) {
            ++m_RealTimeSlots;
        }
        m_RealTime.clear();
        for (int i = 0; i < m_RealTimeSlots; ++i) {
            const int id = number(("_RT_CHANNEL_" + std::to_string(i)).c_str(), 0);
            if (id == 0) {
                continue;
            }
            // An identifier that no recorded device has still gets a line. Store reads the number
            // back from it, so the slot is not lost.
            std::string line = "??? " + hexId(id);
            for (const std::string& l : m_AllDevices) {
                if (lineId(l) == id) {
                    line = l;
                }
            }
            m_RealTime.push_back(line);
        }
    }
    if (!shared()) {
        return;
    }
    for (const PageText& t : kSharedTexts) {
        m_Controls[t.control] = value(t.name, t.fallback);
    }
    m_Controls[1046] = std::to_string(number("_SMOOTH", 0));
    m_Controls[1057] = number("_DO_NOT_DISP", 0) ? "1" : "0";
    if (m_Layout == 262 || m_Layout == 275 || m_Layout == 276) {
        for (const PageText& t : kAlarmTexts) {
            m_Controls[t.control] = value(t.name, t.fallback);
        }
        m_Controls[1134] = std::to_string(number("_SMOOTH", 10));
    }
    if (m_Layout == 262 || m_Layout == 276) {
        for (const PageText& t : kAlarm2Texts) {
            m_Controls[t.control] = value(t.name, t.fallback);
        }
    }
    if (m_Layout == 263) {
        // The two modes are a pair of controls with opposite states. Store looks at 1137 alone.
        const bool bus = number("_Tach_Mode", 0) != 0;
        m_Controls[1137] = bus ? "0" : "1";
        m_Controls[1138] = bus ? "1" : "0";
        for (int g = 0; g < 6; ++g) {
            std::string name = "_Shift_RPM" + std::to_string(g);
            m_Controls[1139 + g] = value(name.c_str(), kShiftDefaults[g]);
        }
    }
}

void CCanDevicePage::Store() {
    if (m_pTable == nullptr) {
        return;
    }
    setValue("_NAME", m_Controls[1008]);
    if (shared()) {
        for (const PageText& t : kSharedTexts) {
            setValue(t.name, m_Controls[t.control]);
        }
        // The text goes through a number, so an entry that does not begin with one is stored as 0.
        setValue("_SMOOTH", std::to_string(std::atoi(m_Controls[1046].c_str())));
        setValue("_DO_NOT_DISP", m_Controls[1057] == "1" ? "1" : "0");
        if (m_Layout == 262 || m_Layout == 275 || m_Layout == 276) {
            for (const PageText& t : kAlarmTexts) {
                setValue(t.name, m_Controls[t.control]);
            }
        }
        if (m_Layout == 262 || m_Layout == 276) {
            for (const PageText& t : kAlarm2Texts) {
                setValue(t.name, m_Controls[t.control]);
            }
        }
    }
    if (m_Layout == 263) {
        const bool bus = m_Controls[1137] != "1";
        setValue("_Tach_Mode", bus ? "1" : "0");
        // In this mode an identifier chosen earlier must not stay in the definition.
        if (bus) {
            setValue("_CANID", "-1");
        }
        for (int g = 0; g < 6; ++g) {
            std::string name = "_Shift_RPM" + std::to_string(g);
            setValue(name.c_str(), m_Controls[1139 + g]);
        }
    }
    if (m_Layout == 268) {
        // Every slot is written, not just those in use. With four slots and two lines the last two
        // get 0, which Load skips; otherwise removed channels would come back.
        for (int i = 0; i < m_RealTimeSlots; ++i) {
            std::string name = "_RT_CHANNEL_" + std::to_string(i);
            setValue(name.c_str(), i < static_cast<int>(m_RealTime.size())
                                       ? hexId(lineId(m_RealTime[static_cast<std::size_t>(i)]))
                                       : std::string("0"));
        }
    }
}

bool CCanDevicePage::Apply() {
    if (m_pTable == nullptr) {
        return false;
    }
    Store();
    std::string assignments;
    {
        // The binding lasts only for this block, while the table formats the page's own values.
        CANDEV_ValueBinding bind(*m_pTable, m_Values);
        m_pTable->Values_Format(assignments);
    }
    // The page applies the transaction itself (the memory check counts the document's
    // channels, so the new definition must be in it first). A second apply of an insert would
    // add the channel twice: the transaction is marked done for its caller.
    m_Parms.m_bSkip = 0;
    // An empty name control keeps the name the transaction already has.
    m_Parms.m_sName = m_Controls[1008].empty() ? m_Parms.m_sName : m_Controls[1008];
    m_Parms.m_sDefinition = (m_Parms.m_sDriver.empty() ? std::string("CAN_Device") : m_Parms.m_sDriver) + ": " +
                            assignments;
    // DoIt runs only once PreDefine has accepted the definition. On failure m_bSkip stays 0, so
    // the transaction is not marked as done.
    if (!m_Parms.PreDefine() || !m_Parms.DoIt()) {
        return false;
    }
    if (m_Parms.m_Operation == CRtParms::opInsert) {
        // Later applies of this page edit the channel now in the table.
        m_Parms.m_Operation = CRtParms::opEdit;
        m_Parms.m_pChannel = m_Parms.m_pRt->Channel(m_Parms.m_Index);
    }
    m_Parms.m_bSkip = 1;
    // The change is already in the document here, so false reports the memory check and undoes
    // nothing.
    return CRtAux_CAN_Device::Memory_Check(m_Parms.m_pRt) != 0;
}

void CCanDevicePage::Send() {
    // A definition that is refused or fails the memory check is not sent.
    if (!Apply()) {
        return;
    }
    CANDEV_ValueBinding bind(*m_pTable, m_Values);
    m_pTable->Device_Send(CRt::m_sSerialDevice, m_Parms.m_pRt->m_BaudRate);
}

void CCanDevicePage::Read() {
    if (m_pTable == nullptr) {
        return;
    }
    {
        // The device's answers go into m_Values. Edits not yet stored are replaced by the Load
        // below, and the channel itself changes only with the next Apply.
        CANDEV_ValueBinding bind(*m_pTable, m_Values);
        m_pTable->Device_Read(CRt::m_sSerialDevice, m_Parms.m_pRt->m_BaudRate);
    }
    m_pParams->Page_ListRefill();
    Load();
}

void CCanDevicePage::AddRealTime(int line) {
    // The limit is tested before the line, so a full list gives the message whichever line was
    // chosen.
    if (static_cast<int>(m_RealTime.size()) >= m_RealTimeSlots) {
        m_Parms.m_pRt->Messages().MessageBox(
            "This device allows only " + std::to_string(m_RealTimeSlots) + " real-time channels", "Error",
            VykPlatform::kMbOk);
        return;
    }
    if (line < 0 || line >= static_cast<int>(m_AllDevices.size())) {
        return;
    }
    const std::string& entry = m_AllDevices[static_cast<std::size_t>(line)];
    const int id = lineId(entry);
    if (id == 0) {
        return;
    }
    for (const std::string& l : m_RealTime) {
        if (lineId(l) == id) {
            return;
        }
    }
    m_RealTime.push_back(entry);
}

void CCanDevicePage::RemoveRealTime(int line) {
    if (line >= 0 && line < static_cast<int>(m_RealTime.size())) {
        // Later lines move up, so the next Store fills the slots from 0 without gaps.
        m_RealTime.erase(m_RealTime.begin() + line);
    }
}

bool CCanDevicePage::ExtendedHelp() {
    // The result tells whether the help file was loaded; on failure the user has already seen the
    // message.
    if (m_Parms.m_pRt->Load_File(m_sHelpFile.c_str())) {
        return true;
    }
    m_Parms.m_pRt->Messages().MessageBox("Cannot open file " + m_sHelpFile + "\n", "Error", VykPlatform::kMbOk);
    return false;
}
