#pragma once
// CPellam: the configuration store, a tag page compiler over the library's tag table plus a
// configuration path whose folder levels double as the page values "_Dir0", "_Dir1", ... A
// stored level key wins; an unset or empty one falls back to the level of the path.
//
// Folders are made and listed only under the data folder (Path_SetDataFolder), and every
// level used there must be a plain name (safe_path.h): a page value cannot reach elsewhere.

#include "chart/tagpages/tag_compiler.h"

#include <string>

class CPellam : public CTagCompiler {
public:
    CPellam();

    void Path_SetName(const char* path) { m_Path = path ? path : ""; }
    const char* Path_GetName() const { return m_Path.c_str(); }
    const char* Path_GetSection(int n);
    const char* FormOut_Get(const char* key) override;
    const char* FormOut_GetRaw(const char* key, const char* def) override;
    // The save path spelled by the level keys under the data folder, creating its folders;
    // empty when a level is not a plain name. A level 0 that is the data folder itself (as in
    // the tree chooser's paths) counts as the data folder.
    const char* Path_GetSaveName(const char* extension, int withFile);
    void Path_ClearDirKeys();
    void Path_FillDirectories(Pellam::PageControl* box, const char* key) override;
    void Path_FillFiles(Pellam::PageControl* box, const char* key, const char* pattern) override;
    void Path_RebuildFileLists(Pellam::PageWindow* page, const char* key) override;

    void Path_SetDataFolder(const std::string& folder) { m_DataFolder = folder; }
    const std::string& Path_GetDataFolder() const { return m_DataFolder; }

    // n for a level key "_Dir<n>...", else -1.
    static int LevelKey(const char* key);

private:
    // The value of level n: the stored key, else the path's level.
    std::string level(int n);
    // The native folder of levels 0 .. n-1 under the data folder; empty when unusable.
    std::string levelFolder(int n);

    std::string m_Path;
    std::string m_Section;
    std::string m_SaveName;
    std::string m_DataFolder;
};
