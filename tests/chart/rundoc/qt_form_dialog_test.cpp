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

QApplication& app() { return RundocTest::EnsureQtApplication(); }

} // namespace

TEST(QtFormDialogTest, BadValueKeepsTheDialogOpenAndGoodValueStores) {
    app();
    RundocTest::TestDocument doc;
    doc.Set_TimeLimit(10);
    CTelemParmsForm form(&doc);
    form.OnInitDialog();
    QtFormDialog window(form, doc.messages);
    ASSERT_NE(window.Edit(1036), nullptr);
    ASSERT_NE(window.Radios(), nullptr);
    EXPECT_EQ(window.Radios()->checkedId(), 0);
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
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 1e10);
}

#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/qt_can_device_page.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

TEST(QtCanDevicePageTest, EditsAParameterAndInsertsTheDeviceOnce) {
    app();
    auto folder = std::filesystem::temp_directory_path() / ("vyk_qtcan_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "CAN");
    std::ofstream(folder / "CAN" / "Dev.canparm")
        << "TYPE=3\n[_NAME] FNAME=\"Name\" PARCODE=STRING DEFAULT=\"Dev\"\n"
           "[_CANID] FNAME=\"Id\" PARCODE=WORD DEFAULT=x20\n"
           "[Level] FNAME=\"Level\" PARCODE=WORD MIN=0 MAX=100 DEFAULT=5\n"
           "[Mode] FNAME=\"Mode\" PARCODE=BYTE SELECTION=(a,b) DEFAULT=a\n"
           "[_DLGID2] PARCODE=STRING DEFAULT=0\n";
    Set_Library_Directory(folder.string() + "/");
    CRtAux_CAN_Device::CAN_Release();
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    RundocTest::TestDocument doc;
    CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
    doc.add("Taken", "Calculation: [V]", "1");
    doc.compile();
    {
        CRtParms parms(CRtParms::opInsert, 0, 1, &doc, 1, -1, "");
        parms.m_sType = "Dev";
        QtCanDevicePage window(parms);
        ASSERT_TRUE(window.HasTable());
        EXPECT_EQ(window.windowTitle().toStdString(), "ZBUS Generic Channel Parameters");
        EXPECT_EQ(window.m_pName->text().toStdString(), "Dev");
        ASSERT_EQ(window.m_pList->count(), 2) << "hidden names are not listed";
        window.m_pList->setCurrentRow(0);
        window.m_pValue->setText("77");
        Q_EMIT window.m_pValue->textEdited("77");
        EXPECT_EQ(window.m_pList->item(0)->text().toStdString(), "Level\t77");
        window.m_pValue->setText("150");
        Q_EMIT window.m_pValue->textEdited("150");
        EXPECT_EQ(window.m_pCheck->text().toStdString(), "ERROR: Number Above Maximim");
        window.m_pList->setCurrentRow(1);
        EXPECT_TRUE(window.m_pOptions->isVisibleTo(&window));
        window.m_pName->setText("Taken");
        window.accept();
        EXPECT_NE(window.result(), QDialog::Accepted) << "a name in use keeps the page open";
        window.m_pName->setText("Oil");
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        parms.DoIt();
    }
    ASSERT_EQ(doc.Total_Channels(), 2) << "inserted once, whatever the caller does after OK";
    EXPECT_EQ(doc.Channel_Name(1), "Oil");
    EXPECT_NE(doc.Channel_Definition(1).find("Level=\"77\""), std::string::npos);
    std::cout.rdbuf(old);
    doc.RemoveAll();
    CRtAux_CAN_Device::CAN_Release();
    CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
    std::filesystem::remove_all(folder);
}
