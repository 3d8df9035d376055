// Graphics frame cost: one frame of a scene with four emitters whose pools are kept full (240
// particles advanced, depth-sorted and written as quads) and a 2000-character text mesh refilled
// through the font, against the same frame without them (the clock advance and an empty
// particle step).
//   FrameWithFullPoolsAndLongText  vs  FrameWithoutParticlesOrText
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_camera.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/particle_subsystem.h"
#include "graphics/qm_resources.h"
#include "platform/clock/fake_clock.h"

namespace {

namespace fs = std::filesystem;
constexpr float kTick = 1.0f / 60.0f;  // s
constexpr int kEmitters = 4;
constexpr std::size_t kTextLength = 2000;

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
            << "<ParticleDefinition POOLSIZE=\"60\" NUMBERPOOLS=\"4\"><LONGEVITY MIN=\"100\" MAX=\"100\"/>"
               "<DIAMETER MIN=\"1\" MAX=\"2\"/><GROWTH MIN=\"0.01\" MAX=\"0.02\"/><ROTATIONVELOCITY MIN=\"-40\" MAX=\"40\"/>"
               "<SPREAD MIN=\"-2,-2,1\" MAX=\"2,2,4\"/><VELOCITYDEFORMATION MIN=\"0\" MAX=\"0\"/></ParticleDefinition>";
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
        _camera = new QmCamera();
        _camera->SetTranslate(QmPoint3(-30.0f, 0.0f, 2.0f));
        _camera->UpdateBranch(0.0f, false);
        if (!withContent)
            return;

        // Full pools: particles that outlive the run, emitted until every slot is taken.
        for (int i = 0; i < kEmitters; ++i) {
            QmRef<VykParticle::ParticleEmitterNode> emitter = _particles->createEmitter("particles\\smoke.xml", _clock, "smoke");
            emitter->SetTranslate(QmPoint3(float(i) * 3.0f, 0.0f, 0.0f));
            emitter->UpdateBranch(0.0f, false);
            emitter->setEmitting(true);
            _emitters.push_back(emitter);
        }
        for (int i = 0; i < 600; ++i)
            frame();
        auto* data = dynamic_cast<VykFont::FontData*>(_registry->acquire("fonts\\bench.font"));
        VykFont::FontDescriptor descriptor;
        descriptor.face = "Bench";
        descriptor.pointSize = 12;
        descriptor.updateKey();
        _font = std::make_unique<VykFont::Font3d>(data, descriptor, data->textureFileName());
        _text.assign(kTextLength, 'A');
        for (std::size_t i = 0; i < _text.size(); i += 7)
            _text[i] = 'V';
    }
    ~Scene() {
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

    // One frame: the tick's particle step, each emitter drawn, the text refilled.
    void frame() {
        _master->advance(kTick);
        _particles->update(false);
        for (auto& emitter : _emitters)
            emitter->DrawVisible(_camera);
        if (_font) {
            QmTriShape* shape = _font->createText(_text, QmRGBA(1, 1, 1, 1), 0, VykFont::TextBox{0, 1, 1000, 0}, _shape, 1.0f);
            if (shape != _shape.Get())
                _shape = shape;
        }
    }
    std::size_t liveParticles() const {
        std::size_t live = 0;
        for (const auto& emitter : _emitters)
            for (const auto& p : emitter->getPool()->particles)
                live += p.life > 0.0f ? 1 : 0;
        return live;
    }

private:
    fs::path _folder;
    VykResource::ResourceSubsystem* _registry = nullptr;
    VykPlatform::FakeClock _fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> _implementation;
    std::unique_ptr<VykTime::MasterClock> _master;
    VykTime::Clock* _clock = nullptr;
    VykParticle::ParticleSubsystem* _particles = nullptr;
    QmRef<QmCamera> _camera;
    std::vector<QmRef<VykParticle::ParticleEmitterNode>> _emitters;
    std::unique_ptr<VykFont::Font3d> _font;
    std::string _text;
    QmRef<QmTriShape> _shape;
};

void FrameWithFullPoolsAndLongText(benchmark::State& state) {
    Scene scene(true);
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

} // namespace

BENCHMARK_MAIN();
