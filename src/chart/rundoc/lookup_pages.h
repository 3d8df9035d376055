#pragma once
// The pages of the channels that take their numbers from files beside the run, toolkit-free:
// the lookup-table editor ("Edit Lookup Table") and the segment page of the lap-stretch
// channel ("Segment Markers Channel Definition"). A file named in a definition is found as the
// channels find it: a relative name in the document's default folder, an absolute one only
// when the user chose it in a file dialog (CRt::Resolve_Data_File).

#include "chart/rundoc/calc_pages.h"
#include "chart/rundoc/rt_form_dialog.h"

#include <map>
#include <string>
#include <vector>

class CRtParms;

namespace VykPlatform {
class MessageHost;
}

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
    // Asks before an existing file outside the default folder is replaced; without it such a
    // file is not written.
    VykPlatform::MessageHost* m_pMessages = nullptr;
};

class CSegmentPage {
public:
    struct Section {
        double length;
        bool soft;
    };

    // An existing channel's lap file and start beacon offset.
    explicit CSegmentPage(CRtParms& parms);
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

// A file the user chose in a file dialog: allowed for the channels to read, and shortened to
// its name when it lies in the default folder.
std::string RtPage_ChosenFile(const std::string& path);
// Whether a file may be written at path: inside the default folder always; outside it only
// when it does not exist yet or the user agrees to replace it (asked through messages).
bool RtPage_ConfirmWrite(const std::string& path, VykPlatform::MessageHost* messages);

// "File Lookup Channel Definition": the table file, its source channel and the display.
class CFileLookupForm : public CRtFormDialog {
public:
    explicit CFileLookupForm(CRtParms& parms);
    int Resource() const override { return 251; }
    std::string Caption() const override { return "File Lookup Channel Definition"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // "Browse Files" and "Edit Points".
    void OnControl(int id, tEvent event) override;

    CPageDisplay m_Display;
    std::string m_sFile;

private:
    CRtParms& m_Parms;
};

// "Edit Lookup Table" over a CLookupTableEditor.
class CLookupEditorForm : public CRtFormDialog {
public:
    explicit CLookupEditorForm(CLookupTableEditor& editor) : m_Editor(editor) {}
    int Resource() const override { return 254; }
    std::string Caption() const override { return "Edit Lookup Table"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A line selected, "Insert Point", "Remove Point".
    void OnControl(int id, tEvent event) override;

private:
    void refill();
    void showSelection();

    CLookupTableEditor& m_Editor;
};

// "Segment Markers Channel Definition" over a CSegmentPage.
class CSegmentForm : public CRtFormDialog {
public:
    explicit CSegmentForm(CRtParms& parms) : m_Page(parms), m_Parms(parms) {}
    int Resource() const override { return 258; }
    std::string Caption() const override { return "Segment Markers Channel Definition"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;
    // A section selected, the three section buttons and "Browse/Change File".
    void OnControl(int id, tEvent event) override;

    CSegmentPage m_Page;

private:
    void refill();
    void showSelection();

    CRtParms& m_Parms;
};
