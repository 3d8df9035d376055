// qmf_viewer: shows a scene file (.qmf) of the data roots in a window, for checking content by
// eye: the scene under the orbital or the free-flying input camera, its file name as 3D text
// and a particle emitter at its centre, its controllers running on the master clock.
//
// Usage, from the run folder (Data\ and data.zip are its roots):
//   qmf_viewer <scene.qmf> [--y-up] [--particles <type.xml>] [--frames <n>] [--screenshot <file>]
//   --y-up        the scene is authored with y up (the game's world has z up): turned to z up
//   --particles   the effect at the centre (default particles\sparks.xml); "none" for none
//   --frames      draws n ticks and ends (a smoke run; with SDL_VIDEODRIVER=offscreen headless)
//   --screenshot  draws the ticks of --frames (default 60) on a fixed step of 17 ms each, not on
//                 real time, so every run draws the same picture; then writes the last frame's
//                 back buffer to the file as a 24-bit BMP and ends
// Keys: Tab switches cameras. Orbital: Left/Right yaw, Up/Down pitch, PageUp/PageDown distance.
// Input camera: W/S forward and back, A/D turn, R/F climb and sink, Q/E sidestep, Shift
// fast, L lock onto the centre, Z zoom. Esc or closing the window ends the viewer.
// Exit codes: 0 after a normal end, 1 on a usage error, 2 when the scene or the display fails
// or the screen shot cannot be written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/error.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "core/win32_window.h"
#include "platform/clock/fake_clock.h"
#include "engine/render/qm_image_converter.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/font_server.h"
#include "graphics/input_camera.h"
#include "graphics/orbital_camera.h"
#include "graphics/particle_emitter_node.h"
#include "graphics/particle_subsystem.h"
#include "graphics/particle_type.h"
#include "graphics/qm_dev_image_converter.h"
#include "graphics/qm_resources.h"
#include "graphics/screenshot.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"
#include "qmf_viewer/view_layout.h"

namespace {

constexpr int kModes[][3] = {{800, 600, 32}, {800, 600, 16}, {640, 480, 32}, {640, 480, 16}};  // windowed
constexpr float kBackgroundGrey = 0.3f;
constexpr float kAmbient = 0.4f;       // grey level of the viewer's ambient light
constexpr float kTextGap = 0.5f;       // of the view radius, between the scene's top and its name
constexpr float kTextHighest = 1.2f;   // of the view radius above its centre: the name's highest
constexpr float kPi = 3.14159265f;
constexpr const char* kDefaultEffect = "particles\\sparks.xml";
constexpr long kScreenshotFrames = 60;     // ticks drawn before a screen shot unless --frames says
constexpr std::int64_t kFixedStepMs = 17;  // a screen-shot run's tick: the first whole ms past 1/60 s

using VykGraphics::DX8GraphicsSubsystem;
using VykGraphics::GraphicsSubsystem;
using VykGraphics::InputCamera;
using VykGraphics::InputCameraVirtualInputDevice;
using VykGraphics::OrbitalCamera;

struct Options {
    std::string scene;
    std::string effect = kDefaultEffect;
    bool yUp = false;
    long frames = -1;  // < 0: until closed
    std::string screenshot;  // empty: none
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--y-up") {
            options.yUp = true;
        } else if (word == "--particles" && i + 1 < argc) {
            options.effect = argv[++i];
        } else if (word == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.frames < 0)
                return false;
        } else if (word == "--screenshot" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.screenshot = argv[++i];
        } else if (!word.empty() && word[0] != '-' && options.scene.empty()) {
            options.scene = word;
        } else {
            return false;
        }
    }
    if (!options.screenshot.empty() && options.frames < 0)
        options.frames = kScreenshotFrames;
    if (!options.screenshot.empty() && options.frames == 0)
        return false;  // no frame to take the shot of
    return !options.scene.empty();
}

