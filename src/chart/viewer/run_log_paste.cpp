/*
 * Applies the key dialog's edits to the exclusion list and carries out the paste between two page
 * compilers.
 */
#include "chart/viewer/run_log_paste.h"

#include "chart/tagpages/tag_compiler.h"

namespace KorvexChart {

// The keys are copied, but the list is held by reference: it must outlive the editor, and edits
// reach it at once.
KeyExclusionEditor::KeyExclusionEditor(const CTagCompiler& source, ExclusionList& list) : m_List(list) {
    for (int i = 0; i < source.FormOut_GetSize(); ++i) {
        const char* key = source.FormOut_GetKey(i);
        if (CTagCompiler::FormOut_KeyOK(key, kEveryKey)) m_SourceKeys.emplace_back(key);
    }
}

bool KeyExclusionEditor::Exclude(const std::string& key) {
    if (m_List.Contains(key)) return false;
    m_List.Insert(key);
    // Never reset, so excluding a key and including it again still counts as a change.
    m_Changed = true;
    return true;
}

bool KeyExclusionEditor::Include(const std::string& key) {
    if (!m_List.Remove(key)) return false;
    m_Changed = true;
    return true;
}

bool PasteRunLog(CTagCompiler& target, const CTagCompiler& source, const ExclusionList& list,
                 const RunLogPasteChoice& choice, const std::string& excludePath, std::string* why) {
    bool written = true;
    if (choice.m_ListChanged) written = list.Save(excludePath, why);
    // The keys come from the list in memory, so new exclusions hold even if saving them failed.
    if (choice.m_Data) target.PasteData_Exclude(source, list.Keys());
    if (choice.m_Layouts) target.PasteLayout(source);
    return written;
}

} // namespace KorvexChart
