/*
 * Drives the event channel dialogs through direct calls and numeric control ids, then checks the
 * definition, argument and event data they leave behind. A test fills and compiles a document,
 * builds a CRtParms that points at it, and constructs a page on those parameters. OnInitDialog
 * fills the lists and may cancel the page, so it runs before controls are read or set. Assigning a
 * control's text or selection triggers nothing by itself; OnControl delivers the change and OnOK
 * writes the result. Pages write into the caller's CRtParms, which is why the tests inspect that
 * object afterwards.
 */
#include "chart/rundoc/event_pages.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

using RundocTest::TestDocument;

namespace {

// Sets up an insertion behind the last channel. The position comes from Total_Channels at the time
// of the call, so add the document's channels first. The result keeps the document's address, so
// the document must outlive it.
CRtParms eventInsert(TestDocument& doc, const char* driver, const char* type) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, doc.Total_Channels(), -1, "");
    parms.m_sDriver = driver;
    parms.m_sType = type;
    parms.m_sName = "N";
    return parms;
}

// Gives HWRPM positions 1 (M1), 2 (R) and 3 (M3). R has the wrong sub-type and V the wrong channel
// type, so both must drop out of the marker list, yet R still takes up a position. Reordering
// these lines changes the masks the tests expect.
void addMarkers(TestDocument& doc) {
    doc.add("M1", "ScaledBuffer: SubType=Event Marker, (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWRPM");
    doc.add("R", "ScaledBuffer: SubType=RPM Input, (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWRPM");
    doc.add("M3", "ScaledBuffer: SubType=Event Marker, (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWRPM");
    doc.add("V", "ScaledBuffer: SubType=Event Marker, (0=>0,1=>1)[(-1,1),%-7.2lf,]", "0", "", 0, "HWVOLTAGE");
    doc.compile();
}

} // namespace

TEST(EventPagesTest, HardwareEventBitListsEventMarkersAndNumbersTheBitByRpmPosition) {
    TestDocument doc;
    addMarkers(doc);
    CRtParms parms = eventInsert(doc, "BitMask", "EVENTBIT");
    CHardwareEventBitPage page(parms);
    page.OnInitDialog();
    ASSERT_FALSE(page.m_bCancelled);
    EXPECT_EQ(page.FindList(1093)->choices.items, (std::vector<std::string>{"M1", "M3"}))
        << "only ScaledBuffer HWRPM channels of sub-type Event Marker";
    EXPECT_EQ(page.FindList(1093)->choices.selected, 0) << "bit 1 names the first HWRPM channel";
    EXPECT_EQ(page.Text(1052), "True");
    EXPECT_EQ(page.Text(1053), "False");
    page.FindList(1093)->choices.selected = 1;  // M3: the third HWRPM channel
    page.Checked(1057) = true;
    std::string message;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sArguments, "'EVENTS'");
    // List row 1 is M3 at HWRPM position 3, so the mask is 1 << (3 - 1) = 4; counting list rows
    // would give 2. The checked box 1057 adds the "!" after the "?".
    EXPECT_EQ(parms.m_sDefinition, "BitMask: 4 [(-5,15),?!True:False]");
}

TEST(EventPagesTest, HardwareEventBitReadsBackItsChannel) {
    TestDocument doc;
    addMarkers(doc);
    doc.add("E", "BitMask: 2 [(-3,17),?!Open:Shut]", "'M1'", "", 0, "EVENTBIT");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, doc.Channel_ID("E"), -1, "");
    CHardwareEventBitPage page(parms);
    // Checked before OnInitDialog, because the constructor already parses the definition. Mask 2
    // is 1 << 1, hence bit number 2 counted from one.
    EXPECT_EQ(page.m_Bit, 2);
    EXPECT_EQ(page.m_sOn, "Open");
    EXPECT_EQ(page.m_sOff, "Shut");
    EXPECT_TRUE(page.m_bHidden);
    page.OnInitDialog();
    EXPECT_EQ(page.FindList(1093)->choices.selected, 0) << "the second HWRPM channel, R, is not listed: line 0";
    EXPECT_TRUE(page.Checked(1057));
}

TEST(EventPagesTest, WithoutEventMarkersTheEventPagesWarnAndCloseAsCancel) {
    TestDocument doc;
    doc.add("A", "Calculation: [x]", "1");
    doc.compile();
    CRtParms bit = eventInsert(doc, "BitMask", "EVENTBIT");
    CHardwareEventBitPage page(bit);
    page.OnInitDialog();
    EXPECT_TRUE(page.m_bCancelled);
    CRtParms modal = eventInsert(doc, "ModalReset", "MODAL");
    CModalForm form(modal);
    form.OnInitDialog();
    EXPECT_TRUE(form.m_bCancelled);
    // Messages collect in the order the pages were opened: the bit page's first, then the modal
    // form's.
    ASSERT_EQ(doc.messages.m_Boxes.size(), 2u);
    EXPECT_EQ(doc.messages.m_Boxes[0].text, "Define at least one Event Marker HWRPM channel\nbefore using this dialog box!");
    EXPECT_EQ(doc.messages.m_Boxes[0].caption, "Error");
    EXPECT_EQ(doc.messages.m_Boxes[1].text, "You must first create some time event channels!");
}

