/*
 * Copies a measured distance channel and rescales it between beacon markers to the nominal lengths
 * of the conversion file. Compile_C binds the source and marker channels, then runs copySource,
 * Process_Laps and Create_RevLookup in that order, each working on the buffer the one before has
 * left. Reads interpolate or step through the corrected buffer, and subValue turns the distance
 * into a map position or segment number using the lap state from refreshLap. Auto_Correct edits
 * the shared marker list itself and then compiles again.
 */
#include "chart/rundoc/rt_aux_val_stretch.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/rt_prototype.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

// Codes looked up by exact match in the marker list; an event with another code, such as the 0
// that Auto_Correct inserts at the ends, is passed over.
constexpr int kLapMarker = 2;
constexpr int kSegmentMarker = 1;
constexpr double kCircleRadius = 80.0;
constexpr double kCircleStep = 0.02;
constexpr double kCircleTurn = 6.28;

// Indexed by the status numbers Process_Laps stores, 0 to 6, so the order here and the bound in
// Status_sGet must change together with them.
const char* const kStatusTexts[] = {"Unverified Lap",  "Source data begins after start marker",
                                    "Source data ends before end marker", "Lap too short",
                                    "Lap too long",    "Lap validated",
                                    "Lap and segments validated"};

} // namespace

CRtAux_ValStretch::CRtAux_ValStretch() : CRtIoType("ValStretch", "VSTRETCH", sizeof(CRtAux_ValStretch), kReverseLookup) {
    m_Feeds = 4;
}

void CRtAux_ValStretch::Enable() { CRt::Add_Template(&RtPrototype<CRtAux_ValStretch>()); }

double CRtAux_ValStretch::HW_Function(double* /*args*/) { Fail(48); }

// Expects a quoted file name, an optional marker offset and an optional unit in brackets: "track"
// 12.5 [m] gives the name track and the offset 12.5. A missing opening quote fails; without a
// closing one the rest of the text is the name and the offset stays 0.
void CRtAux_ValStretch::HW_Compile(const char* driverArgs, CRtIo* /*instanceHeader*/) {
    m_Flags |= kAutoFilled;
    m_ArgNumber = 2;
    const char* p = driverArgs;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    if (*p != '"') {
        Fail(5, driverArgs);
    }
    ++p;
    const char* close = std::strchr(p, '"');
    const char* end = close ? close : p + std::strlen(p);
    std::string name(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), 255));
    std::size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? std::string() : name.substr(a, name.find_last_not_of(' ') - a + 1);
    m_MarkerOffset = 0.0;
    if (close != nullptr) {
        double offset = 0.0;
        if (std::sscanf(close + 1, " %lg", &offset) == 1) {
            m_MarkerOffset = offset;
        }
    }
    m_sConvFile = name;
    Read_Conv(name.c_str());
    // Without a bracket the parser is handed the terminating zero, that is, an empty text.
    const char* bracket = std::strchr(driverArgs, '[');
    Parse_Channel_Unit(bracket ? bracket : driverArgs + std::strlen(driverArgs), '\0');
}

// Fails before Read_ConvText has cleared anything, so an unreadable file leaves the segments and
// map of the last one in place.
void CRtAux_ValStretch::Read_Conv(const char* file) {
    std::string path;
    std::string text;
    if (!CRt::Resolve_Data_File(file ? file : "", path) || !RtReadTextFile(path, text)) {
        Fail(36, file ? file : "");
    }
    Read_ConvText(text);
}

