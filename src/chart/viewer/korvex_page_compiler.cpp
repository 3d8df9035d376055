/*
 * Serves configuration pages with values computed from a run: FormOut_Get sends "$" keys to
 * dollar() and the rest to the CPellam store. Answers built by dollar(), number() and typeName()
 * share the one buffer m_Result, so a returned pointer holds only until the next "$" lookup.
 * FormOut_Set works the other way, storing a value and recompiling the channels that depend on it.
 * A page series needs FormOut_InitDraw to return 0 first, then calls of the FormOut_NextDraw with
 * the same number of channels, which step the shared m_Seq through time. The device list
 * m_IONames, filled by ReadIONames, supplies names for type and instance pairs that the document
 * has no channel for.
 */
#include "chart/viewer/korvex_page_compiler.h"

#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The largest finite double, which dollar() takes from LapSegmentTime as "no time"; the comparison
// is exact, so both sides must use this same value.
constexpr double kNoValue = 1.7976931348623157e308;

// "name(" ... ")": the text between, when key is exactly that form.
bool arguments(const std::string& key, const char* name, std::string& inside) {
    // For "$LapTime(3)" n is 8 and the size 11, so one character from position 9 is taken: "3".
    // The minimum of n + 2 admits empty parentheses and keeps key[n] and the subtraction below in
    // range.
    const std::size_t n = std::strlen(name);
    if (key.size() < n + 2 || key.compare(0, n, name) != 0 || key[n] != '(' || key.back() != ')')
        return false;
    inside = key.substr(n + 1, key.size() - n - 2);
    return true;
}

// "name,t0,t1": a name and two numbers.
bool splitThree(const std::string& text, std::string& name, double& t0, double& t1) {
    // Splitting from the right lets a channel name contain commas: "Oil,Temp,1.5,3" gives the name
    // "Oil,Temp" and the times 1.5 and 3.
    const std::size_t last = text.rfind(',');
    // A comma at position 0 must be refused here: last - 1 would wrap around, and the next search
    // would find the same comma again.
    if (last == std::string::npos || last == 0)
        return false;
    const std::size_t first = text.rfind(',', last - 1);
    if (first == std::string::npos)
        return false;
    name = text.substr(0, first);
    char* end = nullptr;
    const std::string a = text.substr(first + 1, last - first - 1), b = text.substr(last + 1);
    t0 = std::strtod(a.c_str(), &end);
    if (end == a.c_str())
        return false;
    t1 = std::strtod(b.c_str(), &end);
    return end != b.c_str();
}

// "a,b": the two parts around the last comma.
bool splitPair(const std::string& text, std::string& first, std::string& second) {
    // The last comma counts, so only the second part must be free of commas; either part may come
    // out empty.
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos)
        return false;
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
    return true;
}

// Accepts a decimal integer that fills the text up to its end. The limit of one billion either way
// keeps the cast to int exact and also rejects the extreme values strtol returns on overflow. On
// failure value is left as it was.
bool toInt(const std::string& text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < -1000000000L || n > 1000000000L)
        return false;
    value = static_cast<int>(n);
    return true;
}

// The number must reach the end of the text. dollar() relies on this strictness to tell
// "name,time" from a name that merely contains a comma. Value is written even when the result is
// false.
bool toDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

} // namespace

CKorvexPageCompiler::CKorvexPageCompiler() = default;

// Formats with six significant digits, so 1234567 becomes "1.23457e+06". The text goes through
// m_Result because the caller receives a bare pointer that must outlive this call.
const char* CKorvexPageCompiler::number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    m_Result = text;
    return m_Result.c_str();
}

// A null key is passed on to the base class like an ordinary one.
const char* CKorvexPageCompiler::FormOut_Get(const char* key) {
    if (key != nullptr && key[0] == '$')
        return dollar(key);
    return CPellam::FormOut_Get(key);
}

