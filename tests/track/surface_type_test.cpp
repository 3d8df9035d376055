/*
 * Checks the registry of surface kinds, the contact values stored for pairs of them, and how scene
 * geometry receives its kind. Loading fills the resolver with the built-in kinds and contacts; a
 * contact is then found through a key made from the two kinds' ids. Attaching walks a scene, reads
 * the text tags on its geometry and puts a link to the named kind at the head of the object's
 * extra data. Kinds are reference counted and may outlive the resolver, so each points back to it
 * only until it is cleared or destroyed.
 */
#include "collision/surface_type.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VykTrack::SurfaceContact;
using VykTrack::SurfaceType;
using VykTrack::SurfaceTypeResolver;

// Smallest geometry that can carry a surface. The arrays are passed to the shape and not freed
// here, and callers hold the result in a QmRef.
QmTriShape* makeTriangle() {
    auto* vertices = new QmPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto* indices = new std::uint16_t[3]{0, 1, 2};
    return new QmTriShape(3, vertices, nullptr, nullptr, nullptr, 1, indices);
}

// The texts of an object's string extra data, first to last; "<kind>" for a surface.
std::vector<std::string> chainOf(const QmObjectNET* object) {
    std::vector<std::string> texts;
    for (QmExtraData* extra = object->FirstExtraData(); extra != nullptr; extra = extra->GetNext()) {
        // The entry's class decides how it is shown. An entry of neither class becomes a question
        // mark, so it still shows up when whole chains are compared.
        if (auto* tag = QmDynamicCast<QmStringExtraData>(extra))
            texts.emplace_back(tag->Value());
        else if (auto* link = QmDynamicCast<VykTrack::SurfaceTypeLink>(extra))
            texts.push_back("<" + link->kind->name + ">");
        else
            texts.emplace_back("?");
    }
    return texts;
}

void tag(QmObjectNET* object, std::initializer_list<const char*> texts) {
    // Prepending in reverse leaves the chain in the listed order.
    std::vector<const char*> list(texts);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        object->PrependExtraData(new QmStringExtraData(*it));
}

// Gives each test a freshly loaded resolver, so ids and contacts changed by one test do not reach
// the next.
class SurfaceResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        resolver.clear();
        resolver.load("NOTIMPLEMENTED");
    }
    // Looks a contact up by names. A name that is not registered yields a null kind, which the
    // look-up treats as id 0.
    const SurfaceContact* contact(const char* a, const char* b) {
        return resolver.findContact(resolver.findByName(a), resolver.findByName(b));
    }
    SurfaceTypeResolver resolver;
};

TEST_F(SurfaceResolverTest, BuiltInKindsTakeIdsInTableOrderWithTheirColours) {
    const struct {
        const char* name;
        short id;
        QmRGBA colour;
    } rows[] = {{"Grass", 1, {0, 1, 0, 1}},         {"Concrete", 2, {0.5f, 0.5f, 1, 1}}, {"Asphalt", 3, {0, 0, 1, 1}},
                {"Sand", 4, {1, 1, 1, 1}},          {"Gravel", 5, {0.3f, 0.3f, 0.3f, 1}}, {"Dirt", 6, {0.7f, 0.3f, 0.3f, 1}},
                {"CementWall", 7, {1, 1, 0, 1}},    {"TireWall", 8, {0, 0, 0, 1}},        {"Fence", 9, {0.7f, 0.7f, 0.7f, 1}},
                {"SteelRailing", 10, {0.5f, 0.5f, 0.5f, 1}}, {"RumbleStrip", 11, {0, 1, 1, 1}}, {"Body", 12, {1, 0, 0, 1}},
                {"Tire", 13, {0, 0, 0, 1}}};
    // Ids begin at 1, which leaves 0 free for a missing kind. The order of registration matters
    // because contact keys are built from these ids.
    for (const auto& row : rows) {
        QmRef<SurfaceType> kind = resolver.findByName(row.name);
        ASSERT_NE(kind, nullptr) << row.name;
        EXPECT_EQ(kind->id, row.id) << row.name;
        EXPECT_EQ(kind->colour, row.colour) << row.name;
        EXPECT_EQ(kind->resolver, &resolver);
    }
    EXPECT_EQ(resolver.getCount(), 13);
    EXPECT_EQ(resolver.findByName("grass"), nullptr);  // names are exact
}

