// The scene viewer run headless from the run folder: its screen shots of the animated sample
// scene and of the sample drag strip against golden images, and what must show in them (the
// scene's name as letters, the sign's flip-book as its textures, the particle effect, the
// strip's ground in its colours).
#include "golden_image.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using VykTest::BmpPixels;
using VykTest::ProgramRun;
using VykTest::TemporaryFolder;

namespace {

const std::string kViewer = std::string(VYK_RUN_DIR) + "/qmf_viewer";
const std::string kSampleScene = "Animation\\Sample\\animsample.qmf";
const std::string kSampleTrack = "Tracks\\HarborFlats\\HarborFlats.qmf";  // written by the track builder
// The soot puff shows against the sample's grey pad, where the default sparks' glow would not.
const std::string kSampleEffect = "particles\\damage_smoke.xml";

// These runs check the picture. The sanitizer's leak check at exit misreads the dynamic
// thread-local blocks of the loaded GL driver on some runs and dies itself, so it is left off;
// the viewer's smoke run in ctest keeps it.
const std::map<std::string, std::string> kViewerEnvironment = {{"SDL_VIDEODRIVER", "offscreen"},
                                                               {"SDL_AUDIODRIVER", "dummy"},
                                                               {"LP_NUM_THREADS", "0"},
                                                               {"ASAN_OPTIONS", "detect_leaks=0"}};

// The viewer's shot of a scene after `frames` ticks of 17 ms, with `effect` at its centre; the
// BMP bytes, empty when the viewer failed.
std::string viewScene(const TemporaryFolder& folder, const std::vector<std::string>& scene, int frames,
                      const std::string& effect) {
    const std::string name = "shot" + std::to_string(frames) + ".bmp";
    std::vector<std::string> arguments = scene;
    for (const std::string& word : {std::string("--particles"), effect, std::string("--frames"),
                                    std::to_string(frames), std::string("--screenshot"), folder.path() + "/" + name})
        arguments.push_back(word);
    const ProgramRun run = VykTest::runProgram(kViewer, VYK_RUN_DIR, kViewerEnvironment, arguments);
    EXPECT_EQ(run.exitCode, 0) << scene.front() << ", " << frames << " frames, " << effect << ": " << run.standardError;
    return folder.read(name);
}

// The animated sample is authored with y up.
std::string viewSample(const TemporaryFolder& folder, int frames, const std::string& effect = kSampleEffect) {
    return viewScene(folder, {kSampleScene, "--y-up"}, frames, effect);
}

// Pixels for which `test` holds, and the box around them.
struct Found {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Found findPixels(const BmpPixels& pixels, const std::function<bool(const unsigned char*)>& test) {
    Found found;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (test(pixels.at(x, y))) {
                ++found.count;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
    return found;
}

} // namespace

// The sample after one second (60 ticks), against tests/fixtures/e2e/qmf_viewer_animsample.blocks.
// Each 8 x 8 block's mean may differ by 12 of 255 per channel (software rasteriser rounding), and
// one block channel in 200 may differ by more.
TEST(QmfViewer, SampleSceneScreenshotMatchesTheGoldenImage) {
    TemporaryFolder folder;
    const std::string bmp = viewSample(folder, 60);
    constexpr int kTolerance = 12;
    const std::string verdict = VykTest::compareWithGolden(bmp, "qmf_viewer_animsample", kTolerance);
    EXPECT_EQ(verdict, "");
}

// What must show, whatever the golden image holds. The scene's name is drawn in the text colour
// (255, 255, 153) as letters: within the box around those pixels most are the background between
// letters (a glyph texture that failed to load, or the wrong texture, draws solid quads). The
// sign's flip-book shows its red frame at 1.02 s and its green one at 1.275 s, not a grey quad.
// The sign turns as it flips, so from the orbit's 45 degrees it covers a few hundred pixels.
// The soot puffs darken the grey pad.
TEST(QmfViewer, NameShowsAsLettersAndTheFlipBookAsItsTextures) {
    TemporaryFolder folder;
    const BmpPixels first = VykTest::readBmp(viewSample(folder, 60));
    ASSERT_GT(first.width, 0) << "no screen shot";
    EXPECT_TRUE((first.width == 800 && first.height == 600) || (first.width == 640 && first.height == 480))
        << first.width << " x " << first.height;

    const Found text = findPixels(first, [](const unsigned char* p) {
        return p[0] > 200 && p[1] > 200 && p[2] > 100 && p[2] < 200;
    });
    ASSERT_GT(text.count, 300) << "no text drawn";
    const int box = (text.right - text.left + 1) * (text.bottom - text.top + 1);
    EXPECT_GT(text.right - text.left, 4 * (text.bottom - text.top)) << "a line of text is wide";
    EXPECT_LT(text.count * 2, box) << "letters leave gaps; solid quads do not";

    auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; };
    auto green = [](const unsigned char* p) { return p[1] > 150 && p[0] < 60 && p[2] < 60; };
    EXPECT_GT(findPixels(first, red).count, 200) << "the first frame of the flip-book";
    EXPECT_EQ(findPixels(first, green).count, 0);
    const BmpPixels later = VykTest::readBmp(viewSample(folder, 75));
    ASSERT_GT(later.width, 0);
    EXPECT_GT(findPixels(later, green).count, 200) << "the second frame of the flip-book";
    EXPECT_EQ(findPixels(later, red).count, 0);

