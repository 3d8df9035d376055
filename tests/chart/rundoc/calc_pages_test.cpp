/*
 * Checks how the channel editors turn what the user enters into the definition and argument
 * strings of a CRtParms, and how they refuse bad input. The CalcPages tests set a page's members
 * and pass the selections to OnOK. The CalcForms tests go through the layer above, filling texts
 * and lists by control number before calling OnOK with only a message to fill. In both, an
 * accepted OK writes into the parameters the editor was built on, and a refused one returns false.
 * Forms need OnInitDialog first, since it fills their lists and starting values.
 */
#include "chart/rundoc/calc_pages.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

using RundocTest::TestDocument;

namespace {

// Gives the parameters of a channel to be inserted after the document's last one. Buffering starts
// switched on, so a test can tell a page that clears it from one that leaves it alone.
CRtParms insert(TestDocument& doc, const char* driver) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, doc.Total_Channels(), -1, "");
    parms.m_sDriver = driver;
    parms.m_sName = "N";
    parms.m_bBuffered = 1;
    return parms;
}

} // namespace

TEST(CalcPagesTest, ExpressionIntegratorAndDerivativeDefinitions) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms = insert(doc, "Calculation");
    CExpressionPage page(parms);
    EXPECT_EQ(page.Title(), "Simple Expression Channel Paramaters");
    // These two set the number format: 3 digits before the point, the point itself and 1 digit
    // after it make a width of 5, hence %-5.1lf in the definition.
    page.m_Display.before = 3;
    page.m_Display.after = 1;
    page.m_Display.minimum = 0;
    page.m_Display.maximum = 100;
    page.m_Display.unit = "V";
    std::string message;
    EXPECT_TRUE(page.OnOK("'A'*2", message));
    EXPECT_EQ(parms.m_sDefinition, "Calculation: [(0,100),%-5.1lf,V]");
    EXPECT_EQ(parms.m_sArguments, "'A'*2");
    EXPECT_EQ(parms.m_bBuffered, 0) << "an unsmoothed calculation keeps no ring";

    CRtParms integ = insert(doc, "Integrator");
    CExpressionPage integrator(integ);
    EXPECT_TRUE(integrator.m_bStartFromZero) << "a new integrator starts from zero";
    integrator.OnOK("'A'", message);
    // Nothing was set on this page, so the definition shows the defaults: a range of -1 to 1, the
    // %-7.2lf format and an empty unit after the last comma.
    EXPECT_EQ(integ.m_sDefinition, "Integrator: Start=0.0 [(-1,1),%-7.2lf,]");

    CRtParms deriv = insert(doc, "Derivative");
    CExpressionPage derivative(deriv);
    derivative.m_Smoothing = 5;
    derivative.OnOK("'A'", message);
    EXPECT_EQ(deriv.m_sDefinition, "Derivative: SMOOTH=5 [(-1,1),%-7.2lf,]");
    // 21 is the first value above the allowed range. The refusal comes as a return value with a
    // message, not as an exception.
    derivative.m_Smoothing = 21;
    EXPECT_FALSE(derivative.OnOK("'A'", message));
    EXPECT_EQ(message, "Please enter an integer between 1 and 20.");
}

