#pragma once
// VykQm::QmStream: the game's subclass of the engine's ::QmStream (the system names both so), an
// engine scene stream that resolves the file names of external textures while a scene loads:
// the name itself, then the TGA form in the texture-quality sub-folders (from the selected one
// down to the lowest, then back up), first under the name's own folder and then under each
// folder prefix ("..\Common\"), then the engine's default places. Existence is tested through
// the file layer's case-insensitive resolution of real files.

#include <string>
#include <vector>

#include "engine/scene/qm_stream.h"

namespace VykQm {

class QmStream : public ::QmStream {
public:
    QmStream() = default;
    ~QmStream() override = default;

    // The engine's hook for each external texture name; true when replaced by the path found.
    bool FindExternalFile(std::string& name) override { return MapTextureFileName(name); }
    virtual bool MapTextureFileName(std::string& name);
    virtual bool setSearch(const std::vector<std::string>* prefixes, const std::vector<std::string>* subfolders,
                           int index);
    virtual bool setSubfolders(const std::vector<std::string>* subfolders, int index);
    virtual bool selectSubfolder(int index);
    virtual bool setPrefixes(const std::vector<std::string>* prefixes);

    int getSelected() const { return _selected; }

private:
    const std::vector<std::string>* _prefixes = nullptr;    // not owned
    int _prefixCount = 0;
    const std::vector<std::string>* _subfolders = nullptr;  // not owned
    int _subfolderCount = 0;
    int _selected = 0;
};

} // namespace VykQm
