/*
 * Drives the run document's Qt dialogs through their widgets, without showing them or running an
 * event loop, and checks what reaches the document or the CRtParms record. A QtFormDialog wraps a
 * form or page whose OnInitDialog has already run and finds controls by number, while a
 * QtCanDevicePage builds itself from a template file and a CRtParms. A refused accept() leaves
 * result() other than Accepted, and message boxes are collected in doc.messages. The CAN tests
 * also change process-wide state (library directory, device data, message host), which they set up
 * before opening a page and release at the end.
 */
#include "chart/rundoc/qt_form_dialog.h"

#include "chart/rundoc/qt_test_local.h"
#include "chart/rundoc/rundoc_test_local.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <clocale>

// Fontconfig keeps its caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Qt widgets need an application object before the first of them is built, so every test here
// calls this before anything else.
QApplication& app() { return RundocTest::EnsureQtApplication(); }

} // namespace

TEST(QtFormDialogTest, BadValueKeepsTheDialogOpenAndGoodValueStores) {
    app();
    RundocTest::TestDocument doc;
    doc.Set_TimeLimit(10);
    CTelemParmsForm form(&doc);
    form.OnInitDialog();
    QtFormDialog window(form, doc.messages);
    // These are assertions that stop the test, because the pointers are dereferenced right after.
    ASSERT_NE(window.Edit(1036), nullptr);
    ASSERT_NE(window.Radios(), nullptr);
    EXPECT_EQ(window.Radios()->checkedId(), 0);
    // 0.5 is refused: the dialog stays open and exactly one box is recorded. The same window then
    // takes a corrected value, so a refusal must leave it usable.
    window.Edit(1036)->setText("0.5");
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(doc.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(doc.messages.m_Boxes[0].caption, "Telemetering Parameters");
    window.Edit(1036)->setText("45");
    window.Radios()->button(1)->setChecked(true);
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 45.0);
    // The second radio button replaces the limit of 10 set at the start with 1e10; the 45 typed in
    // goes to the buffer length instead.
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 1e10);
}

#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/qt_can_device_page.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