// Finds the first branch whose form fits the key and leaves the answer in m_Result. A key that
// fits none, such as "$LapTime(x)" with its unreadable number, falls through to the end and gives
// an empty text.
const char* CKorvexPageCompiler::dollar(const char* keyText) {
    // Copied before m_Result is cleared, so a key that points into an earlier answer is still
    // readable.
    const std::string key = keyText;
    m_Result.clear();
    if (m_pDoc == nullptr)
        return m_Result.c_str();
    CKorvexItemsDoc& doc = *m_pDoc;
    auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    // Start of a lap counted from 0. Without an event channel, or for a negative lap, it is 0, so
    // the branches below can pass n - 1 or n without testing first.
    auto lapStart = [&](int k) { return events != nullptr && k >= 0 ? events->EV_SeqEventTime(2, k) : 0.0; };
    std::string inside, a, b;
    int n = 0, s = 0;
    double t = 0.0, s2 = 0.0;
    CKorvexChartDoc* chart = doc.Chart();
    const bool acquiring = doc.IsAcquiringData() != 0;
    // A time of the chart as a time of this run; 0 without a chart.
    auto docTime = [&](double x) { return doc.ChartTimeToDocument(x); };
    // The time at which values are read when no data is being acquired; during acquisition the
    // branches below use the live value instead.
    const double cursor = docTime(chart != nullptr ? chart->CursorTime() : 0.0);
    // The channel of a name, null for none.
    auto named = [&](const std::string& name) -> CRtIo* {
        const int index = doc.Channel_ID(name.c_str());
        return index >= 0 ? doc.Channel(index) : nullptr;
    };
    auto channelStart = [](CRtIo& c) {
        // The lowest double is written as minus max(), since min() would be the smallest positive
        // one. It is the value from keeps if StartTime does not change it.
        double from = -std::numeric_limits<double>::max();
        c.StartTime(from, 0);
        return from;
    };
    auto channelEnd = [](CRtIo& c) {
        double to = std::numeric_limits<double>::max();
        c.EndTime(to, 0);
        return to;
    };
    if (key == "$CarretTime") {
        // The loop stops at the first timer channel. Without one the cursor time is shown even
        // during acquisition.
        int timer = -1;
        for (int i = 0; i < doc.Total_Channels() && timer < 0; ++i)
            if (doc.Channel_IS_Timer(i))
                timer = i;
        number(acquiring && timer >= 0 ? doc.Channel(timer)->Value() : cursor);
    } else if (arguments(key, "$IOName2Value", inside) && splitPair(inside, a, b) && toDouble(b, t)) {
        doc.Channel_Format_RawOut(a.c_str(), t, m_Result);
    } else if (arguments(key, "$IOName2Value", inside)) {
        if (acquiring)
            doc.Channel_Format_RawOut(inside.c_str(), m_Result);
        else
            doc.Channel_Format_RawOut(inside.c_str(), cursor, m_Result);
    } else if (arguments(key, "$IOName2FmtVal", inside) && splitPair(inside, a, b) && toDouble(b, t)) {
        doc.Channel_Format_Out(a.c_str(), t, m_Result);
    } else if (arguments(key, "$IOName2FmtVal", inside)) {
        if (acquiring)
            doc.Channel_Format_Out(inside.c_str(), m_Result);
        else
            doc.Channel_Format_Out(inside.c_str(), cursor, m_Result);
    } else if (key == "$ChartTimeMin" || key == "$ChartTimeMax") {
        const double x = chart == nullptr ? 0.0
                         : key == "$ChartTimeMin" ? chart->Plot().X_Scale_Start()
                                                  : chart->Plot().X_Scale_End();
        number(docTime(x));
    } else if (key == "$AvgTimeMin" || key == "$AvgTimeMax") {
        const double x = chart == nullptr ? 0.0 : key == "$AvgTimeMin" ? chart->AverageStart() : chart->AverageEnd();
        number(docTime(x));
    } else if (key == "$LapLength") {
        auto* stretch = dynamic_cast<CRtAux_ValStretch*>(doc.ValStretchChannel());
        number(stretch != nullptr ? stretch->LapLength() : 0.0);
    } else if (key == "$Lap") {
        // ActiveLap() counts from 0 and the page from 1, so an active lap of -1 shows as "0".
        m_Result = std::to_string(doc.ActiveLap() + 1);
    } else if (arguments(key, "$LapTime", inside) && toInt(inside, n)) {
        // Lap n runs from start n - 1 to start n: with starts at 0, 62 and 121, "$LapTime(2)"
        // gives 59. For n below 1 the result stays empty.
        if (n >= 1)
            number(lapStart(n) - lapStart(n - 1));
    } else if (arguments(key, "$LapStartTime", inside) && toInt(inside, n)) {
        number(lapStart(n - 1));
    } else if (arguments(key, "$LapSegTime", inside) && splitPair(inside, a, b) && toInt(a, n) && toInt(b, s)) {
        // The page's lap number is 1-based, hence n - 1, while the segment number is passed on
        // unchanged. With no time for the segment the result stays empty rather than "0".
        const double value = doc.LapSegmentTime(n - 1, s);
        if (value != kNoValue)
            number(value);
    } else if (key == "$LapStartTime") {
        number(doc.ActiveLap() >= 0 ? lapStart(doc.ActiveLap()) : 0.0);
    } else if (key == "$LapEndTime") {
        if (doc.ActiveLap() < 0)
            number(0.0);
        else
            number(lapStart(doc.ActiveLap() + 1));
    } else if (key == "$GridChannel") {
        if (chart != nullptr)
            m_Result = chart->GridChannelName();
    } else if (arguments(key, "$ChannelTimeMin", inside) || arguments(key, "$ChannelTimeMax", inside)) {
        CRtIo* c = named(inside);
        if (c == nullptr)
            m_Result.assign("0");
        else
            number(key.compare(0, 15, "$ChannelTimeMin") == 0 ? channelStart(*c) : channelEnd(*c));
    } else if (arguments(key, "$IOName2Max", inside) || arguments(key, "$IOName2Min", inside)) {
        CRtIo* c = named(inside);
        if (c == nullptr) {
            m_Result.assign("0");
        } else {
            // The limits are taken over the channel's own whole time span, not over the range the
            // chart shows.
            double low = 0.0, high = 0.0;
            c->Limits(low, high, channelStart(*c), channelEnd(*c));
            // arguments() does not report which of the two names fitted, so the start of the key
            // is compared again. The count 11 is the length of "$IOName2Max" with its "$" and has
            // to match it exactly.
            number(key.compare(0, 11, "$IOName2Max") == 0 ? high : low);
        }
    } else if ((arguments(key, "$IOChanAvg", inside) || arguments(key, "$IOChanMin", inside) ||
                arguments(key, "$IOChanMax", inside)) &&
               splitThree(inside, a, t, s2)) {
        // The index is checked once here because the three formatting calls take an index, not a
        // name.
        const int index = doc.Channel_ID(a.c_str());
        if (index < 0)
            m_Result.assign("0");
        else if (key.compare(0, 10, "$IOChanAvg") == 0)
            doc.Channel_AvgFormat_Out(index, t, s2, m_Result);
        else if (key.compare(0, 10, "$IOChanMin") == 0)
            doc.Channel_MinFormat_Out(index, t, s2, m_Result);
        else
            doc.Channel_MaxFormat_Out(index, t, s2, m_Result);
    } else if (key == "$IOBytesPerSec") {
        // Channels that are not scaled buffers fail the cast and add nothing to the sum.
        unsigned long bytes = 0;
        for (int i = 0; i < doc.Total_Channels(); ++i)
            if (auto* scaled = dynamic_cast<CRtAux_ScaledBuffer*>(doc.Channel(i)))
                bytes += scaled->Channel_BytesPerSec();
        m_Result = std::to_string(static_cast<int>(bytes));
    } else if (arguments(key, "$IODType2Name", inside) && splitPair(inside, a, b) && toInt(b, n)) {
        typeName(doc, a, n, true);
    } else if (arguments(key, "$IOXType2Name", inside) || arguments(key, "$IOXDType2Name", inside)) {
        // The stored value of the key names a type and an instance.
        const char* stored = CPellam::FormOut_Get(inside.c_str());
        // Room for the 51 characters sscanf may store plus the terminator; the two numbers must be
        // changed together. Both fields must be read, so the "-Disabled-" value offered by
        // Custom_Enum, having no colon, shows as "-Disconnected-".
        char type[52] = {};
        if (stored == nullptr || std::sscanf(stored, "%51[^:]:%d", type, &n) != 2)
            m_Result.assign("-Disconnected-");
        else
            typeName(doc, type, n, key.compare(0, 13, "$IOXDType2Name") == 0);
    } else if (key == "$BestTimer") {
        m_Result = "No Timers";
        for (int i = 0; i < doc.Total_Channels(); ++i)
            if (doc.Channel_IS_Timer(i)) {
                m_Result = doc.Channel(i)->Channel_Name();
                break;
            }
    } else if (key == "$FileName" || key == "$FileNameExt") {
        m_Result = doc.Title();
        // Only the last extension is dropped: "run.12.dat" becomes "run.12".
        const std::size_t dot = m_Result.rfind('.');
        if (key == "$FileName" && dot != std::string::npos)
            m_Result.erase(dot);
    } else if (key == "$DataDir") {
        CUDataArchive::FindDataDirectory(m_Result);
    } else if (arguments(key, "$IOIndex2Name", inside) && toInt(inside, n)) {
        // The index counts from 0, unlike the lap numbers above.
        if (n >= 0 && n < doc.Total_Channels())
            m_Result = doc.Channel(n)->Channel_Name();
        else
            m_Result.assign("-Undefined-");
    } else if (arguments(key, "$IOType2Name", inside) && splitPair(inside, a, b) && toInt(b, n)) {
        typeName(doc, a, n, false);
    }
    return m_Result.c_str();
}

