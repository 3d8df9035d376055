// The game tire drawn through the scene graph: its node placed under a turned and scaled car
// node, the sample tire model loaded and mounted, names from car files kept under the data
// roots, and the particle emitters it hangs beside the node.

#include "game/car/game_tire_scene.h"

#include "cardata/tires_descriptor.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/particle_subsystem.h"
#include "graphics/particle_type.h"
#include "graphics/qm_object_walk.h"
#include "graphics/qm_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using VykDynamics::SceneTireView;
using VykDynamics::Tire;
using VykDynamics::TireRecord;

// A rotation of column vectors about a unit axis by an angle, in double (Rodrigues' formula).
struct Rotation {
    // Row first, column second, so a vector turns as the sum over k of m[r][k] * v[k]. Doubles
    // keep the expected values finer than the floats they are compared with.
    double m[3][3];
    // The axis must already have unit length, as nothing here normalises it; the angle is in
    // radians. For the axis (0, 0, 1) and 0.3, the loop leaves cos 0.3, cos 0.3 and 1 on the
    // diagonal, and the lines after it put -sin 0.3 at [0][1] and +sin 0.3 at [1][0].
    Rotation(double ax, double ay, double az, double angle) {
        const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
        const double a[3] = {ax, ay, az};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[r][k] = t * a[r] * a[k] + (r == k ? c : 0.0);
        m[0][1] -= s * az;
        m[0][2] += s * ay;
        m[1][0] += s * az;
        m[1][2] -= s * ax;
        m[2][0] -= s * ay;
        m[2][1] += s * ax;
    }
};

TEST(SceneTireView, NodeIsPlacedUnderATurnedAndScaledCarNode) {
    // The car node: turned 35° about a tilted axis, scale 2.5, moved.
    const double n = std::sqrt(1.0 + 4.0 + 9.0);
    // Dividing by n, the length of (1, 2, 3), gives the unit axis the constructor needs. An axis
    // off x, y and z fills the whole matrix, so a transposed or wrongly ordered product shows up.
    const Rotation car(1.0 / n, 2.0 / n, 3.0 / n, 0.6108652);
    const double carScale = 2.5;
    const double carT[3] = {10.0, -4.0, 7.5};
    QmRef<QmNode> carNode = new QmNode;
    QmMatrix3x3 carRotate;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            carRotate(r, c) = static_cast<float>(car.m[r][c]);
    carNode->SetRotate(carRotate);
    carNode->SetScale(static_cast<float>(carScale));
    carNode->SetTranslate(QmPoint3(10.0f, -4.0f, 7.5f));

    auto view = std::make_unique<SceneTireView>();
    QmRef<QmNode> tireNode = new QmNode;
    // The node is set by hand because the empty tire record names no model. It must happen before
    // the view is moved into the tire, which leaves this pointer empty.
    view->setNode(tireNode);
    carNode->AddChild(tireNode);
    Tire tire(Tire::kRightRear, TireRecord{}, nullptr, nullptr, std::move(view));

    // The tire: steered 0.3 rad about z, spun 1.1 rad about its axle.
    const Rotation steer(0.0, 0.0, 1.0, 0.3), spin(1.0, 0.0, 0.0, 1.1);
    double o[3][3] = {};
    VykMath::Matrix3x3 orientation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Accumulates steer times spin, which is why o starts at zero. With column vectors the
            // spin acts first, about the tire's own axle, and the steering then turns the spun
            // tire.
            for (int k = 0; k < 3; ++k)
                o[r][c] += steer.m[r][k] * spin.m[k][c];
            orientation.m[r][c] = static_cast<float>(o[r][c]);
        }
    // The same position in double and float; these values are exact in both, so they add no
    // rounding to the comparison.
    const double p[3] = {2.75, -5.5, 1.25};
    const float position[3] = {2.75f, -5.5f, 1.25f};
    tire.setOrientation(orientation);
    tire.setPosition(position);
    tire.updateEffects(1, true);
    // World transforms are worked out from the local ones down the branch, so this has to follow
    // the tire's new pose and come before the world values are read.
    carNode->UpdateBranch(0.0f, false);

    // World translation t + s R p; world rotation R O.
    float world[3];
    tire.getNodePosition(world);
    for (int r = 0; r < 3; ++r) {
        double expected = carT[r];
        for (int k = 0; k < 3; ++k)
            expected += carScale * car.m[r][k] * p[k];
        EXPECT_NEAR(world[r], expected, 1e-4) << r;
        for (int c = 0; c < 3; ++c) {
            double rotation = 0.0;
            for (int k = 0; k < 3; ++k)
                rotation += car.m[r][k] * o[k][c];
            // The scale is kept apart from the rotation, so the expected product has no factor of
            // 2.5 in it.
            EXPECT_NEAR(tireNode->GetWorldRotate()(r, c), rotation, 1e-5) << r << c;
        }
    }
    EXPECT_NEAR(tireNode->GetWorldScale(), carScale, 1e-6);
}

