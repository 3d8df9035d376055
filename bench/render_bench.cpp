// A static scene of 1,000 textured objects drawn by the renderer, against a frame that only
// clears and presents. On the recording device the counter "calls" is the device calls per
// frame (from the second frame on, unchanged states cost none); on the OpenGL device
// (SDL offscreen, llvmpipe) the time is the frame time. Run: build/release/bench/render_bench
// (built with -DVYK_BUILD_BENCH=ON).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "platform/d3d8/recording_direct3d8.h"
#include "offscreen_renderer.h"

namespace {

// Builds one grid of quads, then sends the same frame through the renderer again and again, on a
// device that logs calls or on an OpenGL one. makeScene and drawFrame serve both paths;
// recordedFrames and glFrames differ in how they get the renderer and what they read after a
// frame. Both draw one frame before the measured loop, which keeps first-use work out of the
// figures. A null scene pointer gives the clear-only baseline.
constexpr int kObjects = 1000;
constexpr int kTextures = 8;  // objects share a few textures, as a scene's parts do
constexpr int kSide = 320;    // pixels

// Entry i of each list describes object i, so the three must stay equal in length; drawFrame takes
// its bound from shapes alone.
struct Scene {
    std::vector<QmRef<QmPropertyState>> states;
    std::vector<QmRef<QmTriShapeData>> shapes;
    std::vector<QmXform> places;
};

// Triangles 0-1-2 and 0-2-3 share the diagonal of a square 0.2 wide in the plane z = 0. The new
// arrays are handed to the shape data and not freed here.
QmTriShapeData* makeQuad() {
    auto* corners = new QmPoint3[4]{{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {-0.1f, 0.1f, 0}};
    auto* uv = new QmPoint2D[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return new QmTriShapeData(4, corners, nullptr, nullptr, uv, 2, new std::uint16_t[6]{0, 1, 2, 0, 2, 3});
}

Scene makeScene() {
    Scene scene;
    std::vector<QmRef<QmTexturingProperty>> texturings;
    for (int t = 0; t < kTextures; ++t) {
        auto* image = new QmPixelData(64, 64, QmPixelFormat::COLOR_ALPHA_32, 1);
        // One byte value fills each texture: 40, 65 and so on up to 215 for t = 7, which still
        // fits a byte.
        std::memset(image->GetPixels(), 40 + 25 * t, image->GetTotalSizeInBytes());
        texturings.push_back(new QmTexturingProperty(image));
    }
    QmRef<QmTriShapeData> quad = makeQuad();
    for (int i = 0; i < kObjects; ++i) {
        QmRef<QmPropertyState> state = new QmPropertyState;
        // Neighbouring objects get different textures, so the texture changes from one draw to the
        // next: objects 0 and 8 share one, 7 and 8 do not.
        state->SetAt(QmProperty::TEXTURING, texturings[i % kTextures]);
        scene.states.push_back(state);
        scene.shapes.push_back(quad);
        QmXform place;
        // Columns and rows 0.25 apart leave gaps of 0.05 between quads. Object 999 falls in column
        // 39, row 24, at x = 4.75, y = 3.0.
        place.m_kTranslate = QmPoint3(float(i % 40) * 0.25f - 5.0f, float(i / 40) * 0.25f - 3.0f, 10.0f);
        scene.places.push_back(place);
    }
    return scene;
}

void drawFrame(QmDX8Renderer& renderer, const Scene* scene) {
    QmCamera::Frustum frustum;
    frustum.m_fLeft = -0.5f;
    frustum.m_fRight = 0.5f;
    frustum.m_fTop = 0.5f;
    frustum.m_fBottom = -0.5f;
    frustum.m_fNear = 1.0f;
    frustum.m_fFar = 100.0f;
    renderer.OpenFrame(nullptr);
    renderer.ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH);
    renderer.SetCameraView(QmPoint3(0, 0, 0), QmPoint3(0, 0, 1), QmPoint3(0, 1, 0), QmPoint3(1, 0, 0), frustum,
                           QmCamera::Viewport());
    if (scene) {
        for (std::size_t i = 0; i < scene->shapes.size(); ++i) {
            renderer.SetCurrentPropertyState(scene->states[i]);
            renderer.DrawTriShape(scene->shapes[i], nullptr, scene->places[i], QmBoundSphere());
        }
        renderer.SetCurrentPropertyState(nullptr);
    }
    renderer.CloseFrame();
    renderer.PresentFrame();
}

// --- Recording device: device calls per frame ---------------------------------------------------

void recordedFrames(benchmark::State& state, bool withScene) {
    auto script = std::make_shared<VykD3D8::RecordingScript>();
    script->m_kAdapters.push_back(VykD3D8::RecordingScript::StandardAdapter());
    // The factory keeps its own share of script, and has to be installed before Create for the
    // renderer to use the recording device.
    VykD3D8::InstallFactory([script] { return VykD3D8::CreateRecordingDirect3D8(script); });
    int window = 0;
    {
        QmRef<QmDX8Renderer> renderer =
            QmDX8Renderer::Create(kSide, kSide, 0, &window, &window, 0, 0, 0, 0, 0, 0, 0, 1, 0);
        if (!renderer) {
            state.SkipWithError("no recording renderer");
            VykD3D8::InstallFactory(nullptr);
            return;
        }
        // Built for the clear-only run too, outside the timed loop. Declared after the renderer,
        // it is destroyed before it.
        Scene scene = makeScene();
        const Scene* drawn = withScene ? &scene : nullptr;
        drawFrame(*renderer, drawn);  // the first frame packs and binds everything
        std::size_t calls = 0;
        for (auto _ : state) {
            // Emptying the log here makes its size the count of this frame alone; the counter
            // reports the last frame's value.
            script->ClearLog();
            drawFrame(*renderer, drawn);
            calls = script->m_kLog.size();
        }
        state.counters["calls"] = double(calls);
    }
    // The block above has ended, so the scene and renderer are gone before the factory is removed.
    VykD3D8::InstallFactory(nullptr);
}

void recordedClearOnly(benchmark::State& state) { recordedFrames(state, false); }
void recordedThousandObjects(benchmark::State& state) { recordedFrames(state, true); }
BENCHMARK(recordedClearOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(recordedThousandObjects)->Unit(benchmark::kMicrosecond);

// --- OpenGL device: frame time ------------------------------------------------------------------

void glFrames(benchmark::State& state, bool withScene) {
    VykBench::withOffscreenRenderer(state, kSide, [&state, withScene](QmDX8Renderer& renderer) {
        Scene scene = makeScene();
        const Scene* drawn = withScene ? &scene : nullptr;
        drawFrame(renderer, drawn);
        for (auto _ : state) {
            drawFrame(renderer, drawn);
            // The readback is timed in the clear-only run as well, so the difference between the
            // two is the cost of drawing.
            QmRef<QmPixelData> pixel = renderer.CaptureTarget(nullptr);  // waits for the frame
            benchmark::DoNotOptimize(pixel.Get());
        }
    });
}

void glClearOnly(benchmark::State& state) { glFrames(state, false); }
void glThousandObjects(benchmark::State& state) { glFrames(state, true); }
BENCHMARK(glClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(glThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