TEST(QtCanDevicePageTest, EditsAParameterAndInsertsTheDeviceOnce) {
    app();
    // The process number in the folder name keeps test programs running at the same time out of
    // each other's files.
    auto folder = std::filesystem::temp_directory_path() / ("vyk_qtcan_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "CAN");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before the page reads it. Of the five fields, only Level and Mode lack the leading
    // underscore that keeps a name out of the list.
    std::ofstream(folder / "CAN" / "Dev.canparm")
        << "TYPE=3\n[_NAME] FNAME=\"Name\" PARCODE=STRING DEFAULT=\"Dev\"\n"
           "[_CANID] FNAME=\"Id\" PARCODE=WORD DEFAULT=x20\n"
           "[Level] FNAME=\"Level\" PARCODE=WORD MIN=0 MAX=100 DEFAULT=5\n"
           "[Mode] FNAME=\"Mode\" PARCODE=BYTE SELECTION=(a,b) DEFAULT=a\n"
           "[_DLGID2] PARCODE=STRING DEFAULT=0\n";
    Set_Library_Directory(folder.string() + "/");
    // Device data is released once the new directory is set, so the page does not work from what
    // an earlier test left behind.
    CRtAux_CAN_Device::CAN_Release();
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    RundocTest::TestDocument doc;
    CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
    // This channel exists only so that its name can collide with the one typed into the page
    // later.
    doc.add("Taken", "Calculation: [V]", "1");
    doc.compile();
    {
        // The insertion is aimed at position 1, right after "Taken"; the new channel is looked up
        // there at the end.
        CRtParms parms(CRtParms::opInsert, 0, 1, &doc, 1, -1, "");
        parms.m_sType = "Dev";
        QtCanDevicePage window(parms);
        ASSERT_TRUE(window.HasTable());
        EXPECT_EQ(window.windowTitle().toStdString(), "ZBUS Generic Channel Parameters");
        EXPECT_EQ(window.m_pName->text().toStdString(), "Dev");
        ASSERT_EQ(window.m_pList->count(), 2) << "hidden names are not listed";
        window.m_pList->setCurrentRow(0);
        window.m_pValue->setText("77");
        // setText does not emit textEdited, which Qt reserves for edits by the user, so the signal
        // is sent by hand to run the code for typing.
        Q_EMIT window.m_pValue->textEdited("77");
        EXPECT_EQ(window.m_pList->item(0)->text().toStdString(), "Level\t77");
        // 150 is above the template's MAX=100, so the page reports it while the value is being
        // typed, before any OK.
        window.m_pValue->setText("150");
        Q_EMIT window.m_pValue->textEdited("150");
        EXPECT_EQ(window.m_pCheck->text().toStdString(), "ERROR: Number Above Maximim");
        window.m_pList->setCurrentRow(1);
        // Mode has a SELECTION, so its choices are offered. The window itself is never shown and
        // isVisible would be false throughout; isVisibleTo tells whether the widget would appear
        // with its window.
        EXPECT_TRUE(window.m_pOptions->isVisibleTo(&window));
        window.m_pName->setText("Taken");
        window.accept();
        EXPECT_NE(window.result(), QDialog::Accepted) << "a name in use keeps the page open";
        window.m_pName->setText("Oil");
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // accept() has already inserted the channel. A caller that still runs DoIt() afterwards
        // must not add it a second time, or the count below would be 3.
        parms.DoIt();
    }
    ASSERT_EQ(doc.Total_Channels(), 2) << "inserted once, whatever the caller does after OK";
    EXPECT_EQ(doc.Channel_Name(1), "Oil");
    // The 150 typed later was reported but not stored, so the definition keeps the last valid
    // value, 77.
    EXPECT_NE(doc.Channel_Definition(1).find("Level=\"77\""), std::string::npos);
    // The old buffer goes back while quiet still exists; otherwise std::cout would go on writing
    // to a destroyed one.
    std::cout.rdbuf(old);
    // The channels go before the device data is released, and the host pointer is cleared before
    // doc, which owns the messages, is destroyed.
    doc.RemoveAll();
    CRtAux_CAN_Device::CAN_Release();
    CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
    std::filesystem::remove_all(folder);
}

// "Extended Help" is offered only by a template that names a help file; pressing it opens the
// file through the run document, which refuses one outside the help and program folders with
// the page's message.
TEST(QtCanDevicePageTest, ExtendedHelpFollowsTheTemplate) {
    app();
    auto folder = std::filesystem::temp_directory_path() / ("vyk_qthelp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "CAN");
    // Both templates share these fields and differ only in _EXTHELP, so the help button's
    // visibility can depend on nothing else.
    const char* fields = "[_NAME] FNAME=\"Name\" PARCODE=STRING DEFAULT=\"Dev\"\n[_DLGID2] PARCODE=STRING DEFAULT=0\n";
    std::ofstream(folder / "CAN" / "Plain.canparm") << "TYPE=3\n" << fields;
    std::ofstream(folder / "CAN" / "Helped.canparm") << "TYPE=3\n" << fields
                                                    << "[_EXTHELP] PARCODE=STRING DEFAULT=\"/bin/sh\"\n";
    Set_Library_Directory(folder.string() + "/");
    CRtAux_CAN_Device::CAN_Release();
    RundocTest::TestDocument doc;
    CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
    for (const char* type : {"Plain", "Helped"}) {
        CRtParms parms(CRtParms::opInsert, 0, 1, &doc, 0, -1, "");
        parms.m_sType = type;
        QtCanDevicePage window(parms);
        ASSERT_TRUE(window.HasTable()) << type;
        const bool helped = std::string(type) == "Helped";
        EXPECT_EQ(window.m_pHelp->isVisibleTo(&window), helped) << type;
        if (helped) {
            // click() runs the connected handler before it returns, so the message can be checked
            // on the next line.
            window.m_pHelp->click();
            ASSERT_FALSE(doc.messages.m_Boxes.empty());
            EXPECT_EQ(doc.messages.m_Boxes.back().text, "Cannot open file /bin/sh\n");
        }
    }
    doc.RemoveAll();
    CRtAux_CAN_Device::CAN_Release();
    CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
    std::filesystem::remove_all(folder);
}

#include "chart/rundoc/hardware_parms_dlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

TEST(QtFormDialogTest, HardwarePageGreysFieldsByTypeAndWritesTheDefinition) {
    app();
    RundocTest::TestDocument doc;
    // The page is filled from this text: Smooth=5 becomes the slider position and Type=3 the
    // second radio button.
    doc.add("A", "VantrelBuffer: Smooth=5,Numerator=1526,Denominator=10000,Type=3,Zero=1,(0=>0,5000=>100)[(0,100),%-5.1lf,V]",
            "0.0", "", 0, "ANALOG");
    doc.compile();
    CRtParms parms(CRtParms::opErrorEdit, 1, 1, &doc, 0, -1, "");
    CHardwareParmsDlg page(CHardwareParmsDlg::kAnalog, parms);
    page.OnInitDialog();
    QtFormDialog window(page, doc.messages);
    // Under opErrorEdit the second button offers to remove the channel instead of cancelling.
    EXPECT_EQ(window.CancelButton()->text(), "Remove Channel");
    ASSERT_NE(window.Slider(), nullptr);
    EXPECT_EQ(window.Slider()->value(), 5);
    EXPECT_EQ(window.Slider()->maximum(), 41);
    EXPECT_EQ(window.Radios()->checkedId(), 1);
    EXPECT_FALSE(window.Edit(1160)->isEnabled()) << "volts: no full scale";
    // click() is used because it emits clicked as a user's press would; setChecked alone would
    // not. The full-scale field follows the type chosen: off for volts, on for button 2.
    window.Radios()->button(2)->click();
    EXPECT_TRUE(window.Edit(1160)->isEnabled());
    EXPECT_TRUE(window.Edit(1159)->isEnabled());
    window.Radios()->button(0)->click();
    EXPECT_FALSE(window.Edit(1159)->isEnabled());
    // 7 is the first integer past the allowed 0 .. 6, so the page must stay open and name the
    // range.
    window.Edit(1014)->setText("7");
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(doc.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(doc.messages.m_Boxes[0].text, "Please enter an integer between 0 and 6.");
    window.Edit(1014)->setText("3");
    window.Slider()->setValue(10);
    window.Check(1057)->click();
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Three edits show up in the text: Smooth goes from 5 to 10, Type from 3 to 2 because button 0
    // was clicked last, and the format's % turns into ! through the check box. All other parts
    // must come through unchanged.
    EXPECT_EQ(parms.m_sDefinition,
              "VantrelBuffer: Smooth=10,Numerator=1526,Denominator=10000,Type=2,Zero=1,(0=>0,5000=>100)[(0,100),!-5.1lf,V]");
}

TEST(QtFormDialogTest, RpmEventBoxGreysTheNumberFields) {
    app();
    RundocTest::TestDocument doc;
    CRtParms parms(CRtParms::opInsert, 1, 0, &doc, 0, -1, "");
    // No channel exists yet for an insertion, so the driver, type and name that the page starts
    // from are set by hand, before the page is built.
    parms.m_sDriver = "VantrelBuffer";
    parms.m_sType = "RPM";
    parms.m_sName = "R";
    CHardwareParmsDlg page(CHardwareParmsDlg::kRpm, parms);
    page.OnInitDialog();
    QtFormDialog window(page, doc.messages);
    EXPECT_FALSE(window.Check(1057)->isEnabled()) << "hiding not allowed";
    EXPECT_TRUE(window.Edit(1048)->isEnabled());
    // The box works as a switch: the first click greys the four number fields, the second makes
    // them usable again.
    window.Check(1150)->click();
    for (int id : {1045, 1152, 1048, 1047}) {
        EXPECT_FALSE(window.Edit(id)->isEnabled()) << id;
    }
    window.Check(1150)->click();
    EXPECT_TRUE(window.Edit(1047)->isEnabled());
}

#include "chart/rundoc/channel_properties_dlg.h"
#include "chart/rundoc/event_pages.h"


TEST(QtFormDialogTest, ChannelPropertiesInsertsAChannelAtTheCaretAndReadsTheTimerCombo) {
    app();
    RundocTest::TestDocument doc;
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.add("A", "Calculation: [V]", "1", "T", 1);
    doc.compile();
    // The second 1 before the -1 is the channel edited, "A"; its timer "T" is what the combo must
    // show.
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 1, -1, "");
    CChannelPropertiesDlg page(parms);
    page.OnInitDialog();
    QtFormDialog window(page, doc.messages);
    ASSERT_NE(window.Combo(1010), nullptr);
    EXPECT_EQ(window.Combo(1010)->currentText(), "T");
    EXPECT_TRUE(window.Check(1047)->isEnabled());
    window.Edit(1004)->setText("1+");
    // setText leaves the caret at the end, where the name would land after "1+". Moving it to 0
    // tells insertion at the caret from appending.
    window.Edit(1004)->setCursorPosition(0);
    QListWidget* channels = window.List(1000);
    ASSERT_NE(channels, nullptr);
    channels->setCurrentRow(1);
    Q_EMIT channels->itemDoubleClicked(channels->item(1));
    EXPECT_EQ(window.Edit(1004)->text(), "'A'1+") << "inserted at the caret";
    window.Edit(1004)->setText("2");
    // The timer is cleared by editing the combo's text, not by picking a row, so the page has to
    // read the text: m_sTimer must end up empty although "T" was the row shown.
    window.Combo(1010)->setEditText("");
    // 256 is refused as a priority and keeps the page open; 3 is then accepted and stored together
    // with the other fields.
    window.Edit(1006)->setText("256");
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    window.Edit(1006)->setText("3");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(parms.m_sTimer, "");
    EXPECT_EQ(parms.m_sArguments, "2");
    EXPECT_EQ(parms.m_Priority, 3);
}

TEST(QtFormDialogTest, TimeEventListTypingOneTimeUpdatesTheOther) {
    app();
    RundocTest::TestDocument doc;
    doc.add("Laps", "TimeEvent: [lap]");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    // Each event is a time and a row in the second list: choosing the event at 4.0 selects row 2
    // there.
    parms.m_Events = {{1.0, 0}, {4.0, 2}};
    CTimeEventListPage page(parms);
    page.OnInitDialog();
    QtFormDialog window(page, doc.messages);
    EXPECT_EQ(QtListTabStop(*window.List(1101)), QtDialogUnits(40, 0).width())
        << "the event lines' tab stop at 40 dialog units";
    EXPECT_EQ(QtListTabStop(*window.List(1104)), 0.0);
    EXPECT_FALSE(window.List(1101)->grab().isNull()) << "the lines paint through the tab-stop delegate";
    window.List(1101)->setCurrentRow(1);
    EXPECT_EQ(window.Edit(1105)->text().trimmed(), "4.000");
    EXPECT_EQ(window.List(1104)->currentRow(), 2);
    // This field holds the time elapsed since the event at 4.0, so 1.5 makes the absolute time 4.0
    // + 1.5 = 5.5 in the other field.
    window.Edit(1106)->setText("1.5");
    Q_EMIT window.Edit(1106)->textEdited("1.5");  // as typed
    EXPECT_EQ(window.Edit(1105)->text().trimmed(), "5.500");
    EXPECT_EQ(window.Edit(1106)->text(), "1.5") << "the typed field is not rewritten";
    // The button adds an event at the time shown. 5.5 is later than 4.0, so it comes third, and
    // both the record and the visible list grow.
    window.Button(1103)->click();
    EXPECT_EQ(parms.m_Events.size(), 3u);
    EXPECT_DOUBLE_EQ(parms.m_Events[2].time, 5.5);
    EXPECT_EQ(window.List(1101)->count(), 3);
}

TEST(QtFormDialogTest, ChannelPropertiesTakesItsSizeInDialogUnits) {
    app();
    // Dialog units scale with the font: 4 across and 8 down make one character. At 6 by 13 pixels,
    // 365 by 202 units come to about 547 by 328 pixels.
    EXPECT_EQ(QtDialogUnits(4, 8), QSize(6, 13)) << "one character of the 8-point template font";
    RundocTest::TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
    CChannelPropertiesDlg page(parms);
    page.OnInitDialog();
    QtFormDialog window(page, doc.messages);
    const QSize wanted = QtDialogUnits(365, 202);
    EXPECT_GE(window.width(), wanted.width());
    EXPECT_GE(window.height(), wanted.height());
    // The width may exceed the template's only when the layout itself needs more room, and then by
    // no more than its minimum.
    EXPECT_TRUE(window.width() == wanted.width() || window.width() == window.minimumSizeHint().width());
}

#include "chart/rundoc/candev_par_table.h"

#include <QTreeWidget>

TEST(QtCanDevicePageTest, IdentifierPickerTreeGroupsRowsAndAppliesTheLeafPicked) {
    app();
    auto folder = std::filesystem::temp_directory_path() / ("vyk_qtcantree_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "CAN");
    std::ofstream(folder / "CAN" / "Dev.canparm")
        << "TYPE=3\n[_NAME] FNAME=\"Name\" PARCODE=STRING DEFAULT=\"Dev\"\n"
           "[_CANID] FNAME=\"Id\" PARCODE=WORD DEFAULT=x21\n"
           "[_DLGID2] PARCODE=STRING DEFAULT=0\n";
    Set_Library_Directory(folder.string() + "/");
    CRtAux_CAN_Device::CAN_Release();
    CANDEV_ParTable::CanIdTable_Clear();
    // The identifier table is shared by the whole process, so it is cleared before these four rows
    // are parsed; the counts below depend on that. "Engine C" stands apart from the other Engines
    // on purpose, so that group shows up twice.
    CANDEV_ParTable::CanIdTable_Parse("[_CANID,_GROUP]\n\"Engine A\",x20,Engines\n\"Engine B\",x21,Engines\n"
                                      "\"Brakes\",x30,Chassis\n\"Engine C\",x22,Engines\n");
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    RundocTest::TestDocument doc;
    CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
    {
        CRtParms parms(CRtParms::opInsert, 0, 1, &doc, 0, -1, "");
        parms.m_sType = "Dev";
        QtCanDevicePage window(parms);
        ASSERT_TRUE(window.HasTable());
        ASSERT_NE(window.m_pCanIdTree, nullptr);
        EXPECT_FALSE(window.m_pCanIdTree->isVisibleTo(&window)) << "hidden until the combo takes the focus";
        ASSERT_EQ(window.m_pCanIdTree->topLevelItemCount(), 3) << "a root wherever the group changes";
        EXPECT_EQ(window.m_pCanIdTree->topLevelItem(0)->text(0).toStdString(), "Engines");
        EXPECT_TRUE(window.m_pCanIdTree->topLevelItem(0)->font(0).bold());
        EXPECT_EQ(window.m_pCanIdTree->topLevelItem(2)->text(0).toStdString(), "Engines");
        EXPECT_EQ(window.m_pCanIdTree->topLevelItem(0)->child(1)->text(0).toStdString(), "Engine B  x21");
        EXPECT_EQ(window.m_pCanId->count(), 4);
        // The template's default identifier x21 belongs to "Engine B", row 1 of the combo, which
        // lists the rows without their groups.
        EXPECT_EQ(window.m_pCanId->currentIndex(), 1) << "the row of the device's identifier";
        window.ShowCanIdTree();
        EXPECT_TRUE(window.m_pCanIdTree->isVisibleTo(&window));
        window.m_pCanIdTree->setCurrentItem(window.m_pCanIdTree->topLevelItem(1));  // a group: nothing
        EXPECT_TRUE(window.m_pCanIdTree->isVisibleTo(&window));
        // The only leaf under the second root is "Brakes", row 2 in the combo, and its identifier
        // x30 is the one the inserted channel must carry.
        window.m_pCanIdTree->setCurrentItem(window.m_pCanIdTree->topLevelItem(1)->child(0));
        EXPECT_FALSE(window.m_pCanIdTree->isVisibleTo(&window)) << "a row picked closes the picker";
        EXPECT_EQ(window.m_pCanId->currentIndex(), 2);
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    ASSERT_EQ(doc.Total_Channels(), 1);
    EXPECT_NE(doc.Channel_Definition(0).find("_CANID=\"x30\""), std::string::npos) << doc.Channel_Definition(0);
    std::cout.rdbuf(old);
    doc.RemoveAll();
    CANDEV_ParTable::CanIdTable_Clear();
    CRtAux_CAN_Device::CAN_Release();
    CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(QtFormDialogTest, HostsAttachToADocumentAndLeaveIt) {
    app();
    RundocTest::TestDocument doc;
    {
        // The constructor registers dialog and page hosts with the document and the destructor
        // takes them away. The inner block ends their life while the document lives on, so both
        // pointers can be checked afterwards.
        QtRtHosts hosts(doc);
        EXPECT_NE(doc.Dialogs(), nullptr);
        EXPECT_NE(doc.Pages(), nullptr);
    }
    EXPECT_EQ(doc.Dialogs(), nullptr) << "no dangling host after the window goes";
    EXPECT_EQ(doc.Pages(), nullptr);
}