// The highest world z of the scene's geometry: the name goes just above it, so that a flat scene
// (a track) has it in view rather than a bounding radius above the ground. The bound's top when
// the scene has no vertices.
float sceneTop(QmAVObject* object, const QmBoundSphere& bound) {
    float top = -std::numeric_limits<float>::max();
    std::function<void(QmAVObject*)> visit = [&](QmAVObject* at) {
        if (auto* geometry = QmDynamicCast<QmGeometry>(at)) {
            if (const QmGeometryData* data = geometry->ModelData()) {
                const QmPoint3* vertices = data->GetVertices();
                for (std::uint16_t i = 0; vertices != nullptr && i < data->ActiveVertexCount(); ++i)
                    top = std::max(top, geometry->GetWorldTransform().TransformPoint(vertices[i]).z);
            }
        } else if (auto* node = QmDynamicCast<QmNode>(at)) {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
                if (QmAVObject* child = node->GetAt(i))
                    visit(child);
        }
    };
    visit(object);
    return top > -std::numeric_limits<float>::max() ? top : bound.m_kCenter.z + bound.m_fRadius;
}

std::string currentFolder() {
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return ".";
    folder.resize(folder.find('\0'));
    return folder;
}

// The key state the cameras read: pressed keys by SDL key code.
class Keys {
public:
    void set(unsigned code, bool down) { _down[code] = down; }
    bool down(unsigned code) const {
        const auto it = _down.find(code);
        return it != _down.end() && it->second;
    }
    // -1, 0 or 1 from a pair of keys.
    float axis(unsigned positive, unsigned negative) const {
        return (down(positive) ? 1.0f : 0.0f) - (down(negative) ? 1.0f : 0.0f);
    }

private:
    std::map<unsigned, bool> _down;
};

// SDL key codes of the keys used (letters are their lower-case characters).
namespace Key {
constexpr unsigned kTab = 9, kEscape = 27;
constexpr unsigned kRight = 0x4000004F, kLeft = 0x40000050, kDown = 0x40000051, kUp = 0x40000052;
constexpr unsigned kPageUp = 0x4000004B, kPageDown = 0x4000004E;
constexpr unsigned kLeftShift = 0x400000E1, kRightShift = 0x400000E5;
} // namespace Key

// Everything the viewer shows, made in order and taken down in reverse.
class Viewer {
public:
    explicit Viewer(const Options& options) : _options(options) {}
    ~Viewer() { takeDown(); }

    // Throws VykError::Error with the reason when something cannot be set up.
    void setUp();
    // Until Esc, a close or the frame count; the exit code.
    int run();

private:
    std::intptr_t windowProcedure(const VykPlatform::WindowMessage& message);
    void key(unsigned code, bool down);
    // One frame; with `shotPath` set, its back buffer is written there before it is shown.
    void tick(const std::string& shotPath);
    void steerCameras();
    QmRef<QmNode> loadScene();
    void addLights(QmNode* root);
    void addText(QmNode* root, const QmBoundSphere& bound, float radius, float top);
    void addEffect(QmNode* root, const QmBoundSphere& bound);
    void takeDown();

    Options _options;
    // A screen-shot run's time moves by a fixed step per tick (_stepped); other runs read the
    // machine's steady clock.
    VykPlatform::FakeClock _steppedTime;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> _clockImplementation;
    std::unique_ptr<VykTime::MasterClock> _clock;
    std::unique_ptr<VykApplication::Win32Window> _window;
    VykPlatform::MessagePump _pump;
    std::unique_ptr<DX8GraphicsSubsystem> _graphics;
    QmRef<QmNode> _root;  // the viewer's root: the scene, the text and the effect below it
    OrbitalCamera* _orbital = nullptr;  // the graphics subsystem's
    InputCamera* _input = nullptr;      // the graphics subsystem's
    InputCameraVirtualInputDevice _inputDevice;
    VykGraphics::TargetAdapter<QmNode> _centre{nullptr};
    VykFont::Font3d* _font = nullptr;  // the font server's, acquired
    Keys _keys;
    bool _quit = false;
    bool _madeFiles = false, _madeResources = false, _madeFonts = false, _madeParticles = false;
};

