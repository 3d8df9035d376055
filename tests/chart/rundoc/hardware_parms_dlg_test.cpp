/*
 * Drives the hardware channel parameter pages without a window: a typical test builds a parameter
 * transaction, opens a page on it, sets controls by numeric id and checks what OnOK writes back.
 * The page works on the caller's CRtParms, so an accepted page shows up in parms.m_sDefinition,
 * while a refusal is explained in message or in a message box. The constructor decodes a stored
 * definition, OnInitDialog puts it into the controls and OnOK turns the controls into a definition
 * again, so the tests keep that order. The last test goes through the document and a page host,
 * which pick the page from the channel's data type.
 */
#include "chart/rundoc/hardware_parms_dlg.h"
#include "chart/rundoc/rt_aux_vantrel_buffer.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

using RundocTest::TestDocument;

namespace {

CRtParms hwInsert(TestDocument& doc, const char* type) {
    // The position is the current channel count, so the new channel goes after the last existing
    // one. The page reports through the document given here, so doc must outlive the returned
    // parms.
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, doc.Total_Channels(), -1, "");
    parms.m_sDriver = "VantrelBuffer";
    parms.m_sType = type;
    parms.m_sName = "N";
    return parms;
}

// Fills the common fields with a plain display so that only the hardware part varies.
void hwPlainDisplay(CRtFormDialog& page) {
    // 1009=>1010 and 1011=>1012 are the two conversion points, 1016 and 1017 the display range,
    // 1014 and 1015 the digits before and after the point, 1013 the unit. These values come out as
    // (0=>0,5000=>100)[(0,100),%-5.1lf,V], where the width 5 is 3 + 1 digits plus one for the
    // point. Radio, slider and check boxes are left alone, so a test sets them itself.
    page.Text(1009) = "0";
    page.Text(1010) = "0";
    page.Text(1011) = "5000";
    page.Text(1012) = "100";
    page.Text(1016) = "0";
    page.Text(1017) = "100";
    page.Text(1014) = "3";
    page.Text(1015) = "1";
    page.Text(1013) = "V";
}

} // namespace

TEST(HardwareParmsDlgTest, PageChosenByDataType) {
    struct Case {
        const char* type;
        int resource;
        const char* caption;
    } const cases[] = {{"RPM", 270, "RPM Channel Parameters"},
                       {"TEMP", 272, "Temperature Channel Parameters"},
                       {"ANALOG", 273, "Analog Channel Parameters"},
                       {"CJ", 271, "Channel Parameters"},
                       {"EVENTS", 271, "Channel Parameters"}};
    TestDocument doc;
    // CJ and EVENTS share resource 271 and the plain caption, so the table covers the three
    // specific pages as well as the general one.
    for (const Case& c : cases) {
        CRtParms parms = hwInsert(doc, c.type);
        CHardwareParmsDlg page(CHardwareParmsDlg::KindOf(c.type), parms);
        EXPECT_EQ(page.Resource(), c.resource) << c.type;
        EXPECT_EQ(page.Caption(), c.caption) << c.type;
    }
}

TEST(HardwareParmsDlgTest, AnalogVoltsPageWritesTheDefinitionInNameListOrder) {
    TestDocument doc;
    CRtParms parms = hwInsert(doc, "ANALOG");
    CHardwareParmsDlg page(CHardwareParmsDlg::kAnalog, parms);
    // The argument is already filled in by the constructor, before OnInitDialog has run.
    EXPECT_EQ(parms.m_sArguments, "0.0");
    page.OnInitDialog();
    EXPECT_EQ(page.Text(1014), "4") << "a new channel shows the defaults 4 and 2 digits";
    EXPECT_EQ(page.Text(1015), "2");
    EXPECT_EQ(page.m_Slider.position, 1) << "no Smooth stored shows as 1";
    EXPECT_LT(page.m_Radio, 0) << "a new channel's declared but empty Type reads 0: no sensor type chosen";
    EXPECT_EQ(page.Text(1160), "0");
    hwPlainDisplay(page);
    // Radio index 1 is stored as Type=3 and index 2, in the next test, as Type=4. That offset of 2
    // is why a Type that reads 0 falls below the first button.
    page.m_Radio = 1;
    page.m_Slider.position = 5;
    // With 0 mV at zero the stored Zero is 0 + 1 = 1. Full scale 5000 then gives 5000 * 10000 /
    // (32767 - 1) = 1525.97, cut to 1525, and 1 is added to reach 1526.
    page.Text(1160) = "5000";
    page.Text(1159) = "0";
    std::string message;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition,
              "VantrelBuffer: Smooth=5,Numerator=1526,Denominator=10000,Type=3,Zero=1,(0=>0,5000=>100)[(0,100),%-5.1lf,V]");
    EXPECT_TRUE(doc.messages.m_Boxes.empty());
}

