#include "chart/rundoc/qt_form_dialog.h"

#include "chart/rundoc/rundoc_test_local.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <clocale>

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "qt_form_dialog_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    return *instance;
}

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