void Viewer::setUp() {
    // Data roots as the game has them, and the loaders a scene, its textures, the font and the
    // effect need.
    VykFile::FileSubsystem::createSingleton();
    _madeFiles = true;
    const std::string folder = currentFolder();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    files->addRoot(folder + "\\Data");
    files->addRoot(folder);
    files->addRoot("data.zip");
    VykResource::ResourceSubsystem::createSingleton();
    _madeResources = true;
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    resources->registerLoader(&VykQm::QmTextureResource::load, "tga");
    resources->registerLoader(&VykQm::QmTextureResource::load, "bmp");
    resources->registerLoader(&VykQm::QmfResource::load, "qmf");
    resources->registerLoader(&VykFont::FontData::getFontDescriptor, "font");
    resources->registerLoader(&VykParticle::ParticleType::loadParticleType, "xml");
    QmImageConverter::Install(new VykQm::QmDevImageConverter());
    // Textures a scene names are looked for in the quality folders beside it and under the
    // common folder, as in the game; from the folder of the default texture detail (Medium).
    VykQm::setSceneSearch({VykQm::kCommonTextureFolder}, VykQm::textureQualityFolders(),
                          VykQm::textureQualityIndex(0));

    // The clock, the window and a windowed display mode.
    _clockImplementation = _options.screenshot.empty()
                               ? std::make_unique<VykTime::LinuxMasterClockImplementation>()
                               : std::make_unique<VykTime::LinuxMasterClockImplementation>(_steppedTime);
    _clock = std::make_unique<VykTime::MasterClock>(*_clockImplementation);
    _window = std::make_unique<VykApplication::Win32Window>(
        [this](const VykPlatform::WindowMessage& message) { return windowProcedure(message); },
        "Qmf viewer - " + _options.scene, "");
    _pump.setWindow(&_window->getPlatformWindow());
    _graphics = std::make_unique<DX8GraphicsSubsystem>();
    _graphics->setWindow(_window.get());
    _window->show();
    bool displayed = false;
    for (const auto& mode : kModes) {
        if (_graphics->initialize(mode[0], mode[1], mode[2] == 32, false, nullptr) && _graphics->hasRenderer()) {
            displayed = true;
            break;
        }
    }
    if (!displayed)
        throw VykError::Error("No windowed display mode could be set", "Viewer", "setUp");
    const float grey[3] = {kBackgroundGrey, kBackgroundGrey, kBackgroundGrey};
    _graphics->setBackgroundColour(grey);
    VykFont::FontServer::createInstance();
    _madeFonts = true;
    VykParticle::ParticleSubsystem::setSingletonPtr();
    _madeParticles = true;

    // The scene and what the viewer adds to it.
    _root = new QmNode;
    _root->AssignName("Viewer");
    QmRef<QmNode> scene = loadScene();
    if (_options.yUp) {
        scene->SetRotate(QmfViewer::yUpToZUp());
    }
    _root->AddChild(scene);
    _root->UpdateDown(0.0f, true);
    // The scene's own bound places the text, the effect and the cameras (the effect's bound is
    // not the scene's).
    const QmBoundSphere bound = scene->GetWorldBound();
    const float radius = QmfViewer::viewRadius(bound.m_fRadius);  // cameras and name alike
    addLights(_root);
    addText(_root, bound, radius, sceneTop(scene, bound));
    addEffect(_root, bound);
    _root->UpdateDown(0.0f, true);
    _root->RebuildPropertyState();
    _root->RebuildEffectState();

    // The cameras: the orbital one circles the scene's centre, the input one starts beside it.
    _orbital = static_cast<OrbitalCamera*>(_graphics->createCamera(GraphicsSubsystem::kOrbitalCamera));
    _input = static_cast<InputCamera*>(_graphics->createCamera(GraphicsSubsystem::kInputCamera));
    QmNode* centre = new QmNode;
    centre->AssignName("Viewer centre");
    centre->SetTranslate(bound.m_kCenter);
    _root->AddChild(centre);
    _centre = VykGraphics::TargetAdapter<QmNode>(centre);
    for (VykGraphics::Camera* camera : {static_cast<VykGraphics::Camera*>(_orbital), static_cast<VykGraphics::Camera*>(_input)}) {
        camera->setNearFar(radius * 0.01f, radius * 20.0f);
        camera->getQmCamera()->SetScene(_root);
    }
    _orbital->attach(centre, 0);
    _orbital->setTarget(&_centre);
    // The orbit's reach follows the scene's size.
    _orbital->_distance.minimum = radius * QmfViewer::kOrbitNearest;
    _orbital->_distance.maximum = radius * QmfViewer::kOrbitFarthest;
    _orbital->_distance.position = QmfViewer::orbitDistance(bound.m_fRadius);
    _orbital->getPivotNode()->SetTranslate(QmPoint3(0.0f, 0.0f, QmfViewer::pivotOffset(bound.m_fRadius)));
    _input->attach(_root, 0);
    _input->getMovableNode()->SetTranslate(bound.m_kCenter + QmPoint3(-radius * 2.5f, 0.0f, radius * 0.5f));
    _input->_inputDevice = &_inputDevice;
    _input->_lockTarget = &_centre;
    _graphics->activeCameras.push_back(_orbital);
}

