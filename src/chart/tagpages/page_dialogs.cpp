/*
 * Holds the logic behind several dialogs, apart from their windows: page list, logged values,
 * search conditions and search results, plus a rule for moving controls on resize. The models work
 * directly on the compiler or on their own rows and ask the user through m_Messages. The Command
 * methods return true when the dialog should close and false when it stays open, whether or not
 * anything was changed.
 */
#include "chart/tagpages/page_dialogs.h"

#include "chart/tagpages/dib.h"
#include "chart/tagpages/search_log.h"
#include "chart/tagpages/tag_compiler.h"
#include "platform/fs/file_system.h"
#include "platform/fs/temporary_files.h"
#include "platform/mfc/message_host.h"

#include <cstdio>

namespace Pellam {

namespace {

constexpr unsigned kWarningIcon = 0x30;
constexpr unsigned kQuestionIcon = 0x20;

} // namespace

// The extra blank entry at the end gives the user a position after the last page, which kInsert
// accepts as n == pages.
std::vector<std::string> CPageListModel::Entries() const {
    std::vector<std::string> out;
    std::string title;
    for (int i = 0; i < m_Compiler.Src_GetSize(); ++i) {
        m_Compiler.Src_GetTitle(i, title);
        out.push_back(title);
    }
    out.emplace_back();
    return out;
}

bool CPageListModel::Command(int id, int n, const SourceEdit& edit) {
    const int pages = m_Compiler.Src_GetSize();
    switch (id) {
    case kDone:
    case kCancel:
        return true;
    case kEdit:
    case kDelete: {
        if (n < 0 || n >= pages) {
            return false;
        }
        int editLevel = 0;
        int viewLevel = 0;
        m_Compiler.Src_GetLevels(n, editLevel, viewLevel);
        // An equal level is enough: a page at level 3 refuses a user at 2 and admits one at 3. The
        // check comes before both editing and deleting.
        if (m_Compiler.Src_GetEditLevel() < editLevel) {
            m_Messages.MessageBox(id == kEdit ? "You have no permission to edit this page!"
                                              : "You have no permission to delete this page!",
                                  "Warning!", VykPlatform::kMbOk | kWarningIcon);
            return false;
        }
        if (id == kDelete) {
            m_Compiler.Src_RemoveAt(n);
            return false;
        }
        std::string edited;
        // A missing callback or a false result means no edit, and the page keeps its text.
        if (edit && edit(m_Compiler.Src_GetAt(n), edited)) {
            m_Compiler.Src_SetAt(n, edited.c_str());
        }
        return false;
    }
    case kInsert: {
        if (n < 0 || n > pages) {
            return false;
        }
        std::string edited;
        if (edit && edit(std::string(), edited)) {
            m_Compiler.Src_InsertAt(n, edited.c_str());
        }
        return false;
    }
    default:
        return false;
    }
}

// Each rule either stretches or moves a control along each axis: adding to one edge stretches,
// adding to both moves. Rule 4 with dx = 20 and dy = 5 turns {10, 10, 50, 30} into {10, 15, 70,
// 35}. Rules without a case leave the rectangle as it was.
Rect ResizeByRule(Rect r, int rule, int dx, int dy) {
    switch (rule) {
    case 0: r.right += dx; r.bottom += dy; break;
    case 1: r.bottom += dy; break;
    case 2: r.left += dx; r.right += dx; r.bottom += dy; break;
    case 3: r.right += dx; break;
    case 4: r.right += dx; r.top += dy; r.bottom += dy; break;
    case 6: r.left += dx; r.right += dx; break;
    case 7: r.top += dy; r.bottom += dy; break;
    case 8: r.left += dx; r.right += dx; r.top += dy; r.bottom += dy; break;
    default: break;
    }
    return r;
}

// The tab after the key is what Select and kRemoveSelected cut at to get the key back, so the
// format must change in all three places.
std::vector<std::string> CLoggedValuesModel::Lines() const {
    std::vector<std::string> out;
    if (m_Subset == 0) {
        return out;
    }
    for (int i = 0; i < m_Compiler.FormOut_GetSize(); ++i) {
        const char* key = m_Compiler.FormOut_GetKey(i);
        if (CTagCompiler::FormOut_KeyOK(key, m_Subset)) {
            out.push_back(std::string(key) + "\t|  " + m_Compiler.FormOut_GetAlValue(i));
        }
    }
    return out;
}

// Line numbers count only the keys that pass the filter, not positions in the compiler, so the
// list is rebuilt to find the key. The value is fetched by that key rather than cut from the
// display text. A line out of range clears the selection but leaves the key and value fields
// alone.
void CLoggedValuesModel::Select(int line) {
    const std::vector<std::string> lines = Lines();
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        m_Selected = -1;
        return;
    }
    m_Selected = line;
    const std::string& text = lines[static_cast<std::size_t>(line)];
    m_Key = text.substr(0, text.find('\t'));
    m_Value = m_Compiler.FormOut_Get(m_Key.c_str());
}

