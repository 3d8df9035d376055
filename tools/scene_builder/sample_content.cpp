// The texture sample scene: an upright wall of lit quads, one for every sample texture the
// texture builder writes into Data\Textures\Samples (every image-file form and variant the
// engine reads), under a sun and an ambient light of its own. Each quad carries its file's
// name, so a texture that fails to read shows which file it was.

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "scene_builder/scene_builder.h"

namespace {

// The textures of data/sources/textures/SampleTextures.txt (the cube map's faces apart), by the
// names the game's file layer finds under its data roots.
constexpr const char* kSampleTextures[] = {
    "Textures\\Samples\\grey_checker.tga",       "Textures\\Samples\\grey_stripes_rle.tga",
    "Textures\\Samples\\flag_mapped.tga",        "Textures\\Samples\\glass_mapped_alpha.tga",
    "Textures\\Samples\\tiles_rle_mapped.tga",   "Textures\\Samples\\sand_16bit.tga",
    "Textures\\Samples\\asphalt.tga",            "Textures\\Samples\\sky_gradient_topdown.tga",
    "Textures\\Samples\\decal_alpha.tga",        "Textures\\Samples\\kerb_rle.tga",
    "Textures\\Samples\\fence_rle_alpha.tga",    "Textures\\Samples\\smoke_grey.rgb",
    "Textures\\Samples\\smoke_grey_alpha.rgb",   "Textures\\Samples\\grass.rgb",
    "Textures\\Samples\\leaves.rgba",            "Textures\\Samples\\tarmac_rle.sgi",
    "Textures\\Samples\\sparks_rle.sgi",         "Textures\\Samples\\chrome_16bit.int",
    "Textures\\Samples\\billboard_dxt1.dds",     "Textures\\Samples\\tree_dxt3.dds",
    "Textures\\Samples\\shadow_dxt5.dds",        "Textures\\Samples\\lamp_4bit.bmp",
    "Textures\\Samples\\sign_8bit.bmp",          "Textures\\Samples\\wall_24bit.bmp",
    "Textures\\Samples\\glow_32bit.bmp",         "Textures\\Samples\\tyre_wall.qmf",
    "Textures\\Samples\\headlight.qmf",          "Textures\\Samples\\number_plate.qmf",
    "Textures\\Samples\\grille_alpha.qmf",       "Textures\\Samples\\concrete_mipmaps.qmf",
};
constexpr std::size_t kColumns = 6;
constexpr float kQuadSize = 1.0f;  // model units a side
constexpr float kSpacing = 1.25f;  // model units between quad centres
constexpr float kHalfTurnRadians = 3.14159265f;  // pi

}  // namespace

QmNode* VykSceneBuilder::MakeTextureSamples() {
    QmNode* pkRoot = new QmNode;
    pkRoot->AssignName("Vyk_TextureSamples");
    // Rows from the top, y up. The quads face -z, the side a y-up scene turned to z up shows the
    // viewer's camera: stood up (their +y to -z) and turned half about their facing, so that seen
    // from -z each texture's u runs to the right and its v down, and the first column is on the
    // left (+x). Stood up alone, the wall read right to left from its front, every texture mirrored.
    QmMatrix3x3 kStand, kAboutFacing;
    kStand.MakeXRotation(0.5f * kHalfTurnRadians);
    kAboutFacing.MakeZRotation(kHalfTurnRadians);
    const QmMatrix3x3 kUpright = kAboutFacing * kStand;
    const std::size_t uiCount = sizeof(kSampleTextures) / sizeof(kSampleTextures[0]);
    const std::size_t uiRows = (uiCount + kColumns - 1) / kColumns;
    for (std::size_t i = 0; i < uiCount; ++i) {
        // The scene lives in the textures' own folder, and a scene's texture names are looked up
        // in its folder: each quad names its texture by the file name alone.
        const char* pcName = kSampleTextures[i] + std::char_traits<char>::length("Textures\\Samples\\");
        QmTriShape* pkQuad = MakeQuad(pcName, kQuadSize, kQuadSize, pcName);
        pkQuad->SetRotate(kUpright);
        const float fColumn = 0.5f * static_cast<float>(kColumns - 1) - static_cast<float>(i % kColumns);
        const float fRow = 0.5f * static_cast<float>(uiRows - 1) - static_cast<float>(i / kColumns);
        pkQuad->SetTranslate({kSpacing * fColumn, kSpacing * fRow, 0.0f});
        pkRoot->AddChild(pkQuad);
    }
    QmAmbientLight* pkAmbient = new QmAmbientLight;
    pkAmbient->AssignName("Vyk_SamplesAmbient");
    pkAmbient->SetAmbientColor(QmRGB(0.35f, 0.35f, 0.35f));
    pkRoot->AddChild(pkAmbient);
    pkRoot->LinkEffect(pkAmbient);
    // The sun's direction is its x axis: turned to shine on the wall's face from the upper left.
    QmDirectionalLight* pkSun = new QmDirectionalLight;
    pkSun->AssignName("Vyk_SamplesSun");
    QmMatrix3x3 kTowardsWall, kDown;
    kTowardsWall.MakeYRotation(-0.35f * kHalfTurnRadians);
    kDown.MakeZRotation(-0.15f * kHalfTurnRadians);
    pkSun->SetRotate(kTowardsWall * kDown);
    pkSun->SetDiffuseColor(QmRGB(0.8f, 0.8f, 0.8f));
    pkRoot->AddChild(pkSun);
    pkRoot->LinkEffect(pkSun);
    pkRoot->AddProperty(new QmZBufferProperty);
    return pkRoot;
}