TEST(HardwareParmsDlgTest, AnalogScaledStoresZeroAndNumeratorFromMillivolts) {
    TestDocument doc;
    CRtParms parms = hwInsert(doc, "ANALOG");
    CHardwareParmsDlg page(CHardwareParmsDlg::kAnalog, parms);
    page.OnInitDialog();
    hwPlainDisplay(page);
    page.m_Radio = 2;
    page.Text(1159) = "100";   // 6553 * 100 / 1000 = 655.3 -> 655 + 1
    page.Text(1160) = "1000";  // 10000000 / (32767 - 656) = 311.4 -> 311 + 1
    std::string message;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_NE(parms.m_sDefinition.find("Numerator=312,Denominator=10000,Type=4,Zero=656,"), std::string::npos)
        << parms.m_sDefinition;
}

TEST(HardwareParmsDlgTest, AnalogReadsStoredScalingBackAsMillivoltsAndFullScale) {
    TestDocument doc;
    // The ! in place of % marks the channel as hidden. The format 6.2 is read back as 2 digits
    // after the point and 6 - 2 - 1 = 3 before it.
    doc.add("A", "VantrelBuffer: Smooth=7,Numerator=312,Denominator=10000,Type=4,Zero=656,(1=>2,3=>5)[(0,9),!-6.2lf,bar]",
            "0.0", "", 0, "ANALOG");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    CHardwareParmsDlg page(CHardwareParmsDlg::kAnalog, parms);
    // Reading truncates while storing adds 1, so the pair survives a round trip: 100 mV gives 655
    // + 1 = 656 again, and 1001 * 10000 / 32111 = 311.7 gives 311 + 1 = 312. The unedited scaling
    // can therefore be written back unchanged at the end of this test.
    EXPECT_EQ(page.m_MilliVoltsAtZero, 100);  // 656 * 1000 / 6553
    EXPECT_EQ(page.m_FullScale, 1001);        // 312 * 32111 / 10000 = 1001.9, truncated
    page.OnInitDialog();
    EXPECT_EQ(page.m_Radio, 2);
    EXPECT_EQ(page.m_Slider.position, 7);
    EXPECT_EQ(page.Text(1009), "1");
    EXPECT_EQ(page.Text(1010), "2");
    EXPECT_EQ(page.Text(1011), "3");
    EXPECT_EQ(page.Text(1012), "5");
    EXPECT_EQ(page.Text(1014), "3");
    EXPECT_EQ(page.Text(1015), "2");
    EXPECT_EQ(page.Text(1013), "bar");
    EXPECT_TRUE(page.Checked(1057)) << "a hidden channel shows Do not display checked";
    EXPECT_TRUE(page.Enabled(1160));
    // OnControl stands in for the user's click and has to follow the change of m_Radio, since the
    // enabled state is worked out from the selected button. Id 1156 goes with index 0 and 1158
    // with index 2.
    page.m_Radio = 0;
    page.OnControl(1156, CRtFormDialog::evChanged);
    EXPECT_FALSE(page.Enabled(1160)) << "thermistor greys full scale";
    EXPECT_FALSE(page.Enabled(1159));
    page.m_Radio = 2;
    page.OnControl(1158, CRtFormDialog::evChanged);
    EXPECT_TRUE(page.Enabled(1160));
    EXPECT_TRUE(page.Enabled(1159));
    std::string message;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition,
              "VantrelBuffer: Smooth=7,Numerator=312,Denominator=10000,Type=4,Zero=656,(1=>2,3=>5)[(0,9),!-6.2lf,bar]");
}

