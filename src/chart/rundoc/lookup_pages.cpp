#include "chart/rundoc/lookup_pages.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_parms.h"
#include "platform/fs/file_system.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string lowered(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string pageNumber(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes a file through a temporary one, so a failed write leaves the old file whole.
bool pageWrite(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = VykPlatform::openStream(temporary, "wb");
    if (f == nullptr) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!written) {
        std::fclose(f);
        VykPlatform::removeFile(temporary);
        return false;
    }
    return VykPlatform::finishSafeSave(f, temporary, path);
}

} // namespace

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

// ---- lookup-table editor ----

void CLookupTableEditor::Open(const std::string& fileName) {
    m_sFileName = fileName;
    m_Points.clear();
    m_Tolerance = 0.001;
    // The file the channel reads: a bare name in the default folder, not the process's folder.
    m_sPath.clear();
    if (!CRt::Resolve_Data_File(fileName, m_sPath)) {
        m_sPath.clear();
        return;
    }
    std::FILE* f = VykPlatform::openStream(m_sPath, "rb");
    if (f == nullptr) {
        return;
    }
    char name[200];
    double tolerance = 0.0;
    if (std::fscanf(f, "NAME = %199[^\n]\n", name) == 1 && std::fscanf(f, "TOLERANCE = %lg\n", &tolerance) == 1) {
        m_Tolerance = tolerance;
        double x = 0.0;
        double y = 0.0;
        while (m_Points.size() < 100000 && std::fscanf(f, " %lg , %lg\n", &x, &y) == 2) {
            Insert(x, y);
        }
    }
    std::fclose(f);
}

void CLookupTableEditor::Insert(double x, double y) { m_Points[x] = y; }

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

bool CLookupTableEditor::OnOK(double tolerance, std::string& message) {
    std::string text = "NAME = Ostrio Editor Created Table\nTOLERANCE = " + pageNumber(tolerance) + "\n";
    for (const auto& [x, y] : m_Points) {
        text.append(" ").append(pageNumber(x)).append(" , ").append(pageNumber(y)).append("\n");
    }
    if (m_sPath.empty() || !pageWrite(m_sPath, text)) {
        message = "Could Not Write File";
        return false;
    }
    m_Tolerance = tolerance;
    return true;
}

// ---- segment page ----

bool CSegmentPage::Read() {
    std::string path;
    if (!CRt::Resolve_Data_File(m_sFileName, path)) {
        return false;
    }
    std::FILE* f = VykPlatform::openStream(path, "rb");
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
            continue;
        }
        double length = 0.0;
        char word[21];
        if (std::sscanf(line, " %lg %20s", &length, word) == 2) {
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
    out.emplace_back();
    return out;
}

bool CSegmentPage::OnOK(std::string& message) {
    m_sFileName = RtPage_ShortName(m_sFileName);
    if (m_bModified) {
        std::string text;
        for (const Section& s : m_Sections) {
            text.append(" ").append(pageNumber(s.length)).append(s.soft ? " SOFT\n" : " HARD\n");
        }
        if (!m_Map.empty()) {
            text += "[MAP]\n";
            for (const auto& [d, v] : m_Map) {
                text += pageNumber(d) + ", " + pageNumber(v) + "\n";
            }
        }
        // A lap file that cannot be written is reported and the page stays open: closing with
        // OK would leave a definition naming sections that were never saved.
        std::string path;
        if (!CRt::Resolve_Data_File(m_sFileName, path) || !pageWrite(path, text)) {
            message = "Could Not Write File " + m_sFileName;
            return false;
        }
        m_bModified = false;
    }
    const std::string& old = m_Parms.m_sDefinition;
    std::size_t bracket = old.find('[');
    std::string unit = bracket == std::string::npos ? std::string() : old.substr(bracket);
    m_Parms.m_sDefinition = m_Parms.m_sDriver + ": \"" + m_sFileName + "\" " + pageNumber(m_StartOffset) + " " + unit;
    return m_Parms.PreDefine() != 0;
}