TEST(CalcPagesTest, RatioAndAttachedPages) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.add("B", "Calculation: [V]", "2");
    doc.compile();
    CRtParms parms = insert(doc, "Calculation");
    CRatioPage ratio(parms);
    // The maximum is used twice: as the limit in LimitDiv and as the top of the display range. The
    // bottom comes out as 0 here, not the -1 that the other pages start with.
    ratio.m_Display.maximum = 10;
    std::string message;
    EXPECT_FALSE(ratio.OnOK("A", "", message));
    EXPECT_EQ(message, "You have to select (highlight) both channel A and channel B");
    EXPECT_TRUE(ratio.OnOK("A", "B", message)) << message;
    EXPECT_EQ(parms.m_sArguments, "LimitDiv('A','B',10)");
    EXPECT_EQ(parms.m_sDefinition, "Calculation: [(0,10),%-7.2lf,]");
    // A second page built on the finished parameters has to recover both names from
    // "LimitDiv('A','B',10)". This is what lets a stored ratio be opened again for editing.
    CRatioPage again(parms);
    EXPECT_EQ(again.m_sDivide, "A");
    EXPECT_EQ(again.m_sBy, "B");

    CRtParms attached = insert(doc, "");
    attached.m_sArguments = "'A'";
    CAttachedPage page(attached);
    // The driver was passed in empty; building the page is enough to set it, before any OK.
    EXPECT_EQ(attached.m_sDriver, "Attached");
    // 0 and 21 lie just outside the accepted feeds on either side. The argument check further down
    // also shows that neither refused OK put "B" in place of 'A'.
    for (int feed : {0, 21}) {
        page.m_Feed = feed;
        EXPECT_FALSE(page.OnOK("B", message)) << feed;
    }
    page.m_Feed = 2;
    page.OnOK("", message);
    EXPECT_EQ(attached.m_sArguments, "'A'") << "no line chosen: the arguments stay";
    EXPECT_EQ(attached.m_sDefinition, "Attached: 2 [(-1,1),%-7.2lf,]");
}

TEST(CalcPagesTest, BitAndModalDefinitions) {
    // Bits count from 1 in the call and are written as a mask: bit 3 gives 2^(3-1) = 4 and bit 2
    // gives 2. Both ranges span 20 and sit 2 apart, (-5,15) for bit 3 and (-3,17) for bit 2. The
    // last argument adds the "!" in front of the texts.
    EXPECT_EQ(RtPage_BitDefinition("BitMask", 3, "True", "False", false), "BitMask: 4 [(-5,15),?True:False]");
    EXPECT_EQ(RtPage_BitDefinition("BitMask", 2, "On", "Off", true), "BitMask: 2 [(-3,17),?!On:Off]");
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms = insert(doc, "BitMask");
    CBitEventPage page(parms);
    EXPECT_EQ(page.m_sOn, "True");
    EXPECT_EQ(page.m_sOff, "False");
    // Bit 25 is refused. The accepted 3 that follows must give the same definition as the direct
    // call at the top of this test.
    page.m_Bit = 25;
    std::string message;
    EXPECT_FALSE(page.OnOK("A", message));
    page.m_Bit = 3;
    page.OnOK("A", message);
    EXPECT_EQ(parms.m_sArguments, "'A'");
    EXPECT_EQ(parms.m_sDefinition, "BitMask: 4 [(-5,15),?True:False]");
    CRtParms modal = insert(doc, "ModalReset");
    // Set to 1 beforehand so that the last check proves OnOK clears it, and doesn't merely find it
    // at 0.
    modal.m_bKeepBuffer = 1;
    CModalPage m(modal);
    m.OnOK("Laps", "A", 2, message);
    EXPECT_EQ(modal.m_sArguments, "'Laps','A'");
    EXPECT_EQ(modal.m_sDefinition, "ModalReset: Event=2 [(-1,1),%-7.2lf,]");
    EXPECT_EQ(modal.m_bKeepBuffer, 0);
}

#include "chart/rundoc/calc_forms.h"

TEST(CalcFormsTest, RatioFormSelectsTheStoredPairAndNeedsBoth) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    doc.add("A", "Calculation: [V]", "1");
    doc.add("B", "Calculation: [V]", "2");
    doc.add("C", "Calculation: [V]", "3");
    doc.compile();
    CRtParms parms = insert(doc, "Calculation");
    CRatioForm form(parms);
    form.OnInitDialog();
    EXPECT_EQ(form.FindList(1045)->choices.items, (std::vector<std::string>{"A", "B", "C"})) << "timers left out";
    // With no stored pair the form preselects two different lines, so that a new ratio doesn't
    // start out dividing a channel by itself.
    EXPECT_EQ(form.FindList(1045)->choices.selected, 0);
    EXPECT_EQ(form.FindList(1046)->choices.selected, 1) << "no stored pair: lines 0 and 1";
    EXPECT_EQ(form.m_Fields.end(), std::find_if(form.m_Fields.begin(), form.m_Fields.end(),
                                                [](const CRtFormDialog::Field& f) { return f.id == 1016; }))
        << "the ratio page has no minimum";
    // Control 1017 carries the maximum: the 10 entered here comes back both as the limit in
    // LimitDiv and as the top of the range.
    form.Text(1017) = "10";
    // -1 means that no line is selected. One missing side is enough for a refusal, even with the
    // other list still on its first line.
    form.FindList(1046)->choices.selected = -1;
    std::string message;
    EXPECT_FALSE(form.OnOK(message));
    EXPECT_EQ(message, "You have to select (highlight) both channel A and channel B");
    form.FindList(1045)->choices.selected = 2;
    form.FindList(1046)->choices.selected = 0;
    ASSERT_TRUE(form.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sArguments, "LimitDiv('C','A',10)");
    EXPECT_EQ(parms.m_sDefinition, "Calculation: [(0,10),%-7.2lf,]");
}

