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

namespace {

CRtParms scaledInsert(TestDocument& doc, const char* type) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, doc.Total_Channels(), -1, "");
    parms.m_sDriver = "ScaledBuffer";
    parms.m_sType = type;
    parms.m_sName = "S";
    return parms;
}

} // namespace

TEST(ScaledBufferFormTest, HardwareTypesOfferTheirSubTypesAndOptions) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.compile();
    CRtParms parms = scaledInsert(doc, "HWRPM");
    CScaledBufferForm form(parms);
    form.OnInitDialog();
    EXPECT_EQ(form.m_Radios, (std::vector<std::string>{"Disabled", "Reference Input", "RPM Input", "Pulse Count",
                                                       "Totalizer", "Interval Timer", "Event Marker"}));
    EXPECT_EQ(form.m_Radio, 0);
    for (int id : {1074, 1075, 1076, 1078, 1079, 1080}) {
        EXPECT_FALSE(form.Enabled(id)) << "Disabled greys option " << id;
    }
    EXPECT_EQ(form.FindList(1081), nullptr) << "no reference channel on an HWRPM page";
    EXPECT_EQ(form.m_Slider.position, 1) << "smoothing 0 shows as 1";
    form.m_Radio = 2;  // RPM Input
    form.OnControl(1069, CRtFormDialog::evChanged);
    for (int id : {1074, 1075, 1076, 1078, 1079, 1080}) {
        EXPECT_TRUE(form.Enabled(id)) << id;
    }
    EXPECT_EQ(form.Text(1075), "T");
    std::string message;
    ASSERT_TRUE(form.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition, "ScaledBuffer: SubType=RPM Input, EdgeType=R, (0=>0,1=>1)[(-1,1),%-7.2lf,]");
    EXPECT_EQ(parms.m_sTimer, "T");
    form.Text(1078) = "100";
    EXPECT_FALSE(form.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer between 1 and 99.");
}

TEST(ScaledBufferFormTest, TemperatureUnitSetsAndLocksTheConversion) {
    TestDocument doc;
    doc.add("C", "ScaledBuffer: SubType=Enabled, (0=>0,5=>1111)[(0,100),%-5.1lf,degC]", "0", "", 0, "HWTEMP");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    CScaledBufferForm form(parms);
    form.OnInitDialog();
    EXPECT_EQ(form.m_Radios, (std::vector<std::string>{"Disabled", "Enabled"}));
    EXPECT_EQ(form.m_Radio, 1);
    EXPECT_EQ(form.FindList(1088)->choices.selected, 0) << "Deg. C";
    EXPECT_FALSE(form.Enabled(1011));
    EXPECT_FALSE(form.Enabled(1013));
    form.FindList(1088)->choices.selected = 1;
    form.OnControl(1088, CRtFormDialog::evChanged);
    EXPECT_EQ(form.Text(1012), "2032");
    EXPECT_EQ(form.Text(1010), "32");
    EXPECT_EQ(form.Text(1013), "degF");
    form.FindList(1088)->choices.selected = 2;
    form.OnControl(1088, CRtFormDialog::evChanged);
    EXPECT_TRUE(form.Enabled(1011)) << "Custom frees the conversion";
    std::string message;
    ASSERT_TRUE(form.OnOK(message)) << message;
    // An existing channel carries its compiled bit mask (the default 1) over.
    EXPECT_EQ(parms.m_sDefinition,
              "ScaledBuffer: SubType=Enabled, EdgeType=R, BitMask=1, (0=>32,5=>2032)[(0,100),%-5.1lf,degF]");
}

TEST(ScaledBufferFormTest, PlainTypeShowsNoSubTypesAndSecondaryRpmListsReferences) {
    TestDocument doc;
    doc.add("R", "ScaledBuffer: SubType=RPM Input, (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWRPM");
    doc.add("Off", "ScaledBuffer: (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWRPM");
    doc.compile();
    CRtParms plain = scaledInsert(doc, "ANALOG");
    CScaledBufferForm form(plain);
    form.OnInitDialog();
    EXPECT_TRUE(form.m_Radios.empty());
    EXPECT_TRUE(form.m_Lists.empty());
    std::string message;
    ASSERT_TRUE(form.OnOK(message)) << message;
    EXPECT_EQ(plain.m_sDefinition, "ScaledBuffer: EdgeType=R, (0=>0,1=>1)[(-1,1),%-7.2lf,]");
    CRtParms secondary = scaledInsert(doc, "HWSECRPM");
    CScaledBufferForm page(secondary);
    page.OnInitDialog();
    EXPECT_EQ(page.m_Radios, (std::vector<std::string>{"Disabled", "Pulse Count", "Totalizer", "Ignition Timing", "Reserved"}));
    ASSERT_NE(page.FindList(1081), nullptr);
    EXPECT_EQ(page.FindList(1081)->choices.items, (std::vector<std::string>{"R"})) << "only HWRPM inputs in use";
    EXPECT_EQ(page.FindList(1075), nullptr) << "no timer on a secondary RPM page";
    page.m_Radio = 3;  // Ignition Timing
    page.OnControl(1091, CRtFormDialog::evChanged);
    EXPECT_TRUE(page.Enabled(1081));
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(secondary.m_sDefinition,
              "ScaledBuffer: SubType=Ignition Timing, EdgeType=R, RefChannel=R, (0=>0,1=>1)[(-1,1),%-7.2lf,]");
}