// Reads segment lines until the first line that is not a number followed by a word, and goes on to
// the map only if that line begins with [MAP]. A blank line or a length without its word therefore
// ends the segments: "400 SOFT" is stored as 400 and soft, "350 HARD" as 350 and not soft.
// m_SegLengths and m_SegSoft grow together and share indexes, as do m_MapX and m_MapY.
void CRtAux_ValStretch::Read_ConvText(const std::string& text) {
    m_SegLengths.clear();
    m_SegSoft.clear();
    m_MapX.clear();
    m_MapY.clear();
    std::istringstream in(text);
    std::string line;
    bool map = false;
    while (std::getline(in, line)) {
        line = line.substr(0, 999);
        double length = 0.0;
        // Room for the 20 characters that %20s may store and the terminating zero.
        char word[21] = {0};
        if (std::sscanf(line.c_str(), " %lg %20s", &length, word) == 2) {
            m_SegLengths.push_back(length);
            m_SegSoft.push_back(std::strcmp(word, "SOFT") == 0 ? 1 : 0);
            continue;
        }
        map = line.rfind("[MAP]", 0) == 0;
        break;
    }
    while (map && std::getline(in, line)) {
        double x = 0.0;
        double y = 0.0;
        // The comma must follow x directly; the first line that does not match ends the map and
        // keeps the points read so far.
        if (std::sscanf(line.c_str(), " %lg, %lg", &x, &y) != 2) {
            break;
        }
        m_MapX.push_back(x);
        m_MapY.push_back(y);
    }
    if (m_MapX.empty()) {
        for (double angle = 0.0; angle < kCircleTurn; angle += kCircleStep) {
            m_MapX.push_back(kCircleRadius * std::sin(angle));
            m_MapY.push_back(kCircleRadius * std::cos(angle));
        }
    }
}

double CRtAux_ValStretch::LapLength() const {
    double sum = 0.0;
    for (double length : m_SegLengths) {
        sum += length;
    }
    return sum;
}

// Taking over the whole buffer keeps count, position and capacity equal to the source's, so a
// sample number k means the same moment in both. The pass with gain 1 and offset 0 then stores
// what Value_Count gives for each sample.
void CRtAux_ValStretch::copySource() {
    m_pTimer = m_pSource->Channel_TimerPnt();
    m_Buffer = m_pSource->Buffer();
    for (int k = m_Buffer.Oldest(); k < m_Buffer.m_Count; ++k) {
        Adjust_Point(k, 1.0, 0.0);
    }
    m_Flags |= kBuffered;
}

// Returns 0 when the source has no timer or is not buffered yet, and fails instead if bForce is
// set.
int CRtAux_ValStretch::Compile_C(int bForce) {
    if (!Channel_IS_Compiled()) {
        return 1;
    }
    if (m_Program.size() != 3 || m_Program[0].kind != RpnItem::kVariable || m_Program[1].kind != RpnItem::kVariable ||
        m_Program[2].kind != RpnItem::kEnd) {
        Fail(23, "ValStretch requires exactly two arguments\nFirst a buffered channel, second a TimeEvent");
    }
    m_pSource = m_Program[0].channel;
    // The driver name is checked first because the static_cast below does no check of its own.
    if (std::strcmp(m_Program[1].channel->Channel_Driver(), "TimeEvent") != 0) {
        Fail(23, "ValStretch requires second argument to be TimeEvent");
    }
    m_pMarkers = static_cast<CRtAux_TimeEvent*>(m_Program[1].channel);
    if (m_pSource->Channel_TimerPnt() != nullptr && m_pSource->Channel_IS_Buffered()) {
        copySource();
        Process_Laps();
        Create_RevLookup();
        return 1;
    }
    if (bForce) {
        Fail(23, "ValStretch source channel must be buffered");
    }
    return 0;
}

// Reads from the source and not from m_Buffer, so correcting a sample twice replaces the first
// result instead of compounding it.
void CRtAux_ValStretch::Adjust_Point(int k, double gain, double offset) {
    k = std::max(k, m_Buffer.Oldest());
    if (m_Buffer.m_Capacity == 0 || k >= m_Buffer.m_Count) {
        return;
    }
    // Sample numbers run on while the ring wraps, and the newest sample sits just before
    // m_Position. With capacity 100, count 250 and position 50, sample 249 is slot 49, and sample
    // 180 gives -20, which wraps to slot 80.
    int slot = k - m_Buffer.m_Count + m_Buffer.m_Position;
    if (slot < 0) {
        slot += m_Buffer.m_Capacity;
    }
    m_Buffer.m_Samples[static_cast<std::size_t>(slot)] = static_cast<float>(m_pSource->Value_Count(k) * gain + offset);
}