TEST(HardwareParmsDlgTest, RpmPageStoresItsFieldsAndGreysThemForAnEvent) {
    TestDocument doc;
    doc.add("R", "VantrelBuffer: Smooth=3,Unit_Smooth=4,Is_Event=0,Pulses=2,Numerator=60,Denominator=7,(0=>0,1=>1)[u]",
            "0.0", "", 0, "RPM");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    CHardwareParmsDlg page(CHardwareParmsDlg::kRpm, parms);
    page.OnInitDialog();
    EXPECT_EQ(page.Text(1048), "2");
    EXPECT_EQ(page.Text(1152), "60");
    EXPECT_EQ(page.Text(1045), "7");
    EXPECT_EQ(page.Text(1047), "4");
    EXPECT_FALSE(page.Checked(1150));
    for (int id : {1045, 1152, 1048, 1047}) {
        EXPECT_TRUE(page.Enabled(id)) << id;
    }
    page.Checked(1150) = true;
    page.OnControl(1150, CRtFormDialog::evChanged);
    for (int id : {1045, 1152, 1048, 1047}) {
        EXPECT_FALSE(page.Enabled(id)) << id;
    }
    page.Checked(1150) = false;
    page.OnControl(1150, CRtFormDialog::evChanged);
    EXPECT_TRUE(page.Enabled(1048));
    // 64 is the first pulse count refused. The page stays usable after the refusal, so the same
    // object is corrected to 63 and confirmed below.
    page.Text(1048) = "64";
    std::string message;
    EXPECT_FALSE(page.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer between 0 and 63.");
    page.Text(1048) = "63";
    // No OnControl call follows, so OnOK itself has to read the box. Fields that an event greys
    // still go into the definition: Pulses=63 is stored next to Is_Event=1.
    page.Checked(1150) = true;
    ASSERT_TRUE(page.OnOK(message)) << message;
    // The hardware part ends at the first parenthesis; cutting there keeps the display part out of
    // the comparison.
    EXPECT_EQ(parms.m_sDefinition.substr(0, parms.m_sDefinition.find('(')),
              "VantrelBuffer: Smooth=3,Unit_Smooth=4,Is_Event=1,Pulses=63,Numerator=60,Denominator=7,");
}

TEST(HardwareParmsDlgTest, DisplayDigitsHiddenAndRefusals) {
    TestDocument doc;
    CRtParms parms = hwInsert(doc, "TEMP");
    CHardwareParmsDlg page(CHardwareParmsDlg::kTemperature, parms);
    page.OnInitDialog();
    EXPECT_EQ(page.m_Radio, 0);
    hwPlainDisplay(page);
    // Six digits on each side is the upper limit: 6 + 6 + 1 = 13 gives the format 13.6, and the
    // checked 1057 turns its % into !.
    page.Text(1014) = "6";
    page.Text(1015) = "6";
    page.Checked(1057) = true;
    page.m_Radio = 1;
    std::string message;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition, "VantrelBuffer: Smooth=1,Type=1,(0=>0,5000=>100)[(0,100),!-13.6lf,V]");
    struct Refusal {
        int id;
        const char* text;
        const char* message;
    } const refusals[] = {{1014, "7", "Please enter an integer between 0 and 6."},
                          {1015, "-1", "Please enter an integer between 0 and 6."},
                          {1014, "2.5", "Please enter an integer between 0 and 6."},
                          {1016, "abc", "Please enter a number."},
                          {1011, "", "Please enter a number."}};
    for (const Refusal& r : refusals) {
        // Restoring good values first leaves one bad field per round, so each message can be
        // traced to that field. The placeholder definition would be overwritten if OnOK wrote
        // anything before all fields had passed.
        hwPlainDisplay(page);
        parms.m_sDefinition = "unchanged";
        page.Text(r.id) = r.text;
        EXPECT_FALSE(page.OnOK(message)) << r.id << " " << r.text;
        EXPECT_EQ(message, r.message);
        EXPECT_EQ(parms.m_sDefinition, "unchanged") << "a refused page writes nothing";
    }
}

