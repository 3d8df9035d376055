#pragma once
// CSearchLog: finds, among the files of one extension below a folder, those whose page values
// meet up to seven conditions. Each file holds one serialised page-value store, read through
// the virtual Serialize so a derived class can read a header of its own first. Files are read
// whole, bounded in size, and parsed from memory with every count checked.
//
// A file that cannot be read or is damaged is listed as unreadable and the walk goes on with
// the next file; the search never ends early because of one file.

#include "chart/tagpages/pellam.h"
#include "chart/tagpages/quick_search_file.h"

#include <string>
#include <vector>

struct tSearchCondition {
    int type = 0;
    std::string key;
    std::string value;
    std::string maximum;
};

class CSearchLog : public CPellam {
public:
    static constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
    static const char* const kConditionTexts[10];

    void KeyList_Build(const char* folder, const char* ext);
    void KeyList_RemoveAll() { m_Keys.clear(); }
    void KeyList_InsertKey(const char* key);
    void KeyList_InsertFileKeys();
    const std::vector<std::string>& KeyList() const { return m_Keys; }

    // 0 on success, 1 when the file could not be read; a damaged file throws.
    int File_Read(const char* path);
    virtual void Serialize(CMfcArchive& ar) { CTagCompiler::Serialize(ar); }

    void Conditions_ForceSize(int n);
    void Conditions_Set(int row, int type, const char* key, const char* value, const char* maximum);
    int Conditions_GetSize() const { return static_cast<int>(m_Conditions.size()); }
    const tSearchCondition& Conditions_Get(int row) const { return m_Conditions.at(static_cast<std::size_t>(row)); }
    // The condition type of a list text; 0 ("Disabled") for any other text.
    static int ConditionType(const std::string& text);

    // Adds the passing files to list; damaged or unreadable files to unreadable.
    void Search(std::vector<std::string>& list, const char* folder, const char* ext);
    int Search_File();
    const std::vector<std::string>& Unreadable() const { return m_Unreadable; }

    int ResFile_GetSize() const { return static_cast<int>(m_Results.size()); }
    const char* ResFile_GetFile(int i) const { return m_Results.at(static_cast<std::size_t>(i)).c_str(); }
    void ResFile_Set(std::vector<std::string> files) { m_Results = std::move(files); }
    void SetSubsetType(int kind) { m_Subset = kind; }
    int GetSubsetType() const { return m_Subset; }

private:
    // Calls handle(path) for every file below folder with the extension, depth first.
    template <class Handle>
    void walk(const std::string& folder, const std::string& ext, Handle handle, int depth);
    bool rowPasses(const tSearchCondition& c);

    std::vector<std::string> m_Keys;
    std::vector<tSearchCondition> m_Conditions;
    std::vector<std::string> m_Results;
    std::vector<std::string> m_Unreadable;
    int m_Subset = 0;
};
