/*
 * Swaps the base and gloss textures of a scene model for others found by file name. Both entry
 * points walk the tree under a root, read two names from an object's base map, turn them into an
 * ordered list of candidate files and take the first one the resource registry can supply as a
 * texture. Folder lists come from VideoSettings, with built-in ones where it is absent or its
 * lists are empty. The format preferences are set before the walk, since textures are acquired
 * during it, and the root's property state is rebuilt once afterwards. An object for which no
 * candidate loads keeps the maps it had.
 */
#include "game/car/car_skin.h"

#include "content/video_settings.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/path.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_resources.h"

#include <strings.h>

namespace VykVORNX {

namespace {

// index is the position in quality where the search starts. After searchSettings() it is either
// valid or 0, and an empty quality list makes suffixes() return nothing.
struct SearchSettings {
    std::vector<std::string> quality;
    std::vector<std::string> common;
    int index = 1;
};

SearchSettings searchSettings() {
    SearchSettings s;
    VideoSettings* video = VideoSettings::getSingletonPtr();
    s.quality = video != nullptr && !video->carTextureLevelFolders.empty() ? video->carTextureLevelFolders : VykQm::textureQualityFolders();
    s.common = video != nullptr && !video->carTextureFallbackFolders.empty() ? video->carTextureFallbackFolders
                                                                              : std::vector<std::string>{VykQm::kCommonTextureFolder};
    s.index = video != nullptr ? video->carTextureFolderIndex : 1;
    // A stored index can outlive a change of the folder list, so it is checked against the list in
    // use. With one folder in the list, the default index 1 becomes 0.
    if (s.index < 0 || s.index >= static_cast<int>(s.quality.size()))
        s.index = 0;
    return s;
}

// An empty folder stays empty. Adding a backslash to it would turn the empty prefix in suffixes()
// into a path that starts at a root.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

// The file name of a texture name, without its folder and extension.
std::string baseName(const std::string& name) {
    VykFile::Path p;
    p.setPath(name);
    return p.getFileName();
}

// Folder suffixes in search order: for the empty prefix and each common folder, the quality
// folders from the current one to the end, then from the one before it back to the first.
std::vector<std::string> suffixes(const SearchSettings& s) {
    std::vector<std::string> out;
    std::vector<std::string> prefixes{""};
    prefixes.insert(prefixes.end(), s.common.begin(), s.common.end());
    // With quality {A, B, C}, index 1 and one common folder X, the order is B, C, A, X\B, X\C,
    // X\A. A lower quality beside the skin therefore wins over the current quality in a common
    // folder.
    for (const std::string& prefix : prefixes) {
        for (int i = s.index; i < static_cast<int>(s.quality.size()); ++i)
            out.push_back(withSeparator(prefix) + s.quality[std::size_t(i)]);
        for (int i = s.index - 1; i >= 0; --i)
            out.push_back(withSeparator(prefix) + s.quality[std::size_t(i)]);
    }
    return out;
}

// On success the caller holds one reference through resource and must release it once the texture
// is in a map. On failure resource is null and there is nothing to release.
QmSourceTexture* lookUpTexture(const std::string& name, VykResource::Resource*& resource) {
    resource = nullptr;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr || !CarSkin::isSafeName(name))
        return nullptr;
    resource = registry->acquire(name);
    auto* texture = dynamic_cast<VykQm::QmTextureResource*>(resource);
    // The registry may hand back a resource of another kind, or one without a texture. Its
    // reference is given back here, because the callers simply go on to the next candidate.
    if (texture == nullptr || texture->getTexture() == nullptr) {
        if (resource != nullptr)
            resource->release();
        resource = nullptr;
        return nullptr;
    }
    return texture->getTexture();
}

// A map in the search's form: wrapping, bilinear, on the old map's coordinate set.
QmTexturingProperty::Map* newMap(QmTexture* texture, std::uint32_t texCoord) {
    // The coordinate set has to come from the map already on the object, as the model's texture
    // coordinates do not change with the picture.
    auto* map = new QmTexturingProperty::Map(texture, QmTexturingProperty::WRAP_S_WRAP_T, QmTexturingProperty::FILTER_BILERP, texCoord);
    map->m_sL = 0;
    map->m_sK = -75;
    map->m_ucFlagA = 0;
    map->m_ucFlagB = 0;
    return map;
}

template <class Visit>
void visitAll(QmAVObject* object, const Visit& visit) {
    // Child slots can be null, so the check here covers them as well as a null root. A parent is
    // visited before its children.
    if (object == nullptr)
        return;
    visit(object);
    if (auto* node = QmDynamicCast<QmNode>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            visitAll(node->GetAt(i), visit);
}

// The extra-data name and the file name of a property's base texture ("" when absent).
void baseNames(QmTexturingProperty* property, std::string& extraName, std::string& fileName) {
    extraName.clear();
    fileName.clear();
    QmTexturingProperty::Map* base = property->GetMap(QmTexturingProperty::BASE_INDEX);
    if (base == nullptr || base->m_spTexture == nullptr)
        return;
    // Only the first extra data of the texture is looked at; a string further down the chain is
    // not found.
    if (auto* extra = QmDynamicCast<QmStringExtraData>(base->m_spTexture->FirstExtraData()); extra != nullptr && extra->Value() != nullptr)
        extraName = extra->Value();
    if (auto* source = QmDynamicCast<QmSourceTexture>(base->m_spTexture.Get()); source != nullptr && source->GetFilename() != nullptr)
        fileName = source->GetFilename();
}

} // namespace

bool CarSkin::isSafeName(const std::string& name) { return VykQm::isContentNameSafe(name); }

std::vector<std::string> CarSkin::skinCandidates(const std::string& skinPath, const std::string& extraDataName,
                                                 const std::string& textureFileName, Mode mode) {
    std::vector<std::string> out;
    VykFile::Path skin;
    skin.setPath(skinPath);
    // The folder is joined directly to suffixes and names below, so it must keep its closing
    // separator.
    const std::string skinFolder = skin.getDrive() + skin.getDirectory();
    std::vector<std::string> names;
    if (!extraDataName.empty())
        names.push_back(skin.getFileName() + "_" + baseName(extraDataName));
    if (!textureFileName.empty())
        names.push_back(skin.getFileName() + "_" + baseName(textureFileName));
    // The test ignores case but looks at the start of the raw extra-data string, so a name with a
    // folder in front does not count as body. The texture file name plays no part in it.
    const bool body = mode == Mode::Car && extraDataName.size() >= 4 && strncasecmp(extraDataName.c_str(), "body", 4) == 0;
    if (body)
        names.push_back(skin.getFileName());
    if (names.empty())
        return out;
    // Folders are the outer loop, so all names are tried in one folder before the next. A less
    // specific name in a better folder beats the more specific one in a later folder.
    for (const std::string& suffix : suffixes(searchSettings()))
        for (const std::string& n : names)
            out.push_back(withSeparator(skinFolder + suffix) + n + ".tga");
    for (const std::string& n : names)
        out.push_back(skinFolder + n + ".tga");
    // A texture known only by its extra data does not fall back to the skin file.
    if (mode == Mode::GameObject && !textureFileName.empty())
        out.push_back(skinPath);
    return out;
}

// True means that the path was accepted, not that a texture changed: a null root or a model
// without matching files also gives true.
bool CarSkin::reskin(QmAVObject* root, const std::string& skinPath, Mode mode) {
    if (!isSafeName(skinPath))
        return false;
    // applyGlossMaps sets the third preference to 0 instead of 2, so each routine sets all three
    // itself and does not rely on what the last caller left.
    VykQm::setFormatPref1(5);
    VykQm::setFormatPref2(1);
    VykQm::setFormatPref3(2);
    visitAll(root, [&](QmAVObject* object) {
        auto* property = dynamic_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
        if (property == nullptr)
            return;
        std::string extraName, fileName;
        baseNames(property, extraName, fileName);
        if (extraName.empty() && fileName.empty())
            return;
        for (const std::string& candidate : skinCandidates(skinPath, extraName, fileName, mode)) {
            VykResource::Resource* resource = nullptr;
            QmSourceTexture* texture = lookUpTexture(candidate, resource);
            if (texture == nullptr)
                continue;
            // The base map exists here, because baseNames leaves both names empty without one. Its
            // coordinate set is read before SetMap replaces it.
            const std::uint32_t texCoord = property->GetMap(QmTexturingProperty::BASE_INDEX)->m_uiTexCoord;
            property->SetMap(QmTexturingProperty::BASE_INDEX, newMap(texture, texCoord));
            // The gloss map belonged to the old picture. It is cleared only once a replacement was
            // found, so an object that keeps its base texture keeps its gloss too.
            if (mode == Mode::GameObject)
                property->SetMap(QmTexturingProperty::GLOSS_INDEX, nullptr);
            // This gives back the reference from lookUpTexture, after the new map has taken the
            // texture.
            resource->release();
            return;
        }
    });
    if (root != nullptr)
        root->RebuildPropertyState();
    return true;
}

void CarSkin::applyGlossMaps(QmAVObject* root, const std::string& directory) {
    VideoSettings* video = VideoSettings::getSingletonPtr();
    if (video == nullptr || !video->environmentMaps || !video->glossMaps)
        return;
    VykQm::setFormatPref1(5);
    VykQm::setFormatPref2(1);
    VykQm::setFormatPref3(0);
    VykFile::Path folder;
    // The closing separator makes the path parser treat the last part as a folder; without it,
    // that part would be taken for a file name and dropped from base.
    folder.setPath(withSeparator(directory));
    const std::string base = folder.getDrive() + folder.getDirectory();
    visitAll(root, [&](QmAVObject* object) {
        auto* property = dynamic_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
        if (property == nullptr)
            return;
        QmTexturingProperty::Map* baseMap = property->GetMap(QmTexturingProperty::BASE_INDEX);
        if (baseMap == nullptr || baseMap->m_spTexture == nullptr)
            return;
        QmTexturingProperty::Map* gloss = property->GetMap(QmTexturingProperty::GLOSS_INDEX);
        bool placeholder = false;
        if (gloss != nullptr) {
            auto* source = QmDynamicCast<QmSourceTexture>(gloss->m_spTexture.Get());
            placeholder = source != nullptr && source->GetFilename() != nullptr &&
                          std::string(source->GetFilename()).find("no_gloss") != std::string::npos;
            if (!placeholder)
                return;  // a real gloss map stays
        }
        std::string extraName, fileName;
        baseNames(property, extraName, fileName);
        std::vector<std::string> candidates;
        if (!extraName.empty())
            candidates.push_back(withSeparator(base) + baseName(extraName) + "_gloss.tga");
        if (!fileName.empty())
            candidates.push_back(withSeparator(base) + baseName(fileName) + "_gloss.tga");
        if (gloss == nullptr)
            candidates.push_back(kNoGloss);
        for (const std::string& candidate : candidates) {
            VykResource::Resource* resource = nullptr;
            QmSourceTexture* texture = lookUpTexture(candidate, resource);
            if (texture == nullptr)
                continue;
            property->SetMap(QmTexturingProperty::GLOSS_INDEX, newMap(texture, baseMap->m_uiTexCoord));
            resource->release();
            return;
        }
    });
    if (root != nullptr)
        root->RebuildPropertyState();
}

} // namespace VykVORNX
