#include "chart/rundoc/scaled_buffer_page.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

using RundocTest::TestDocument;

TEST(ScaledBufferPageTest, DefinitionItemsInTheirOrder) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.compile();
    struct {
        const char* type;
        const char* subType;
        const char* expected;
    } cases[] = {
        {"HWRPM", "RPM Input", "ScaledBuffer: SubType=RPM Input, EdgeType=R, (0=>0,1=>1)[(-1,1),%-7.2lf,]"},
        {"ANALOG", "Disabled", "ScaledBuffer: EdgeType=R, (0=>0,1=>1)[(-1,1),%-7.2lf,]"},
    };
    for (const auto& c : cases) {
        CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 1, -1, "");
        parms.m_sDriver = "ScaledBuffer";
        parms.m_sType = c.type;
        parms.m_sName = "S";
        CScaledBufferPage page(parms);
        page.m_sSubType = c.subType;
        std::string message;
        page.OnOK(message);
        EXPECT_EQ(parms.m_sDefinition, c.expected) << c.type;
        EXPECT_EQ(parms.m_sArguments, "0.0");
    }
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 1, -1, "");
    parms.m_sDriver = "ScaledBuffer";
    parms.m_sType = "HWTEMP";
    CScaledBufferPage temp(parms);
    temp.ChooseTemperature("Deg. C");
    EXPECT_EQ(temp.TemperatureUnit(), "Deg. C");
    EXPECT_EQ(temp.m_sUnit, "degC");
    temp.m_Smooth = 5;
    temp.m_BitMask = 3;
    temp.m_bOddFire = true;
    temp.m_Edge = 'B';
    temp.m_DigitsBefore = 0;
    temp.m_bHidden = true;
    std::string message;
    temp.OnOK(message);
    EXPECT_EQ(parms.m_sDefinition,
              "ScaledBuffer: Smooth=5, EdgeType=B, BitMask=3, OddFire=T, (0=>0,5=>1111)[(-1,1),!-3.2lf,degC]");
    temp.m_DigitsAfter = 7;
    EXPECT_FALSE(temp.OnOK(message));
    const auto rpm = CScaledBufferPage::OptionsOf("RPM Input");
    EXPECT_TRUE(rpm.pulses && rpm.edge && !rpm.reference);
    const auto off = CScaledBufferPage::OptionsOf("Reserved");
    EXPECT_FALSE(off.tag || off.timer || off.bus);
}
