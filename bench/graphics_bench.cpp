// Graphics frame cost: one frame of a scene with four emitters whose pools are kept full (240
// particles advanced, depth-sorted and written as quads) and a 2000-character text mesh refilled
// through the font, against the same frame without them (the clock advance and an empty
// particle step).
//   FrameWithFullPoolsAndLongText  vs  FrameWithoutParticlesOrText        the simulation side
//   DrawnFrameWithFullPoolsAndLongText  vs  DrawnFrameWithoutParticlesOrText
//       the whole frame drawn by the renderer on the OpenGL device (SDL offscreen, llvmpipe):
//       the scene culled and drawn through a camera, the frame presented and read back (which
//       waits for it); the counter "mesh_vertices" is the particle vertices the meshes drew.
// Run: build/release/bench/graphics_bench (built with -DVYK_BUILD_BENCH=ON).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/particle_subsystem.h"
#include "graphics/qm_resources.h"
#include "platform/clock/fake_clock.h"
#include "offscreen_renderer.h"

namespace {

namespace fs = std::filesystem;
constexpr float kTick = 1.0f / 60.0f;  // s
constexpr int kEmitters = 4;
constexpr std::size_t kPoolSize = 60;  // particles of each emitter's pool
constexpr float kFillTick = 10.0f;     // s: a long tick emits several particles at once
constexpr int kMostFillTicks = 400;
constexpr std::size_t kTextLength = 2000;
constexpr int kSide = 320;  // pixels of the drawn frames

// A font of the 95 printable characters in 8 x 12 cells of a 128 x 128 texture.
std::string fontText() {
    std::string text = "FONT {\nFACE = \"Bench\";\nWEIGHT = 400;\nSLANT = 0;\nFILENAME = \"bench.tga\";\n"
                       "TEXTUREDIM = 128;\nKERNPAIRS { 65 { 86 = -1.0; } }\nMETRICSTABLE {\n";
    for (int code = 32; code < 127; ++code) {
        const int x = (code - 32) % 16 * 8, y = (code - 32) / 16 * 12;
        text += std::to_string(code) + " { WIDTH = 5.5; XSTART = " + std::to_string(x) + "; YSTART = " +
                std::to_string(y) + "; XEND = " + std::to_string(x + 7) + "; YEND = " + std::to_string(y + 11) +
                "; }\n";
    }
    return text + "}\nASCENDER = 9.0;\nDESCENDER = 3.0;\n}\n";
}

// An uncompressed 24-bit TGA of one colour.
std::string tga(int size) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(size & 0xFF);
    bytes[13] = char(size >> 8);
    bytes[14] = char(size & 0xFF);
    bytes[15] = char(size >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20;
    bytes.append(std::size_t(size) * size * 3, char(0xC0));
    return bytes;
}

// The data folder, registry, clocks and subsystems of one benchmark run.
class Scene {
public:
    explicit Scene(bool withContent) {
        std::string pattern = (fs::temp_directory_path() / "vyk_graphics_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        _folder = pattern;
        fs::create_directories(_folder / "Data/fonts");
        fs::create_directories(_folder / "Data/particles");
        std::ofstream(_folder / "Data/fonts/bench.font") << fontText();
        std::ofstream(_folder / "Data/fonts/bench.tga", std::ios::binary) << tga(128);
        std::ofstream(_folder / "Data/particles/smoke.xml")
            << "<ParticleDefinition POOLSIZE=\"" << kPoolSize << "\" NUMBERPOOLS=\"" << kEmitters
            << "\"><LONGEVITY MIN=\"2000\" MAX=\"2000\"/>"
               "<DIAMETER MIN=\"1\" MAX=\"2\"/><GROWTH MIN=\"0.0005\" MAX=\"0.001\"/><ROTATIONVELOCITY MIN=\"-40\" MAX=\"40\"/>"
               "<SPREAD MIN=\"-0.01,-0.01,0.002\" MAX=\"0.01,0.01,0.006\"/><VELOCITYDEFORMATION MIN=\"0\" MAX=\"0\"/>"
               "</ParticleDefinition>";
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(_folder.string() + "\\Data");
        _registry = VykResource::ResourceSubsystem::createSingleton();
        _registry->registerLoader(&VykFont::FontData::getFontDescriptor, "font");
        _registry->registerLoader(&VykQm::QmTextureResource::load, "tga");
        _registry->registerLoader(&VykParticle::ParticleType::loadParticleType, "xml");
        _implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(_fakeClock);
        _master = std::make_unique<VykTime::MasterClock>(*_implementation);
        _clock = VykTime::TimerFactory::createClock(_master.get());
        _master->start();
        _clock->start();
        VykParticle::ParticleSubsystem::setSingletonPtr();
        _particles = VykParticle::ParticleSubsystem::getSingletonPtr();
        _root = new QmNode();
        _particles->setRootNode(_root);
        _camera = new QmCamera();
        QmCamera::Frustum frustum = _camera->GetFrustum();
        frustum.m_fNear = 1.0f;
        frustum.m_fFar = 200.0f;
        _camera->SetFrustum(frustum);
        _camera->SetTranslate(QmPoint3(-30.0f, 0.0f, 2.0f));
        _camera->UpdateBranch(0.0f, false);
        if (!withContent) {
            prepareRoot();
            return;
        }

        // Full pools: one particle per emitter every 2000 / 60 s, each living 2000 s, so once every
        // slot is taken the pools stay full (a dying particle's slot is taken again at once).
        // Filled in long ticks, which emit several particles each; the particles drift slowly
        // enough to stay in front of the camera.
        for (int i = 0; i < kEmitters; ++i) {
            QmRef<VykParticle::ParticleEmitterNode> emitter = _particles->createEmitter("particles\\smoke.xml", _clock, "smoke");
            emitter->SetTranslate(QmPoint3(float(i) * 3.0f, 0.0f, 0.0f));
            emitter->UpdateBranch(0.0f, false);
            emitter->setEmitting(true);
            _root->AddChild(emitter);
            _emitters.push_back(emitter);
        }
        for (int i = 0; i < kMostFillTicks && liveParticles() < kEmitters * kPoolSize; ++i) {
            _master->advance(kFillTick);
            _particles->update(false);
        }
        auto* data = dynamic_cast<VykFont::FontData*>(_registry->acquire("fonts\\bench.font"));
        VykFont::FontDescriptor descriptor;
        descriptor.face = "Bench";
        descriptor.pointSize = 12;
        descriptor.updateKey();
        _font = std::make_unique<VykFont::Font3d>(data, descriptor, data->textureFileName());
        _text.assign(kTextLength, 'A');
        for (std::size_t i = 0; i < _text.size(); i += 7)
            _text[i] = 'V';
        // The text mesh, made once, then refilled each frame: 20 ft wide, 25 ft ahead of the
        // camera and below the particles, its front (+z) toward the camera.
        _shape = _font->createText(_text, QmRGBA(1, 1, 1, 1), 0, VykFont::TextLayoutBox{0, 1, 1000, 0}, nullptr, 1.0f);
        const QmPoint3 ahead = _camera->GetWorldDirection(), up = _camera->GetWorldUpVector(),
                       right = _camera->GetWorldRightVector();
        QmMatrix3x3 facing;
        facing.SetColumns(right, up, -ahead);
        _shape->SetRotate(facing);
        _shape->SetScale(20.0f / _font->textWidth(_text));
        _shape->SetTranslate(_camera->GetWorldLocation() + ahead * 25.0f - right * 10.0f - up * 4.0f);
        _shape->AddProperty(new QmAlphaProperty());
        _root->AddChild(_shape);
        prepareRoot();
    }
    ~Scene() {
        if (_camera)
            _camera->SetRenderer(nullptr);
        _particles->setRootNode(nullptr);
        _root = nullptr;
        _shape = nullptr;
        _font.reset();
        _emitters.clear();
        VykParticle::ParticleSubsystem::destroySingleton();
        _master->stop();
        VykTime::TimerFactory::destroyClock(_clock);
        VykTime::TimerFactory::deleteQueuedTimers();
        _master.reset();
        _implementation.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // One frame without a renderer: the tick's particle step, the text refilled, each emitter's
    // pool written into its type's mesh.
    void frame() {
        simulate();
        for (auto& emitter : _emitters)
            emitter->DrawVisible(_camera);
    }
    // The frame drawn: the simulation side, then the scene culled and drawn by the camera's
    // renderer, presented and read back.
    void drawnFrame(QmDX8Renderer& renderer) {
        simulate();
        _root->UpdateDown(0.0f, false);
        renderer.OpenFrame(nullptr);
        renderer.ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH);
        renderer.SetCameraView(_camera->GetWorldLocation(), _camera->GetWorldDirection(), _camera->GetWorldUpVector(),
                               _camera->GetWorldRightVector(), _camera->GetFrustum(), _camera->GetViewPort());
        _root->CullAndDraw(_camera);
        renderer.CloseFrame();
        renderer.PresentFrame();
        _lastFrame = renderer.CaptureTarget(nullptr);  // waits for the frame
        benchmark::DoNotOptimize(_lastFrame.Get());
    }
    // Pixels of the last drawn frame that are not the cleared background: that the particles and
    // the text were drawn, not only sent.
    std::size_t drawnPixels() const {
        if (!_lastFrame)
            return 0;
        const std::uint32_t stride = _lastFrame->GetPixelStride();
        const std::uint8_t* pixel = _lastFrame->GetPixels();
        const std::uint8_t* first = pixel;
        std::size_t drawn = 0;
        for (std::uint32_t i = 0; i < _lastFrame->GetWidth() * _lastFrame->GetHeight(); ++i, pixel += stride)
            drawn += std::memcmp(pixel, first, stride) != 0 ? 1 : 0;
        return drawn;
    }
    void setRenderer(QmRenderer* renderer) { _camera->SetRenderer(renderer); }
    // Vertices the particle meshes hold after the last frame: what their draw was handed.
    std::size_t meshVertices() const {
        std::size_t vertices = 0;
        for (const auto& [name, type] : _particles->getTypes())
            if (type->getGeometry() != nullptr)
                vertices += type->getGeometry()->ActiveVertexCount();
        return vertices;
    }
    std::size_t liveParticles() const {
        std::size_t live = 0;
        for (const auto& emitter : _emitters)
            for (const auto& p : emitter->getPool()->particles)
                live += p.life > 0.0f ? 1 : 0;
        return live;
    }

private:
    void simulate() {
        _master->advance(kTick);
        _particles->update(false);
        if (_font) {
            QmTriShape* shape = _font->createText(_text, QmRGBA(1, 1, 1, 1), 0, VykFont::TextLayoutBox{0, 1, 1000, 0}, _shape, 1.0f);
            if (shape != _shape.Get())
                _shape = shape;
        }
    }
    void prepareRoot() {
        _root->UpdateDown(0.0f, true);
        _root->RebuildPropertyState();
        _root->RebuildEffectState();
    }

    fs::path _folder;
    VykResource::ResourceSubsystem* _registry = nullptr;
    VykPlatform::FakeClock _fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> _implementation;
    std::unique_ptr<VykTime::MasterClock> _master;
    VykTime::Clock* _clock = nullptr;
    VykParticle::ParticleSubsystem* _particles = nullptr;
    QmRef<QmNode> _root;  // the emitters, the particle meshes and the text
    QmRef<QmPixelData> _lastFrame;
    QmRef<QmCamera> _camera;
    std::vector<QmRef<VykParticle::ParticleEmitterNode>> _emitters;
    std::unique_ptr<VykFont::Font3d> _font;
    std::string _text;
    QmRef<QmTriShape> _shape;
};

void FrameWithFullPoolsAndLongText(benchmark::State& state) {
    Scene scene(true);
    if (scene.liveParticles() != kEmitters * kPoolSize) {
        state.SkipWithError("the pools did not fill");
        return;
    }
    for (auto _ : state)
        scene.frame();
    state.counters["live_particles"] = double(scene.liveParticles());
    state.counters["text_characters"] = double(kTextLength);
}
BENCHMARK(FrameWithFullPoolsAndLongText)->Unit(benchmark::kMicrosecond);

void FrameWithoutParticlesOrText(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state)
        scene.frame();
}
BENCHMARK(FrameWithoutParticlesOrText)->Unit(benchmark::kMicrosecond);

void drawnFrames(benchmark::State& state, bool withContent) {
    VykBench::withOffscreenRenderer(state, kSide, [&state, withContent](QmDX8Renderer& renderer) {
        Scene scene(withContent);
        scene.setRenderer(&renderer);
        if (withContent && scene.liveParticles() != kEmitters * kPoolSize) {
            state.SkipWithError("the pools did not fill");
            return;
        }
        scene.drawnFrame(renderer);  // the first frame packs and binds everything
        for (auto _ : state)
            scene.drawnFrame(renderer);
        state.counters["live_particles"] = double(scene.liveParticles());
        state.counters["mesh_vertices"] = double(scene.meshVertices());
        state.counters["drawn_pixels"] = double(scene.drawnPixels());
    });
}

void DrawnFrameWithFullPoolsAndLongText(benchmark::State& state) { drawnFrames(state, true); }
void DrawnFrameWithoutParticlesOrText(benchmark::State& state) { drawnFrames(state, false); }
BENCHMARK(DrawnFrameWithFullPoolsAndLongText)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnFrameWithoutParticlesOrText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
