/*
 * Walks a scene depth first and asks the installed converter about each texture file it meets,
 * until one turns out unreadable. Names found good go into a set shared by all callers under a
 * lock; a damaged name is not stored, so it is read again on the next call.
 */
#include "graphics/texture_check.h"

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_texturing_property.h"
#include "graphics/qm_dev_image_converter.h"

#include <mutex>
#include <set>

namespace VykQm {

namespace {

// Image names that were read well once; content does not change while the game runs.
std::set<std::string>& readWell() {
    static std::set<std::string> names;
    return names;
}
std::mutex& readWellLock() {
    static std::mutex lock;
    return lock;
}

// Depth first, stopping at the first unreadable texture.
std::string search(QmAVObject* object, int depth) {
    // Depths 0 to 1000 are searched; the bound keeps a cyclic graph from recursing without end.
    if (object == nullptr || depth > 1000)
        return std::string();
    if (auto* property = dynamic_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING))) {
        for (std::uint32_t i = 0; i < property->GetMapCount(); ++i) {
            const QmTexturingProperty::Map* map = property->GetMap(i);
            const auto* source = map != nullptr ? QmDynamicCast<QmSourceTexture>(map->m_spTexture.Get()) : nullptr;
            const char* name = source != nullptr ? source->GetPlatformSpecificFilename() : nullptr;
            // An empty map, or a texture without a source file, has nothing to read.
            if (name == nullptr)
                continue;
            std::string damaged = unreadableImage(name);
            if (!damaged.empty())
                return damaged;
        }
    }
    if (auto* node = QmDynamicCast<QmNode>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (std::string damaged = search(node->GetAt(i), depth + 1); !damaged.empty())
                return damaged;
    return std::string();
}

} // namespace

std::string unreadableImage(const std::string& name) {
    auto* converter = dynamic_cast<QmDevImageConverter*>(QmImageConverter::GetInstalled());
    if (converter == nullptr || name.empty())
        return std::string();
    {
        // The lock is let go before the file is read, so a slow read does not hold up other
        // threads. Two threads may then read the same name, and the second insert changes nothing.
        std::lock_guard<std::mutex> guard(readWellLock());
        if (readWell().count(name) != 0)
            return std::string();
    }
    std::string damaged = converter->unreadableFile(name.c_str());
    if (damaged.empty()) {
        std::lock_guard<std::mutex> guard(readWellLock());
        readWell().insert(name);
    }
    return damaged;
}

std::string firstUnreadableTexture(QmAVObject* root) { return search(root, 0); }

} // namespace VykQm
