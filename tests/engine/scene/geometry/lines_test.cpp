// Lines: connection flags, streaming and the lights-only effect state.

#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_texture_effect.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

TEST(QmLinesData, DefaultFlagsMakeSeparateSegments) {
    QmRef<QmLines> spLines = new QmLines(5, new QmPoint3[5], nullptr, nullptr, nullptr);
    const std::uint8_t* puc = spLines->LinesData()->GetFlags();
    // The flags alternate starting with 1, which pairs points 0-1 and 2-3. With an odd count the
    // last point still gets 1, although no point follows it.
    const std::uint8_t aucExpected[5] = {1, 0, 1, 0, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(puc[i], aucExpected[i]);
    spLines->CalculateNormals();
    EXPECT_EQ(spLines->NormalArray(), nullptr);

    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spLines}));
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->IsSameAs(spLines));
    QmLines* pkLoaded = QmDynamicCast<QmLines>(spLoaded.Get());
    // Changing one flag in place, from 1, 0, 1, 0, 1 to 1, 1, 1, 0, 1, is enough to break
    // equality, so the comparison must cover the flags.
    pkLoaded->LinesData()->GetFlags()[1] = 1;
    EXPECT_FALSE(pkLoaded->IsSameAs(spLines));
}

TEST(QmLines, ReceiveOnlyLightsWhereOtherGeometryGetsEverything) {
    QmAVObject::ClearLastEffectState();
    QmRef<QmPointLight> spLight = new QmPointLight;
    QmRef<QmTextureEffect> spMap = new QmTextureEffect;
    spMap->SetTextureType(QmTextureEffect::ENVIRONMENT_MAP);
    QmRef<QmDynamicEffectState> spState = new QmDynamicEffectState;
    spState->Add(spLight);
    spState->Add(spMap);

    QmRef<QmLines> spLines = new QmLines(2, new QmPoint3[2], nullptr, nullptr, nullptr);
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    spLines->PushEffectState(spState);
    QmRef<QmDynamicEffectState> spLineState = spLines->GetEffectState();
    ASSERT_TRUE(spLineState);
    EXPECT_EQ(spLineState->Lights().Count(), 1u);
    EXPECT_EQ(spLineState->EnvironmentMap(), nullptr);
    // The same state goes to the shape after the lines have received it. Finding the map here
    // shows that leaving it out for the lines did not remove it from the shared state.
    spShape->PushEffectState(spState);
    EXPECT_EQ(spShape->GetEffectState()->EnvironmentMap(), spMap.Get());
    QmAVObject::ClearLastEffectState();
}