TEST_F(SurfaceResolverTest, ContactTableValuesAndOrderFreeLookUp) {
    const struct {
        const char* first;
        const char* second;
        // Restitution has no column because it is 0 for every pair listed here.
        float friction, height, extra, amplitude, frequency;
    } rows[] = {{"Tire", "Grass", 0.3f, -0.15f, 0.25f, 0.12f, 0.31f}, {"Tire", "Sand", 0.45f, -0.2f, 2.8f, 0.12f, 0.5f},
                {"Tire", "Gravel", 0.5f, -0.2f, 3.0f, 0.12f, 0.5f},   {"Tire", "Dirt", 0.7f, -0.1f, -0.15f, 0.02f, 0.0f},
                {"Tire", "RumbleStrip", 1.0f, 0.1f, 0, 0.1f, 2.0f},   {"Tire", "Asphalt", 1.0f, 0, 0, 0, 0},
                {"Body", "Body", 0.8f, 0, 0, 0, 0},                   {"Body", "Gravel", 0.2f, -0.2f, 0, 0, 0},
                {"Body", "TireWall", 1.0f, 0, 0, 0, 0},               {"Body", "RumbleStrip", 0.8f, 0.1f, 0, 0, 0}};
    for (const auto& row : rows) {
        const SurfaceContact* record = contact(row.first, row.second);
        ASSERT_NE(record, nullptr) << row.first << "/" << row.second;
        // Both orders give the very same record, not two equal ones, so a change made through one
        // order is seen through the other.
        EXPECT_EQ(record, contact(row.second, row.first));
        EXPECT_EQ(record->firstName, row.first);
        EXPECT_EQ(record->secondName, row.second);
        EXPECT_EQ(record->restitution, 0.0f);
        EXPECT_EQ(record->friction, row.friction);
        EXPECT_EQ(record->heightOffset, row.height);
        EXPECT_EQ(record->extraFactor, row.extra);
        EXPECT_EQ(record->bumpAmplitude, row.amplitude);
        EXPECT_EQ(record->bumpFrequency, row.frequency);
    }
    // Tires have no contact record against walls, fences or other tires, so callers must be ready
    // for null.
    for (const char* barrier : {"CementWall", "TireWall", "Fence", "SteelRailing", "Tire"})
        EXPECT_EQ(contact("Tire", barrier), nullptr) << barrier;
    // Key: smaller id low, larger id high, whatever the order.
    EXPECT_EQ(SurfaceTypeResolver::pairKey(13, 1), 0x000D0001);
    EXPECT_EQ(SurfaceTypeResolver::pairKey(1, 13), 0x000D0001);
}

TEST_F(SurfaceResolverTest, GetContactGoesThroughTheKindsResolver) {
    QmRef<SurfaceType> tire = resolver.findByName("Tire");
    QmRef<SurfaceType> grass = resolver.findByName("Grass");
    EXPECT_EQ(tire->getContact(grass), contact("Tire", "Grass"));
    EXPECT_EQ(tire->getContact(nullptr), nullptr);
    // A kind that belongs to no resolver answers null, although its id 1 is the one Grass has in
    // the loaded table.
    SurfaceType loose("Loose", QmRGBA(), 1, nullptr);
    EXPECT_EQ(loose.getContact(grass), nullptr);
}

TEST_F(SurfaceResolverTest, ReRegisteringANameKeepsTheObjectAndMovesItsId) {
    QmRef<SurfaceType> grass = resolver.findByName("Grass");
    QmRef<SurfaceType> again = resolver.addSurfaceType("Grass", QmRGBA(0, 0.5f, 0, 1));
    EXPECT_EQ(again, grass);
    // The thirteen built-in kinds used ids 1 to 13, so the renewed name takes the next one.
    EXPECT_EQ(grass->id, 14);
    // The contact was stored under key 0x000D0001, while ids 13 and 14 now give 0x000E000D.
    // Registering a name again therefore loses its contacts until they are added anew.
    EXPECT_EQ(contact("Tire", "Grass"), nullptr);  // filed under the old id 1
}

TEST_F(SurfaceResolverTest, AddContactOverwritesValuesButKeepsNames) {
    // The names are given in the opposite order to the stored record, yet the key is the same, so
    // the existing Tire/Grass record is updated and keeps Tire as its first name.
    SurfaceContact* record = resolver.addContact("Grass", "Tire", 0.5f, 0.1f, 0, 0, 0, 0);
    EXPECT_EQ(record, contact("Tire", "Grass"));
    EXPECT_EQ(record->firstName, "Tire");
    EXPECT_EQ(record->friction, 0.1f);
    EXPECT_EQ(record->restitution, 0.5f);
    // An unknown name counts as id 0.
    resolver.addContact("Nowhere", "Tire", 0, 0.25f, 0, 0, 0, 0);
    // Ids 0 and 13 make the key 0x000D0000. All unknown names share id 0, so they also share one
    // record against Tire.
    EXPECT_EQ(resolver.findContact(nullptr, resolver.findByName("Tire"))->friction, 0.25f);
}

