// The shipped track content as the build writes it into the run folder, read through the game's
// own file layer and loaders: every track the track-information files name has a description of
// that display name whose track, sky and vista load; the sky box and the vista face the viewer in
// the middle; each track builds into its course and paths; and the photographer standing beside
// the strip finds his first sequence and plays it.

#include "content/track_info.h"
#include "core/math/pseudo_random_number.h"
#include "engine/anim/qm_sequence.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "graphics/qm_resources.h"
#include "track/course.h"
#include "track/path.h"
#include "track/photo_guy.h"
#include "track/track.h"
#include "track/traffic_control.h"
#include "track/vornx_mass_tree.h"
#include "track_builder/strip_content.h"
#include "track_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <map>

using VykVORNX::Track;

namespace {

namespace fs = std::filesystem;

// The run folder as the game's start folder, with the game's two roots and loaders. Nothing is
// written: no loader of the dynamics file, so no debug dump.
class ShippedTracks : public TrackTest::TrackTestBase {
protected:
    void SetUp() override {
        TrackTestBase::SetUp();
        analyzer.flat();
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        previous = fs::current_path();
        fs::current_path(VYK_RUN_DIR);
        VykFile::FileSubsystem::createSingleton();
        files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        files->addRoot(files->getStartDirectory());
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykResource::ResourceSubsystem::loadTrackDescriptor, "trk");
        registry->registerLoader(&VykResource::ResourceSubsystem::getSectorsDescriptorPtr, "sec");
        registry->registerLoader(&VykResource::ResourceSubsystem::getDrivingPathDescriptorPtr, "drp");
        registry->registerLoader(&VykQm::QmfResource::load, "qmf");
        Track::sceneSwitchesSource = [] { return Track::SceneSwitches{}; };
    }
    void TearDown() override {
        Track::destroySingleton();
        Track::sceneSwitchesSource = nullptr;
        VykVORNX::TrackList::releaseSingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        fs::current_path(previous);
        TrackTestBase::TearDown();
    }
    // Every track description below Tracks, by display name, one reference each kept by the
    // map's user until TearDown destroys the registry.
    std::map<std::string, VykResource::TrackDescriptor*> descriptorsByName() {
        std::map<std::string, VykResource::TrackDescriptor*> found;
        std::unique_ptr<std::list<std::string>> names(files->listFiles("Tracks\\", "trk", false));
        for (const std::string& path : *names) {
            // The listing answers full paths; scenes are only read by names below the roots.
            const std::size_t tracks = path.rfind("\\Tracks\\");
            if (tracks == std::string::npos)
                continue;
            auto* descriptor = dynamic_cast<VykResource::TrackDescriptor*>(registry->acquire(path.substr(tracks + 1)));
            if (descriptor != nullptr)
                found[descriptor->getDisplayName()] = descriptor;
        }
        return found;
    }
    static QmPoint3 normalOf(const QmTriShape* quad) {
        const QmPoint3* v = quad->ModelData()->GetVertices();
        QmPoint3 n = (v[1] - v[0]).Cross(v[2] - v[0]);
        n.Unitize();
        return n;
    }
    static QmPoint3 middleOf(const QmTriShape* quad) {
        const QmPoint3* v = quad->ModelData()->GetVertices();
        return (v[0] + v[1] + v[2] + v[3]) * 0.25f;
    }

    VykFile::FileSubsystem* files = nullptr;
    VykResource::ResourceSubsystem* registry = nullptr;
    fs::path previous;
};