QmRef<QmNode> Viewer::loadScene() {
    VykResource::Resource* resource = VykResource::ResourceSubsystem::getSingletonPtr()->acquire(_options.scene);
    auto* scene = dynamic_cast<VykQm::QmfResource*>(resource);
    QmRef<QmNode> root = scene != nullptr ? scene->getRoot() : nullptr;
    if (resource != nullptr)
        resource->release();  // the viewer's reference keeps the scene
    if (!root)
        throw VykError::Error("Cannot read the scene " + _options.scene, "Viewer", "loadScene");
    return root;
}

// A grey ambient light and a white light from above, so that lit materials of a scene without
// lights of its own show.
void Viewer::addLights(QmNode* root) {
    QmAmbientLight* ambient = new QmAmbientLight;
    ambient->AssignName("Viewer ambient");
    ambient->SetAmbientColor(QmRGB(kAmbient, kAmbient, kAmbient));
    ambient->SetDiffuseColor(QmRGB(kAmbient, kAmbient, kAmbient));
    root->AddChild(ambient);
    ambient->AddAffectedNode(root);
    QmDirectionalLight* sun = new QmDirectionalLight;
    sun->AssignName("Viewer sun");
    QmMatrix3x3 down;
    down.MakeYRotation(-0.4f * kPi);  // its x axis, the light's direction, tipped toward -z
    sun->SetRotate(down);
    root->AddChild(sun);
    sun->AddAffectedNode(root);
}

void Viewer::addText(QmNode* root, const QmBoundSphere& bound, float radius, float top) {
    VykFont::FontDescriptor descriptor;
    descriptor.face = "default";
    descriptor.pointSize = 24;
    descriptor.updateKey();
    _font = VykFont::FontServer::getInstance()->getFont(descriptor);
    if (_font == nullptr)
        return;
    // The text in the font's own units, then scaled to the scene's size.
    const float width = _font->textWidth(_options.scene);
    if (!(width > 0.0f))
        return;
    VykFont::TextLayoutBox box;
    box.left = -width;  // room to spare: the fit test counts a text as long as the box as too long
    box.right = width;
    box.top = width;
    box.bottom = -width;
    QmTriShape* text = _font->createText(_options.scene, QmRGBA(1.0f, 1.0f, 0.6f, 1.0f),
                                         VykFont::Font3d::kAlignCentre, box, nullptr, 0.0f);
    if (text == nullptr)
        return;
    text->AssignName("Viewer text");
    text->SetScale(QmfViewer::nameWidth(bound.m_fRadius) / width);
    // The glyphs are the texture's alpha: blended, the cells around them do not show.
    QmAlphaProperty* alpha = new QmAlphaProperty;
    alpha->SetAlphaBlending(true);
    text->AddProperty(alpha);
    // The glyph quads wind counter-clockwise seen from +z, the front the renderer keeps, and the
    // board turns its +z to the camera: unturned, the text faces the camera and reads left to
    // right (turned half about y it shows its culled back and is not drawn at all).
    // Above the scene, its axes those of the camera.
    QmBillboardNode* board = new QmBillboardNode;
    board->AssignName("Viewer text board");
    board->SetMode(QmBillboardNode::RIGID_FACE_CAMERA);
    const float height = std::min(top + radius * kTextGap, bound.m_kCenter.z + radius * kTextHighest);
    board->SetTranslate(QmPoint3(bound.m_kCenter.x, bound.m_kCenter.y, height));
    board->AddChild(text);
    root->AddChild(board);
}