// Looks for a channel of the document first and turns to the device list only when there is none,
// so a channel's name wins over a listed device of the same type and instance.
void CKorvexPageCompiler::typeName(CKorvexItemsDoc& doc, const std::string& type, int n, bool disabledToo) {
    const int index = doc.Channel_TypeID(type.c_str(), n);
    if (index < 0) {
        // assign copies the text, since LookupIOName returns a pointer into the list or the
        // fallback itself.
        m_Result.assign(LookupIOName(type, n, "-Undefined-"));
        return;
    }
    const auto* scaled = dynamic_cast<const CRtAux_ScaledBuffer*>(doc.Channel(index));
    if (disabledToo && scaled != nullptr && scaled->m_sSubType == "Disabled")
        m_Result.assign("-Disabled-");
    else
        m_Result = doc.Channel(index)->Channel_Name();
}

// Keys that start with "$" never reach the store: they are computed on reading, and setting one
// reports no change.
int CKorvexPageCompiler::FormOut_Set(const char* key, const char* value) {
    if (key != nullptr && key[0] == '$') {
        if (m_pDoc != nullptr && std::strcmp(key, "$ChartName") == 0)
            m_pDoc->Set_Header(value != nullptr ? value : "");
        return 0;
    }
    // The tests run from left to right, so channels are invalidated only for a value that really
    // changed, and the costly recompilation follows only if some channel uses it.
    const int changed = CPellam::FormOut_Set(key, value);
    // A channel whose definition uses the value is compiled again with the new one.
    if (changed != 0 && m_pDoc != nullptr && key != nullptr && m_pDoc->Op_InvalidateStrParms(key) != 0) {
        // Both compile steps come before the chart is told, because RunRecompiled looks up the
        // channels they produce.
        m_pDoc->Op_CompileAll_AB();
        m_pDoc->Op_CompileAll_C();
        // The chart finds the run's recompiled channels again, so its curves show the new value.
        if (CKorvexChartDoc* chart = m_pDoc->Chart())
            chart->RunRecompiled(m_pDoc->Messages());
    }
    return changed;
}