// The registry over the built run folder, with the loaders of the tire data, scenes and
// particle types.
class BuiltTires : public ::testing::Test {
protected:
    void SetUp() override {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        // The file subsystem and its data root come first because the resources are read through
        // them; loaders are then chosen by file extension. TearDown takes the two singletons down
        // in the opposite order.
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        registry->registerLoader(&VykQm::QmfResource::load, "qmf");
        registry->registerLoader(&VykParticle::ParticleType::loadParticleType, "xml");
        resolver.load("");
    }
    void TearDown() override {
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    VykResource::ResourceSubsystem* registry = nullptr;
    // Tires receive its address, so it lives in the fixture and outlasts the tires made inside a
    // test.
    VykTrack::SurfaceTypeResolver resolver;
};

TEST_F(BuiltTires, ModelIsCopiedNamedMountedAndMarkedAsTire) {
    for (const bool clone : {true, false}) {
        SCOPED_TRACE(clone);
        const TireRecord record{"DragsterRear", 180.0f, {-2.5f, -6.0f, 1.5f}};
        Tire tire(Tire::kLeftRear, record, nullptr, &resolver, std::make_unique<SceneTireView>());
        QmAVObject* node = tire.getNode(clone);
        ASSERT_NE(node, nullptr);
        // The first call settles which node the tire has; asking again with the opposite flag
        // returns that node and doesn't load another.
        EXPECT_EQ(tire.getNode(!clone), node) << "loaded once";
        EXPECT_TRUE(registry->isLoaded("tires\\DragsterRear.tir"));

        // Mounted backwards: the model turned half a turn about z inside a node of its own.
        auto* mount = QmDynamicCast<QmNode>(node);
        ASSERT_NE(mount, nullptr);
        ASSERT_EQ(mount->GetArrayCount(), 1u);
        QmAVObject* model = mount->GetAt(0);
        EXPECT_STREQ(model->NameString(), "Tire::tireNodePtr");
        const QmMatrix3x3& half = model->GetRotate();
        // Half a turn about z is the diagonal (-1, -1, 1) with zeros elsewhere. It sits on the
        // inner model, while the record's position sits on the outer node, so the offset isn't
        // turned with the model.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(half(r, c), r != c ? 0.0f : (r < 2 ? -1.0f : 1.0f), 1e-6f) << r << c;
        EXPECT_EQ(node->GetTranslate(), QmPoint3(-2.5f, -6.0f, 1.5f));
        for (SceneTreeIterator it(node), end; it != end; ++it)
            EXPECT_EQ(VykTrack::surfaceTypeOf(*it), tire.getOwnSurfaceType()) << (*it)->ClassName();

        // The loaded radius is the largest distance of a model vertex from the x axis.
        VykQm::QmObjectFinder<QmTriShape> finder;
        finder.walk(node);
        ASSERT_NE(finder.found, nullptr);
        const QmTriShapeData* data = finder.found->ShapeData();
        float largest = 0.0f;
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i) {
            const QmPoint3& v = data->GetVertices()[i];
            largest = std::max(largest, std::sqrt(v.y * v.y + v.z * v.z));
        }
        tire.analyseMesh();
        // The search starts at 0, so a model without vertices could match a radius of 0 below;
        // this rules that out.
        EXPECT_GT(largest, 0.5f);
        EXPECT_FLOAT_EQ(tire.getLoadedRadius(), largest);
    }
}

namespace {
// Gives a borrowed pointer to the shape data found under the node, or null if there is no shape.
// Two nodes giving the same pointer share one vertex block.
QmTriShapeData* shapeDataOf(QmAVObject* node) {
    VykQm::QmObjectFinder<QmTriShape> finder;
    finder.walk(node);
    return finder.found != nullptr ? finder.found->ShapeData() : nullptr;
}
} // namespace