int CRtAux_ValStretch::Adjust_Range(int from, int to, double gain, double offset) {
    for (int k = from; k < to; ++k) {
        Adjust_Point(k, gain, offset);
    }
    return to;
}

// Handles samples strictly before t and returns the first one at or after it, which the next call
// takes as its start, so neighbouring stretches neither overlap nor leave a gap. With base 0 and
// period 0.1, t = 0.25 adjusts samples 0 to 2 and returns 3.
int CRtAux_ValStretch::Adjust_UntilTime(int from, double t, double gain, double offset) {
    double base = Channel_FileStartTime();
    double period = m_pSource->Channel_Period();
    int k = from;
    while (k < m_Buffer.m_Count && base + period * k < t) {
        Adjust_Point(k, gain, offset);
        ++k;
    }
    return k;
}

// The source's own distance at a marker, untouched by any correction.
double CRtAux_ValStretch::src(int marker) const { return m_pSource->Value(m_pMarkers->EV_Time(marker), 0); }

// Walks from lap marker to lap marker. Throughout, a is the first sample still to be written, c
// and g are the markers at the lap's start and end, d is the nominal lap length, and e is the
// corrected distance that belongs to the source distance f. Keeping e and f in step is what joins
// the stretches without a jump.
void CRtAux_ValStretch::Process_Laps() {
    m_LapStatus.clear();
    int a = m_Buffer.Oldest();
    int count = m_Buffer.m_Count;
    int c = m_pMarkers->EV_FindNextMatch(0, kLapMarker);
    double d = LapLength();
    // Without markers, segments or a lap length there is nothing to scale to: the channel is
    // the source (a lap length of 0 would divide by zero).
    if (c < 0 || m_SegLengths.empty() || !(d > 0.0)) {
        Adjust_Range(a, count, 1.0, 0.0);
        return;
    }
    double tol = m_Tolerance;
    double e = 0.0;
    double f = 0.0;
    double base = Channel_FileStartTime();
    double period = m_pSource->Channel_Period();
    for (int lap = 0; c >= 0; ++lap) {
        // One status for each lap marker reached: the last marker has no end marker, so its entry
        // stays 0, and three markers give two judged laps and a trailing 0.
        m_LapStatus.push_back(0);
        int g = m_pMarkers->EV_FindNextMatch(c + 1, kLapMarker);
        if (g < 0) {
            break;
        }
        unsigned char& status = m_LapStatus.back();
        if (m_pMarkers->EV_Time(c) < base + period * m_Buffer.Oldest()) {
            status = 1;
        } else if (base + period * count < m_pMarkers->EV_Time(g)) {
            status = 2;
        } else {
            // Samples ahead of the start marker keep the source distance. If there were any, the
            // correction starts from the distance at the first sample of the lap; directly after a
            // corrected lap t equals a and e carries on.
            int t = Adjust_UntilTime(a, m_pMarkers->EV_Time(c), 1.0, 0.0);
            if (t != a && t < count) {
                e = Sample(t);
            }
            double D = src(c);
            double G = src(g);
            double diff = G - D;
            f = G;
            // A lap that is not corrected continues from the corrected distance at its start:
            // measured from its start marker, not from its end, which would shift every later
            // sample back by the whole lap.
            if (diff - d > d * tol) {
                // With d = 1000 and a tolerance of 0.1, a measured lap of 1150 ends here, 850 gets
                // status 3, and 950 is accepted.
                status = 4;
                a = t;
                f = D;
            } else if (d - diff > d * tol) {
                status = 3;
                a = t;
                f = D;
            } else {
                status = 5;
                if (m_SegLengths.size() == 1) {
                    // The offset maps the start marker to e and the end marker to e + d. With d =
                    // 1100, D = 200, G = 1200 and e = 200, k is 1.1 and the offset -20, so 200
                    // stays 200 and 1200 becomes 1300. diff cannot be 0 here, since such a lap has
                    // already been found too short.
                    double k = d / diff;
                    a = Adjust_UntilTime(t, m_pMarkers->EV_Time(g), k, e - D * k);
                    status = 6;
                    e += d;
                } else {
                    a = t;
                    int start = c;
                    for (std::size_t j = 0; j < m_SegLengths.size(); ++j) {
                        bool lastSegment = j + 1 == m_SegLengths.size();
                        // The last segment ends at the lap marker, not at a segment marker.
                        int endMarker = lastSegment ? g : m_pMarkers->EV_FindNextMatch(start + 1, kSegmentMarker);
                        double L = src(start);
                        // A missing marker counts as four laps away, well outside the tolerance.
                        double M = (endMarker >= 0 ? src(endMarker) : L + 4 * d) - L;
                        double N = m_SegLengths[j];
                        double P = e;
                        if (M - N > tol * N || N - M > tol * N || endMarker < 0 || M == 0.0) {
                            // A segment that does not fit ends the segment-wise scaling: the rest
                            // of the lap runs on from P with gain 1, and the status stays 5
                            // instead of 6.
                            a = Adjust_UntilTime(a, m_pMarkers->EV_Time(g), 1.0, P - L);
                            e = P + (f - L);
                            break;
                        }
                        // Maps the segment's start to P and its end to P + N, so the next segment
                        // begins where this one stops.
                        a = Adjust_UntilTime(a, m_pMarkers->EV_Time(endMarker), N / M, P - L * N / M);
                        if (lastSegment) {
                            status = 6;
                        }
                        start = endMarker;
                        e = P + N;
                    }
                }
            }
        }
        c = g;
    }
    // What follows the last corrected stretch keeps the source's increments, shifted so that it
    // continues from e.
    Adjust_Range(a, count, 1.0, e - f);
}