    auto soot = [](const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; };
    EXPECT_GT(findPixels(first, soot).count, 1000) << "the particle effect";
    const BmpPixels clear = VykTest::readBmp(viewSample(folder, 59, "none"));
    EXPECT_EQ(findPixels(clear, soot).count, 0) << "nothing else is that dark";

    // The untextured pad is lit grey under the viewer's lights, not clipped to flat white.
    auto padGrey = [](const unsigned char* p) {
        return std::abs(p[0] - p[1]) < 6 && std::abs(p[1] - p[2]) < 6 && p[0] > 150 && p[0] < 215;
    };
    auto white = [](const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; };
    EXPECT_GT(findPixels(clear, padGrey).count, 50000) << "the pad, lit grey";
    EXPECT_LT(findPixels(clear, white).count, 500) << "flat white";
}

// The quality sample: the texture that every quality folder holds is drawn from TGAs\Medium
// (orange), the default detail's folder, not from Ultra (magenta), High (cyan) or Low (blue); the
// texture only the common folder holds is found there (a black and white checker). Lighting
// scales the colours, so they are told apart by hue.
TEST(QmfViewer, SceneTexturesComeFromTheSelectedQualityFolderAndTheCommonFolder) {
    TemporaryFolder folder;
    const BmpPixels pixels = VykTest::readBmp(viewScene(folder, {"Textures\\Quality\\quality.qmf", "--y-up"}, 5, "none"));
    ASSERT_GT(pixels.width, 0) << "no screen shot";
    using Test = std::function<bool(const unsigned char*)>;
    const Test orange = [](const unsigned char* p) { return p[0] > 100 && 3 * p[1] > p[0] && 3 * p[1] < 2 * p[0] && 5 * p[2] < p[0]; };
    const std::pair<const char*, Test> others[] = {
        {"Ultra's magenta", [](const unsigned char* p) { return p[0] > 100 && p[2] > 100 && 3 * p[1] < p[0]; }},
        {"High's cyan", [](const unsigned char* p) { return p[1] > 100 && p[2] > 100 && 3 * p[0] < p[1]; }},
        {"Low's blue", [](const unsigned char* p) { return p[2] > 100 && 3 * p[0] < p[2] && 3 * p[1] < p[2]; }},
    };
    const int medium = findPixels(pixels, orange).count;
    EXPECT_GT(medium, 2000) << "TGAs\\Medium\\level.tga";
    for (const auto& [name, test] : others)
        EXPECT_LT(findPixels(pixels, test).count, 50) << name;
    EXPECT_GT(findPixels(pixels, [](const unsigned char* p) { return p[0] < 20 && p[1] < 20 && p[2] < 20; }).count, 500)
        << "the checker's black squares";
    EXPECT_GT(findPixels(pixels, [](const unsigned char* p) {
                  return p[0] > 110 && std::abs(p[0] - p[1]) < 10 && std::abs(p[1] - p[2]) < 10;
              }).count,
              500)
        << "the checker's white squares";
}

// The sample strip after one second, without an effect, against
// tests/fixtures/e2e/qmf_viewer_harbor_flats.blocks, with the same tolerance as the sample scene.
// The ground shows its textures (the infield's grass, on the land round the course out past the
// far plane, which the viewer frames whole), not the default white, and the scene's name is in
// view above it.
TEST(QmfViewer, SampleTrackScreenshotMatchesTheGoldenImage) {
    TemporaryFolder folder;
    const std::string bmp = viewScene(folder, {kSampleTrack}, 60, "none");
    const BmpPixels pixels = VykTest::readBmp(bmp);
    ASSERT_GT(pixels.width, 0) << "no screen shot";
    auto infield = [](const unsigned char* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; };
    auto name = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 100 && p[2] < 200; };
    EXPECT_GT(findPixels(pixels, infield).count, 20000) << "the infield's green";
    EXPECT_GT(findPixels(pixels, name).count, 300) << "the track's name";

    constexpr int kTolerance = 12;
    const std::string verdict = VykTest::compareWithGolden(bmp, "qmf_viewer_harbor_flats", kTolerance);
    EXPECT_EQ(verdict, "");
}

// A newcomer who gets the options wrong is told them and the keys, and which scenes need --y-up.
TEST(QmfViewer, UsageErrorTellsTheOptionsTheKeysAndWhichScenesAreYUp) {
    const ProgramRun run = VykTest::runProgram(kViewer, VYK_RUN_DIR, kViewerEnvironment, {"--frames"});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* text : {"usage: qmf_viewer <scene.qmf>", "--y-up", "Animation\\ and Textures\\", "keys: Tab switches cameras",
                             "Esc or closing the window ends the viewer"})
        EXPECT_NE(run.standardError.find(text), std::string::npos) << text << " in\n" << run.standardError;
}
