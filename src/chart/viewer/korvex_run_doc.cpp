#include "chart/viewer/korvex_run_doc.h"

#include "chart/rundoc/rt_io.h"
#include "chart/viewer/ud_archive.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr const char* kAutoOnPrefix = "_AutoOn(";

// The timer of a sample period, named by its milliseconds.
std::string timerName(double period) {
    char text[64];
    std::snprintf(text, sizeof text, "Timer_%gms", period * 1000.0);
    return text;
}

} // namespace

CKorvexRunDoc::CKorvexRunDoc() { CRt::Add_All_Templates(); }

CKorvexRunDoc::~CKorvexRunDoc() { RemoveAll(); }

void CKorvexRunDoc::LoadRunFile(const std::string& path) {
    RemoveAll();
    m_Tags.clear();
    m_DataChannels.clear();
    int headerValue = 0;
    std::string configuration;
    double offset = 0.0;
    CUDataArchive archive(path.c_str(), CUDataArchive::kRead, headerValue, configuration, offset);
    std::vector<std::pair<std::string, std::vector<float>>> channels;
    std::vector<double> periods;
    std::map<std::string, int> seen;
    while (archive.NextToken() == CUDataArchive::kTagToken || archive.NextToken() == CUDataArchive::kChannelToken) {
        if (archive.NextToken() == CUDataArchive::kTagToken) {
            std::string name;
            std::string value;
            archive.Tag(name, value);
            m_Tags.emplace_back(std::move(name), std::move(value));
            continue;
        }
        std::string name;
        double period = 0.0;
        double second = 0.0;
        std::vector<float> samples;
        archive.Channel(name, period, samples, second);
        if (!std::isfinite(period) || period <= 0.0)
            throw CUData_Error(CUData_Error::kTokenMismatch, archive.getFileName());
        if (!seen.emplace(name, 0).second)
            throw CUData_Error(CUData_Error::kTokenMismatch, archive.getFileName());
        channels.emplace_back(std::move(name), std::move(samples));
        periods.push_back(period);
    }
    if (archive.NextToken() != CUDataArchive::kEndToken)
        throw CUData_Error(CUData_Error::kUnknownToken, archive.getFileName());
    archive.Close();

    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string timer = GetAllocate_Timer("BogoTimer", timerName(periods[i]).c_str(), periods[i]);
        Op_Add("", channels[i].first.c_str(), "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
    }
    Op_CompileAll_AB();
    Op_CompileAll_C();
    for (auto& [name, samples] : channels) {
        const int index = Channel_ID(name.c_str());
        Channel(index)->Buf_SetData(std::move(samples));
        m_DataChannels.push_back(index);
    }
    m_PathName = path;
}

std::string CKorvexRunDoc::TagValue(const std::string& name) const {
    for (const auto& [tag, value] : m_Tags)
        if (tag == name)
            return value;
    return std::string();
}

std::vector<CKorvexRunDoc::AutoOn> CKorvexRunDoc::AutoOnChannels() const {
    std::vector<AutoOn> result;
    const std::string prefix = kAutoOnPrefix;
    for (const auto& [tag, value] : m_Tags) {
        if (tag.size() <= prefix.size() || tag.compare(0, prefix.size(), prefix) != 0 || tag.back() != ')')
            continue;
        const std::string channel = tag.substr(prefix.size(), tag.size() - prefix.size() - 1);
        AutoOn on;
        on.channel = Channel_ID(channel.c_str());
        if (on.channel < 0 || !ParseRgb(value, on.colour))
            continue;
        result.push_back(on);
    }
    return result;
}

std::string CKorvexRunDoc::Title() const {
    const std::size_t slash = m_PathName.find_last_of("/\\");
    return slash == std::string::npos ? m_PathName : m_PathName.substr(slash + 1);
}

bool CKorvexRunDoc::ParseRgb(const std::string& text, std::uint32_t& colour) {
    unsigned parts[3] = {0, 0, 0};
    std::size_t at = 0;
    auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    skipSpaces();
    if (text.compare(at, 4, "RGB(") != 0)
        return false;
    at += 4;
    for (int p = 0; p < 3; ++p) {
        skipSpaces();
        std::size_t digits = 0;
        unsigned value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        parts[p] = value;
        skipSpaces();
        const char expected = p < 2 ? ',' : ')';
        if (at >= text.size() || text[at] != expected)
            return false;
        ++at;
    }
    skipSpaces();
    if (at != text.size())
        return false;
    colour = parts[0] | (parts[1] << 8) | (parts[2] << 16);
    return true;
}