void Viewer::addEffect(QmNode* root, const QmBoundSphere& bound) {
    if (_options.effect == "none")
        return;
    VykParticle::ParticleSubsystem* particles = VykParticle::ParticleSubsystem::getSingletonPtr();
    particles->setRootNode(root);
    VykParticle::ParticleEmitterNode* emitter = particles->createEmitter(_options.effect, _clock.get(), "viewer");
    if (emitter == nullptr) {
        std::fprintf(stderr, "qmf_viewer: the effect %s cannot be read; shown without it\n", _options.effect.c_str());
        return;
    }
    emitter->AssignName("Viewer effect");
    emitter->SetTranslate(bound.m_kCenter);
    emitter->setEmitting(true);
    root->AddChild(emitter);
}

std::intptr_t Viewer::windowProcedure(const VykPlatform::WindowMessage& message) {
    switch (message.id) {
    case VykPlatform::WindowMessageId::Close:
        _quit = true;
        return 0;
    case VykPlatform::WindowMessageId::KeyDown:
    case VykPlatform::WindowMessageId::KeyUp:
        key(static_cast<unsigned>(message.wParam), message.id == VykPlatform::WindowMessageId::KeyDown);
        return 0;
    default:
        return 0;
    }
}

void Viewer::key(unsigned code, bool down) {
    const bool wasDown = _keys.down(code);
    _keys.set(code, down);
    if (!down || wasDown)
        return;
    if (code == Key::kEscape) {
        _quit = true;
    } else if (code == Key::kTab) {
        // The other camera becomes the active one.
        VykGraphics::Camera* next = _graphics->activeCameras.front() == _orbital
                                        ? static_cast<VykGraphics::Camera*>(_input)
                                        : static_cast<VykGraphics::Camera*>(_orbital);
        _graphics->activeCameras.clear();
        _graphics->activeCameras.push_back(next);
    }
}

void Viewer::steerCameras() {
    // Orbital: a held key keeps its axis moving; none held stops it.
    const float yaw = _keys.axis(Key::kRight, Key::kLeft);
    const float pitch = _keys.axis(Key::kUp, Key::kDown);
    const float distance = _keys.axis(Key::kPageDown, Key::kPageUp);
    if (yaw > 0.0f) _orbital->increaseYaw();
    if (yaw < 0.0f) _orbital->decreaseYaw();
    if (pitch > 0.0f) _orbital->increasePitch();
    if (pitch < 0.0f) _orbital->decreasePitch();
    if (distance > 0.0f) _orbital->increaseDistance();
    if (distance < 0.0f) _orbital->decreaseDistance();
    if (yaw == 0.0f && pitch == 0.0f && distance == 0.0f)
        _orbital->stopMotion();
    // Input camera: its virtual device's channels from the keys.
    using Channel = InputCameraVirtualInputDevice::Channel;
    _inputDevice.getChannel(Channel::kForward).setRawValue(_keys.axis('w', 's'));
    _inputDevice.getChannel(Channel::kRotation).setRawValue(_keys.axis('d', 'a'));
    _inputDevice.getChannel(Channel::kAltitude).setRawValue(_keys.axis('r', 'f'));
    _inputDevice.getChannel(Channel::kSidestep).setRawValue(_keys.axis('e', 'q'));
    _inputDevice.getChannel(Channel::kAfterburner)
        .setRawValue(_keys.down(Key::kLeftShift) || _keys.down(Key::kRightShift) ? 1.0f : 0.0f);
    _inputDevice.getChannel(Channel::kLock).setRawValue(_keys.down('l') ? 1.0f : 0.0f);
    _inputDevice.getChannel(Channel::kZoom).setRawValue(_keys.down('z') ? 1.0f : 0.0f);
}

