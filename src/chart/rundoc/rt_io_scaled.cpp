/*
 * Reads by time, by tick or in sequence take a moving average over m_Smooth samples and then scale
 * it; an unbuffered channel returns plain 0, without m_Offset.
 */
#include "chart/rundoc/rt_io_scaled.h"

double CRtIoScaled::Value(double t, int /*sub*/) {
    return Channel_IS_Buffered() ? scaled(Smoothed_Value(t, m_Smooth)) : 0.0;
}

double CRtIoScaled::Value(CRtIoTime* ticks) {
    return Channel_IS_Buffered() ? scaled(Smoothed_Value(ticks, m_Smooth)) : 0.0;
}

double CRtIoScaled::SeqInit(CRtSeqTime& seq, int /*sub*/) {
    return Channel_IS_Buffered() ? scaled(Smoothed_SeqInit(seq, m_Smooth)) : 0.0;
}

double CRtIoScaled::SeqValue(CRtSeqTime& seq, int /*sub*/) {
    return Channel_IS_Buffered() ? scaled(Smoothed_SeqValue(seq, m_Smooth)) : 0.0;
}
