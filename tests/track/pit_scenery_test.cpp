// The pit scenery: which layout loads, where the sponsor textures go, the pit-lane flag and the
// frozen or running animations.

#include "engine/anim/qm_keyframe_controller.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "track/pit_scenery.h"
#include "tree_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using VykVORNX::PitScenery;

namespace {

// The parent holds the node after AddChild. The returned pointer is borrowed and is good only
// while the tree above it lives.
QmNode* named(QmNode* parent, const char* name) {
    auto* node = new QmNode;
    node->AssignName(name);
    parent->AddChild(node);
    return node;
}

// Gives null when there is no texturing property, no base map or a texture that does not come from
// a file, so a null result means the node was not dressed.
const char* baseTextureOf(QmAVObject* object) {
    auto* texturing = static_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING));
    if (texturing == nullptr || texturing->GetMap(QmTexturingProperty::BASE_INDEX) == nullptr)
        return nullptr;
    auto* texture = QmDynamicCast<QmSourceTexture>(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get());
    return texture != nullptr ? texture->GetFilename() : nullptr;
}

class PitSceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = VykResource::ResourceSubsystem::createSingleton();
        layout = new QmNode;
        // The loader reads layout when it is called, not when it is registered. Tests may
        // therefore add nodes or set it to null until they build the PitScenery.
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            requested.push_back(name);
            // A null return makes the layout fail to load, while the requested name has already
            // been noted.
            return layout != nullptr ? new TrackTest::TreeSceneResource(name, layout) : nullptr;
        }, "qmf");
    }
    void TearDown() override { VykResource::ResourceSubsystem::destroySingleton(); }

    VykResource::ResourceSubsystem* registry = nullptr;
    // This reference keeps the scene alive on its own, so raw node pointers in a test outlive the
    // PitScenery that used it.
    QmRef<QmNode> layout;
    std::vector<std::string> requested;
};

TEST_F(PitSceneryTest, DefaultTrailerLoadsLayoutOneAndDressesPrefixedNodes) {
    QmNode* trailer = named(layout, "Vyk_TrailerHigh01");
    QmNode* stand = named(layout, "DriverStand");
    QmNode* other = named(layout, "TentHigh02");
    layout->AddProperty(new QmMaterialProperty);
    trailer->AddProperty(new QmVertexColorProperty);
    PitScenery pits(PitScenery::Vehicle{"D_1", "", "Stand_A"}, true);
    ASSERT_EQ(requested.size(), 1u);
    // The third character of the trailer value, here 1, picks the layout. The registry passes the
    // name to the loader in lower case.
    EXPECT_EQ(requested[0], "pits\\detail1_layout.qmf");
    EXPECT_FALSE(pits.getPitLaneFlag());
    // The node is called Vyk_TrailerHigh01 and still gets the trailer texture, so neither the
    // prefix nor the number at the end has to match.
    EXPECT_STREQ(baseTextureOf(trailer), ".\\DATA\\Pits\\Sponsor Pit TGAS\\D_1");
    EXPECT_STREQ(baseTextureOf(stand), ".\\DATA\\Pits\\Sponsor Pit TGAS\\Stand_A");
    EXPECT_EQ(baseTextureOf(other), nullptr);
    // One material, the scene's own; no vertex colours left.
    EXPECT_EQ(trailer->FindPropertyOfKind(QmProperty::VERTEX_COLOR), nullptr);
    EXPECT_EQ(layout->GetPropertyList().Count(), 1u);
    auto* material = static_cast<QmMaterialProperty*>(layout->FindPropertyOfKind(QmProperty::MATERIAL));
    // The test added this material without setting colours; the 0.7 grey and the shine of 4 are
    // put there by PitScenery.
    EXPECT_EQ(material->GetDiffuseColor(), QmRGB(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(material->GetShineness(), 4.0f);
    EXPECT_STREQ(layout->NameString(), "Track::_pitsDetailGeometryNodeSPtr");
}

TEST_F(PitSceneryTest, LayoutCodeChoosesTheSceneAndThePitLaneFlag) {
    struct Row {
        const char* trailer;
        const char* scene;
        bool flag;
    };
    // Only the third character counts, so D_4x still means layout 4. Of these rows, 4 and 5 raise
    // the pit-lane flag.
    const Row rows[] = {{"D_3", "pits\\detail3_layout.qmf", false},
                        {"D_4x", "pits\\detail4_layout.qmf", true},
                        {"D_5", "pits\\detail5_layout.qmf", true},
                        {"D_7", "pits\\detail7_layout.qmf", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trailer);
        // Cleared for each row so that the first entry is the request made by this row's scenery.
        requested.clear();
        PitScenery pits(PitScenery::Vehicle{row.trailer, "", ""}, true);
        EXPECT_EQ(requested.at(0), row.scene);
        EXPECT_EQ(pits.getPitLaneFlag(), row.flag);
    }
}

// A trailer value shorter than three characters has no code at index 2; reading it ran past the
// value. Such values take layout 1, and the pit-lane flag starts false instead of unset.
TEST_F(PitSceneryTest, TrailerNameReadPastShortCodesAndPitLaneFlagLeftUnset) {
    for (const char* trailer : {"", "D", "D_"}) {
        SCOPED_TRACE(trailer);
        requested.clear();
        // All three values lead to the same layout. Without this the second pass could be served
        // from the loaded copy, the loader would not run and requested would stay empty.
        registry->markStale("Pits\\Detail1_Layout.qmf");
        PitScenery pits(PitScenery::Vehicle{trailer, "", ""}, true);
        EXPECT_EQ(pits.layoutCode(), "1");
        EXPECT_EQ(requested.at(0), "pits\\detail1_layout.qmf");
        EXPECT_FALSE(pits.getPitLaneFlag());
    }
    // From here the loader returns null. No such file exists either, so the scenery has no root
    // node and its flag stays false.
    layout = nullptr;
    PitScenery none(PitScenery::Vehicle{"D_9", "", ""}, true);
    EXPECT_EQ(none.getRootNode(), nullptr);
    EXPECT_FALSE(none.getPitLaneFlag());
}

// A layout file that is there but gives no scene (garbage, a cut file) once left the pits empty
// without a word: it is refused naming the file. A layout that is not there still shows nothing.
TEST_F(PitSceneryTest, ALayoutFileThatCannotBeReadIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("vyk_pits_" + std::to_string(::getpid()));
    fs::create_directories(folder / "Pits");
    std::ofstream(folder / "Pits" / "Detail2_Layout.qmf") << std::string(3000, 'Z');
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string());
    // The file exists under a known root, but the loader gives no scene for it. That pair of facts
    // is what counts as damage.
    layout = nullptr;
    try {
        PitScenery pits(PitScenery::Vehicle{"D_2", "", ""}, true);
        ADD_FAILURE() << "the damaged layout was taken";
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "Pit layout scene Pits\\Detail2_Layout.qmf is damaged");
    }
    // The loader still returns null, but there is no Detail3 file, so this is a missing layout and
    // is accepted.
    EXPECT_NO_THROW(PitScenery(PitScenery::Vehicle{"D_3", "", ""}, true));
    VykFile::FileSubsystem::destroySingleton();
    fs::remove_all(folder);
}