bool CLoggedValuesModel::Command(int id) {
    switch (id) {
    case kOk:
    case kCancel:
        return true;
    case kAddUpdate:
        if (!m_Key.empty()) {
            m_Compiler.FormOut_Set(m_Key.c_str(), m_Value.c_str());
        }
        return false;
    case kRemoveSelected:
        if (m_Selected >= 0) {
            const std::vector<std::string> lines = Lines();
            // The entries may have changed since the selection was made, so the index is checked
            // against a fresh list.
            if (m_Selected < static_cast<int>(lines.size())) {
                const std::string& text = lines[static_cast<std::size_t>(m_Selected)];
                m_Compiler.FormOut_RemoveKey(text.substr(0, text.find('\t')).c_str());
            }
            // Later lines move up after a removal, so the old index would point at a different
            // entry.
            m_Selected = -1;
        }
        return false;
    case kRemoveAll:
        if (m_Messages.MessageBox("Are you sure you want to permanently remove all database entries?!",
                                  "Please Confirm", VykPlatform::kMbYesNo | kQuestionIcon) == VykPlatform::kIdYes) {
            m_Compiler.FormOut_RemoveSubset(m_Subset);
        }
        return false;
    default:
        return false;
    }
}

bool CSearchConditionsModel::SetRow(int i, const std::string& key, const std::string& condition,
                                    const std::string& minimum, const std::string& maximum) {
    if (i < 0 || i >= kQuickSearchRows) {
        return false;
    }
    QuickSearchRow& row = m_Rows[static_cast<std::size_t>(i)];
    row.key = key;
    // Stores the table's own wording for the recognised condition type, not the caller's text, so
    // Apply can turn it back into a type.
    row.condition = CSearchLog::kConditionTexts[CSearchLog::ConditionType(condition)];
    row.minimum = minimum;
    row.maximum = maximum;
    return true;
}

bool CSearchConditionsModel::GetRow(int i, QuickSearchRow& row) const {
    if (i < 0 || i >= kQuickSearchRows) {
        row = QuickSearchRow{};
        row.condition.clear();
        return false;
    }
    row = m_Rows[static_cast<std::size_t>(i)];
    return true;
}

// The rows are reset first, so a failed load leaves default rows rather than the previous ones.
// Loaded rows pass through SetRow, which normalises their condition text just as for rows set by
// hand.
bool CSearchConditionsModel::Load(const std::string& path, bool report) {
    m_Rows = QuickSearchRows{};
    std::vector<unsigned char> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes, 64 * 1024)) {
        if (report) {
            m_Messages.MessageBox(path, "Cannot Open File", VykPlatform::kMbOk | kWarningIcon);
        }
        return false;
    }
    const QuickSearchRows rows = ParseQuickSearch(std::string(bytes.begin(), bytes.end()));
    for (int i = 0; i < kQuickSearchRows; ++i) {
        const QuickSearchRow& r = rows[static_cast<std::size_t>(i)];
        SetRow(i, r.key, r.condition, r.minimum, r.maximum);
    }
    return true;
}

bool CSearchConditionsModel::Save(const std::string& path, const std::string& name) {
    if (path.empty()) {
        m_Messages.MessageBox(name, "Cannot Create File", VykPlatform::kMbOk | kWarningIcon);
        return false;
    }
    // Opened only to learn whether there is something to overwrite, and closed before the
    // replacement, since Windows can refuse to replace a file that is still open.
    if (std::FILE* existing = VykPlatform::openStream(path, "rb")) {
        std::fclose(existing);
        if (m_Messages.MessageBox("Are you sure you want to overwrite: " + name, "Please Confirm",
                                  VykPlatform::kMbOkCancel | kWarningIcon) != VykPlatform::kIdOk) {
            return false;
        }
    }
    // Through a temporary renamed over the file: a full disk or a locked folder leaves the old
    // conditions whole, and the box says which of the two it was.
    const std::string why = VykPlatform::replaceFileContents(VykPlatform::toNativePath(path), FormatQuickSearch(m_Rows));
    if (!why.empty()) {
        m_Messages.MessageBox(path + "\n\nIt could not be written: " + why + ".\nThe file on the disk was not changed.",
                              "Cannot Create File", VykPlatform::kMbOk | kWarningIcon);
        return false;
    }
    return true;
}

// Blank rows are passed on too, each under its own index, so the search receives a setting for
// every row position.
void CSearchConditionsModel::Apply(CSearchLog& search) const {
    for (int i = 0; i < kQuickSearchRows; ++i) {
        const QuickSearchRow& r = m_Rows[static_cast<std::size_t>(i)];
        search.Conditions_Set(i, CSearchLog::ConditionType(r.condition), r.key.c_str(), r.minimum.c_str(),
                              r.maximum.c_str());
    }
}

// Marks result entries that are not plain paths; code that opens a chosen entry has to tell them
// apart by this prefix.
const char* UnreadableMark() { return "Unreadable: "; }

void RunSearchResults(CSearchLog& search, const std::string& folder, const std::string& ext,
                      SearchResultsView& view) {
    // The destructor turns the buttons back on at every exit, including an exception from the
    // search, so the view is not left disabled.
    struct Enable {
        SearchResultsView& v;
        ~Enable() { v.EnableButtons(true); }
    } enable{view};
    view.EnableButtons(false);
    std::vector<std::string> found;
    search.Search(found, folder.c_str(), ext.c_str());
    for (const std::string& path : found) {
        view.AddEntry(path);
    }
    // Read after Search has run, so these entries follow the files that were found.
    for (const std::string& path : search.Unreadable()) {
        view.AddEntry(UnreadableMark() + path);
    }
    view.SetCaption("Search Results: Select File to Open");
}

} // namespace Pellam