// A corrected value that never changes has no value step: every sample then falls into the one
// entry, which holds their mean time.
void CRtAux_ValStretch::Create_RevLookup() {
    // Builds a table from evenly spaced distances to times, so ReverseValue needs no search. Entry
    // b stands for the distance m_RevMin + b * m_RevStep. Four samples at 0, 10, 20 and 30 give a
    // step of 7.5 and fall into entries 0, 1, 3 and 4.
    m_RevTable.clear();
    int oldest = m_Buffer.Oldest();
    int n = m_Buffer.m_Count - oldest;
    if (n <= 0) {
        m_RevMin = 0.0;
        m_RevStep = 0.0;
        return;
    }
    m_RevMin = Sample(oldest);
    m_RevStep = (Sample(m_Buffer.m_Count - 1) - Sample(oldest)) / n;
    double base = Channel_FileStartTime();
    double period = Channel_Period();
    double sum = 0.0;
    int used = 0;
    for (int k = oldest; k < m_Buffer.m_Count; ++k) {
        double tk = base + k * period;
        long long b = m_RevStep != 0.0 ? RtTruncate((Sample(k) - m_RevMin) / m_RevStep + 0.5, -1.0, 2.0e9) : 0;
        // Caps the table at n + 2 entries, however far a single sample leaps.
        b = std::min<long long>(b, static_cast<long long>(n) + 1);
        if (b < static_cast<long long>(m_RevTable.size())) {
            // A sample in the current entry, or one that has fallen back to an earlier one, joins
            // the mean time of the last entry.
            sum += tk;
            ++used;
            m_RevTable.back() = static_cast<float>(sum / used);
        } else {
            while (static_cast<long long>(m_RevTable.size()) <= b) {
                // Entries skipped by a jump take the time of the sample that jumped: in the
                // example above, entry 2 gets the time of the sample at 20.
                m_RevTable.push_back(static_cast<float>(tk));
            }
            sum = tk;
            used = 1;
        }
    }
}

