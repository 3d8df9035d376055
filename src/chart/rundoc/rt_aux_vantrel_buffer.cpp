/*
 * Polls a device over a serial port for fixed-size frames and spreads their values over several
 * channels. The channel of type kDeviceType owns the CVantrelLink, opens the port and records the
 * link's status as its own samples. The other channels borrow that link and each read one slot,
 * multiplied by the slot's factor. HW_Compile creates the link, BeginDACK opens or binds it,
 * GetSample runs while sampling, and StopDACK closes or drops it.
 */
#include "chart/rundoc/rt_aux_vantrel_buffer.h"

#include "chart/rundoc/parm_list.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/rt_prototype.h"
#include "chart/rundoc/rt_scaling.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kVantrelSamePoint = 1e-100;
constexpr int kVantrelMaxSmooth = 10000;

} // namespace

// ---- the link ----

CVantrelLink::CVantrelLink(CRtAux_VantrelBuffer* owner) : m_pOwner(owner) {
    for (int i = 0; i < kSlots; ++i) {
        // Slots 5 to 15 carry tenths: a raw 253 reads as 25.3.
        m_Factors[i] = i >= 5 && i <= 15 ? 0.1 : 1.0;
    }
}

int CVantrelLink::Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits) {
    if (!m_Port.Open(port)) {
        return 0;
    }
    VykPlatform::SerialSettings s;
    s.baud = baud;
    s.byteSize = byteSize;
    s.parity = parity;
    s.stopBits = stopBits;
    s.rts = true;
    s.dtr = false;
    VykPlatform::SerialTimeouts t;
    t.readInterval = VykPlatform::SerialTimeouts::kForever;  // reads return at once
    t.writeMultiplier = 10;
    t.writeConstant = 100;
    // Returns with the port still open; BeginDACK closes it before failing.
    if (!m_Port.Configure(s) || !m_Port.SetTimeouts(t)) {
        return 0;
    }
    // Bytes of a frame left unfinished by an earlier run would shift the new one.
    m_FrameLength = 0;
    m_Status = 0;
    const std::uint8_t request = 'B';
    if (m_Port.Write(&request, 1) != 1) {
        // A failed request is only recorded as status 9; the link still counts as open, and Poll
        // asks again.
        m_Status = 9;
    }
    return 1;
}

// Asks for a frame and takes whatever bytes are there already, so one frame may build up over
// several calls.
void CVantrelLink::Poll() {
    const std::uint8_t request = 'B';
    if (m_Port.Write(&request, 1) != 1) {
        m_Status = 9;
    }
    std::uint8_t got[kFrameSize];
    // Asks only for the room left in the frame. There is always some, because Take either empties
    // a full frame or drops at least its first byte.
    long n = m_Port.Read(got, kFrameSize - m_FrameLength);
    Take(got, n > 0 ? static_cast<int>(n) : 0);
}

void CVantrelLink::Take(const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n && m_FrameLength < static_cast<unsigned>(kFrameSize); ++i) {
        m_Frame[m_FrameLength++] = bytes[i];
    }
    if (m_FrameLength < static_cast<unsigned>(kFrameSize)) {
        return;
    }
    if (m_Frame[0] != 'F' || m_Frame[1] != 'R') {
        m_Status = 2;
        resynchronise();
        return;
    }
    // Only the low byte of the sum is compared: a sum of 0x1234 must be matched by 0x34.
    unsigned sum = 0;
    for (int i = 2; i <= 52; ++i) {
        sum += m_Frame[i];
    }
    if ((sum & 0xFF) != m_Frame[53]) {
        m_Status = 3;
        resynchronise();
        return;
    }
    // Values change only after header and sum agree, so a bad frame leaves the last good values
    // standing.
    decode();
    m_Status = 0;
    m_FrameLength = 0;
}

void CVantrelLink::decode() {
    for (int s = 0; s < 5; ++s) {
        m_Values[s] = static_cast<float>(m_Frame[2 + 2 * s] << 8 | m_Frame[3 + 2 * s]);
    }
    for (int s = 5; s <= 20; ++s) {
        // High byte first, and signed unlike the first five slots: FF 38 gives -200 here, where
        // those would read 65336.
        const int at = 12 + 2 * (s - 5);
        m_Values[s] = static_cast<float>(static_cast<std::int16_t>(m_Frame[at] << 8 | m_Frame[at + 1]));
    }
    m_Values[21] = static_cast<float>(m_Frame[44] * 256);
}

