#pragma once
// "Paste Runlog": a run's page values (less the excluded keys) and its pages copied from the
// copy source's page compiler into the active one, with the "Select Keys to Exclude From Paste"
// editing of the exclusion list.

#include "chart/viewer/exclusion_list.h"

#include <string>
#include <vector>

class CTagCompiler;

namespace KorvexChart {

// The key exclusion dialog's state: the source's keys on the left, the list on the right.
class KeyExclusionEditor {
public:
    enum : int { kEveryKey = 100 };
    KeyExclusionEditor(const CTagCompiler& source, ExclusionList& list);

    const std::vector<std::string>& SourceKeys() const { return m_SourceKeys; }
    // "Exclude =>": false (nothing changes) when the key is already excluded.
    bool Exclude(const std::string& key);
    // "<= Include": false when the key was not excluded.
    bool Include(const std::string& key);
    bool Changed() const { return m_Changed; }

private:
    std::vector<std::string> m_SourceKeys;
    ExclusionList& m_List;
    bool m_Changed = false;
};

struct RunLogPasteChoice {
    bool m_Data = true;     // "Paste Data Entries"
    bool m_Layouts = true;  // "Paste Log Layouts"
    bool m_ListChanged = false;
};

// OK of the paste dialog: rewrites the exclusion file when the list changed (false when it
// cannot be written, with the system's cause in why; the paste still happens), then pastes the
// chosen parts into `target`.
bool PasteRunLog(CTagCompiler& target, const CTagCompiler& source, const ExclusionList& list,
                 const RunLogPasteChoice& choice, const std::string& excludePath, std::string* why = nullptr);

} // namespace KorvexChart
