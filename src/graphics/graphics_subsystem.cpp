/*
 * Drives the cameras and passes frame, background and texture requests on to the engine renderer.
 * Each update walks activeCameras in list order, moving and rendering every camera, while a
 * separate list records the cameras made here so that a new renderer can be handed to them. Some
 * operations do nothing while there is no renderer, but the frame operations and purgeTextureData
 * use it unchecked and need it to exist.
 */
#include "graphics/graphics_subsystem.h"

#include <algorithm>

#include "engine/render/qm_source_texture.h"
#include "engine/render/qm_texture.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "graphics/camera.h"
#include "graphics/camera_kinds_local.h"
#include "graphics/qm_object_walk.h"

namespace VykGraphics {

namespace {
// Precaches the base-map texture of a texturing property, if it has one.
void precacheBaseMap(QmRenderer* renderer, const QmTexturingProperty* texturing, bool flagA, bool flagB) {
    const QmTexturingProperty::Map* base = texturing->GetMap(QmTexturingProperty::BASE_INDEX);
    if (base == nullptr)
        return;
    // A base map whose texture is of another kind, or missing, is skipped.
    if (auto* texture = QmDynamicCast<QmSourceTexture>(base->m_spTexture.Get()))
        renderer->PreloadTexture(texture, flagA, flagB);
}
} // namespace

GraphicsSubsystem::GraphicsSubsystem() {
    // Only the first instance registers itself; the destructor makes the matching check, so a
    // later one cannot clear the pointer.
    if (s_instance == nullptr)
        s_instance = this;
}

GraphicsSubsystem::~GraphicsSubsystem() {
    // Cameras still listed belong to owners that should have destroyed them; they are left alone.
    if (s_instance == this)
        s_instance = nullptr;
}

// A repaint skips camera->update, so the view is redrawn from where it stands, and it counts
// towards its own frame total.
void GraphicsSubsystem::update(bool repaintOnly) {
    ++(repaintOnly ? _repaintFrames : _tickFrames);
    for (Camera* camera : activeCameras) {
        if (!repaintOnly)
            camera->update(0.0f);
        camera->render();
    }
}

Camera* GraphicsSubsystem::createCamera(int kind) {
    Camera* camera = makeCameraOfKind(kind);
    if (camera == nullptr)
        return nullptr;
    // The renderer may still be null at this point; giveCamerasRenderer supplies it later, since
    // the camera is in the list.
    camera->getQmCamera()->SetRenderer(renderer);
    cameras.push_back(camera);
    return camera;
}

void GraphicsSubsystem::destroyCamera(Camera* camera) {
    if (camera == nullptr)
        return;
    camera->getQmCamera()->SetRenderer(nullptr);
    camera->getQmCamera()->SetScene(nullptr);
    // Both lists must drop the pointer before the delete, or update and giveCamerasRenderer would
    // reach a dead camera. Removing a camera that is not in a list does nothing.
    cameras.remove(camera);
    activeCameras.remove(camera);
    delete camera;
}

void GraphicsSubsystem::giveCamerasRenderer(QmRenderer* newRenderer) {
    for (Camera* camera : cameras)
        camera->getQmCamera()->SetRenderer(newRenderer);
}

void GraphicsSubsystem::setBackgroundColour(const float rgb[3]) {
    // Stored even without a renderer, so getBackgroundColour reports the latest colour either way.
    std::copy(rgb, rgb + 3, backgroundColour);
    if (renderer)
        renderer->SetClearColor(QmRGB(rgb[0], rgb[1], rgb[2]));
}

void GraphicsSubsystem::beginFrame() { renderer->OpenFrame(nullptr); }

void GraphicsSubsystem::endFrame() { renderer->CloseFrame(); }

void GraphicsSubsystem::purgeTextureData() { renderer->DropAllTextureData(nullptr); }

void GraphicsSubsystem::drawBackgroundImage(QmBltSource* image) {
    if (renderer)
        renderer->BlitToTarget(image, nullptr, 0, 0);
}

void GraphicsSubsystem::applyTextureFilter(QmAVObject* root, int filterMode) {
    const TextureFilterSetter setter{static_cast<std::uint32_t>(filterMode)};
    // The default-constructed iterator marks the end of the walk.
    std::for_each(SceneTreeIterator(root), SceneTreeIterator(), setter);
}

// A texture is preloaded directly and a texturing property through its base map; for a scene
// object, the finder visits the objects and preloads the base map of each one that has a texturing
// property.
void GraphicsSubsystem::precacheTextures(QmObject* object, bool flagA, bool flagB) {
    if (!renderer || object == nullptr)
        return;
    if (auto* texture = QmDynamicCast<QmSourceTexture>(object))
        renderer->PreloadTexture(texture, flagA, flagB);
    else if (auto* texturing = QmDynamicCast<QmTexturingProperty>(object))
        precacheBaseMap(renderer, texturing, flagA, flagB);

    VykQm::QmObjectFinder<QmAVObject> finder;
    finder.forEach(QmDynamicCast<QmAVObject>(object), [&](QmAVObject* found) {
        if (auto* texturing = QmDynamicCast<QmTexturingProperty>(found->FindPropertyOfKind(QmProperty::TEXTURING)))
            precacheBaseMap(renderer, texturing, flagA, flagB);
    });
}

void GraphicsSubsystem::notifyResolutionChanging() {
    // A subscriber must not take itself off the list during the call, as the loop still needs its
    // node to advance.
    for (ResolutionSubscriber* subscriber : resolutionSubscribers)
        subscriber->resolutionChanging();
}

void GraphicsSubsystem::notifyResolutionChanged() {
    // The mode is chosen when this runs, so the new screen state must be in effect before the
    // call.
    const DisplayMode& mode = isFullScreen() ? getFullScreenMode() : getWindowedMode();
    for (ResolutionSubscriber* subscriber : resolutionSubscribers)
        subscriber->resolutionChanged(mode.width, mode.height, mode.bitDepth);
}

} // namespace VykGraphics