// Every copy of a tire data's model shares its vertex block: a growing rear tire used to swell
// every other tire on the same tire data, on this car and on the others.
TEST_F(BuiltTires, GrowingTireLeavesTheOtherTiresOnTheSameDataAlone) {
    Tire grower(Tire::kLeftRear, TireRecord{"DragsterRear", 0.0f, {}}, nullptr, &resolver,
                std::make_unique<SceneTireView>());
    Tire other(Tire::kRightRear, TireRecord{"DragsterRear", 180.0f, {}}, nullptr, &resolver,
               std::make_unique<SceneTireView>());
    QmTriShapeData* before = shapeDataOf(grower.getNode(true));
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(shapeDataOf(other.getNode(true)), before) << "copies of the model share the block";
    // A copy by value, taken before any tire is analysed, since comparing with the shared block
    // itself would miss a change made to it.
    const std::vector<QmPoint3> loaded(before->GetVertices(), before->GetVertices() + before->GetVertexCount());

    grower.analyseMesh();
    other.analyseMesh();
    QmTriShapeData* own = shapeDataOf(grower.getNode(true));
    // After analyseMesh the growing tire must hold a block of its own; the triangles and texture
    // sets have to come over unchanged or the tire would draw differently.
    ASSERT_NE(own, before);
    EXPECT_EQ(own->GetTriangleCount(), before->GetTriangleCount());
    EXPECT_EQ(own->GetTextureSets(), before->GetTextureSets());
    for (std::uint32_t i = 0; i < own->GetTriListLength(); ++i)
        ASSERT_EQ(own->GetTriList()[i], before->GetTriList()[i]);

    grower.setEffectiveRadius(grower.getLoadedRadius() * 1.2f);
    grower.deformMesh();
    bool grew = false;
    // One moved vertex is enough; this checks that the tire deforms at all, not what shape it
    // takes.
    for (std::uint16_t i = 0; i < own->GetVertexCount(); ++i)
        grew = grew || !(own->GetVertices()[i] == loaded[i]);
    EXPECT_TRUE(grew);
    // Fetched again because analyseMesh may have given this tire a new block as well. The loop
    // over before then covers the block both tires started with.
    QmTriShapeData* untouched = shapeDataOf(other.getNode(true));
    for (std::uint16_t i = 0; i < untouched->GetVertexCount(); ++i)
        ASSERT_EQ(untouched->GetVertices()[i], loaded[i]) << i;
    for (std::uint16_t i = 0; i < before->GetVertexCount(); ++i)
        ASSERT_EQ(before->GetVertices()[i], loaded[i]) << "the tire data's model keeps its shape";
}

TEST_F(BuiltTires, TireNameOutsideTheDataRootsLoadsNothing) {
    // The drive-letter name ends in DragsterRear, a tire that does exist, so cutting a path down
    // to its last part would be caught here. Refusal means a null node and a false result, not an
    // exception.
    for (const char* name : {"..\\..\\..\\etc\\passwd", "/etc/passwd", "c:\\tires\\DragsterRear", ""}) {
        Tire tire(Tire::kLeftRear, TireRecord{name, 0.0f, {}}, nullptr, &resolver, std::make_unique<SceneTireView>());
        EXPECT_EQ(tire.getNode(true), nullptr) << name;
        EXPECT_FALSE(tire.loadModel(false)) << name;
    }
}

TEST_F(BuiltTires, EmittersHangBesideTheNodeAndChangeWithTheSurface) {
    // Created before the inner scope and destroyed after it, so the tire, its emitter and the car
    // node are gone before the particle subsystem is.
    VykParticle::ParticleSubsystem::setSingletonPtr();
    {
        QmRef<QmNode> carNode = new QmNode;
        // The raw pointer is kept only to look at the emitter; the tire owns the view, so it is
        // valid as long as the tire.
        auto* view = new SceneTireView;
        Tire tire(Tire::kLeftRear, TireRecord{"DragsterRear", 0.0f, {}}, nullptr, &resolver,
                  std::unique_ptr<SceneTireView>(view));
        // The tire's node needs its parent before updateEffects runs, because the emitter is hung
        // on that parent and not on the tire.
        carNode->AddChild(tire.getNode(true));
        tire.setLoad(1500.0f);
        tire.setSpinning(true);
        // Three times 0.9 is 2.7, which the intensity check below expects to be capped at 1.
        tire.setLongitudinalSlip(0.9f);
        tire.setSurfaceType(resolver.findByName("Grass"));
        tire.updateEffects(1, false);
        VykParticle::ParticleEmitterNode* dirt = view->getEmitter();
        ASSERT_NE(dirt, nullptr);
        EXPECT_EQ(dirt->GetParent(), carNode.Get());
        EXPECT_EQ(dirt->getGroup()->name, "small particles");
        EXPECT_EQ(dirt->getAcceleration(), QmPoint3(0.0f, 0.0f, -10.0f));
        EXPECT_TRUE(dirt->isEmitting());
        EXPECT_FLOAT_EQ(dirt->getIntensity(), 1.0f) << "3 x 0.9, at most 1";

        // Braking onto concrete (no smoke, so the player's settings are not read).
        tire.setLongitudinalSlip(-0.9f);
        tire.setSurfaceType(resolver.findByName("Concrete"));
        tire.updateEffects(1, false);
        // The emitter is fetched again because the surface change replaces it, after which dirt
        // must not be used. The child count of 2 shows that the old one left the car node.
        VykParticle::ParticleEmitterNode* smoke = view->getEmitter();
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(carNode->GetArrayCount(), 2u) << "the tire and one emitter";
        EXPECT_EQ(smoke->GetParent(), carNode.Get());
        EXPECT_EQ(smoke->getGroup()->name, "smoke");
        // The concrete emitter exists with its smoke group but stays idle, so finding an emitter
        // doesn't mean particles are being made.
        EXPECT_FALSE(smoke->isEmitting());
        EXPECT_EQ(smoke->getIntensity(), 0.0f);
    }
    VykParticle::ParticleSubsystem::destroySingleton();
}

} // namespace
