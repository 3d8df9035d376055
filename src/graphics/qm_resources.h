#pragma once
// Texture and scene-file resources: every image and scene file is loaded once through the
// resource registry, found by name, shared, and dropped when unused. QmTextureResource holds a
// source texture ("tga" and "bmp" loaders), QmfResource a scene under a root node ("qmf"). Both
// read through the file layer. A resource keeps itself loaded while anything else still holds
// its engine object.
//
// Also here: the global texture format preferences (5, 2, 3 until set) and the scene search
// settings (folder prefixes, texture-quality sub-folders, selected index) used by scene loads.

#include <string>
#include <vector>

#include "engine/anim/qm_sequence.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_node.h"
#include "files/resources/scene_object_resource.h"

namespace VykQm {

void setFormatPref1(int layout);
void setFormatPref2(int mipmapMode);
void setFormatPref3(int alphaFormat);
QmTexture::FormatPrefs getFormatPrefs();

// The texture-quality sub-folders, best first ("TGAs\Ultra" to "TGAs\DetailMaps"), and the
// common folder beside a scene's own ("..\Common\"), as the game installs them for scene loads.
const std::vector<std::string>& textureQualityFolders();
constexpr const char* kCommonTextureFolder = "..\\Common\\";
// The sub-folder a texture-detail setting starts from: 4 gives 0 (Ultra), 3 gives 1, 2 gives 2,
// 1 gives 3 (Low), any other 2 (Medium).
int textureQualityIndex(int detail);

bool setSceneSearch(const std::vector<std::string>& prefixes, const std::vector<std::string>& subfolders, int index);
bool setSceneSubfolders(const std::vector<std::string>& subfolders, int index);
bool setSceneSubfolderIndex(int index);
bool setScenePrefixes(const std::vector<std::string>& prefixes);
const std::vector<std::string>& getScenePrefixes();
const std::vector<std::string>& getSceneSubfolders();
int getSceneSubfolderIndex();

// Sequence number `index` of a sequence file (".kf") named under the data roots; null when the
// file is missing, unreadable or holds no sequence at that number.
QmRef<QmSequence> loadContentSequence(const std::string& name, std::uint32_t index);

class QmTextureResource : public VykResource::SceneObjectResource {
public:
    QmTextureResource(std::string name, QmSourceTexture* texture);
    bool keepLoaded() const override;
    QmRef<QmObject> getObject() const override { return QmRef<QmObject>(_texture.Get()); }
    QmSourceTexture* getTexture() const { return _texture; }

    // The "tga" and "bmp" loader: null when the file is not in the search roots.
    static VykResource::Resource* load(const std::string& name);

private:
    QmRef<QmSourceTexture> _texture;
};

class QmfResource : public VykResource::SceneObjectResource {
public:
    QmfResource(std::string name, QmNode* root);
    bool keepLoaded() const override { return _root && _root->GetRefCount() > 1; }
    QmRef<QmObject> getObject() const override { return QmRef<QmObject>(_root.Get()); }
    QmNode* getRoot() const { return _root; }

    // The "qmf" loader: null when the file is missing or the engine cannot read it.
    static VykResource::Resource* load(const std::string& name);

private:
    QmRef<QmNode> _root;
};

} // namespace VykQm