// A kind kept by the scene after the resolver let it go must not reach a freed resolver.
TEST(SurfaceResolverLifetime, ResolverDanglingAfterClearOrDelete) {
    // Declared outside the block so that both references outlive the resolver.
    QmRef<SurfaceType> keptAfterClear;
    QmRef<SurfaceType> keptAfterDelete;
    {
        SurfaceTypeResolver resolver;
        resolver.load("");
        keptAfterClear = resolver.findByName("Tire");
        resolver.clear();
        // Clearing cuts the back pointer of a kind that is still held elsewhere, and the name can
        // no longer be found.
        EXPECT_EQ(keptAfterClear->resolver, nullptr);
        EXPECT_EQ(resolver.findByName("Tire"), nullptr);
        resolver.load("");
        // Numbering starts again after a clear; otherwise Tire would now have id 26.
        EXPECT_EQ(resolver.findByName("Tire")->id, 13);
        keptAfterDelete = resolver.findByName("Grass");
    }
    EXPECT_EQ(keptAfterDelete->resolver, nullptr);
    // With the back pointer gone the look-up ends in null, while the kind's own data, such as its
    // name, stays readable.
    EXPECT_EQ(keptAfterDelete->getContact(keptAfterClear), nullptr);
    EXPECT_EQ(keptAfterDelete->name, "Grass");
}

// Hanging one shared kind object on many objects used to cut their extra-data chains.
TEST_F(SurfaceResolverTest, SharedSurfaceTypeCutsExtraDataChains) {
    QmRef<QmNode> root = new QmNode;
    QmRef<QmTriShape> first = makeTriangle();
    QmRef<QmTriShape> second = makeTriangle();
    root->AddChild(first);
    root->AddChild(second);
    tag(first, {"SurfaceType=Gravel", "LOD=1", "note"});
    tag(second, {"Owner=pit", "SurfaceType=Gravel"});
    // One call on the root reaches both children.
    resolver.attachToScene(root);
    // Each object gets its own link entry that points to the shared kind. The next pointer belongs
    // to the link, so both chains keep their remaining entries intact.
    EXPECT_EQ(chainOf(first), (std::vector<std::string>{"<Gravel>", "SurfaceType=Gravel", "LOD=1", "note"}));
    EXPECT_EQ(chainOf(second), (std::vector<std::string>{"<Gravel>", "Owner=pit", "SurfaceType=Gravel"}));
    SurfaceType* kind = VykTrack::surfaceTypeOf(first);
    EXPECT_EQ(kind, resolver.findByName("Gravel").Get());
    EXPECT_EQ(VykTrack::surfaceTypeOf(second), kind);
    // Attaching only looks the kind up; registering it again would have moved its id.
    EXPECT_EQ(kind->id, 5);
    // A copy of the geometry keeps its surface.
    QmRef<QmObject> copy = first->MakeDuplicate();
    // The copied link must lead to the same kind object, not to a copy of it, because kinds are
    // compared by address.
    EXPECT_EQ(VykTrack::surfaceTypeOf(static_cast<QmObjectNET*>(copy.Get())), kind);
}

TEST_F(SurfaceResolverTest, TagsThatNameNoKindLeaveTheObjectUnchanged) {
    // In turn: a kind that is not registered, a prefix in the wrong case, a missing equals sign, a
    // longer key, and no tags at all. The prefix must match exactly.
    const std::vector<std::vector<const char*>> cases = {
        {"SurfaceType=Marble"}, {"surfacetype=Gravel"}, {"SurfaceType Gravel"}, {"SurfaceTypes=Gravel"}, {}};
    for (const auto& texts : cases) {
        QmRef<QmTriShape> shape = makeTriangle();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            shape->PrependExtraData(new QmStringExtraData(*it));
        const std::vector<std::string> before = chainOf(shape);
        // Here the shape itself is the root of the scene, with no node above it.
        resolver.attachToScene(shape);
        EXPECT_EQ(chainOf(shape), before);
        EXPECT_EQ(VykTrack::surfaceTypeOf(shape), nullptr);
    }
    // A node is no geometry: its tag is not read.
    QmRef<QmNode> node = new QmNode;
    tag(node, {"SurfaceType=Sand"});
    resolver.attachToScene(node);
    EXPECT_EQ(chainOf(node), (std::vector<std::string>{"SurfaceType=Sand"}));
}

TEST_F(SurfaceResolverTest, FirstRegisteredNameWinsAndLaterTagsAreIgnored) {
    QmRef<QmTriShape> shape = makeTriangle();
    // Marble is not registered, so the search goes on to Sand and stops there; Dirt is never used.
    tag(shape, {"SurfaceType=Marble", "SurfaceType=Sand", "SurfaceType=Dirt"});
    resolver.attachToScene(shape);
    EXPECT_EQ(VykTrack::surfaceTypeOf(shape)->name, "Sand");
    // One link plus the three original tags, so neither the failed nor the ignored tag is removed.
    EXPECT_EQ(chainOf(shape).size(), 4u);
}

} // namespace
