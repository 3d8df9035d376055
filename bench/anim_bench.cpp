// Animation cost: a 32-bone character whose keyframe manager sums two sequences (both evaluated
// and blended every update, the cost of an actor cross-fading), next to the update of the same
// scene without controllers (compare the per-iteration times).
//   ActorTwoSequences32  vs  ActorWithoutControllers32
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/anim/qm_keyframe_manager.h"
#include "engine/scene/qm_node.h"

namespace {

// Sets both the length of the skeleton and the number of controllers in a sequence, so every bone
// has one controller per sequence.
constexpr int BONES = 32;
constexpr int KEYS = 30;

// Each new bone hangs under the one before it, so the result is a single chain 32 nodes deep and
// not a branching body. The names bone0 to bone31 are spelled as MakeSequence spells them for its
// controllers; change both together.
QmRef<QmNode> BuildSkeleton() {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("bone0");
    QmNode* pkParent = spRoot;
    for (int i = 1; i < BONES; ++i) {
        QmNode* pkBone = new QmNode;
        pkBone->AssignName(("bone" + std::to_string(i)).c_str());
        pkBone->SetTranslate(QmPoint3(0.0f, 0.0f, 0.1f));
        pkParent->AddChild(pkBone);
        pkParent = pkBone;
    }
    return spRoot;
}

// TCB rotations and linear positions over one second, looping.
QmRef<QmSequence> MakeSequence(const char* pcName, float fPhase) {
    QmRef<QmSequence> spSequence = new QmSequence;
    spSequence->SetName(pcName);
    for (int b = 0; b < BONES; ++b) {
        QmAnimKey* pkRot = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_TCB)](KEYS);
        QmAnimKey* pkPos = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_LINEAR)](KEYS);
        for (int k = 0; k < KEYS; ++k) {
            // Dividing by KEYS - 1 puts key 0 at time 0 and key 29 at exactly 1.
            const float fTime = static_cast<float>(k) / (KEYS - 1);
            // 6.2831853 is two pi, so the sine makes one full turn over the second and the last
            // key repeats the first, which lets the loop close without a jump. The 0.1 * b term
            // shifts each bone a little against its neighbour.
            const float fAngle = 0.3f * std::sin(6.2831853f * fTime + fPhase + 0.1f * static_cast<float>(b));
            auto* pkR = static_cast<QmRotTCBKey*>(QmKeyTables::KeyAt(pkRot, static_cast<std::uint32_t>(k)));
            pkR->m_fTime = fTime;
            // A quaternion takes the cosine and sine of half the angle, which also keeps it at
            // unit length. At the largest swing of 0.3 rad they are about 0.989 and 0.149.
            pkR->m_kQuat = QmQuat(std::cos(0.5f * fAngle), 0.0f, std::sin(0.5f * fAngle), 0.0f);
            auto* pkP = static_cast<QmPosKey*>(QmKeyTables::KeyAt(pkPos, static_cast<std::uint32_t>(k)));
            pkP->m_fTime = fTime;
            pkP->m_kValue = QmPoint3(0.0f, 0.01f * fAngle, 0.1f);
        }
        // Comes after the loop because the tangents of a TCB key depend on the keys beside it, so
        // all the values must be in place first.
        QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_TCB)](pkRot, KEYS);
        QmKeyframeController* pkController = new QmKeyframeController;
        pkController->SetRotKeys(pkRot, KEYS, KEYTYPE_TCB, false);
        pkController->SetPosKeys(pkPos, KEYS, KEYTYPE_LINEAR, true);
        pkController->SetCycleType(QmTimeController::LOOP);
        spSequence->AddController(("bone" + std::to_string(b)).c_str(), pkController);
    }
    return spSequence;
}

void ActorTwoSequences32(benchmark::State& kState) {
    QmRef<QmNode> spRoot = BuildSkeleton();
    QmKeyframeManager* pkManager = new QmKeyframeManager(spRoot);
    pkManager->AddSequence(MakeSequence("walk", 0.0f), true);
    pkManager->AddSequence(MakeSequence("run", 1.0f), true);
    pkManager->SumActivate("walk", "run", 0.5f);
    float fTime = 0.0f;
    for (auto _ : kState) {
        // After about 60 updates the time passes the last key, so longer runs go on through the
        // looping.
        fTime += 1.0f / 60.0f;
        spRoot->UpdateDown(fTime, true);
        benchmark::DoNotOptimize(spRoot->GetWorldTranslate());
    }
}
BENCHMARK(ActorTwoSequences32);

void ActorWithoutControllers32(benchmark::State& kState) {
    QmRef<QmNode> spRoot = BuildSkeleton();
    float fTime = 0.0f;
    for (auto _ : kState) {
        fTime += 1.0f / 60.0f;
        spRoot->UpdateDown(fTime, true);
        benchmark::DoNotOptimize(spRoot->GetWorldTranslate());
    }
}
BENCHMARK(ActorWithoutControllers32);

}  // namespace

BENCHMARK_MAIN();
