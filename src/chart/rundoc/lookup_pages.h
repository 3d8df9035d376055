#pragma once
// The pages of the channels that take their numbers from files beside the run, toolkit-free:
// the lookup-table editor ("Edit Lookup Table") and the segment page of the lap-stretch
// channel ("Segment Markers Channel Definition"). A file named in a definition is found as the
// channels find it: a relative name in the document's default folder, an absolute one only
// when the user chose it in a file dialog (CRt::Resolve_Data_File).

#include <map>
#include <string>
#include <vector>

class CRtParms;

class CLookupTableEditor {
public:
    // Reads the table of the file the channel would read; an unreadable file gives an empty
    // table and the tolerance 0.001.
    void Open(const std::string& fileName);
    void Insert(double x, double y);
    void Remove(int line);
    std::vector<std::string> Lines() const;
    // Writes the table; false with the message when the file cannot be written (the editor
    // stays open).
    bool OnOK(double tolerance, std::string& message);

    std::string m_sFileName;
    std::string m_sPath;  // where the channel reads it; empty when the name is refused
    double m_Tolerance = 0.001;
    std::map<double, double> m_Points;
};

class CSegmentPage {
public:
    struct Section {
        double length;
        bool soft;
    };

    explicit CSegmentPage(CRtParms& parms) : m_Parms(parms) {}
    // Reads the lap file; false (tables unchanged) when it cannot be read.
    bool Read();
    void Insert(int line, double length, bool hard);
    void Change(int line, double length, bool hard);
    void Remove(int line);
    double TotalLength() const;
    std::vector<std::string> Lines() const;  // with the empty last line
    // Shortens the name, writes a modified lap file and redefines the channel; false keeps
    // the page open (a file that cannot be written is reported in the message).
    bool OnOK(std::string& message);

    std::string m_sFileName;
    double m_StartOffset = 0.0;
    std::vector<Section> m_Sections;
    std::vector<std::pair<double, double>> m_Map;
    bool m_bModified = false;

private:
    CRtParms& m_Parms;
};

// A name inside the default folder is kept without the folder.
std::string RtPage_ShortName(const std::string& name);