void CVantrelLink::resynchronise() {
    unsigned from = m_FrameLength;
    // Starts at 1 so that the rejected header is not found again. An F in the last place is kept
    // as well, since its R may still be on the way; with no candidate the frame is emptied.
    for (unsigned i = 1; i < m_FrameLength; ++i) {
        if (m_Frame[i] == 'F' && (i + 1 == m_FrameLength || m_Frame[i + 1] == 'R')) {
            from = i;
            break;
        }
    }
    unsigned k = 0;
    for (unsigned i = from; i < m_FrameLength; ++i) {
        m_Frame[k++] = m_Frame[i];
    }
    m_FrameLength = k;
}

// ---- the channel ----

CRtAux_VantrelBuffer::CRtAux_VantrelBuffer()
    : CRtIoType("VantrelBuffer", "ANALOG\nRPM\nTEMP\nCJ\nEVENTS\nVANTRELREALTIME", sizeof(CRtAux_VantrelBuffer),
                kProtectedHW) {}

// Copies the base part only: the link belongs to one channel through a unique_ptr and is created
// in HW_Compile.
CRtAux_VantrelBuffer::CRtAux_VantrelBuffer(const CRtAux_VantrelBuffer& prototype) : CRtIoType(prototype) {}

void CRtAux_VantrelBuffer::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_VantrelBuffer>()); }

void CRtAux_VantrelBuffer::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_ArgNumber = 1;
    m_Smooth = 1;
    std::string text = driverArgs ? driverArgs : "";
    std::string name;
    std::string value;
    while (Parse_Token(text, name, value)) {
        if (name == "Smooth") {
            m_Smooth = std::atoi(value.c_str());
        }
    }
    // atoi gives 0 for text that is no number, which ends up as 1 here.
    m_Smooth = m_Smooth < 1 ? 1 : m_Smooth > kVantrelMaxSmooth ? kVantrelMaxSmooth : m_Smooth;
    CRtScaling s;
    if (CRtScaling::Read(text.c_str(), s) == 0) {
        Fail(5, driverArgs ? driverArgs : "");
    }
    // Equal x values would divide by zero below, and equal y values would flatten every reading to
    // one value.
    if (std::fabs(s.y2 - s.y1) < kVantrelSamePoint || std::fabs(s.x2 - s.x1) < kVantrelSamePoint) {
        Fail(43);
    }
    // The line through both points: x 1 and 5 with y 0 and 100 give a gain of 25 and an offset of
    // -25.
    m_Gain = (s.y2 - s.y1) / (s.x2 - s.x1);
    m_Offset = s.y1 - s.x1 * m_Gain;
    m_X1 = s.x1;
    m_X2 = s.x2;
    m_Y1 = s.y1;
    m_Y2 = s.y2;
    Parse_Channel_Unit(text.c_str(), ')');
    if (m_sType == kDeviceType) {
        m_pOwnLink = std::make_unique<CVantrelLink>(this);
        m_pLink = m_pOwnLink.get();
        m_Slot = -1;
    } else {
        // Drops the link of a channel that was compiled as the device before and now has another
        // type.
        m_pOwnLink.reset();
    }
}

void CRtAux_VantrelBuffer::BeginDACK(double bufferSeconds) {
    if (m_pOwnLink) {
        if (!m_pOwnLink->Open(CRt::m_sSerialDevice, 19200, 8, 0, 0)) {
            m_pOwnLink->Close();
            Fail(76, CRt::m_sSerialDevice);
        }
    } else {
        // Runs before the base class starts, because it sets the timer and the buffered flag.
        DACK_CAN_Prepare();
    }
    CRtIo::BeginDACK(bufferSeconds);
}

void CRtAux_VantrelBuffer::StopDACK() {
    if (m_pOwnLink) {
        m_pOwnLink->Close();
    } else {
        m_pLink = nullptr;  // the device channel may go before the next binding
    }
    CRtIo::StopDACK();
}

void CRtAux_VantrelBuffer::GetSample() {
    if (m_pLink == nullptr) {
        return;
    }
    double sample = 0.0;
    if (m_pOwnLink) {
        // Takes the status the previous poll left, then presets 1, which stays until a frame is
        // completed or an error is noted. The recorded status is thus one sample behind.
        sample = m_pOwnLink->m_Status;
        m_pOwnLink->m_Status = 1;
        m_pOwnLink->Poll();
    } else if (m_Slot >= 0 && m_Slot < CVantrelLink::kSlots) {
        sample = m_pLink->m_Values[m_Slot] * m_pLink->m_Factors[m_Slot];
    }
    m_Value = sample;
    m_Buffer.Push(sample);
}