double CRtAux_ValStretch::ReverseValue(double value) {
    if (m_RevTable.empty()) {
        return 0.0;
    }
    long long b = m_RevStep != 0.0 ? RtTruncate((value - m_RevMin) / m_RevStep + 0.5, -1.0, 4.0e9) : 0;
    // Values outside the table give the first or last time instead of failing.
    b = std::clamp<long long>(b, 0, static_cast<long long>(m_RevTable.size()) - 1);
    return m_RevTable[static_cast<std::size_t>(b)];
}

int CRtAux_ValStretch::Status_iGet(int lap) const {
    // A lap number out of range gives 0, the same as an unverified lap.
    return lap >= 0 && lap < static_cast<int>(m_LapStatus.size()) ? m_LapStatus[static_cast<std::size_t>(lap)] : 0;
}

const char* CRtAux_ValStretch::Status_sGet(int lap) const {
    int status = Status_iGet(lap);
    return status >= 0 && status < 7 ? kStatusTexts[status] : "Unknown Status";
}

// ---- reads ----

void CRtAux_ValStretch::refreshLap() {
    m_LapLength = LapLength();
    // Spreads the map points evenly over the lap: 3150 of lap length on 315 points makes 10 for
    // each.
    m_MapStep = m_MapX.empty() ? 0.0 : m_LapLength / static_cast<double>(m_MapX.size());
    int first = m_pMarkers ? m_pMarkers->EV_FindNextMatch(0, kLapMarker) : -1;
    // Puts lap position 0 the marker offset ahead of the first lap marker: a marker at 200 with
    // offset 12.5 gives an origin of 187.5, and the marker itself lies at 12.5.
    m_Origin = first >= 0 && m_pSource ? src(first) - m_MarkerOffset : 0.0;
}

// A track without segments has no lap length: positions within the lap are then 0.
double CRtAux_ValStretch::MAP_Lap_Distance(double v) const {
    if (m_LapLength <= 0.0) {
        return 0.0;
    }
    double x = std::fmod(v - m_Origin, m_LapLength);
    // fmod keeps the sign of its first operand, so a distance ahead of the origin needs one lap
    // added: -30 on a lap of 1000 becomes 970.
    return x < 0.0 ? x + m_LapLength : x;
}

double CRtAux_ValStretch::MAP_Lap_Marker(double v) const {
    if (m_SegLengths.empty() || m_LapLength <= 0.0) {
        return kNoMarker;
    }
    // Taking the offset off again measures from the lap marker itself, where the first segment
    // begins.
    double b = std::fmod(v - m_Origin - m_MarkerOffset, m_LapLength);
    if (b < 0.0) {
        b += m_LapLength;
    }
    double s = 0.0;
    for (std::size_t i = 0; i < m_SegLengths.size(); ++i) {
        if (s + m_SegLengths[i] > b) {
            // The start was crossed in the last step if the distance past it is shorter than that
            // step. With segments 400 and 600, b = 405 and a step of 8 give segment 1; with a step
            // of 3 there is no marker.
            return b - s < m_SampleStep ? static_cast<double>(i) : kNoMarker;
        }
        s += m_SegLengths[i];
    }
    return kNoMarker;
}

double CRtAux_ValStretch::subValue(double r, int sub) const {
    switch (sub) {
    case 1:
    case 2: {
        if (m_MapX.empty() || m_MapStep <= 0.0) {
            return 0.0;
        }
        long long i = RtTruncate(MAP_Lap_Distance(r) / m_MapStep, 0.0, 2.0e9);
        // Rounding close to the end of the lap could otherwise give an index one past the last
        // point.
        i = std::min<long long>(i, static_cast<long long>(m_MapX.size()) - 1);
        return sub == 1 ? m_MapX[static_cast<std::size_t>(i)] : m_MapY[static_cast<std::size_t>(i)];
    }
    case 3: return MAP_Lap_Marker(r);
    default: return r;
    }
}