TEST(EventPagesTest, TimeEventListInsertsDeletesAndKeepsTheTwoTimesInStep) {
    TestDocument doc;
    doc.add("Laps", "TimeEvent: [lap]");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    parms.m_Events = {{1.0, 0}, {2.0, 1}};
    CTimeEventListPage page(parms);
    page.OnInitDialog();
    // Compares a prefix because the field is padded with blanks, as the full strings below show.
    EXPECT_EQ(page.Text(1105).substr(0, 5), "1.000");
    EXPECT_EQ(page.Text(1106), "0.0");
    page.FindList(1101)->choices.selected = 1;
    page.OnControl(1101, CRtFormDialog::evChanged);
    EXPECT_DOUBLE_EQ(page.m_Reference, 2.0);
    EXPECT_EQ(page.FindList(1104)->choices.selected, 1) << "the event's type is selected";
    page.Text(1106) = "0.5";
    // The relative field is added to the selected event's time: 2.0 + 0.5 = 2.5. Editing the
    // absolute field goes the other way: 1.25 - 2.0 = -0.75.
    page.OnControl(1106, CRtFormDialog::evChanged);
    EXPECT_EQ(page.Text(1105), "2.500     ");
    page.Text(1105) = "1.25";
    page.OnControl(1105, CRtFormDialog::evChanged);
    EXPECT_EQ(page.Text(1106), "-0.750    ");
    // An event at an existing event's time goes in front of it.
    page.Text(1105) = "2";
    page.FindList(1104)->choices.selected = 7;
    // Inserts from the absolute time field and the selected type row. The list in the parameters
    // changes at once, before OnOK: type 7 lands at index 1 and the old event at 2.0 moves to
    // index 2.
    page.OnControl(1103, CRtFormDialog::evChanged);
    ASSERT_EQ(parms.m_Events.size(), 3u);
    EXPECT_EQ(parms.m_Events[1].event, 7u);
    EXPECT_EQ(parms.m_Events[2].event, 1u);
    EXPECT_EQ(page.FindList(1101)->choices.items.size(), 3u);
    page.FindList(1101)->choices.selected = 0;
    page.OnControl(1102, CRtFormDialog::evChanged);
    ASSERT_EQ(parms.m_Events.size(), 2u);
    // Row 0, the event at 1.0, is gone, so the inserted event at 2.0 now leads.
    EXPECT_DOUBLE_EQ(parms.m_Events[0].time, 2.0);
    std::string message;
    EXPECT_TRUE(page.OnOK(message));
}

TEST(EventPagesTest, EmptyTimeEventListLeavesTheTimeFieldsAlone) {
    TestDocument doc;
    doc.add("Laps", "TimeEvent: [lap]");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    parms.m_Events.clear();
    CTimeEventListPage page(parms);
    page.OnInitDialog();
    EXPECT_TRUE(page.FindList(1101)->choices.items.empty());
    page.Text(1105) = "3";
    // With no event to show, a selection change must not overwrite the typed time, since the
    // insertion below still uses it.
    page.OnControl(1101, CRtFormDialog::evChanged);
    page.OnControl(1102, CRtFormDialog::evChanged);  // nothing selected: nothing removed
    EXPECT_EQ(page.Text(1105), "3");
    page.OnControl(1103, CRtFormDialog::evChanged);
    ASSERT_EQ(parms.m_Events.size(), 1u);
    EXPECT_DOUBLE_EQ(parms.m_Events[0].time, 3.0);
}

TEST(EventPagesTest, BitEventAndModalFormsWriteTheirDefinitions) {
    TestDocument doc;
    doc.add("A", "Calculation: [x]", "1");
    doc.add("Laps", "TimeEvent: [lap]");
    doc.compile();
    CRtParms bit = eventInsert(doc, "BitMask", "ONEBIT");
    CBitEventForm form(bit);
    form.OnInitDialog();
    EXPECT_EQ(form.Text(1051), "1");
    form.Text(1051) = "25";
    std::string message;
    // A refused OnOK leaves the form usable: correcting the field and calling it again succeeds.
    EXPECT_FALSE(form.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer between 1 and 24.");
    form.Text(1051) = "3";
    ASSERT_TRUE(form.OnOK(message)) << message;
    // Bit 3 gives 1 << 2 = 4. There is no "!" here, unlike the hidden hardware bit above.
    EXPECT_EQ(bit.m_sDefinition, "BitMask: 4 [(-5,15),?True:False]");
    EXPECT_EQ(bit.m_sArguments, "'A'");

    CRtParms modal = eventInsert(doc, "ModalReset", "MODAL");
    CModalForm page(modal);
    page.OnInitDialog();
    ASSERT_FALSE(page.m_bCancelled);
    EXPECT_EQ(page.FindList(1108)->choices.items, (std::vector<std::string>{"Laps"}));
    EXPECT_EQ(page.FindList(1104)->choices.selected, 1) << "a new channel's event type is 1";
    page.FindList(1109)->choices.selected = 0;
    page.Text(1014) = "3";
    page.Text(1015) = "1";
    page.Text(1013) = "m";
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(modal.m_sArguments, "'Laps','A'");
    // The entries 3 and 1 become %-5.1lf: width 3 + 1 plus one for the decimal point, with
    // precision 1.
    EXPECT_EQ(modal.m_sDefinition, "ModalReset: Event=1 [(-1,1),%-5.1lf,m]");
    page.Text(1014) = "x";
    EXPECT_FALSE(page.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer.");
}