TEST(CalcFormsTest, ExpressionFormInsertsNamesAndFunctionsAndShowsTheDriversFields) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms = insert(doc, "Calculation");
    CExpressionForm form(parms);
    form.OnInitDialog();
    EXPECT_EQ(form.Caption(), "Simple Expression Channel Paramaters");
    EXPECT_EQ(form.Text(1143), "1");
    form.Text(1009) = "2*";
    form.FindList(1000)->choices.selected = 0;
    // Inserting takes two steps: the double click only prepares the text in m_sInsert, and
    // InsertAtEnd then appends it to the expression. A channel name is given its quotes on the
    // way, so "2*" becomes "2*'A'".
    form.OnControl(1000, CRtFormDialog::evDoubleClicked);
    form.InsertAtEnd();
    EXPECT_EQ(form.Text(1009), "2*'A'");
    ASSERT_FALSE(form.FindList(1002)->choices.items.empty());
    form.FindList(1002)->choices.selected = 0;
    form.OnControl(1002, CRtFormDialog::evDoubleClicked);
    EXPECT_EQ(form.m_sInsert, form.FindList(1002)->choices.items[0]) << "a function goes in unquoted";
    form.InsertAtEnd();
    // Replaces the text built up so far with a complete expression, so the smoothing count decides
    // the two OKs that follow: 21 is refused, and 5 is written as SMOOTH=5 in front of the range.
    form.Text(1009) = "'A'*2";
    form.Text(1143) = "21";
    std::string message;
    EXPECT_FALSE(form.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer between 1 and 20.");
    form.Text(1143) = "5";
    ASSERT_TRUE(form.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition, "Calculation: SMOOTH=5 [(-1,1),%-7.2lf,]");

    CRtParms integrator = insert(doc, "Integrator");
    CExpressionForm page(integrator);
    page.OnInitDialog();
    EXPECT_EQ(page.Caption(), "Integrator Channel Paramaters");
    EXPECT_TRUE(page.Checked(1058)) << "a new integrator starts from zero";
    // The smoothing field exists for a calculation but not for an integrator. It is absent from
    // the form's fields altogether, so code that handles both drivers must look for it before
    // using it.
    EXPECT_EQ(page.m_Fields.end(), std::find_if(page.m_Fields.begin(), page.m_Fields.end(),
                                                [](const CRtFormDialog::Field& f) { return f.id == 1143; }));
}

TEST(CalcFormsTest, AttachedFormRefusesFeedsOutsideOneToTwenty) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms = insert(doc, "Attached");
    parms.m_sArguments = "'Kept'";
    CAttachedForm form(parms);
    form.OnInitDialog();
    // The form starts on 0, a value it refuses itself, so a new attached channel can't be accepted
    // until a feed has been entered.
    EXPECT_EQ(form.Text(1140), "0");
    std::string message;
    for (const char* feed : {"0", "21"}) {
        form.Text(1140) = feed;
        EXPECT_FALSE(form.OnOK(message)) << feed;
        EXPECT_EQ(message, "Please enter an integer between 1 and 20.");
    }
    // Text that isn't a number gets a message of its own, without the range, so parsing is told
    // apart from the range check.
    form.Text(1140) = "abc";
    EXPECT_FALSE(form.OnOK(message));
    EXPECT_EQ(message, "Please enter an integer.");
}