double CRtAux_ValStretch::Value(double t, int sub) {
    refreshLap();
    double f = 0.0;
    int k = Buffer_Sample(t, f);
    double r = 0.0;
    if (k < m_Buffer.Oldest()) {
        r = Sample(m_Buffer.Oldest());
    } else if (k + 1 < m_Buffer.m_Count) {
        r = Sample(k) + (Sample(k + 1) - Sample(k)) * f;
    } else {
        r = Sample(m_Buffer.Newest());
    }
    // Must be set before subValue, which reads it for sub-value 3; the oldest sample has no
    // predecessor and so no step.
    m_SampleStep = k <= m_Buffer.Oldest() ? 0.0 : Sample(k) - Sample(k - 1);
    return subValue(r, sub);
}

double CRtAux_ValStretch::SeqInit(CRtSeqTime& seq, int sub) {
    refreshLap();
    double r = Buffer_SeqInit(seq);
    m_SampleStep = m_SeqIndex <= m_Buffer.Oldest() ? 0.0 : r - Sample(m_SeqIndex - 1);
    return subValue(r, sub);
}

// Does not refresh the lap length, map step or origin, but uses those SeqInit worked out.
double CRtAux_ValStretch::SeqValue(CRtSeqTime& seq, int sub) {
    double r = Buffer_SeqValue(seq);
    m_SampleStep = m_SeqIndex <= m_Buffer.Oldest() ? 0.0 : r - Sample(m_SeqIndex - 1);
    return subValue(r, sub);
}

int CRtAux_ValStretch::Channel_ParmsEdit(CRtParms* parms) {
    std::string type = parms ? parms->m_sType : m_sType;
    return ShowChannelPage(*this, parms, type == "VSTRETCH" ? "Segment Markers Channel Definition" : "Channel Properties");
}

// ---- marker auto-correction ----

