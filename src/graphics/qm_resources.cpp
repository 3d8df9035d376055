/*
 * Turns content names into resources that hold engine objects, and keeps the process-wide settings
 * those loads read. Each load first opens its file through one checked helper, so an unsafe or
 * missing name ends in null before the engine is involved. A scene load also lends its folder to
 * the image converter and its search lists to a local stream, then gathers the objects read under
 * one new root. Settings are read at the moment of a load, so they should be in place before it.
 */
#include "graphics/qm_resources.h"

#include "engine/render/qm_image_converter.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_game_file.h"
#include "graphics/qm_game_stream.h"
#include "platform/fs/file_system.h"

namespace VykQm {

namespace {
// Built on first use; the setters write through this reference, while getFormatPrefs hands out a
// copy.
QmTexture::FormatPrefs& formatPrefs() {
    static QmTexture::FormatPrefs prefs{5, 2, 3};
    return prefs;
}

struct SceneSearch {
    std::vector<std::string> prefixes;
    std::vector<std::string> subfolders;
    int index = 0;
};
SceneSearch& sceneSearch() {
    static SceneSearch search;
    return search;
}

// Null without a file layer or for a name that fails the safety test. The caller must release the
// file it gets, directly or through a QmFile.
VykFile::File* openContent(const std::string& name) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    return files != nullptr && isContentNameSafe(name) ? files->openFile(name, false) : nullptr;
}
} // namespace

void setFormatPref1(int layout) { formatPrefs().m_eLayout = layout; }
void setFormatPref2(int mipmapMode) { formatPrefs().m_eMipmapMode = mipmapMode; }
void setFormatPref3(int alphaFormat) { formatPrefs().m_eAlphaMode = alphaFormat; }
QmTexture::FormatPrefs getFormatPrefs() { return formatPrefs(); }

// The order matters, because textureQualityIndex gives positions in this list. Starting at 2, a
// stream tries Medium, Low, DetailMaps, then High and Ultra.
const std::vector<std::string>& textureQualityFolders() {
    static const std::vector<std::string> folders = {"TGAs\\Ultra", "TGAs\\High", "TGAs\\Medium", "TGAs\\Low",
                                                     "TGAs\\DetailMaps"};
    return folders;
}

int textureQualityIndex(int detail) {
    switch (detail) {
    case 4: return 0;
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 2;
    }
}

bool setSceneSearch(const std::vector<std::string>& prefixes, const std::vector<std::string>& subfolders, int index) {
    setScenePrefixes(prefixes);
    return setSceneSubfolders(subfolders, index);
}
bool setSceneSubfolders(const std::vector<std::string>& subfolders, int index) {
    sceneSearch().subfolders = subfolders;
    return setSceneSubfolderIndex(index);
}
// The index is stored unchecked; its range is tested against the folder list when a scene load
// passes it to its stream.
bool setSceneSubfolderIndex(int index) {
    sceneSearch().index = index;
    return true;
}
bool setScenePrefixes(const std::vector<std::string>& prefixes) {
    sceneSearch().prefixes = prefixes;
    return true;
}
// These getters return the live lists, so a later setter call changes what a held reference shows.
const std::vector<std::string>& getScenePrefixes() { return sceneSearch().prefixes; }
const std::vector<std::string>& getSceneSubfolders() { return sceneSearch().subfolders; }
int getSceneSubfolderIndex() { return sceneSearch().index; }

QmTextureResource::QmTextureResource(std::string name, QmSourceTexture* texture)
    : SceneObjectResource(std::move(name)), _texture(texture) {}

// The resource's own reference counts as one, so a count of 2 or more means someone else still
// holds the texture.
bool QmTextureResource::keepLoaded() const { return _texture && _texture->GetRefCount() > 1; }

VykResource::Resource* QmTextureResource::load(const std::string& name) {
    // The opening only proves that the file is somewhere in the search roots.
    VykFile::File* file = openContent(name);
    if (file == nullptr)
        return nullptr;
    file->release();
    return new QmTextureResource(name, QmSourceTexture::Create(name.c_str(), formatPrefs()));
}

QmRef<QmSequence> loadContentSequence(const std::string& name, std::uint32_t index) {
    VykFile::File* file = openContent(name);
    if (file == nullptr)
        return nullptr;
    QmStream stream;
    QmFile input(file);  // releases the file
    if (!input.IsGood() || !stream.LoadFromStream(&input) || index >= stream.TopObjectCount())
        return nullptr;
    // The index was tested above, before this access. An object of another class casts to null,
    // and the returned reference keeps the sequence alive once the local stream is gone.
    return QmRef<QmSequence>(QmDynamicCast<QmSequence>(stream.TopObjectAt(index)));
}

QmfResource::QmfResource(std::string name, QmNode* root) : SceneObjectResource(std::move(name)), _root(root) {}

VykResource::Resource* QmfResource::load(const std::string& name) {
    VykFile::File* file = openContent(name);
    if (file == nullptr)
        return nullptr;
    // External texture names are placed under the scene's folder while it loads: the folder as
    // named under the data roots, so the names stay content names. (The folder of the file found
    // is a full path, which the texture search refuses as leaving the roots: no texture of a
    // scene was ever looked for in its quality folders.)
    std::string drive, folder, fileName, extension;
    VykPlatform::splitPath(name, drive, folder, fileName, extension);
    const char* saved = QmImageConverter::GetImageSubFolder();
    // The text is copied because the setting is about to be replaced, and the flag keeps an unset
    // folder (null) apart from an empty one.
    const std::string previous = saved != nullptr ? saved : "";
    const bool hadSubFolder = saved != nullptr;
    QmImageConverter::SetImageSubFolder((drive + folder).c_str());

    QmStream stream;
    const SceneSearch& search = sceneSearch();
    // The stream keeps pointers to these lists and their counts, so they must not change during
    // the load; being static, they outlive the stream.
    stream.setSearch(&search.prefixes, &search.subfolders, search.index);
    // Cleared first, so that any text read after a failure belongs to this load.
    QmStream::ClearLastError();
    bool loaded = false;
    {
        QmFile input(file);  // releases the file
        loaded = input.IsGood() && stream.LoadFromStream(&input);
    }
    // Restored before the failure return below, so refused scenes also leave the converter's
    // folder as it was.
    QmImageConverter::SetImageSubFolder(hadSubFolder ? previous.c_str() : nullptr);
    if (!loaded || stream.TopObjectCount() == 0) {
        // The stream's words go with a refusal of the scene (a cut or foreign file).
        const std::string& why = QmStream::LastErrorText();
        // The stream's own text comes first; without it, a readable file with no top objects and
        // an unreadable one get different messages.
        VykResource::ResourceSubsystem::noteLoadError(!why.empty() ? why : loaded ? "the scene holds nothing" : "not a scene file");
        return nullptr;
    }

    // One root stands for the whole file, however many top objects it has; those that are not
    // scene objects are left out. With three top objects, one of them a sequence, the root gets
    // two children.
    QmNode* root = new QmNode();
    for (std::uint32_t i = 0; i < stream.TopObjectCount(); ++i) {
        if (auto* object = QmDynamicCast<QmAVObject>(stream.TopObjectAt(i)))
            root->AddChild(object);
    }
    return new QmfResource(name, root);
}

} // namespace VykQm
