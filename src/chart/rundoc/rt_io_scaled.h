#pragma once
// The reads shared by the channels that record raw samples and show them scaled: a moving
// average of m_Smooth samples put through the line m_Gain * raw + m_Offset (ScaledBuffer, the
// CAN device channel, the telemetering logger's inputs). An unbuffered channel reads 0.

#include "chart/rundoc/rt_io.h"

#include <cstdint>

class CRtIoScaled : public CRtIo {
public:
    double Value(double t, int sub) override;
    double Value(CRtIoTime* ticks) override;
    double Value() override { return scaled(m_Value); }
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;

    double m_Gain = 1.0;
    double m_Offset = 0.0;
    int m_Smooth = 1;

protected:
    CRtIoScaled(const char* driver, const char* types, unsigned realSize, std::uint32_t flags)
        : CRtIo(driver, types, realSize, flags) {}
    CRtIoScaled(const CRtIoScaled&) = default;
    double scaled(double raw) const { return m_Gain * raw + m_Offset; }
};