// The sponsor file name comes from the vehicle file and is appended to a fixed folder: a name
// with separators or ".." could point anywhere, so only plain names are taken.
TEST_F(PitSceneryTest, SponsorTexturePathTakesPlainNamesOnly) {
    QmNode* stand = named(layout, "DriverStand");
    // The vehicle values are empty, so the constructor leaves the stand bare and any texture found
    // later comes from applyTexture.
    PitScenery pits(PitScenery::Vehicle{"D_1", "", ""}, true);
    for (const char* name : {"..\\..\\secret", "sub/file", "c:file", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pits.applyTexture(name, "DriverStand"));
    }
    // Checked after all five names: a refused name returns false and also leaves the node
    // untouched.
    EXPECT_EQ(baseTextureOf(stand), nullptr);
    // A space and a single dot are allowed in a plain name.
    EXPECT_TRUE(pits.applyTexture("Plain Name.tga", "DriverStand"));
    EXPECT_STREQ(baseTextureOf(stand), ".\\DATA\\Pits\\Sponsor Pit TGAS\\Plain Name.tga");
}

TEST_F(PitSceneryTest, AnimationsOffFreezeEveryControllerBelowARootNodeButNotACameraRoot) {
    QmNode* root = named(layout, "CrewRoot");
    QmNode* below = named(root, "Arm");
    // This name also ends in Root, but a camera root is left out of the freeze.
    QmNode* camera = named(layout, "CameraRoot");
    QmNode* plain = named(layout, "Tent");
    auto controllerOn = [](QmNode* node) {
        auto* controller = new QmKeyframeController;
        // Start and end differ, so a collapsed range can be seen: freezing moves the end from 5 to
        // the start, 1.
        controller->SetKeyRange(1.0f, 5.0f);
        node->PrependController(controller);
        return controller;
    };
    QmTimeController* a = controllerOn(root);
    QmTimeController* b = controllerOn(below);
    QmTimeController* c = controllerOn(camera);
    QmTimeController* d = controllerOn(plain);
    PitScenery pits(PitScenery::Vehicle{}, false);
    // Arm has no Root in its name; it is frozen because it hangs below CrewRoot.
    for (QmTimeController* frozen : {a, b}) {
        EXPECT_FALSE(frozen->IsActive());
        EXPECT_EQ(frozen->GetEndKeyTime(), 1.0f);
        EXPECT_EQ(frozen->GetAnimType(), QmTimeController::APP_INIT);
    }
    // The camera root and the plain tent keep both their active state and their full range.
    for (QmTimeController* untouched : {c, d}) {
        EXPECT_TRUE(untouched->IsActive());
        EXPECT_EQ(untouched->GetEndKeyTime(), 5.0f);
    }
    // Running: active again, animated by application time.
    PitScenery::setControllersEnabled(root, true);
    // The static call needs no PitScenery object, only a node to start from.
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(a->GetAnimType(), QmTimeController::APP_TIME);
}

} // namespace
