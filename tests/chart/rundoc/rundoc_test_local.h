// Shared fixtures of the run-document tests: a document on a manual timer service and a
// recording message host, and a byte record built field by field.
#pragma once

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_timer.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/timer_service.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace RundocTest {

class TestDocument : public CRtDocument {
public:
    TestDocument() {
        CRt::Add_All_Templates();
        SetTimerService(&timers);
        SetMessageHost(&messages);
    }
    ~TestDocument() override { RemoveAll(); }
    // Adds a channel with the usual defaults.
    CRtIo* add(const char* name, const char* definition, const char* arguments = "", const char* timer = "",
               int buffered = 0, const char* type = "") {
        return Op_Add(type, name, definition, arguments, timer, 0, buffered, 0.0);
    }
    void compile() {
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
    CRtIo* named(const char* name) { return Channel(Channel_ID(name)); }

    VykPlatform::ManualTimerService timers;
    VykPlatform::RecordingMessageHost messages;
};

// Runs action, which must throw CRtIoError with this code; returns the error.
inline CRtIoError expectRtError(int code, const std::function<void()>& action) {
    try {
        action();
    } catch (const CRtIoError& error) {
        EXPECT_EQ(error.m_Code, code) << error.Description();
        return error;
    }
    ADD_FAILURE() << "no CRtIoError, expected code " << code;
    return CRtIoError();
}

struct Bytes {
    std::vector<unsigned char> data;
    Bytes& u8(unsigned v) {
        data.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    Bytes& f32(float v) { return i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    Bytes& f64(double v) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            data.push_back(static_cast<unsigned char>(bits >> (8 * i)));
        }
        return *this;
    }
    // A string of fewer than 255 characters: its length byte, then the characters.
    Bytes& str(const std::string& text) {
        u8(static_cast<unsigned>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

} // namespace RundocTest