TEST_F(ShippedTracks, EveryTrackOfTheInformationFilesHasItsDescriptionSkyAndVista) {
    const std::vector<std::string> listed = VykVORNX::TrackList::getSingletonPtr()->getTrackNames();
    ASSERT_EQ(listed, (std::vector<std::string>{"Harbor Flats", "Cinder Valley"}));
    std::map<std::string, VykResource::TrackDescriptor*> descriptors = descriptorsByName();
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        ASSERT_EQ(descriptors.count(name), 1u) << "no track description of that display name";
        VykResource::TrackDescriptor* descriptor = descriptors[name];
        EXPECT_NE(descriptor->getTrackModel().Get(), nullptr);
        EXPECT_NE(descriptor->getSectorsDescriptor(), nullptr);
        EXPECT_NE(descriptor->getDrivingPathDescriptor(), nullptr);
        // The sky box: its four sides and top, each drawn with its sky-box face (which ships
        // beside it) and each facing the middle. The sides stop below eye level, with no floor
        // under them (the land hides the sky there), and each side's cut edge shows its image
        // at the same height: a face's image runs from its top row at the box's top (v = 0) to
        // its bottom row at the box's bottom (v = 1), so a point at height z takes v = (h - z) / 2h.
        auto* skyScene = QmDynamicCast<QmNode>(descriptor->getSkyModel().Get());
        ASSERT_NE(skyScene, nullptr);
        ASSERT_EQ(skyScene->GetArrayCount(), 1u);
        auto* sky = QmDynamicCast<QmNode>(skyScene->GetAt(0));
        ASSERT_NE(sky, nullptr);
        ASSERT_EQ(sky->GetArrayCount(), 5u);
        const float h = VykTrackBuilder::kSkyHalfSize;
        QmPoint3 sides = QmPoint3::Zero;
        int tops = 0;
        for (std::uint32_t i = 0; i < 5; ++i) {
            auto* face = QmDynamicCast<QmTriShape>(sky->GetAt(i));
            ASSERT_NE(face, nullptr);
            auto* texturing = static_cast<QmTexturingProperty*>(face->FindPropertyOfKind(QmProperty::TEXTURING));
            ASSERT_NE(texturing, nullptr);
            auto* image = QmDynamicCast<QmSourceTexture>(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get());
            ASSERT_NE(image, nullptr);
            const std::string file = image->GetFilename();
            EXPECT_EQ(file.rfind(descriptor->getEnvMapName() + "_", 0), 0u) << file;
            EXPECT_TRUE(files->fileExists("enviros\\" + file)) << file;
            const QmPoint3 middle = middleOf(face);
            EXPECT_NEAR(normalOf(face).Dot(middle), -h, 1e-3f * h) << file;  // faces the middle, h from it
            if (middle.z == h) {
                ++tops;
                continue;
            }
            sides += QmPoint3(std::fabs(middle.x), std::fabs(middle.y), 0.0f);
            const QmPoint3* v = face->ModelData()->GetVertices();
            const QmPoint2D* uv = face->ModelData()->GetTextures();
            ASSERT_NE(uv, nullptr) << file;
            float lowest = h;
            for (int k = 0; k < 4; ++k) {
                lowest = std::min(lowest, v[k].z);
                EXPECT_NEAR(uv[k].y, (h - v[k].z) / (2.0f * h), 1e-5f) << file << " corner " << k;
            }
            EXPECT_LT(lowest, -0.05f * h) << file << ": its bottom must lie below the land's horizon";
        }
        EXPECT_EQ(tops, 1);
        EXPECT_EQ(sides, QmPoint3(2.0f, 2.0f, 0.0f) * h);
        // The vista: hills that face the course's middle, all standing beyond the course.
        auto* vistaScene = QmDynamicCast<QmNode>(descriptor->getVistaModel().Get());
        ASSERT_NE(vistaScene, nullptr);
        ASSERT_EQ(vistaScene->GetArrayCount(), 1u);
        auto* vista = QmDynamicCast<QmNode>(vistaScene->GetAt(0));
        ASSERT_NE(vista, nullptr);
        ASSERT_GT(vista->GetArrayCount(), 0u);
        const QmPoint3 centre(VykTrackBuilder::kVistaCentreX, VykTrackBuilder::kVistaCentreY, 0.0f);
        for (std::uint32_t i = 0; i < vista->GetArrayCount(); ++i) {
            auto* hill = QmDynamicCast<QmTriShape>(vista->GetAt(i));
            ASSERT_NE(hill, nullptr);
            QmPoint3 out = middleOf(hill) - centre;
            out.z = 0.0f;
            EXPECT_GT(out.Length(), 2500.0f);  // the course reaches 1000 ft from the middle
            out.Unitize();
            EXPECT_LT(normalOf(hill).Dot(out), -0.99f) << i;
        }
    }
}

