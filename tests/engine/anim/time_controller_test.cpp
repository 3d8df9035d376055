// The time controller base: scaled time, the update protocol, chains and the file form.

#include <gtest/gtest.h>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/test_controller.h"

namespace {
// The cycle type is an int so that CycleTypes can pass 3, a bare number, through the cast. The
// controller comes back without a reference, so the caller puts it in a QmRef or gives it a target
// whose chain then holds it.
QmTestController* MakeController(int iCycle, float fLo, float fHi, float fFrequency = 1.0f, float fPhase = 0.0f) {
    QmTestController* pkController = new QmTestController;
    pkController->SetCycleType(static_cast<QmTimeController::CycleType>(iCycle));
    pkController->SetKeyRange(fLo, fHi);
    pkController->SetFrequency(fFrequency);
    pkController->SetPhase(fPhase);
    return pkController;
}
}  // namespace

TEST(QmTimeController, AppTimeFrequencyPhaseAndClamp) {
    QmRef<QmTestController> spController = MakeController(QmTimeController::CLAMP, 0.0f, 10.0f, 2.0f, 0.5f);
    // Scaled time is time * frequency + phase: 3 * 2 + 0.5 = 6.5. In the last check, 10 * 2 + 0.5
    // = 20.5 is past the range and is clamped to 10.
    EXPECT_FLOAT_EQ(spController->ComputeScaledTime(3.0f), 6.5f);
    EXPECT_FLOAT_EQ(spController->ComputeScaledTime(4.0f), 8.5f);
    EXPECT_FLOAT_EQ(spController->ComputeScaledTime(10.0f), 10.0f);
}

TEST(QmTimeController, AppInitStartsAtThePhase) {
    QmRef<QmTestController> spController = MakeController(QmTimeController::CLAMP, 0.0f, 10.0f, 1.0f, 2.0f);
    spController->SetAnimType(QmTimeController::APP_INIT);
    spController->Start(100.0f);
    // With APP_INIT the first computation returns the phase whatever time is passed in; 57 is even
    // earlier than the start time, which stays as it was set.
    EXPECT_FLOAT_EQ(spController->ComputeScaledTime(57.0f), 2.0f);
    EXPECT_EQ(spController->GetStartTime(), 100.0f);
}

TEST(QmTimeController, CycleTypes) {
    struct Case {
        int iCycle;
        float fLo;
        float fHi;
        float fScaled;  // the accumulated time before the cycle step
        float fExpected;
    };
    // LOOP takes the remainder of the time itself by the range length, not of the time since fLo:
    // 4.5 by 2 leaves 0.5, and 1 + 0.5 = 1.5. A negative remainder counts back from fHi: 3 - 0.5 =
    // 2.5. REVERSE turns at fHi, so 3 comes back to 1 and 4 to 0. A range of length 0 yields its
    // single time, and cycle type 3 acts as a clamp.
    const Case akCases[] = {
        {QmTimeController::LOOP, 1.0f, 3.0f, 4.5f, 1.5f},   {QmTimeController::LOOP, 1.0f, 3.0f, -0.5f, 2.5f},
        {QmTimeController::REVERSE, 0.0f, 2.0f, 3.0f, 1.0f}, {QmTimeController::REVERSE, 0.0f, 2.0f, 4.0f, 0.0f},
        {QmTimeController::REVERSE, 0.0f, 2.0f, 2.0f, 2.0f}, {QmTimeController::LOOP, 4.0f, 4.0f, 9.0f, 4.0f},
        {QmTimeController::REVERSE, 4.0f, 4.0f, 9.0f, 4.0f}, {3, 0.0f, 2.0f, 9.0f, 2.0f},
    };
    for (const Case& kCase : akCases) {
        // APP_INIT with the phase carrying the whole time: the first computation gives it.
        QmRef<QmTestController> spController = MakeController(kCase.iCycle, kCase.fLo, kCase.fHi, 1.0f, kCase.fScaled);
        spController->SetAnimType(QmTimeController::APP_INIT);
        EXPECT_FLOAT_EQ(spController->ComputeScaledTime(0.0f), kCase.fExpected) << kCase.iCycle << " " << kCase.fScaled;
    }
}