void Viewer::tick(const std::string& shotPath) {
    const float time = _clock->getElapsed();
    steerCameras();
    VykParticle::ParticleSubsystem::getSingletonPtr()->timedUpdate(false);
    _root->UpdateDown(time, true);
    _orbital->update(time);
    if (QmRenderer* renderer = _graphics->getRenderer())
        renderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH);
    _graphics->beginFrame();
    _graphics->timedUpdate(false);
    _graphics->endFrame();
    if (!shotPath.empty() && !VykGraphics::writeScreenshot(_graphics->getRenderer(), shotPath))
        throw VykError::Error("Cannot write the screen shot " + shotPath, "Viewer", "tick");
    _graphics->displayFrame();
}

int Viewer::run() {
    _clock->start();
    long frames = 0;
    while (!_quit && (_options.frames < 0 || frames < _options.frames)) {
        VykPlatform::WindowMessage message;
        bool handled = false;
        while (_pump.peek(message)) {
            if (message.id == VykPlatform::WindowMessageId::Quit)
                _quit = true;
            else
                windowProcedure(message);
            handled = true;
        }
        if (_quit)
            break;
        const bool stepped = !_options.screenshot.empty();
        if (stepped)
            _steppedTime.advanceMilliseconds(kFixedStepMs);
        if (_clock->tick()) {
            ++frames;
            tick(stepped && frames == _options.frames ? _options.screenshot : std::string());
        } else if (!handled) {
            _pump.wait(std::chrono::microseconds(_clock->microsecondsToNextTick()));
        }
    }
    return 0;
}

void Viewer::takeDown() {
    if (_graphics) {
        _graphics->activeCameras.clear();
        if (_orbital) _graphics->destroyCamera(_orbital);
        if (_input) _graphics->destroyCamera(_input);
        _orbital = nullptr;
        _input = nullptr;
    }
    if (_madeParticles) {
        VykParticle::ParticleSubsystem::getSingletonPtr()->setRootNode(nullptr);
        VykParticle::ParticleSubsystem::getSingletonPtr()->releaseTypes();
    }
    _root = nullptr;
    if (_madeParticles) VykParticle::ParticleSubsystem::destroySingleton();
    if (_font != nullptr) VykFont::FontServer::getInstance()->releaseFont(_font);
    if (_madeFonts) VykFont::FontServer::destroyInstance();
    _graphics.reset();
    _window.reset();
    VykTime::TimerFactory::deleteQueuedTimers();  // the timers of what was taken down, under the clock
    _clock.reset();
    QmImageConverter::Install(nullptr);
    if (_madeResources) VykResource::ResourceSubsystem::destroySingleton();
    if (_madeFiles) VykFile::FileSubsystem::destroySingleton();
    _madeParticles = _madeFonts = _madeResources = _madeFiles = false;
}

} // namespace

constexpr const char* kUsage =
    "usage: qmf_viewer <scene.qmf> [--y-up] [--particles <type.xml>|none] [--frames <n>] [--screenshot <file>]\n";

// What an interactive run prints first: the options and the keys.
constexpr const char* kHelp =
    "  --y-up        the scene is authored with y up (the samples of Animation\\ and Textures\\);\n"
    "                cars and tracks are z up, like the game's world, and need no option\n"
    "  --particles   the effect at the centre (default particles\\sparks.xml); none for none\n"
    "  --frames n    draws n ticks and ends; --screenshot <file> writes the last one as a BMP\n"
    "keys: Tab switches cameras. Orbital: Left/Right yaw, Up/Down pitch, PageUp/PageDown distance.\n"
    "  Input camera: W/S forward and back, A/D turn, R/F climb and sink, Q/E sidestep, Shift fast,\n"
    "  L lock onto the centre, Z zoom. Esc or closing the window ends the viewer.\n";

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        std::fputs(kHelp, stderr);
        return 1;
    }
    // A smoke run or a screen shot says nothing; a player looking at a scene is told the keys.
    if (options.frames < 0 && options.screenshot.empty()) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        std::fflush(stdout);
    }
    try {
        Viewer viewer(options);
        viewer.setUp();
        return viewer.run();
    } catch (const VykError::Error& error) {
        std::fprintf(stderr, "qmf_viewer: %s\n", error.getDescription().c_str());
        return 2;
    }
}