// Appends to texts and values in step, so entry i of one belongs to entry i of the other; what the
// vectors already hold is kept. An unknown macro adds nothing.
void CKorvexPageCompiler::Custom_Enum(const char* name, std::vector<std::string>& texts,
                                      std::vector<std::string>& values) {
    if (m_pDoc == nullptr || name == nullptr)
        return;
    CKorvexItemsDoc& doc = *m_pDoc;
    const std::string macro = name;
    std::string type;
    const bool all = macro == "IOChannels()";
    const bool can = macro == "IOChannelsCAN()";
    // "IOChannels()" also fits the form with an argument, so it is excluded here; otherwise it
    // would be filtered by the text between its parentheses.
    const bool typed = !all && !can && arguments(macro, "IOChannels", type);
    if (macro == "IONames()") {
        for (int i = 0; i < doc.Total_Channels(); ++i) {
            texts.push_back(doc.Channel(i)->Channel_Name());
            values.push_back(doc.Channel(i)->Channel_Name());
        }
        return;
    }
    if (!all && !typed && !can)
        return;
    // The choice for no channel heads each list except that of "IONames()", which returned above.
    texts.emplace_back("-Disconnected-");
    values.emplace_back("-Disabled-");
    for (int i = 0; i < doc.Total_Channels(); ++i) {
        const CRtIo* channel = doc.Channel(i);
        if (typed && channel->Channel_Type() != type)
            continue;
        if (can) {
            // The sensor-network inputs that go on the bus: enabled scaled buffers not held back.
            const auto* scaled = dynamic_cast<const CRtAux_ScaledBuffer*>(channel);
            if (scaled == nullptr || scaled->m_sBusID == "Do Not Send" || scaled->m_sSubType == "Disabled")
                continue;
        }
        texts.push_back(channel->Channel_Name());
        // The "type:instance" form is what "$IOXType2Name" takes apart again: type "Temp" with
        // instance 4 is stored as "Temp:4".
        values.push_back(channel->Channel_Type() + ":" + std::to_string(doc.Channel_TypeID(i)));
    }
    // Then the devices of the network that are no channels of the document.
    if (can)
        for (const IOName& device : m_IONames) {
            texts.push_back(device.name);
            values.push_back(device.type + ":" + std::to_string(device.instance));
        }
}

