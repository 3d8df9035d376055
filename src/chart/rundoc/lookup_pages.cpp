/*
 * Edits the table and lap files that channels read, and rebuilds the definition text that names
 * them. The forms hold fields and buttons, while CLookupTableEditor and CSegmentPage hold the data
 * and do the file work; a form passes its fields to them and calls refill() after a change to the
 * rows. A name goes through CRt::Resolve_Data_File before its file is read or written, and a file
 * picked in a dialog goes through RtPage_ChosenFile first. A false result from OnOK keeps the page
 * open, with an empty message when the user declined to replace a file.
 */
#include "chart/rundoc/lookup_pages.h"

#include "chart/rundoc/calc_forms.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/rundoc/rt_parms.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/fs/temporary_files.h"
#include "platform/mfc/message_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The pages read files a definition names: a regular file of bounded size only, so a FIFO or a
// device under that name neither holds the page in its open nor feeds it for ever.
constexpr long long kMaxPageFileBytes = 64LL * 1024 * 1024;
std::FILE* openPageFile(const std::string& path) {
    VykPlatform::RegularFileResult result = VykPlatform::RegularFileResult::kOk;
    return VykPlatform::openRegularFile(path, kMaxPageFileBytes, &result);
}

std::string lowered(std::string s) {
    for (char& c : s) {
        // The cast matters: tolower() is undefined for a negative char, which a byte above 127 can
        // be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Six significant digits, so 1234567 becomes 1.23457e+06. The same text goes into the files and
// definitions, not only onto the screen, so what is saved has this precision too.
std::string pageNumber(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes a file through a temporary one, so a failed write leaves the old file whole. "" after
// success, else the system's cause.
std::string pageWrite(const std::string& path, const std::string& text) {
    return VykPlatform::replaceFileContents(VykPlatform::toNativePath(path), text);
}

} // namespace

// Compares copies with '/' separators and without regard to case, and returns the input unchanged
// when it lies elsewhere. With the default folder "C:\Data\", "c:/data/a.cnv" becomes "a.cnv". A
// name in a subfolder stays whole, because the folder plus the last part must equal the entire
// name.
std::string RtPage_ShortName(const std::string& name) {
    std::string n = name;
    for (char& c : n) {
        c = c == '\\' ? '/' : c;
    }
    std::size_t slash = n.find_last_of('/');
    if (slash == std::string::npos) {
        return name;
    }
    std::string folder = CRt::Default_Directory();
    for (char& c : folder) {
        c = c == '\\' ? '/' : c;
    }
    return lowered(folder + n.substr(slash + 1)) == lowered(n) ? n.substr(slash + 1) : name;
}

std::string RtPage_ChosenFile(const std::string& path) {
    // An absolute name is readable for the channels only after this registration, so it has to
    // happen before the name is opened or put into a definition.
    CRt::Allow_Chosen_File(path);
    return path;
}

bool RtPage_ConfirmWrite(const std::string& path, VykPlatform::MessageHost* messages) {
    std::string p = path;
    std::string folder = CRt::Default_Directory();
    for (std::string* s : {&p, &folder}) {
        for (char& c : *s) {
            c = c == '\\' ? '/' : c;
        }
    }
    // An empty folder is excluded because every path begins with the empty string and would count
    // as inside. This prefix test is case-sensitive, unlike the one in RtPage_ShortName.
    if ((!folder.empty() && p.rfind(folder, 0) == 0) || !VykPlatform::fileExists(path)) {
        return true;
    }
    return messages != nullptr &&
           messages->MessageBox(path + " already exists.\nDo you want to replace it?", "Confirm Save As",
                                VykPlatform::kMbYesNo) == VykPlatform::kIdYes;
}

// ---- lookup-table editor ----

void CLookupTableEditor::Open(const std::string& fileName) {
    m_sFileName = fileName;
    m_Points.clear();
    m_Tolerance = 0.001;
    // The file the channel reads: a bare name in the default folder, not the process's folder.
    m_sPath.clear();
    // A refused name leaves m_sPath empty, which OnOK later takes as having nowhere to write.
    if (!CRt::Resolve_Data_File(fileName, m_sPath)) {
        m_sPath.clear();
        return;
    }
    // m_sPath is kept when the file cannot be opened, so a table for a file that does not exist
    // yet can still be entered and created by OnOK.
    std::FILE* f = openPageFile(m_sPath);
    if (f == nullptr) {
        return;
    }
    char name[200];
    double tolerance = 0.0;
    // Points are read only after both header lines match. The width 199 leaves room for the
    // terminating zero in name.
    if (std::fscanf(f, "NAME = %199[^\n]\n", name) == 1 && std::fscanf(f, "TOLERANCE = %lg\n", &tolerance) == 1) {
        m_Tolerance = tolerance;
        double x = 0.0;
        double y = 0.0;
        // Reading stops at the first text that is not an "x , y" pair. The limit counts distinct x
        // values, since a repeated x replaces its point instead of adding one.
        while (m_Points.size() < 100000 && std::fscanf(f, " %lg , %lg\n", &x, &y) == 2) {
            Insert(x, y);
        }
    }
    std::fclose(f);
}

// The map keeps the points in ascending x with one y for each x. Inserting (2, 7) where (2, 5)
// exists leaves (2, 7).
void CLookupTableEditor::Insert(double x, double y) { m_Points[x] = y; }

// The line is the point's position in ascending x, the same order Lines() gives. The -1 of an
// empty selection falls out at the range check.
void CLookupTableEditor::Remove(int line) {
    if (line < 0 || line >= static_cast<int>(m_Points.size())) {
        return;
    }
    auto it = m_Points.begin();
    std::advance(it, line);
    m_Points.erase(it);
}

std::vector<std::string> CLookupTableEditor::Lines() const {
    std::vector<std::string> out;
    for (const auto& [x, y] : m_Points) {
        out.push_back(pageNumber(x) + "\t" + pageNumber(y));
    }
    return out;
}

// Builds the text in the layout Open() reads. m_Tolerance takes the new value only after the write
// succeeded, so a failed save leaves the old one in force.
bool CLookupTableEditor::OnOK(double tolerance, std::string& message) {
    std::string text = "NAME = Ostrio Editor Created Table\nTOLERANCE = " + pageNumber(tolerance) + "\n";
    for (const auto& [x, y] : m_Points) {
        text.append(" ").append(pageNumber(x)).append(" , ").append(pageNumber(y)).append("\n");
    }
    // The path is tested first so that no question is asked about a refused name; that case gets
    // its own message below.
    if (!m_sPath.empty() && !RtPage_ConfirmWrite(m_sPath, m_pMessages)) {
        message.clear();  // the user keeps the file; the editor stays open
        return false;
    }
    if (m_sPath.empty()) {
        message = "Could Not Write File";
        return false;
    }
    if (const std::string why = pageWrite(m_sPath, text); !why.empty()) {
        message = "Could Not Write File " + m_sPath + ": " + why;
        return false;
    }
    m_Tolerance = tolerance;
    return true;
}

// ---- segment page ----

CSegmentPage::CSegmentPage(CRtParms& parms) : m_Parms(parms) {
    auto* channel = dynamic_cast<CRtAux_ValStretch*>(parms.m_pChannel);
    // The cast gives null for a missing channel or one of another type. Then, as for an insertion,
    // the name stays empty and the offset 0.
    if (parms.m_Operation != CRtParms::opInsert && channel != nullptr) {
        m_sFileName = channel->LapFile();
        m_StartOffset = channel->StartOffset();
    }
}

// Expects section lines such as "250 SOFT", then optionally a "[MAP]" line followed by "d, v"
// pairs. The tables are cleared only once the file is open, which keeps them intact on failure.
bool CSegmentPage::Read() {
    std::string path;
    if (!CRt::Resolve_Data_File(m_sFileName, path)) {
        return false;
    }
    std::FILE* f = openPageFile(path);
    if (f == nullptr) {
        return false;
    }
    m_Sections.clear();
    m_Map.clear();
    char line[1000];
    bool map = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (map) {
            double d = 0.0;
            double v = 0.0;
            if (std::sscanf(line, " %lg, %lg", &d, &v) == 2) {
                m_Map.emplace_back(d, v);
            }
            // Inside the map an unreadable line is skipped, whereas among the sections it ends the
            // reading.
            continue;
        }
        double length = 0.0;
        char word[21];
        if (std::sscanf(line, " %lg %20s", &length, word) == 2) {
            // Only the exact word SOFT makes a soft section; any other word counts as hard.
            m_Sections.push_back(Section{length, std::strcmp(word, "SOFT") == 0});
            continue;
        }
        if (std::strncmp(line, "[MAP]", 5) != 0) {
            break;
        }
        map = true;
    }
    std::fclose(f);
    return true;
}

void CSegmentPage::Insert(int line, double length, bool hard) {
    // A line equal to the number of sections is allowed and appends. The callers speak of hard,
    // the table stores soft, hence the negation.
    if (line < 0 || line > static_cast<int>(m_Sections.size())) {
        return;
    }
    m_Sections.insert(m_Sections.begin() + line, Section{length, !hard});
    m_bModified = true;
}

void CSegmentPage::Change(int line, double length, bool hard) {
    if (line < 0 || line > static_cast<int>(m_Sections.size())) {
        return;
    }
    if (line == static_cast<int>(m_Sections.size())) {
        m_Sections.push_back(Section{length, !hard});
    } else {
        m_Sections[static_cast<std::size_t>(line)] = Section{length, !hard};
    }
    m_bModified = true;
}

void CSegmentPage::Remove(int line) {
    if (line < 0 || line >= static_cast<int>(m_Sections.size())) {
        return;
    }
    m_Sections.erase(m_Sections.begin() + line);
    m_bModified = true;
}

double CSegmentPage::TotalLength() const {
    double sum = 0.0;
    for (const Section& s : m_Sections) {
        sum += s.length;
    }
    return sum;
}

std::vector<std::string> CSegmentPage::Lines() const {
    std::vector<std::string> out;
    for (const Section& s : m_Sections) {
        out.push_back(pageNumber(s.length) + (s.soft ? "\tSOFT" : "\tHARD"));
    }
    // The blank line gives the user a row to select for adding a section after the last one.
    out.emplace_back();
    return out;
}

// An untouched lap file is not written; only the definition is renewed. The name is shortened
// first because both the file and the definition use it.
bool CSegmentPage::OnOK(std::string& message) {
    m_sFileName = RtPage_ShortName(m_sFileName);
    if (m_bModified) {
        std::string text;
        for (const Section& s : m_Sections) {
            text.append(" ").append(pageNumber(s.length)).append(s.soft ? " SOFT\n" : " HARD\n");
        }
        // The page offers no editing of the map, but the whole file is replaced, so the pairs from
        // Read() must be written back or they would be lost.
        if (!m_Map.empty()) {
            text += "[MAP]\n";
            for (const auto& [d, v] : m_Map) {
                text += pageNumber(d) + ", " + pageNumber(v) + "\n";
            }
        }
        // A lap file that cannot be written is reported and the page stays open: closing with
        // OK would leave a definition naming sections that were never saved.
        std::string path;
        const bool resolved = CRt::Resolve_Data_File(m_sFileName, path);
        if (resolved && !RtPage_ConfirmWrite(path, &m_Parms.Base()->Messages())) {
            message.clear();  // the user keeps the file; the page stays open
            return false;
        }
        const std::string why = resolved ? pageWrite(path, text) : std::string("the name leaves the data folder");
        if (!why.empty()) {
            message = "Could Not Write File " + m_sFileName + ": " + why;
            return false;
        }
        // Cleared as soon as the file is saved, so that another OK after a refused definition does
        // not write or ask again.
        m_bModified = false;
    }
    const std::string& old = m_Parms.m_sDefinition;
    // The text from the first '[' of the old definition is carried over, as the page has no field
    // for it. With driver D, D: "a.lap" 5 [m] changed to b.lap and offset 10 becomes D: "b.lap" 10
    // [m].
    std::size_t bracket = old.find('[');
    std::string unit = bracket == std::string::npos ? std::string() : old.substr(bracket);
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": \"" + m_sFileName + "\" " + pageNumber(m_StartOffset) + " " + unit;
    return m_Parms.PreDefine() != 0;
}

// ---- the forms ----

namespace {

// A host set on the form itself goes before the one of the run. The result can be null, which the
// callers check.
CRtDialogHost* hostOf(CRtFormDialog& form, CRtParms& parms) {
    return form.m_pHost != nullptr ? form.m_pHost : parms.Base()->Dialogs();
}

// The name proposed to a file dialog: the field, or the default name, in the default folder
// when it names no folder.
std::string proposedFile(const std::string& field, const char* fallback) {
    std::string name = field.empty() ? fallback : field;
    return name.find_first_of("/\\") == std::string::npos ? CRt::Default_Directory() + name : name;
}

int selectedOf(CRtFormDialog& form, int id) {
    const CRtFormDialog::List* l = form.FindList(id);
    return l != nullptr ? l->choices.selected : -1;
}

} // namespace

CFileLookupForm::CFileLookupForm(CRtParms& parms) : m_Parms(parms) {
    m_Display.Read(parms);
    auto* channel = dynamic_cast<CRtAux_FileLookup*>(parms.m_pChannel);
    if (parms.m_Operation != CRtParms::opInsert && channel != nullptr) {
        m_sFile = channel->m_sFile;
    }
}

void CFileLookupForm::OnInitDialog() {
    m_Fields = {{1008, "Name:", m_Parms.m_sName}, {1009, "File:", m_sFile}};
    RtForm_ShowDisplay(*this, m_Display, m_Parms.m_bAllowHide != 0);
    if (m_Parms.m_Operation == CRtParms::opErrorEdit) {
        m_sCancel = "Remove Channel";
    }
    m_Buttons = {{1061, "Browse Files"}, {1062, "Edit Points"}};
    List sources{1000, "Select Source Channel", {}, false};
    m_Parms.Enum_Channels(sources.choices, 0);
    char source[256] = {};
    // Takes the name between the quotes that OnOK puts around it. Arguments that do not begin with
    // a quote leave source empty.
    std::sscanf(m_Parms.m_sArguments.c_str(), "'%255[^']", source);
    m_Parms.Enum_SelName(sources.choices, source, sources.choices.items.empty() ? -1 : 0);
    m_Lists = {sources};
}

void CFileLookupForm::OnControl(int id, tEvent /*event*/) {
    CRtDialogHost* host = hostOf(*this, m_Parms);
    if (host == nullptr) {
        return;
    }
    if (id == 1061) {
        std::string chosen;
        if (host->ChooseFile(proposedFile(Text(1009), "New.cnv"), "cnv",
                             "Conversion Files (*.cnv)|*.cnv|All Files (*.*)|*.*", chosen)) {
            // Only the field changes here; m_sFile follows in OnOK, so a cancelled page keeps its
            // old file.
            Text(1009) = RtPage_ChosenFile(chosen);
        }
    } else if (id == 1062) {
        CLookupTableEditor editor;
        // Without this the editor would refuse to replace an existing file outside the default
        // folder, since it could not ask.
        editor.m_pMessages = &m_Parms.Base()->Messages();
        editor.Open(Text(1009));
        CLookupEditorForm form(editor);
        // The form refers to the local editor, so it must be finished when DoModal returns. Points
        // saved there are in the file at once and stay even if this page is cancelled.
        host->DoModal(form);
    }
}

bool CFileLookupForm::OnOK(std::string& message) {
    // Works on a copy, so that a field that fails its check leaves m_Display as it was.
    CPageDisplay display = m_Display;
    if (!RtForm_ReadDisplay(*this, display, message) || !display.Check(1, message)) {
        return false;
    }
    m_Display = display;
    m_sFile = RtPage_ShortName(Text(1009));
    m_Parms.m_sName = Text(1008);
    m_Parms.m_sArguments = "'" + RtForm_Selected(*this, 1000) + "'";
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": \"" + m_sFile + "\" " + m_Display.UnitSpec();
    message.clear();
    return m_Parms.PreDefine() == 1;
}

void CLookupEditorForm::OnInitDialog() {
    m_Fields = {{1065, "New X", ""}, {1045, "New Y", ""}, {1066, "Tolerance:", pageNumber(m_Editor.m_Tolerance)}};
    m_Buttons = {{1063, "Remove Point"}, {1064, "Insert Point"}};
    m_Lists = {{1062, "X    will convert to   Y", {}, false, 50}};
    // Selected before refill(), which keeps a valid selection and so shows the first point.
    FindList(1062)->choices.selected = 0;
    refill();
}

void CLookupEditorForm::refill() {
    CRtChoiceList& lines = FindList(1062)->choices;
    lines.items = m_Editor.Lines();
    const int last = static_cast<int>(lines.items.size()) - 1;
    // Holds the selection on an existing line: after the last of five points is removed, 4 becomes
    // 3. An empty table gives -1, which showSelection() and Remove() ignore.
    lines.selected = lines.items.empty() ? -1 : std::min(std::max(lines.selected, 0), last);
    showSelection();
}

void CLookupEditorForm::showSelection() {
    const int line = selectedOf(*this, 1062);
    if (line < 0 || line >= static_cast<int>(m_Editor.m_Points.size())) {
        return;
    }
    auto it = m_Editor.m_Points.begin();
    std::advance(it, line);
    Text(1065) = pageNumber(it->first);
    Text(1045) = pageNumber(it->second);
}

void CLookupEditorForm::OnControl(int id, tEvent /*event*/) {
    if (id == 1062) {
        showSelection();
    } else if (id == 1064) {
        double x = 0.0;
        double y = 0.0;
        // The infinite limits mean that no range is imposed. Both numbers are read before the
        // table is touched, so a bad y does not leave half a point.
        if (!RtForm_ReadNumber(Text(1065), -HUGE_VAL, HUGE_VAL, x) || !RtForm_ReadNumber(Text(1045), -HUGE_VAL, HUGE_VAL, y)) {
            m_sNotice = "Please enter a number.";
            return;
        }
        m_Editor.Insert(x, y);
        refill();
    } else if (id == 1063) {
        m_Editor.Remove(selectedOf(*this, 1062));
        refill();
    }
}

bool CLookupEditorForm::OnOK(std::string& message) {
    double tolerance = 0.0;
    if (!RtForm_ReadNumber(Text(1066), -HUGE_VAL, HUGE_VAL, tolerance)) {
        message = "Please enter a number.";
        return false;
    }
    return m_Editor.OnOK(tolerance, message);
}

void CSegmentForm::OnInitDialog() {
    // The result is not needed: a new channel or an unreadable file starts with no sections. It
    // must come before refill(), which lists them.
    m_Page.Read();
    m_Fields = {{1008, "Name:", m_Parms.m_sName},
                {1009, "Lap File:", m_Page.m_sFileName},
                {1109, "Start Beacon Offset:", pageNumber(m_Page.m_StartOffset)},
                {1107, "Total Lap Length:", ""},
                {1065, "Length", ""}};
    Enable(1009, false);  // read-only: changed through the file dialog
    Enable(1107, false);
    m_Checks = {{1106, "Hard Beacon", false}};
    m_Buttons = {{1063, "Remove Selected Section"},
                 {1068, "Change Selected Section"},
                 {1064, "Insert New Section"},
                 {1061, "Browse/Change File"}};
    m_Lists = {{1067, "Section Length          Beacon Type", {}, false, 70}};
    FindList(1067)->choices.selected = 0;
    refill();
}

void CSegmentForm::refill() {
    CRtChoiceList& lines = FindList(1067)->choices;
    lines.items = m_Page.Lines();
    const int lastSection = static_cast<int>(m_Page.m_Sections.size()) - 1;
    lines.selected = std::min(std::max(lines.selected, 0), std::max(lastSection, 0));
    Text(1107) = pageNumber(m_Page.TotalLength());
    showSelection();
}

void CSegmentForm::showSelection() {
    const int line = selectedOf(*this, 1067);
    if (line < 0 || line >= static_cast<int>(m_Page.m_Sections.size())) {
        return;  // the empty line changes nothing
    }
    const CSegmentPage::Section& s = m_Page.m_Sections[static_cast<std::size_t>(line)];
    Text(1065) = pageNumber(s.length);
    Checked(1106) = !s.soft;
}

void CSegmentForm::OnControl(int id, tEvent /*event*/) {
    const int line = selectedOf(*this, 1067);
    if (id == 1067) {
        showSelection();
        return;
    }
    if (id == 1061) {
        CRtDialogHost* host = hostOf(*this, m_Parms);
        std::string chosen;
        if (host != nullptr && host->ChooseFile(proposedFile(Text(1009), "New.lap"), "lap",
                                                "Lap segment Files (*.lap)|*.lap|All Files (*.*)|*.*", chosen)) {
            std::string name = RtPage_ChosenFile(chosen);
            const std::string& folder = CRt::Default_Directory();
            // Cuts off the folder as a prefix, so a file in a subfolder keeps its relative part:
            // "/d/x/a.lap" with the folder "/d/" becomes "x/a.lap".
            if (!folder.empty() && name.rfind(folder, 0) == 0) {
                name = name.substr(folder.size());
            }
            Text(1009) = name;
            // Read() opens the file named here, so the name must be set before the call.
            m_Page.m_sFileName = name;
            m_Page.Read();
            refill();
        }
        return;
    }
    if (id != 1063 && id != 1064 && id != 1068) {
        return;
    }
    double length = 0.0;
    // Removing needs no length, so unreadable text in that field does not block it.
    if (id != 1063 && !RtForm_ReadNumber(Text(1065), -HUGE_VAL, HUGE_VAL, length)) {
        m_sNotice = "Please enter a number.";
        return;
    }
    if (id == 1064) {
        m_Page.Insert(line, length, Checked(1106));
    } else if (id == 1068) {
        m_Page.Change(line, length, Checked(1106));
    } else {
        m_Page.Remove(line);
    }
    refill();
}

bool CSegmentForm::OnOK(std::string& message) {
    if (!RtForm_ReadNumber(Text(1109), -HUGE_VAL, HUGE_VAL, m_Page.m_StartOffset)) {
        message = "Please enter a number.";
        return false;
    }
    // The name and offset have to reach the page before its OnOK, which composes the definition
    // from them.
    m_Page.m_sFileName = Text(1009);
    m_Parms.m_sName = Text(1008);
    return m_Page.OnOK(message);
}
