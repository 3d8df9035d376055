#pragma once
// "ValStretch", the lap stretch channel: a measured distance corrected lap by lap so that every
// validated lap (and where possible every segment) has its nominal length from the conversion
// file. Sub-values: 0 the corrected distance, 1 and 2 the map position within the lap, 3 the
// segment whose start beacon lies within the last sample step. ReverseValue answers at what
// time the corrected distance reached a value. Auto_Correct repairs the beacon markers first,
// reporting on cout.
//
// Conversion file: segment lines "<length> <word>" (SOFT marks a soft segment), optionally
// "[MAP]" and "x, y" map lines; without a map, a circle of 315 points of radius 80.

#include "chart/rundoc/rt_io.h"

#include <vector>

class CRtAux_TimeEvent;

class CRtAux_ValStretch : public CRtIoType<CRtAux_ValStretch> {
public:
    static constexpr double kNoMarker = 3.4028235e38;

    CRtAux_ValStretch();
    CRtAux_ValStretch(const CRtAux_ValStretch&) = default;
    static void Enable();

    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    using CRtIo::Value;
    double Value(double t, int sub) override;
    double SeqInit(CRtSeqTime& seq, int sub) override;
    double SeqValue(CRtSeqTime& seq, int sub) override;
    double ReverseValue(double value) override;
    int Channel_ParmsEdit(CRtParms* parms) override;

    // Reads a conversion file's text into segments and map.
    void Read_ConvText(const std::string& text);
    void Read_Conv(const char* file);
    double LapLength() const;
    double MAP_Lap_Distance(double v) const;
    double MAP_Lap_Marker(double v) const;
    void Process_Laps();
    void Create_RevLookup();
    double ReverseMin() const { return m_RevMin; }
    double ReverseMax() const { return static_cast<double>(m_RevTable.size()) * m_RevStep + m_RevMin; }
    int Status_iGet(int lap) const;
    const char* Status_sGet(int lap) const;
    void Adjust_Point(int k, double gain, double offset);
    int Adjust_Range(int from, int to, double gain, double offset);
    int Adjust_UntilTime(int from, double t, double gain, double offset);
    void Auto_Correct();

    int Segs_Size() const { return static_cast<int>(m_SegLengths.size()); }
    double Segs_Length(int i) const { return m_SegLengths[static_cast<std::size_t>(i)]; }
    int Segs_Soft(int i) const { return m_SegSoft[static_cast<std::size_t>(i)]; }
    int Segs_LapSoft() const { return m_SegSoft.empty() ? 0 : m_SegSoft.back(); }
    const std::string& LapFile() const { return m_sConvFile; }
    double StartOffset() const { return m_MarkerOffset; }
    int XY_Size() const { return static_cast<int>(m_MapX.size()); }

private:
    void copySource();
    void refreshLap();
    double subValue(double r, int sub) const;
    double src(int marker) const;
    double sampleAt(int k) const { return Sample(k); }

    std::string m_sConvFile;
    std::vector<double> m_SegLengths;
    std::vector<unsigned char> m_SegSoft;
    std::vector<unsigned char> m_LapStatus;
    std::vector<float> m_RevTable;
    std::vector<double> m_MapX;
    std::vector<double> m_MapY;
    double m_MarkerOffset = 0.0;
    double m_LapLength = 0.0;
    double m_MapStep = 0.0;
    double m_Tolerance = 0.1;
    double m_RevMin = 0.0;
    double m_RevStep = 0.0;
    CRtIo* m_pSource = nullptr;
    CRtAux_TimeEvent* m_pMarkers = nullptr;
    double m_Origin = 0.0;
    double m_SampleStep = 0.0;
};