// Handles CUSTOM links and leaves other types to the base class. A link whose argument cannot be
// read, such as "EditIOIndex(x)", ends in the unknown-link message, whereas a readable index out
// of range is ignored silently.
int CKorvexPageCompiler::Execute_Link(const char* type, const char* value, int& changed) {
    if (type == nullptr || std::strcmp(type, "CUSTOM") != 0)
        return CPellam::Execute_Link(type, value, changed);
    const std::string link = value != nullptr ? value : "";
    std::string inside, a, b;
    int n = 0;
    if (m_pDoc != nullptr && arguments(link, "EditIOName", inside)) {
        m_pDoc->EditChannelByName(inside);
    } else if (m_pDoc != nullptr && arguments(link, "EditIOIndex", inside) && toInt(inside, n)) {
        if (n >= 0 && n < m_pDoc->Total_Channels())
            m_pDoc->EditChannel(n);
    } else if (m_pDoc != nullptr && arguments(link, "EditIOType", inside) && splitPair(inside, a, b) && toInt(b, n)) {
        m_pDoc->EditChannelByType(a, n);
    } else if (m_pDoc != nullptr && arguments(link, "SendConfig", inside)) {
        sendConfig(inside);
    } else {
        // The document's messages, where its other link errors go.
        VykPlatform::MessageHost& host = m_pDoc != nullptr ? m_pDoc->Messages() : Messages();
        host.MessageBox("Unknown CUSTOM Hyperlink: " + link, "KorvexChart", VykPlatform::kMbOk);
    }
    // The page shows the values again (an edited channel's, a download's), and the link counts
    // as handled.
    changed = 1;
    return 1;
}

// ---- page chart series ----