TEST_F(ShippedTracks, EachTrackLoadsAndBuildsWithEveryTrafficZone) {
    std::map<std::string, VykResource::TrackDescriptor*> descriptors = descriptorsByName();
    ASSERT_EQ(descriptors.size(), 2u);
    for (const auto& [name, descriptor] : descriptors) {
        SCOPED_TRACE(name);
        Track::destroySingleton();
        Track* track = Track::createSingleton(descriptor);
        track->loadScene();
        EXPECT_NE(track->getSkyNode(), nullptr);
        EXPECT_NE(track->getVistaNode(), nullptr);
        ASSERT_NE(track->getTreeModel()->getGeometry(), nullptr);
        ASSERT_TRUE(track->buildCourseModel());
        ASSERT_TRUE(track->buildDrivePaths());
        EXPECT_TRUE(track->getFirstCourse()->verify());
        EXPECT_TRUE(track->getUngroundedPointReport().empty());
        VykVORNX::TrafficControl* traffic = track->getTrafficControl();
        traffic->accessATP(0, 0, 2);
        for (const auto& [zone, index] : {std::pair{1, 1}, {2, 100}, {4, 1}, {7, 1}, {8, 0}, {9, 1}})
            EXPECT_NE(traffic->getZonePoint(zone, index), nullptr) << zone << "/" << index;
    }
}

TEST_F(ShippedTracks, EachTrackCarriesItsNominalWeather) {
    std::map<std::string, VykResource::TrackDescriptor*> descriptors = descriptorsByName();
    std::size_t count = 0;
    const VykTrackBuilder::StripStyle* const* styles = VykTrackBuilder::stripStyles(count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(styles[i]->displayName);
        ASSERT_EQ(descriptors.count(styles[i]->displayName), 1u);
        const VykResource::TDFNominalWeather& weather = descriptors[styles[i]->displayName]->getTrackData().nominalWeather;
        EXPECT_FLOAT_EQ(weather.airTemp, styles[i]->airTempF);
        EXPECT_FLOAT_EQ(weather.corrAlt, styles[i]->correctedAltitudeFt);
        EXPECT_FLOAT_EQ(weather.relHumid, styles[i]->humidity);
        EXPECT_FLOAT_EQ(weather.pSun, styles[i]->sun);
        EXPECT_EQ(weather.trackSurfaceFacilityID, 19);
    }
}

TEST_F(ShippedTracks, PhotographerFindsHisFirstSequenceAndPlaysIt) {
    // Two photographers draw two successive values of the shared generator for their offsets.
    VykMath::setRandomSeed(4321);
    const float first = VykMath::randomUnit() * VykVORNX::PhotoGuy::kMaxStartOffset;
    const float second = VykMath::randomUnit() * VykVORNX::PhotoGuy::kMaxStartOffset;
    VykMath::setRandomSeed(4321);
    QmRef<VykVORNX::PhotoGuy> photographer = new VykVORNX::PhotoGuy;
    QmRef<VykVORNX::PhotoGuy> other = new VykVORNX::PhotoGuy;

    QmSequence* playing = photographer->getCurrentSequence();
    ASSERT_NE(playing, nullptr) << "the actor file has no sequence 0";
    EXPECT_EQ(photographer->getCurrentId(), 0);
    EXPECT_EQ(playing, photographer->getKeyframeManager()->GetSequence("0"));
    EXPECT_EQ(playing->m_eState, QmKeyframeManager::ACTIVE);
    EXPECT_EQ(photographer->targetId, 0);
    EXPECT_FLOAT_EQ(playing->m_fOffset, first);
    ASSERT_NE(other->getCurrentSequence(), nullptr);
    EXPECT_FLOAT_EQ(other->getCurrentSequence()->m_fOffset, second);

    // The scene update moves the animated root: the idle pose bobs up and down.
    std::vector<float> heights;
    for (float time : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        photographer->UpdateDown(time, true);
        heights.push_back(photographer->getAnimatedRoot()->GetTranslate().y);
    }
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()) - *std::min_element(heights.begin(), heights.end()),
              0.01f);
    EXPECT_FALSE(photographer->isBlending() || photographer->isMorphing()) << "no transition away from sequence 0";
}

} // namespace