void CRtAux_VantrelBuffer::DACK_CAN_Prepare() {
    const int device = m_pRt->Channel_TypeID(kDeviceType, 0);
    auto* owner = dynamic_cast<CRtAux_VantrelBuffer*>(m_pRt->Channel(device));
    // The dynamic_cast also turns a channel of another class into null, so both cases fail here.
    if (owner == nullptr || owner->m_pOwnLink == nullptr) {
        Fail(55);
    }
    m_pLink = owner->m_pOwnLink.get();
    m_sTimer = owner->m_sTimer;
    m_pTimer = owner->m_pTimer;
    SetFlags(kBuffered);
    const int n = m_pRt->Channel_TypeID(this);
    int slot = -1;
    if (m_sType == "RPM") {
        slot = n;
    } else if (m_sType == "TEMP") {
        // Steps over slot 10, which belongs to the first CJ channel: n = 4 gives slot 9 and n = 5
        // gives slot 11.
        slot = n < 5 ? n + 5 : n + 6;
    } else if (m_sType == "CJ") {
        slot = n == 0 ? 10 : 16;
    } else if (m_sType == "ANALOG") {
        slot = n + 17;
    } else if (m_sType == "EVENT" || m_sType == "EVENTS") {
        // The type list offers "EVENTS": it reads the event slot like "EVENT".
        slot = n + 21;
    }
    // Slots past the frame's 25 read nothing (0) and change no other slot's factor.
    m_Slot = slot >= 0 && slot < CVantrelLink::kSlots ? slot : 65535;
    // The slot test keeps 65535 from indexing the factors.
    if (m_sType == "ANALOG" && m_Slot < CVantrelLink::kSlots) {
        CParmList parms;
        parms.Init("Smooth,Unit_Smooth,Is_Event,Pulses,Numerator,Denominator,Type,Gain5,Gain100,Cal10,Zero");
        std::string text = Channel_DefSansDriver();
        // Cut at the first parenthesis so that only the options ahead of the scaling are parsed.
        parms.ParmsIn(text.substr(0, text.find('(')).c_str(), '(');
        const std::string type = parms.Get_String("Type", "");
        // A missing Type counts as 3; for another type the slot keeps the factor it has.
        if (type.empty() || std::atoi(type.c_str()) == 3) {
            m_pLink->m_Factors[m_Slot] = 0.0159765625;
        }
    }
}

void CRtAux_VantrelBuffer::PushFakeData(int rate) {
    // Keeps the period 1.0 / rate finite.
    if (rate <= 0) {
        rate = 1;
    }
    char name[48];
    std::snprintf(name, sizeof name, "Timer_%dsps", rate);
    const std::string timer = m_pRt->GetAllocate_Timer("BogoTimer", name, 1.0 / rate);
    m_sTimer = timer;
    m_pTimer = m_pRt->Timer_Channel(m_pRt->Channel_ID(timer.c_str()));
    SetFlags(kBuffered);
    // Holds a few samples more than the smoothing length: m_Smooth = 1 gives room for 6 and stores
    // 3 zeros.
    m_Buffer.Init(m_Smooth + 5);
    for (int i = 0; i < m_Smooth + 2; ++i) {
        m_Buffer.Push(0.0);
    }
}

int CRtAux_VantrelBuffer::NewFile(unsigned flags) {
    if (flags & 2) {
        PushFakeData(10);
    }
    return 1;
}

int CRtAux_VantrelBuffer::Channel_ParmsEdit(CRtParms* parms) {
    const std::string type = parms != nullptr ? parms->m_sType : m_sType;
    const char* title = type == "RPM"      ? "RPM Channel Parameters"
                        : type == "TEMP"   ? "Temperature Channel Parameters"
                        : type == "ANALOG" ? "Analog Channel Parameters"
                                           : "Channel Parameters";
    return ShowChannelPage(*this, parms, title);
}

// Finds the scaling as the last parenthesis ahead of the last bracket, moves both y values by dy,
// which keeps the gain, and puts the text around it back as it was. Returns 0 with the definition
// unchanged if a piece is missing or unreadable.
int CRtAux_VantrelBuffer::Channel_ShiftScaling(double dy) {
    const std::string& d = m_sDefinition;
    std::size_t bracket = d.rfind('[');
    if (bracket == std::string::npos) {
        return 0;
    }
    std::string head = d.substr(0, bracket);
    std::size_t open = head.rfind('(');
    if (open == std::string::npos) {
        return 0;
    }
    CRtScaling s;
    if (CRtScaling::Read(head.c_str() + open, s) == 0) {
        return 0;
    }
    s.y1 += dy;
    s.y2 += dy;
    CRtParms parms(CRtParms::opShiftScaling, 1, 1, m_pRt, Channel_Index(), -1, "");
    parms.m_sDefinition = head.substr(0, open) + s.Text() + " " + d.substr(bracket);
    parms.DoIt();
    return 1;
}