int CKorvexPageCompiler::beginSeries(std::vector<CRtIo*> channels, double start, double end, double from, double to) {
    // The series keeps bare channel pointers without owning them, so the channels must stay alive
    // until the last sample is drawn.
    m_Series = std::move(channels);
    // Takes the overlap of both ranges: data from 0 to 10 with a request from 4 to 20 gives 4 to
    // 10. The end is exclusive, so an overlap of a single instant counts as empty.
    m_Seq.t = std::max(start, from);
    m_Seq.end = std::min(end, to);
    if (m_Seq.t >= m_Seq.end)
        return 1;
    // Set to the maximum before the channels see m_Seq, so that a channel with a further sample
    // can bring it down to that sample's time.
    m_Seq.next = std::numeric_limits<double>::max();
    for (CRtIo* c : m_Series)
        c->SeqInit(m_Seq, 0);
    return 0;
}

// Writes one value per channel of the series, so out needs m_Series.size() places. A return of 1
// means that the sample just written is the last one, not that there was none.
int CKorvexPageCompiler::nextSample(double* out) {
    for (std::size_t i = 0; i < m_Series.size(); ++i)
        out[i] = m_Series[i]->SeqValue(m_Seq, 0);
    // Remembered before the time moves on, because FormOut_EndTimeDraw reports the time of the
    // sample just drawn.
    m_LastDrawn = m_Seq.t;
    // The channels have had their chance to set next during SeqValue. If none did, it is still the
    // maximum, the time passes the end and the series finishes. The reset below prepares the same
    // step for the following sample.
    m_Seq.t = m_Seq.next;
    m_Seq.next = std::numeric_limits<double>::max();
    return m_Seq.t >= m_Seq.end ? 1 : 0;
}

int CKorvexPageCompiler::FormOut_InitDraw(const char* name, double from, double to) {
    const int index = m_pDoc != nullptr ? m_pDoc->Channel_ID(name) : -1;
    if (index < 0)
        return 1;
    CRtIo* c = m_pDoc->Channel(index);
    // Starts from the widest possible range, so the bounds come from the channel and from the
    // range asked for.
    double start = -std::numeric_limits<double>::max();
    double end = std::numeric_limits<double>::max();
    c->StartTime(start, 0);
    c->EndTime(end, 0);
    return beginSeries({c}, start, end, from, to);
}

int CKorvexPageCompiler::FormOut_InitDraw(const char* name1, const char* name2, double from, double to) {
    // Without a document the index is -1, the same as for an unknown name, so one test covers
    // both. A single missing channel refuses the whole series.
    const int i1 = m_pDoc != nullptr ? m_pDoc->Channel_ID(name1) : -1;
    const int i2 = m_pDoc != nullptr ? m_pDoc->Channel_ID(name2) : -1;
    if (i1 < 0 || i2 < 0)
        return 1;
    CRtIo* a = m_pDoc->Channel(i1);
    CRtIo* b = m_pDoc->Channel(i2);
    return beginSeries({a, b}, m_pDoc->Get_TimeStart(a, b), m_pDoc->Get_TimeEnd(a, b), from, to);
}

int CKorvexPageCompiler::FormOut_InitDraw(const char* name1, const char* name2, const char* name3, double from,
                                          double to) {
    const int i1 = m_pDoc != nullptr ? m_pDoc->Channel_ID(name1) : -1;
    const int i2 = m_pDoc != nullptr ? m_pDoc->Channel_ID(name2) : -1;
    const int i3 = m_pDoc != nullptr ? m_pDoc->Channel_ID(name3) : -1;
    if (i1 < 0 || i2 < 0 || i3 < 0)
        return 1;
    CRtIo* a = m_pDoc->Channel(i1);
    CRtIo* b = m_pDoc->Channel(i2);
    CRtIo* c = m_pDoc->Channel(i3);
    double start = m_pDoc->Get_TimeStart(a, b);
    double end = m_pDoc->Get_TimeEnd(a, b);
    // The third channel is given the bounds already found for the first two, so the range passed
    // on takes account of the three together.
    c->StartTime(start, 0);
    c->EndTime(end, 0);
    return beginSeries({a, b, c}, start, end, from, to);
}

