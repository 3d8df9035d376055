// Keyframe actors over the photographer figure the build writes into the run folder (its model
// and sequences, with KFM files of the tests' own), and the z-axis billboard.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/anim/qm_sequence.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_mem_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "graphics/qm_actor.h"
#include "graphics/qm_zbillboard_node.h"
#include "graphics_test_data.h"

using VykQm::QmActor;
using VykQm::QmZBillboardNode;

namespace {

// Reads the whole file in binary mode, so the bytes stay as they are on disk. A file that can't be
// opened gives an empty string and no error.
std::string runFile(const std::string& relative) {
    std::ifstream in(std::string(VYK_RUN_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An actor that records what it is told.
class TestActor : public QmActor {
public:
    // The hooks in the order they fired, which lets a test check both that each one ran and which
    // came first.
    std::vector<std::string> calls;
    using QmActor::startTransition;
    using QmActor::updateTransition;

protected:
    void onModelLoaded() override { calls.push_back("model"); }
    void onSequencesLoaded() override { calls.push_back("sequences"); }
};

// The lines every hand-written KFM text begins with; the tests append the MODEL, ANIMATION and
// END_KFM_FILE lines themselves.
constexpr const char* kHeader = ";Quiltavon Version 2.0 KFM File\n\nDEFAULTPATHS#1#\n";

// The transition lines sit under the ANIMATION line of their source id.
std::string withTransitions(const std::vector<std::pair<int, std::string>>& lines) {
    std::string text = std::string(kHeader) + "MODEL#photoguy.qmf#Bip01#\n\n";
    // Four ids share two files: 0 and 2 are idle, 1 and 3 are shoot. A test can so move between
    // separate sequences without needing more models.
    const char* files[] = {"photoguy_idle.qmf", "photoguy_shoot.qmf", "photoguy_idle.qmf", "photoguy_shoot.qmf"};
    for (int id = 0; id < 4; ++id) {
        text += "ANIMATION#EVENTCODE " + std::to_string(id) + "#s" + std::to_string(id) + "#" + files[id] + "#INDEX 0#\n";
        for (const auto& [source, line] : lines) {
            // Lines with the same source keep the order of the list. A source outside 0 to 3
            // matches no id and its line is silently left out.
            if (source == id)
                text += "\t" + line + "\n";
        }
    }
    return text + "\nEND_KFM_FILE\n";
}

// Gives each test its own Guy folder holding a copy of the figure, so that a test can put its own
// test.kfm beside the model and sequences that file names.
class ActorFolder : public VykTest::DataFolder {
protected:
    // The base set-up has to come first, because the copies are written into the folder it
    // provides.
    void SetUp() override {
        DataFolder::SetUp();
        for (const char* file : {"photoguy.qmf", "photoguy_idle.qmf", "photoguy_shoot.qmf", "photoguy.kfm"})
            write(std::string("Data/Animation/Guy/") + file, runFile(std::string("Data/Animation/PhotographerGuy/") + file));
    }
    // The name as load() takes it: relative to Data and with backslashes. The same file is written
    // as Data/Animation/Guy/test.kfm. The fixture does not create it, so each test that needs it
    // writes it first.
    static constexpr const char* kPath = "Animation\\Guy\\test.kfm";
};

} // namespace

TEST_F(ActorFolder, LoadsModelRootAndSequences) {
    QmRef<TestActor> actor = new TestActor();
    ASSERT_TRUE(actor->load("Animation\\Guy\\photoguy.kfm", "Photographer"));
    // The model hook fires before the sequences hook, and each fires once per load.
    EXPECT_EQ(actor->calls, (std::vector<std::string>{"model", "sequences"}));
    // The folder keeps its closing backslash, so a file name from the KFM can be appended
    // directly.
    EXPECT_EQ(actor->getFolder(), "Animation\\Guy\\");
    ASSERT_NE(actor->getModel(), nullptr);
    // The second argument of load() ends up as the name of the model root.
    EXPECT_STREQ(actor->getModel()->NameString(), "Photographer");
    EXPECT_EQ(actor->getModel()->GetParent(), actor.Get());
    ASSERT_NE(actor->getAnimatedRoot(), nullptr);
    EXPECT_STREQ(actor->getAnimatedRoot()->NameString(), "Bip01");
    QmNode* holder = actor->getAnimatedRoot()->GetParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetChildCount(), 1u) << "the holder stands between the root and its old parent";
    EXPECT_TRUE(actor->getKeyframeManager()->m_bCumulative);
    // The shipped photographer numbers its idle and shoot sequences 0 and 1.
    EXPECT_NE(actor->getKeyframeManager()->GetSequence("0"), nullptr);
    EXPECT_NE(actor->getKeyframeManager()->GetSequence("1"), nullptr);

    // The model is drawn unlit: textures replace, geometry has no normals.
    std::vector<QmAVObject*> pending{actor->getModel()};
    // Walks the tree with a list instead of recursion: each node taken off the end adds its own
    // children, until none are left.
    while (!pending.empty()) {
        QmAVObject* object = pending.back();
        pending.pop_back();
        // The cast is sound because the lookup asked for this property type, and a null result
        // stays null, so objects without texturing are passed over.
        if (auto* texturing = static_cast<QmTexturingProperty*>(object->FindPropertyOfKind(QmProperty::TEXTURING))) {
            EXPECT_EQ(texturing->GetApplyMode(), unsigned(QmTexturingProperty::APPLY_REPLACE));
        }
        if (auto* geometry = QmDynamicCast<QmGeometry>(object)) {
            EXPECT_EQ(geometry->ModelData()->GetNormals(), nullptr);
        }
        if (auto* node = QmDynamicCast<QmNode>(object)) {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
                // The loop runs over array slots, not children, and a slot may be empty.
                if (node->GetAt(i))
                    pending.push_back(node->GetAt(i));
            }
        }
    }

    actor->setDefaultSequence(0);
    EXPECT_EQ(actor->getDefaultSequence(), actor->getKeyframeManager()->GetSequence("0"));
    // Two activations in a row are needed to see the previous id: the first makes 0 current, the
    // second makes 1 current and moves 0 to previous.
    actor->activateSequenceNow(0);
    actor->activateSequenceNow(1);
    EXPECT_EQ(actor->getPreviousId(), 0);
    EXPECT_EQ(actor->getCurrentSequence(), actor->getKeyframeManager()->GetSequence("1"));
}

// The load from bytes in memory is the load the file layer drives: the same names are asked for
// and the same model, root and sequences result.
TEST_F(ActorFolder, LoadFromMemoryMatchesLoadFromFiles) {
    QmRef<TestActor> fromFiles = new TestActor();
    ASSERT_TRUE(fromFiles->load("Animation\\Guy\\photoguy.kfm", "Photographer"));

    // Keyed by the exact names the loader asks for, backslashes included. The map must stay alive
    // and unchanged during the load, since each stream is given a pointer into its string.
    std::map<std::string, std::string> bytes;
    for (const char* file : {"photoguy.qmf", "photoguy_idle.qmf", "photoguy_shoot.qmf", "photoguy.kfm"})
        bytes[std::string("Animation\\Guy\\") + file] = runFile(std::string("Data/Animation/PhotographerGuy/") + file);
    std::vector<std::string> asked;
    const QmActor::FileOpener open = [&](const std::string& name) -> std::unique_ptr<QmBinaryStream> {
        // Recorded before the lookup, so a request for an unknown name would show up in the list
        // too.
        asked.push_back(name);
        auto found = bytes.find(name);
        if (found == bytes.end())
            return nullptr;
        return std::make_unique<QmMemStream>(found->second.data(), static_cast<std::uint32_t>(found->second.size()));
    };
    QmRef<TestActor> fromMemory = new TestActor();
    ASSERT_TRUE(fromMemory->load("Animation\\Guy\\photoguy.kfm", "Photographer", open));

    // The KFM comes first because it names the others, then the model, then the sequences in id
    // order. The exact match also rules out repeated or extra requests.
    EXPECT_EQ(asked, (std::vector<std::string>{"Animation\\Guy\\photoguy.kfm", "Animation\\Guy\\photoguy.qmf",
                                               "Animation\\Guy\\photoguy_idle.qmf", "Animation\\Guy\\photoguy_shoot.qmf"}));
    EXPECT_EQ(fromMemory->calls, fromFiles->calls);
    EXPECT_EQ(fromMemory->getFolder(), fromFiles->getFolder());
    EXPECT_STREQ(fromMemory->getAnimatedRoot()->NameString(), fromFiles->getAnimatedRoot()->NameString());
    ASSERT_EQ(fromMemory->getKeyframeManager()->GetSequenceCount(), 2u);
    ASSERT_EQ(fromFiles->getKeyframeManager()->GetSequenceCount(), 2u);
    // The manager finds a sequence by its id written as text.
    for (const char* id : {"0", "1"}) {
        SCOPED_TRACE(id);
        QmSequence* memory = fromMemory->getKeyframeManager()->GetSequence(id);
        QmSequence* files = fromFiles->getKeyframeManager()->GetSequence(id);
        ASSERT_NE(memory, nullptr);
        ASSERT_NE(files, nullptr);
        EXPECT_STREQ(memory->GetFileName(), files->GetFileName());
        EXPECT_EQ(memory->GetControllerCount(), files->GetControllerCount());
        // Without this, two sequences that both came out empty would count as equal.
        EXPECT_GT(memory->GetControllerCount(), 0u);
    }
}

// A false answer does not mean an untouched actor: once the model has been read it stays attached,
// even if the animated root or the sequences are then not found.
TEST_F(ActorFolder, LoadFailuresAnswerFalse) {
    struct Case {
        const char* what;
        std::string kfmText;  // "" for no file
        // Whether getModel() is non-null after the failed load.
        bool modelAttached;
    };
    const Case cases[] = {
        {"no KFM file", "", false},
        {"no model entry", std::string(kHeader) + "\nEND_KFM_FILE\n", false},
        {"model file missing", std::string(kHeader) + "MODEL#none.qmf#Bip01#\nEND_KFM_FILE\n", false},
        {"model file outside the roots", std::string(kHeader) + "MODEL#..\\..\\..\\photoguy.qmf#Bip01#\nEND_KFM_FILE\n", false},
        {"no object of the root's name", std::string(kHeader) + "MODEL#photoguy.qmf#Nobody#\nEND_KFM_FILE\n", true},
        {"no sequences", std::string(kHeader) + "MODEL#photoguy.qmf#Bip01#\nEND_KFM_FILE\n", true},
    };
    // Three steps up from Data/Animation/Guy is the test folder itself, so the file named by the
    // "outside the roots" row really exists. That load therefore fails because of where the path
    // leads, not because nothing is there.
    write("photoguy.qmf", runFile("Data/Animation/PhotographerGuy/photoguy.qmf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the text of the row before. Removing a file that is not there is no error, so the
        // first row passes here as well.
        std::filesystem::remove(folder / "Data/Animation/Guy/test.kfm");
        if (!c.kfmText.empty())
            write("Data/Animation/Guy/test.kfm", c.kfmText);
        // A new actor for each row, so a model attached by an earlier row can't affect the check.
        QmRef<TestActor> actor = new TestActor();
        EXPECT_FALSE(actor->load(kPath, "x"));
        EXPECT_EQ(actor->getModel() != nullptr, c.modelAttached);
    }
}

TEST_F(ActorFolder, ZeroDurationTransitionEndsAMillisecondAfterItsStart) {
    write("Data/Animation/Guy/test.kfm", withTransitions({{0, "TRANSITION#EVENTCODE 1#TYPE BLEND#DURATION 0#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0#"}}));
    QmRef<TestActor> actor = new TestActor();
    ASSERT_TRUE(actor->load(kPath, "x"));
    actor->activateSequenceNow(0);
    // Setting targetId only states a wish; the next UpdateDown acts on it.
    actor->targetId = 1;
    actor->UpdateDown(5.0f, true);
    EXPECT_TRUE(actor->isBlending());
    // The blend starts at the update time, 5.0, and a duration of 0 is treated as 0.001, which
    // gives 5.001.
    EXPECT_FLOAT_EQ(actor->getTransitionEnd(), 5.001f);
    // Half a millisecond in, before the end at 5.001. Floats near 5 lie about 0.0000005 apart, so
    // these times stay distinct.
    actor->UpdateDown(5.0005f, true);
    EXPECT_EQ(actor->getCurrentId(), 0) << "still blending";
    actor->UpdateDown(5.002f, true);
    EXPECT_FALSE(actor->isBlending());
    EXPECT_EQ(actor->getCurrentId(), 1);
    EXPECT_EQ(actor->getCurrentSequence(), actor->getKeyframeManager()->GetSequence("1"));
}

TEST_F(ActorFolder, TransitionsThroughIntermediatesOneAtATime) {
    // 0 -> 3 passes 1 and 2; each step is a morph of 0.2 s whose only key pair has no source
    // key, so it starts at once.
    const std::string step = "#TYPE MORPH#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#NULL#start#";
    // Id 0 has two transitions: the one to 3, which lists two intermediates (1 and 2), and the
    // direct step to 1. Every step on the way needs its own transition line, under the id it
    // leaves.
    write("Data/Animation/Guy/test.kfm",
          withTransitions({{0, "TRANSITION#EVENTCODE 3#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 2#1#2#TEXTKEYPAIRS 0#"},
                           {0, "TRANSITION#EVENTCODE 1" + step},
                           {1, "TRANSITION#EVENTCODE 2" + step},
                           {2, "TRANSITION#EVENTCODE 3" + step}}));
    QmRef<TestActor> actor = new TestActor();
    ASSERT_TRUE(actor->load(kPath, "x"));
    ASSERT_NE(actor->getKfm(), nullptr);
    actor->activateSequenceNow(0);
    actor->targetId = 3;

    // The state expected after the update at this time. The rows share one actor, so their order
    // matters.
    struct Row {
        float time;
        int current;
        bool morphing;
        // The ids still waiting; the one being morphed to has already been taken out.
        std::vector<int> pending;
    };
    const Row rows[] = {
        {1.0f, 0, false, {1, 2, 3}},  // queued, nothing runs yet
        {1.1f, 0, true, {2, 3}},      // 0 -> 1 until 1.3
        {1.2f, 0, true, {2, 3}},
        {1.4f, 1, true, {3}},         // ended; 1 -> 2 until 1.6
        {1.7f, 2, true, {}},          // 2 -> 3 until 1.9
        {2.0f, 3, false, {}},
        {2.1f, 3, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        // A step starts at the time of the update that notices the last one is over, not at the
        // moment it ended. The first morph ends at 1.3 but is noticed at 1.4, so the second runs
        // until 1.6, not 1.5.
        actor->UpdateDown(row.time, true);
        EXPECT_EQ(actor->getCurrentId(), row.current);
        EXPECT_EQ(actor->isMorphing(), row.morphing);
        EXPECT_EQ(std::vector<int>(actor->getPendingIds().begin(), actor->getPendingIds().end()), row.pending);
    }
    // The end time of the last step, begun at 1.7, is still there after the queue has run dry.
    EXPECT_FLOAT_EQ(actor->getTransitionEnd(), 1.9f);
}

TEST_F(ActorFolder, TransitionStartsAtTheSoonestSourceKeyAndBlendsToItsDestinationKey) {
    // Sequences 1 and 3 are both "shoot" (keys start 0, flash 0.8, end 1; clamped), activated
    // at 0. At 0.6 "end" comes 0.4 ahead and "flash" 0.2 ahead: the flash pair wins although
    // it is listed second, the blend starts at 0.8 and ends 0.3 later, and the new sequence is
    // placed so that its own "flash" key falls on the end of the blend.
    struct Case {
        // The number of pairs, then for each pair the source key to wait for and the destination
        // key to land on.
        const char* pairs;
        float start;  // s
        float keyTime;  // s, of the destination key in the new sequence
    };
    const Case cases[] = {
        {"TEXTKEYPAIRS 2#end#start#flash#flash#", 0.8f, 0.8f},
        {"TEXTKEYPAIRS 2#flash#end#end#start#", 0.8f, 1.0f},
        // A pair without source key starts at once and ends the scan.
        {"TEXTKEYPAIRS 2#NULL#end#flash#flash#", 0.6f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        write("Data/Animation/Guy/test.kfm",
              withTransitions({{1, std::string("TRANSITION#EVENTCODE 3#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#") +
                                       c.pairs}}));
        QmRef<TestActor> actor = new TestActor();
        ASSERT_TRUE(actor->load(kPath, "x"));
        actor->activateSequenceNow(1);
        // The wanted sequence is the one already current, so this update starts no transition. It
        // gives the actor time 0, from which the key times are counted.
        actor->targetId = 1;
        actor->UpdateDown(0.0f, true);
        actor->targetId = 3;
        actor->UpdateDown(0.6f, true);
        ASSERT_TRUE(actor->isBlending());
        EXPECT_EQ(actor->getNextId(), 3);
        // The end is the chosen start plus the duration of 0.3: 1.1 for the flash rows and 0.9 for
        // the row that starts at once.
        EXPECT_NEAR(actor->getTransitionEnd(), c.start + 0.3f, 1e-5f);
        QmSequence* next = actor->getKeyframeManager()->GetSequence("3");
        ASSERT_NE(next, nullptr);
        // The offset added to the actor's time gives the sequence's own time. In the first row it
        // is 0.8 - 1.1 = -0.3, so at 1.1 the new sequence stands at 0.8, its flash key. The second
        // row gives -0.1 and the third 0.1.
        EXPECT_NEAR(next->m_fOffset, c.keyTime - (c.start + 0.3f), 1e-5f);
    }
}

TEST_F(ActorFolder, WantedSequenceWithoutTransitionIsIgnored) {
    write("Data/Animation/Guy/test.kfm", withTransitions({}));
    QmRef<TestActor> actor = new TestActor();
    ASSERT_TRUE(actor->load(kPath, "x"));
    actor->activateSequenceNow(0);
    // Sequence 2 exists, but no transition leads to it from 0, so the update leaves 0 running and
    // starts neither a blend nor a morph.
    actor->targetId = 2;
    actor->UpdateDown(1.0f, true);
    EXPECT_FALSE(actor->isBlending() || actor->isMorphing());
    EXPECT_EQ(actor->getCurrentId(), 0);
}

TEST(QmActor, ResetControllersStopsEveryControllerInTheSubtree) {
    QmRef<TestActor> actor = new TestActor();
    QmRef<QmNode> child = new QmNode();
    actor->AddChild(child);
    // One manager belongs to the actor and one to its child, so the reset has to handle the object
    // it is given as well as what lies below it.
    QmRef<QmKeyframeManager> own = new QmKeyframeManager(actor);
    QmRef<QmKeyframeManager> childs = new QmKeyframeManager(child);
    // Both are made active first, so that finding them inactive afterwards shows the reset did
    // something.
    for (QmTimeController* c : {static_cast<QmTimeController*>(own), static_cast<QmTimeController*>(childs)})
        c->SetFlags(QmTimeController::ACTIVE_MASK);
    QmActor::resetControllers(actor);
    for (QmTimeController* c : {static_cast<QmTimeController*>(own), static_cast<QmTimeController*>(childs)}) {
        EXPECT_EQ(c->GetAnimType(), QmTimeController::APP_INIT);
        EXPECT_FALSE(c->IsActive());
    }
}

TEST(QmZBillboardNode, TurnsItsYAxisTowardTheCameraAboutZ) {
    struct Case {
        const char* what;
        QmMatrix3x3 parentRotation;
        float parentScale;
        QmPoint3 camera;
        int mode;
        // False when the node must keep its rotation, either because of its mode or because no
        // horizontal direction to the camera exists.
        bool turns;
    };
    QmMatrix3x3 quarterTurn;  // about z by 90 degrees
    quarterTurn.MakeZRotation(1.5707963f);
    QmMatrix3x3 tilted;  // about x by 0.3 rad
    tilted.MakeXRotation(0.3f);
    // The billboard stands at (1, 2, 0) under a parent moved by (0.5, -0.5, 0), so with an
    // unrotated parent of scale 1 its world position is (1.5, 1.5, 0). The first camera is then
    // (8.5, 0.5, 0) away, and the y axis should become about (0.998, 0.059, 0). The camera at
    // (1.5, 1.5, 50) has no horizontal distance at all, so there is nothing to turn toward.
    const Case cases[] = {
        {"camera along x", QmMatrix3x3::Identity, 1.0f, QmPoint3(10, 2, 0), QmBillboardNode::ROTATE_ABOUT_UP, true},
        {"camera behind, raised", QmMatrix3x3::Identity, 1.0f, QmPoint3(-3, -4, 7), QmBillboardNode::ROTATE_ABOUT_UP, true},
        {"rotated parent", quarterTurn, 1.0f, QmPoint3(5, 7, 1), QmBillboardNode::ROTATE_ABOUT_UP, true},
        {"tilted, scaled parent", tilted, 2.5f, QmPoint3(-6, 3, 2), QmBillboardNode::ROTATE_ABOUT_UP, true},
        {"camera straight above", QmMatrix3x3::Identity, 1.0f, QmPoint3(1.5f, 1.5f, 50), QmBillboardNode::ROTATE_ABOUT_UP, false},
        {"always face camera", QmMatrix3x3::Identity, 1.0f, QmPoint3(10, 2, 0), QmBillboardNode::ALWAYS_FACE_CAMERA, false},
        {"rigid face camera", QmMatrix3x3::Identity, 1.0f, QmPoint3(10, 2, 0), QmBillboardNode::RIGID_FACE_CAMERA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QmRef<QmNode> parent = new QmNode();
        parent->SetRotate(c.parentRotation);
        parent->SetScale(c.parentScale);
        parent->SetTranslate(QmPoint3(0.5f, -0.5f, 0.0f));
        QmRef<QmZBillboardNode> billboard = new QmZBillboardNode();
        billboard->SetMode(c.mode);
        billboard->SetTranslate(QmPoint3(1, 2, 0));
        parent->AddChild(billboard);
        // World transforms are worked out here; before this call the billboard's would not yet
        // include the parent.
        parent->UpdateBranch(0.0f, false);
        // A copy, because orientToCamera changes the world transform in place.
        const QmXform before = billboard->GetWorldTransform();
        billboard->orientToCamera(c.camera);
        const QmXform& after = billboard->GetWorldTransform();
        // Turning must leave position and scale alone. The billboard has no scale of its own, so
        // its world scale is the parent's.
        EXPECT_LT((after.m_kTranslate - before.m_kTranslate).Length(), 1e-5f);
        EXPECT_FLOAT_EQ(after.m_fScale, c.parentScale);

        // In the node's unturned frame, the new y axis is the horizontal direction to the camera.
        const QmPoint3 d = before.m_kRotate.TransposeTimes(c.camera - before.m_kTranslate);
        // Dividing by this length leaves a pure direction, so the parent's scale needs no
        // correction. It is zero for the camera straight above, which is why only the turning rows
        // divide by it.
        const double h = std::hypot(double(d.x), double(d.y));
        const QmPoint3 yAxis = before.m_kRotate.TransposeTimes(after.m_kRotate * QmPoint3(0, 1, 0));
        const QmPoint3 zAxis = before.m_kRotate.TransposeTimes(after.m_kRotate * QmPoint3(0, 0, 1));
        if (c.turns) {
            EXPECT_NEAR(yAxis.x, d.x / h, 1e-5);
            EXPECT_NEAR(yAxis.y, d.y / h, 1e-5);
            EXPECT_NEAR(yAxis.z, 0.0, 1e-5);
        } else {
            // The axis has length one, so a y part of 1 leaves nothing for x and z: this single
            // check shows the axis has not moved.
            EXPECT_NEAR(yAxis.y, 1.0, 1e-6);
        }
        EXPECT_NEAR(zAxis.z, 1.0, 1e-6) << "only ever about z";
    }
}

TEST(QmZBillboardNode, ReplacementPivotsAboutItsFirstChildAndKeepsItsPlace) {
    QmRef<QmNode> root = new QmNode();
    QmRef<QmBillboardNode> old = new QmBillboardNode();
    old->SetTranslate(QmPoint3(10, 0, 0));
    auto* vertices = new QmPoint3[3]{QmPoint3(0, 2, 0), QmPoint3(2, 2, 0), QmPoint3(1, 5, 0)};
    auto* indices = new std::uint16_t[3]{0, 1, 2};
    QmRef<QmTriShape> child = new QmTriShape(3, vertices, nullptr, nullptr, nullptr, 1, indices);
    old->AddChild(child);
    root->AddChild(old);
    root->UpdateBranch(0.0f, false);
    // The root sits at the origin without rotation or scale, so this world position can be
    // compared directly with the replacement's local translation further down.
    const QmPoint3 centre = child->GetWorldBound().m_kCenter;
    // The child has no transform of its own, so the old billboard's transform is enough: vertex
    // (1, 5, 0) moves by 10 along x to (11, 5, 0).
    const QmPoint3 worldVertex = old->GetWorldTransform().TransformPoint(child->ShapeData()->GetVertices()[2]);

    // The call also changes the old billboard and its child. The old node moves to the pivot, and
    // the child's vertices are shifted the opposite way, so the two moves cancel out in the world.
    QmRef<QmZBillboardNode> replacement = QmZBillboardNode::createFromBillboard(old);
    EXPECT_EQ(replacement->GetMode(), QmBillboardNode::ROTATE_ABOUT_UP);
    EXPECT_EQ(replacement->GetChildCount(), 0u) << "the swapper moves the children";
    EXPECT_LT((replacement->GetTranslate() - centre).Length(), 1e-5f) << "the pivot is the child's centre";
    EXPECT_EQ(old->GetTranslate(), replacement->GetTranslate());
    // The old node's translation has changed, so its world transform must be worked out again
    // before the vertex is compared.
    root->UpdateBranch(0.0f, false);
    const QmPoint3 movedVertex = old->GetWorldTransform().TransformPoint(child->ShapeData()->GetVertices()[2]);
    EXPECT_LT((movedVertex - worldVertex).Length(), 1e-5f) << "the geometry keeps its place";

    QmRef<QmBillboardNode> mirrored = new QmBillboardNode();
    // A negative scale is taken over as its absolute value: -2 becomes 2.
    mirrored->SetScale(-2.0f);
    mirrored->AddChild(new QmNode());
    // The temporary reference holds the new node just for this check and releases it at the end of
    // the statement.
    EXPECT_FLOAT_EQ(QmRef<QmZBillboardNode>(QmZBillboardNode::createFromBillboard(mirrored))->GetScale(), 2.0f);
    QmRef<QmBillboardNode> childless = new QmBillboardNode();
    // A place away from the origin, so that a replacement which took over the translation could
    // not pass the check for zero.
    childless->SetTranslate(QmPoint3(4, 4, 4));
    QmRef<QmZBillboardNode> plain = QmZBillboardNode::createFromBillboard(childless);
    EXPECT_EQ(plain->GetTranslate(), QmPoint3(0, 0, 0)) << "nothing taken without a first child";
    // The copy must keep the derived type; a plain billboard or node would fail the cast.
    QmRef<QmObject> copy = replacement->Duplicate();
    EXPECT_NE(QmDynamicCast<QmZBillboardNode>(copy.Get()), nullptr);
}