TEST(QmTimeController, UpdateAtAnUnchangedTimeDoesNothing) {
    QmRef<QmNode> spTarget = new QmNode;
    QmTestController* pkController = MakeController(QmTimeController::CLAMP, 0.0f, 10.0f);
    pkController->SetTarget(spTarget);
    EXPECT_TRUE(pkController->Begin(1.0f));
    // The same time again reports no work to do, so a controller reached twice in one frame
    // updates once.
    EXPECT_FALSE(pkController->Begin(1.0f));
    pkController->Stop();
    // The time is new here, so it is the stopped state alone that makes Begin refuse.
    EXPECT_FALSE(pkController->Begin(2.0f));
    QmRef<QmTestController> spOrphan = MakeController(QmTimeController::CLAMP, 0.0f, 10.0f);
    // This controller is active and the time is new, but it has no target to write to.
    EXPECT_FALSE(spOrphan->Begin(1.0f));
}

TEST(QmTimeController, SetTargetMovesTheControllerBetweenChains) {
    QmRef<QmNode> spFirst = new QmNode;
    QmRef<QmNode> spSecond = new QmNode;
    QmTestController* pkController = new QmTestController;
    pkController->SetTarget(spFirst);
    EXPECT_EQ(spFirst->FirstController(), pkController);
    pkController->SetTarget(spSecond);
    EXPECT_EQ(spFirst->FirstController(), nullptr);
    EXPECT_EQ(spSecond->FirstController(), pkController);
    // Only the second node's chain holds the controller. A count of 2 would mean that the first
    // chain had not let go of its reference.
    EXPECT_EQ(pkController->GetRefCount(), 1u);
    EXPECT_EQ(QmTimeController::ChainLength(spSecond->FirstController()), 1u);
}

TEST(QmTimeController, SameAsIgnoresTheActiveBitAndTheTargetsIdentity) {
    QmRef<QmNode> spA = new QmNode;
    QmRef<QmNode> spB = new QmNode;
    QmTestController* pkA = MakeController(QmTimeController::LOOP, 0.0f, 1.0f);
    QmTestController* pkB = MakeController(QmTimeController::LOOP, 0.0f, 1.0f);
    pkA->SetTarget(spA);
    pkB->SetTarget(spB);
    // Now the two differ in the active bit as well as in their targets, and still have to compare
    // equal; the phase set below is compared.
    pkB->Stop();
    EXPECT_TRUE(pkA->IsSameAs(pkB));
    pkB->SetPhase(0.5f);
    EXPECT_FALSE(pkA->IsSameAs(pkB));
}

TEST(QmTimeController, DuplicateCopiesTheChainAndFindsTheCopiedTarget) {
    QmRef<QmNode> spNode = new QmNode;
    QmTestController* pkFirst = MakeController(QmTimeController::LOOP, 0.0f, 1.0f);
    QmTestController* pkSecond = MakeController(QmTimeController::CLAMP, 0.0f, 2.0f);
    pkSecond->SetTarget(spNode);
    pkFirst->SetTarget(spNode);
    QmRef<QmNode> spCopy = static_cast<QmNode*>(spNode->Duplicate());
    ASSERT_NE(spCopy->FirstController(), nullptr);
    EXPECT_NE(spCopy->FirstController(), pkFirst);
    // The copied controller has to point at the copied node; with the old target it would go on
    // driving the original.
    EXPECT_EQ(spCopy->FirstController()->GetTarget(), spCopy.Get());
    EXPECT_EQ(QmTimeController::ChainLength(spCopy->FirstController()), 2u);
    EXPECT_TRUE(spCopy->IsSameAs(spNode));
}

TEST(QmTimeController, DebugLines) {
    QmRef<QmTestController> spController = MakeController(QmTimeController::REVERSE, 0.0f, 1.0f);
    QmDebugStrings kStrings;
    spController->AppendDebugStrings(kStrings);
    // An assertion, because the lines below index into the list. A line added to the debug output
    // changes this count and may shift the indices.
    ASSERT_EQ(kStrings.size(), 10u);
    EXPECT_EQ(kStrings[1], "m_fFrequency = 1");
    EXPECT_EQ(kStrings[8], "anim type = APP_TIME");
    EXPECT_EQ(kStrings[9], "cycle type = REVERSE");
}