// Goes with the FormOut_InitDraw of one name: the local array has exactly one place, and
// nextSample() fills as many as the series has channels. The two overloads below follow the same
// rule.
int CKorvexPageCompiler::FormOut_NextDraw(double& a) {
    double out[1];
    const int done = nextSample(out);
    a = out[0];
    return done;
}

int CKorvexPageCompiler::FormOut_NextDraw(double& a, double& b) {
    double out[2];
    const int done = nextSample(out);
    a = out[0];
    b = out[1];
    return done;
}

int CKorvexPageCompiler::FormOut_NextDraw(double& a, double& b, double& c) {
    double out[3];
    const int done = nextSample(out);
    a = out[0];
    b = out[1];
    c = out[2];
    return done;
}

// Uses m_pDoc without a test, since Execute_Link calls it only with a document set. The kind of
// file is checked before the model, so a run file gets that message whatever the model is.
void CKorvexPageCompiler::sendConfig(const std::string& model) {
    VykPlatform::MessageHost& host = m_pDoc->Messages();
    if (!m_pDoc->IsConfigurationMode()) {
        host.MessageBox("You can only do this from configuration files\nThis is a run file", "KorvexChart",
                        VykPlatform::kMbOk);
        return;
    }
    if (model != kDashLogger && model != kCanGaugeDashLogger) {
        host.MessageBox("Unknown SendConfig Hardware Type: " + model, "KorvexChart", VykPlatform::kMbOk);
        return;
    }
    if (s_Download)
        s_Download(*m_pDoc, model == kCanGaugeDashLogger);
}

// Reads lines such as "Pump" "Motor:2", quotation marks included, into name, type and instance.
// Reading stops at the first line that does not fit, a blank one included, and the entries before
// it are kept.
std::vector<CKorvexPageCompiler::IOName> CKorvexPageCompiler::ParseIONames(const std::string& text) {
    std::vector<IOName> list;
    std::size_t at = 0;
    // A field in double quotation marks of at most 199 characters.
    auto quoted = [&](std::string& out) {
        if (at >= text.size() || text[at] != '"')
            return false;
        // The closing mark must come before the next line break, so an unclosed field cannot
        // swallow the following line. When no break is left, find returns npos, the largest value,
        // and the test passes.
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string::npos || close - at - 1 > kMaxIOText || text.find('\n', at) < close)
            return false;
        out = text.substr(at + 1, close - at - 1);
        // Moves at past the closing mark on success only; a failed field leaves it in place.
        at = close + 1;
        return true;
    };
    while (at < text.size()) {
        IOName entry;
        std::string typed;
        if (!quoted(entry.name) || at >= text.size() || text[at] != ' ')
            break;
        ++at;
        if (!quoted(typed))
            break;
        // The last colon separates the instance, so a type may itself contain colons.
        const std::size_t colon = typed.rfind(':');
        if (colon == std::string::npos || !toInt(typed.substr(colon + 1), entry.instance))
            break;
        entry.type = typed.substr(0, colon);
        list.push_back(std::move(entry));
        // The rest of the line after the second field is skipped, which also covers the carriage
        // return that binary reading leaves in files with CR LF line ends.
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return list;
}

void CKorvexPageCompiler::ReadIONames(const std::string& path) {
    // Cleared before the file is opened, so a failed open does not leave the devices of an earlier
    // file behind.
    m_IONames.clear();
    std::FILE* file = VykPlatform::openStream(path, "rb");
    if (file == nullptr)
        return;
    std::string text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);
    m_IONames = ParseIONames(text);
}

// The first matching entry wins when a type and instance are listed twice. The pointer belongs to
// m_IONames and is good only until the list is read again; the fallback is returned as passed in.
const char* CKorvexPageCompiler::LookupIOName(const std::string& type, int instance, const char* fallback) const {
    for (const IOName& entry : m_IONames)
        if (entry.type == type && entry.instance == instance)
            return entry.name.c_str();
    return fallback;
}
