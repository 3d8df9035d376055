#include "chart/viewer/korvex_page_compiler.h"

#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr double kNoValue = 1.7976931348623157e308;

// "name(" ... ")": the text between, when key is exactly that form.
bool arguments(const std::string& key, const char* name, std::string& inside) {
    const std::size_t n = std::strlen(name);
    if (key.size() < n + 2 || key.compare(0, n, name) != 0 || key[n] != '(' || key.back() != ')')
        return false;
    inside = key.substr(n + 1, key.size() - n - 2);
    return true;
}

// "a,b": the two parts around the last comma.
bool splitPair(const std::string& text, std::string& first, std::string& second) {
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos)
        return false;
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
    return true;
}

bool toInt(const std::string& text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < -1000000000L || n > 1000000000L)
        return false;
    value = static_cast<int>(n);
    return true;
}

bool toDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

} // namespace

CKorvexPageCompiler::CKorvexPageCompiler() = default;

const char* CKorvexPageCompiler::number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    m_Result = text;
    return m_Result.c_str();
}

const char* CKorvexPageCompiler::FormOut_Get(const char* key) {
    if (key != nullptr && key[0] == '$')
        return dollar(key);
    return CPellam::FormOut_Get(key);
}

const char* CKorvexPageCompiler::dollar(const char* keyText) {
    const std::string key = keyText;
    m_Result.clear();
    if (m_pDoc == nullptr)
        return m_Result.c_str();
    CKorvexItemsDoc& doc = *m_pDoc;
    auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    auto lapStart = [&](int k) { return events != nullptr && k >= 0 ? events->EV_SeqEventTime(2, k) : 0.0; };
    std::string inside, a, b;
    int n = 0, s = 0;
    double t = 0.0;
    if (arguments(key, "$IOName2Value", inside) && splitPair(inside, a, b) && toDouble(b, t)) {
        doc.Channel_Format_RawOut(a.c_str(), t, m_Result);
    } else if (arguments(key, "$IOName2FmtVal", inside) && splitPair(inside, a, b) && toDouble(b, t)) {
        doc.Channel_Format_Out(a.c_str(), t, m_Result);
    } else if (key == "$Lap") {
        m_Result = std::to_string(doc.ActiveLap() + 1);
    } else if (arguments(key, "$LapTime", inside) && toInt(inside, n)) {
        if (n >= 1)
            number(lapStart(n) - lapStart(n - 1));
    } else if (arguments(key, "$LapStartTime", inside) && toInt(inside, n)) {
        number(lapStart(n - 1));
    } else if (arguments(key, "$LapSegTime", inside) && splitPair(inside, a, b) && toInt(a, n) && toInt(b, s)) {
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
    } else if (key == "$BestTimer") {
        m_Result = "No Timers";
        for (int i = 0; i < doc.Total_Channels(); ++i)
            if (doc.Channel_IS_Timer(i)) {
                m_Result = doc.Channel(i)->Channel_Name();
                break;
            }
    } else if (key == "$FileName" || key == "$FileNameExt") {
        m_Result = doc.Title();
        const std::size_t dot = m_Result.rfind('.');
        if (key == "$FileName" && dot != std::string::npos)
            m_Result.erase(dot);
    } else if (key == "$DataDir") {
        CUDataArchive::FindDataDirectory(m_Result);
    } else if (arguments(key, "$IOIndex2Name", inside) && toInt(inside, n)) {
        if (n >= 0 && n < doc.Total_Channels())
            m_Result = doc.Channel(n)->Channel_Name();
        else
            m_Result.assign("-Undefined-");
    } else if (arguments(key, "$IOType2Name", inside) && splitPair(inside, a, b) && toInt(b, n)) {
        const int index = doc.Channel_TypeID(a.c_str(), n);
        if (index >= 0)
            m_Result = doc.Channel(index)->Channel_Name();
        else
            m_Result.assign(LookupIOName(a, n, "-Undefined-"));
    }
    return m_Result.c_str();
}

int CKorvexPageCompiler::FormOut_Set(const char* key, const char* value) {
    if (key != nullptr && key[0] == '$') {
        if (m_pDoc != nullptr && std::strcmp(key, "$ChartName") == 0)
            m_pDoc->Set_Header(value != nullptr ? value : "");
        return 0;
    }
    const int changed = CPellam::FormOut_Set(key, value);
    // A channel whose definition uses the value is compiled again with the new one.
    if (changed != 0 && m_pDoc != nullptr && key != nullptr && m_pDoc->Op_InvalidateStrParms(key) != 0) {
        m_pDoc->Op_CompileAll_AB();
        m_pDoc->Op_CompileAll_C();
    }
    return changed;
}

void CKorvexPageCompiler::Custom_Enum(const char* name, std::vector<std::string>& texts,
                                      std::vector<std::string>& values) {
    if (m_pDoc == nullptr || name == nullptr)
        return;
    CKorvexItemsDoc& doc = *m_pDoc;
    const std::string macro = name;
    std::string type;
    const bool all = macro == "IOChannels()";
    const bool typed = !all && arguments(macro, "IOChannels", type);
    if (macro == "IONames()") {
        for (int i = 0; i < doc.Total_Channels(); ++i) {
            texts.push_back(doc.Channel(i)->Channel_Name());
            values.push_back(doc.Channel(i)->Channel_Name());
        }
        return;
    }
    if (!all && !typed)
        return;
    texts.emplace_back("-Disconnected-");
    values.emplace_back("-Disabled-");
    for (int i = 0; i < doc.Total_Channels(); ++i) {
        const CRtIo* channel = doc.Channel(i);
        if (typed && channel->Channel_Type() != type)
            continue;
        texts.push_back(channel->Channel_Name());
        values.push_back(channel->Channel_Type() + ":" + std::to_string(doc.Channel_TypeID(i)));
    }
}

int CKorvexPageCompiler::Execute_Link(const char* type, const char* value, int& changed) {
    if (type == nullptr || std::strcmp(type, "CUSTOM") != 0)
        return CPellam::Execute_Link(type, value, changed);
    changed = 0;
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
    return 0;
}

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

std::vector<CKorvexPageCompiler::IOName> CKorvexPageCompiler::ParseIONames(const std::string& text) {
    std::vector<IOName> list;
    std::size_t at = 0;
    // A field in double quotation marks of at most 199 characters.
    auto quoted = [&](std::string& out) {
        if (at >= text.size() || text[at] != '"')
            return false;
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string::npos || close - at - 1 > kMaxIOText || text.find('\n', at) < close)
            return false;
        out = text.substr(at + 1, close - at - 1);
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
        const std::size_t colon = typed.rfind(':');
        if (colon == std::string::npos || !toInt(typed.substr(colon + 1), entry.instance))
            break;
        entry.type = typed.substr(0, colon);
        list.push_back(std::move(entry));
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return list;
}

void CKorvexPageCompiler::ReadIONames(const std::string& path) {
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

const char* CKorvexPageCompiler::LookupIOName(const std::string& type, int instance, const char* fallback) const {
    for (const IOName& entry : m_IONames)
        if (entry.type == type && entry.instance == instance)
            return entry.name.c_str();
    return fallback;
}
