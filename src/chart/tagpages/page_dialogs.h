#pragma once
// The logic of the library's dialogs, toolkit-free: the page list ("Edit log pages"), the page
// source resize rules, the logged-values dialog ("Currently Logged Values"), the search
// conditions with their quick-search files, and the search results. The Qt dialogs
// (qt_page_dialogs.h) show these models.
//
// The Escape key sends the cancel command (2) and closes a dialog. The page list's "Edit" and
// the logged values' "Remove Selected Key Entry" therefore carry other command numbers, so
// that Escape neither opens an editor nor deletes a page value.

#include "chart/tagpages/page_window.h"
#include "chart/tagpages/quick_search_file.h"

#include <functional>
#include <string>
#include <vector>

class CTagCompiler;
class CSearchLog;

namespace VykPlatform {
class MessageHost;
}

namespace Pellam {

// Edits a page text; true with the edited text when the user pressed OK.
using SourceEdit = std::function<bool(const std::string& text, std::string& edited)>;

class CPageListModel {
public:
    enum Command { kDone = 1, kCancel = 2, kInsert = 3, kDelete = 4, kEdit = 5 };

    CPageListModel(CTagCompiler& compiler, VykPlatform::MessageHost& messages)
        : m_Compiler(compiler), m_Messages(messages) {}
    // The page titles and one empty entry for the place after the last page.
    std::vector<std::string> Entries() const;
    // Runs a command on the selected entry; true when the dialog closes.
    bool Command(int id, int selected, const SourceEdit& edit);

private:
    CTagCompiler& m_Compiler;
    VykPlatform::MessageHost& m_Messages;
};

// The resize rules of the source dialog's controls (0 to 8).
Rect ResizeByRule(Rect r, int rule, int dx, int dy);

class CLoggedValuesModel {
public:
    enum Command { kOk = 1, kCancel = 2, kAddUpdate = 3, kRemoveAll = 4, kRemoveSelected = 5 };

    CLoggedValuesModel(CTagCompiler& compiler, int subset, VykPlatform::MessageHost& messages)
        : m_Compiler(compiler), m_Subset(subset), m_Messages(messages) {}
    // "key\t|  value" for every key of the subset.
    std::vector<std::string> Lines() const;
    void Select(int line);
    // True when the dialog closes.
    bool Command(int id);

    std::string m_Key;
    std::string m_Value;
    int m_Selected = -1;

private:
    CTagCompiler& m_Compiler;
    int m_Subset;
    VykPlatform::MessageHost& m_Messages;
};

// The seven condition rows of the conditions dialog and their quick-search files.
class CSearchConditionsModel {
public:
    explicit CSearchConditionsModel(VykPlatform::MessageHost& messages) : m_Messages(messages) {}
    bool SetRow(int i, const std::string& key, const std::string& condition, const std::string& minimum,
                const std::string& maximum);
    bool GetRow(int i, QuickSearchRow& row) const;
    // Loads a file into the rows; a missing file is reported ("Cannot Open File") when asked.
    bool Load(const std::string& path, bool report);
    // Saves the rows, asking before an existing file is overwritten.
    bool Save(const std::string& path, const std::string& name);
    // Hands the rows to the search (OK).
    void Apply(CSearchLog& search) const;

    QuickSearchRows m_Rows;

private:
    VykPlatform::MessageHost& m_Messages;
};

// The results dialog's view: its list, buttons and caption.
class SearchResultsView {
public:
    virtual void EnableButtons(bool on) = 0;
    virtual void AddEntry(const std::string& path) = 0;
    virtual void SetCaption(const std::string& caption) = 0;

protected:
    ~SearchResultsView() = default;
};

// Runs the search into the view. The buttons are enabled again whatever happens, and files
// that could not be read are listed after the results, marked as such.
void RunSearchResults(CSearchLog& search, const std::string& folder, const std::string& ext,
                      SearchResultsView& view);
const char* UnreadableMark();

} // namespace Pellam