TEST(HardwareParmsDlgTest, RefusedDefinitionKeepsThePageOpenAndErrorEditOffersRemoval) {
    TestDocument doc;
    doc.add("G", "VantrelBuffer: (0=>0,1=>1)[u]", "0.0", "", 0, "CJ");
    doc.compile();
    CRtParms parms(CRtParms::opErrorEdit, 1, 0, &doc, 0, -1, "");
    CHardwareParmsDlg page(CHardwareParmsDlg::kGeneric, parms);
    page.OnInitDialog();
    EXPECT_EQ(page.m_sCancel, "Remove Channel");
    EXPECT_FALSE(page.Enabled(1057)) << "hiding not allowed by the transaction";
    page.Text(1009) = "5";
    page.Text(1011) = "5";  // two equal raw values: no conversion
    std::string message;
    EXPECT_FALSE(page.OnOK(message));
    // The error has already gone to the document's message box, so message stays empty and the
    // user is not told twice.
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(doc.messages.m_Boxes.size(), 1u) << "the transaction reports the definition error";
}

TEST(HardwareParmsDlgTest, MillivoltsAtTheConverterTopAreRefusedNotDividedByZero) {
    TestDocument doc;
    CRtParms parms = hwInsert(doc, "ANALOG");
    CHardwareParmsDlg page(CHardwareParmsDlg::kAnalog, parms);
    page.OnInitDialog();
    hwPlainDisplay(page);
    page.m_Radio = 2;
    page.Text(1160) = "1000";
    // 6000 mV gives 6553 * 6000 / 1000 + 1 = 39319 for Zero, above the converter's 32767. The
    // divisor 32767 - 39319 would be negative, so the values must be refused before a numerator is
    // worked out.
    page.Text(1159) = "6000";
    std::string message;
    EXPECT_FALSE(page.OnOK(message));
    EXPECT_EQ(message, "Full scale and mV at 0 give no valid conversion.");
}

#include "chart/rundoc/form_page_host.h"

namespace {

// Records the caption of the form shown and answers OK when the form accepts its opening values.
class CaptionDialogs : public CRtDialogHost {
public:
    // Goes through the steps of a modal dialog with no user in between. It returns 1 for an
    // accepted form and 2 otherwise, so a page that refuses its own opening values shows up in the
    // caller's result.
    int DoModal(CRtFormDialog& dialog) override {
        dialog.OnInitDialog();
        captions.push_back(dialog.Caption());
        std::string message;
        return dialog.OnOK(message) ? 1 : 2;
    }
    void ShowChannelList(CChannelListDlg&) override {}
    std::vector<std::string> captions;
};

} // namespace

TEST(HardwareParmsDlgTest, ChannelParmsEditOpensThePageOfTheDataTypeThroughThePageHost) {
    TestDocument doc;
    doc.add("R", "VantrelBuffer: Pulses=2,(0=>0,1=>1)[(0,1),%-5.1lf,u]", "0.0", "", 0, "RPM");
    doc.add("T", "VantrelBuffer: Type=1,(0=>0,1=>1)[(0,1),%-5.1lf,u]", "0.0", "", 0, "TEMP");
    doc.add("C", "VantrelBuffer: (0=>0,1=>1)[(0,1),%-5.1lf,u]", "0.0", "", 0, "CJ");
    doc.compile();
    CaptionDialogs dialogs;
    CRtFormPageHost pages(dialogs);
    // The document asks pages for a form and pages hands it to dialogs, so the recorded captions
    // show what a call on the document really opened.
    doc.SetPageHost(&pages);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc.Channel_ParmsEdit(i, 1, 1), 1) << i;
    }
    EXPECT_EQ(dialogs.captions,
              (std::vector<std::string>{"RPM Channel Parameters", "Temperature Channel Parameters", "Channel Parameters"}));
    // The stored text had no Smooth, which the page shows as 1, so confirming without an edit adds
    // Smooth=1 in front of Type.
    EXPECT_EQ(doc.Channel_Definition(1), "VantrelBuffer: Smooth=1,Type=1,(0=>0,1=>1)[(0,1),%-5.1lf,u]")
        << "OK with the opening values writes the channel back in the page's form";
    CRtParms other(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    // An unknown page name gives 2, the same value as a form that was not accepted, so callers
    // need no separate case for it.
    EXPECT_EQ(pages.ShowChannelPage("No Such Page", other), 2);
}
