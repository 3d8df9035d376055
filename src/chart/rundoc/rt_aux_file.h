#pragma once
// Channels that take their numbers from lookup files: "FileLookup" converts its argument through
// a table of (x, y) points, "FileBuffer" reads one column of recorded data into its ring.
//
// Lookup file: "NAME = <name>" and "TOLERANCE = <real>" lines, then data lines ("x , y" for a
// table; comma-separated values, or INF, for data). File names from definitions resolve under
// the default folder (CRt::Resolve_Data_File); see there for what else is refused.

#include "chart/rundoc/rt_io.h"

#include <vector>

class CRtAux_FileLookup : public CRtIoType<CRtAux_FileLookup> {
public:
    CRtAux_FileLookup();
    CRtAux_FileLookup(const CRtAux_FileLookup&) = default;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override;
    int Channel_ParmsEdit(CRtParms* parms) override;

    // Reads a table from the text of a lookup file: the points in order of x, thinned by the
    // tolerance. False when the name or tolerance line is missing.
    static bool ReadTable(const std::string& text, double& tolerance, std::vector<double>& table);
    static double Convert(const std::vector<double>& table, double x);

    double m_Tolerance = 1e-100;
    std::string m_sFile;
    std::vector<double> m_Table;  // x0, y0, x1, y1, ... in order of x
};

class CRtAux_FileBuffer : public CRtIoType<CRtAux_FileBuffer> {
public:
    CRtAux_FileBuffer();
    CRtAux_FileBuffer(const CRtAux_FileBuffer&) = default;
    int Compile_C(int bForce) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }

    // The values of one column of a lookup file's data lines; false without the header lines.
    static bool ReadColumn(const std::string& text, int column, double& tolerance, std::vector<float>& values);

    std::string m_sFile;
    int m_Column = 0;
    double m_Tolerance = 0.0;
};

// Reads a whole file of at most 64 MB; false when it cannot be read.
bool RtReadTextFile(const std::string& path, std::string& text);