void CRtAux_ValStretch::Auto_Correct() {
    if (m_pSource == nullptr || m_pMarkers == nullptr) {
        Fail(23, "ValStretch source channel must be buffered");
    }
    std::ostream& out = std::cout;
    // Process_Laps is left out on purpose of order: the reverse table must map source distances to
    // times, because the targets looked up below are built from src(). A return before the final
    // Compile_C leaves the channel as this uncorrected copy.
    copySource();
    Create_RevLookup();
    out << "Initiated Auto Lap/Segment Marker correction\n";
    out << "Verifying existance of the segment info\n";
    if (m_SegLengths.empty()) {
        out << "No segment/lap length data entered.\n";
        out << "Please use easy edit of the segment channel to enter segment/lap info for your track\n";
        return;
    }
    out << "Verifying time spread of source channel\n";
    // The extremes serve as "not answered": a source that leaves either one unchanged is taken to
    // have no data.
    double t0 = -DBL_MAX;
    double t1 = DBL_MAX;
    m_pSource->StartTime(t0, 0);
    m_pSource->EndTime(t1, 0);
    if (t0 == -DBL_MAX || t1 == DBL_MAX || !(t0 < t1)) {
        out << "The source distance channel does not have any data in it\n";
        return;
    }
    CRtAux_TimeEvent& m = *m_pMarkers;
    if (m.EV_Size() == 0 || m.EV_Time(0) > t0) {
        out << "Setting time start of the marker channel to " << t0 << "\n";
        // Code 0 only widens the marker list's time range. Inserting shifts indexes, so the first
        // lap marker is looked up after both ends are set.
        m.EV_Insert(t0, 0);
    }
    if (m.EV_Size() == 0 || m.EV_Time(m.EV_Size() - 1) < t1) {
        out << "Setting time end of the marker channel to " << t1 << "\n";
        m.EV_Insert(t1, 0);
    }
    out << "Looking for first lap marker\n";
    int first = m.EV_FindNextMatch(0, kLapMarker);
    if (first < 0) {
        out << "No lap markers found!!!\n";
        out << "You must manually set at least one lap marker.\n";
        return;
    }
    double d = LapLength();
    double tol = m_Tolerance;
    // Promotion of segment markers one lap after a lap marker.
    out << "Looking for segment markers that should be turned into lap markers\n";
    // L is the lap marker measured from, c the place the scan has reached and n the next lap
    // marker after L. When n comes before the next segment marker, it becomes the new L and the
    // search for u starts again behind it.
    int L = first;
    int c = first;
    int n = m.EV_FindNextMatch(L + 1, kLapMarker);
    for (int u = m.EV_FindNextMatch(c + 1, kSegmentMarker); u >= 0; u = m.EV_FindNextMatch(c + 1, kSegmentMarker)) {
        int pending = n;
        if (n >= 0 && n < u) {
            L = n;
            pending = m.EV_FindNextMatch(n + 1, kLapMarker);
            c = n;
        } else {
            // With d = 1000 and a tolerance of 0.1, a segment marker 960 past L is promoted and
            // one 850 past it is not. EV_Change alters only the code, so the indexes stay valid.
            if (std::fabs(src(u) - src(L) - d) < d * tol) {
                out << "Turning marker at " << m.EV_Time(u) << "[s] into a lap marker\n";
                m.EV_Change(u, kLapMarker);
                L = u;
                pending = m.EV_FindNextMatch(u + 1, kLapMarker);
            }
            c = u;
        }
        n = pending;
    }
    if (Segs_LapSoft()) {
        out << "Creating soft lap markers\n";
        for (int u = m.EV_FindNextMatch(0, kLapMarker); u >= 0; u = m.EV_FindNextMatch(u + 1, kLapMarker)) {
            int seg = m.EV_FindNextMatch(u + 1, kSegmentMarker);
            int lap = m.EV_FindNextMatch(u + 1, kLapMarker);
            // A missing marker counts as two laps away, which passes both tests below and lets one
            // be inserted.
            double A = seg >= 0 ? src(seg) - src(u) : 2 * d;
            double B = lap >= 0 ? src(lap) - src(u) : 2 * d;
            if (A < (1 + tol) * d || B < 1.5 * d) {
                continue;
            }
            double target = src(u) + d;
            if (!(target < ReverseMax())) {
                break;
            }
            double T = ReverseValue(target);
            out << "Inserting soft lap marker at " << T << "[s]\n";
            // The loop goes on from the marker just inserted, so longer gaps fill one lap at a
            // time: with d = 1000, lap markers at 0 and 3000 and no segment markers, it adds 1000,
            // then 2000.
            m.EV_Insert(T, kLapMarker);
        }
    }
    out << "Creating soft lap markers\n";
    int segments = Segs_Size();
    for (int w = m.EV_FindNextMatch(0, kLapMarker); w >= 0 && segments >= 2; w = m.EV_FindNextMatch(w + 1, kLapMarker)) {
        int v = w;
        // The last segment is left out, since it ends at the lap marker.
        for (int j = 0; j < segments - 1;) {
            int A = m.EV_FindNextMatch(v + 1, kSegmentMarker);
            double E = m_SegLengths[static_cast<std::size_t>(j)];
            double D = A >= 0 ? src(A) - src(v) : 2 * E;
            // For a soft segment of 400 whose next marker is 650 away, a marker goes in at 400;
            // one 430 away is within the tolerance and is kept.
            if (D > E && m_SegSoft[static_cast<std::size_t>(j)] && D >= E * (1 + tol)) {
                double target = src(v) + E;
                double H = ReverseValue(target);
                out << "Inserting soft segment marker at " << H << "[s] " << target << "\n";
                m.EV_Insert(H, kSegmentMarker);
                // The insertion may have moved the old index, and the new marker is now the next
                // one to measure from.
                A = m.EV_FindNextMatch(v + 1, kSegmentMarker);
            }
            ++j;
            if (A < 0) {
                break;
            }
            v = A;
        }
    }
    // Copies the source afresh and applies the edited markers, then rebuilds the reverse table
    // from the corrected distances.
    Compile_C(1);
    out << "######### DONE #########\n";
}
