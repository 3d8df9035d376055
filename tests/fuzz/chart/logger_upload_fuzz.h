#pragma once
// What the fuzz targets of the viewer's logger uploads share: a line that never answers, one that
// plays the input's bytes, and a run
// document with every channel template and a message host that only records, so a conversion
// writes nothing but progress text and shows no box.
#include "chart/rundoc/rt.h"
#include "chart/viewer/logger_link.h"
#include "platform/mfc/message_host.h"

#include <cstdint>
#include <string>

namespace VykFuzz {

// A line that never answers: the conversions only write progress text.
class SilentPort : public KorvexChart::LinkPort {
public:
    int ReadByteOrNone() override { return kNone; }
    void WriteBlock(const std::uint8_t*, std::size_t) override {}
    void Purge() override {}
    const std::string& Name() const override { return m_Name; }

private:
    std::string m_Name = "fuzz";
};

// A line that delivers the input's bytes, then nothing more.
class FeedPort : public KorvexChart::LinkPort {
public:
    FeedPort(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    int ReadByteOrNone() override { return m_At < m_Size ? m_Data[m_At++] : kNone; }
    void WriteBlock(const std::uint8_t*, std::size_t) override {}
    void Purge() override {}
    const std::string& Name() const override { return m_Name; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
    std::string m_Name = "fuzz";
};

class UploadRun : public CRtDocument {
public:
    UploadRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
    }
    ~UploadRun() override { RemoveAll(); }
    VykPlatform::RecordingMessageHost boxes;
};

} // namespace VykFuzz
