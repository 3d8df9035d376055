// The Qt front ends: the tabbed page view with real controls, and the modal dialogs closed
// with the Escape key as a user would.
#include "qt_test_local.h"
#include "tagpages_test_local.h"

#include "chart/tagpages/pellam.h"
#include "chart/tagpages/qt_page_dialogs.h"
#include "chart/tagpages/qt_paint_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <clocale>

namespace {

using TagPagesTest::Compiler;


// Presses Escape in the next modal dialog once it is shown.
void escapeNextDialog() {
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
    });
}

TEST(QtPageView, TabsPagesAndLinkButtons) {
    TagPagesTest::EnsureQtApplication();
    Compiler c;
    c.Src_Add("<TITLE>One</TITLE><A PAGE=Two>next</A>");
    c.Src_Add("<TITLE>Two</TITLE><INPUT TYPE=text NAME=v>");
    Pellam::QtPageView view(nullptr, Pellam::QtPaintSurface::PageFont());
    view.resize(400, 300);
    view.Logic().OnUpdate(101, &c);
    ASSERT_EQ(view.Tabs().count(), 2);
    EXPECT_EQ(view.Tabs().tabText(1).toStdString(), "Two");
    auto* link = qobject_cast<QPushButton*>(view.Page().Widget(10));
    ASSERT_NE(link, nullptr);
    link->click();
    EXPECT_EQ(view.Tabs().currentIndex(), 1);
    EXPECT_EQ(view.Logic().CurrentPage(), "Two");
    view.Tabs().setCurrentIndex(0);  // the user picks a tab
    EXPECT_EQ(view.Logic().CurrentPage(), "One");
    view.Logic().OnUpdate(103, nullptr);
    EXPECT_EQ(view.Tabs().count(), 0);
}

TEST(QtPageView, SimpleComboListsStayOpenAndChoosingALineStoresIt) {
    TagPagesTest::EnsureQtApplication();
    TagPagesTest::TempFolder t;
    t.file("Cars/Dragster/Runs/a.kcg");
    t.file("Cars/Dragster/Tests/b.kcg");
    CPellam p;
    p.Path_SetDataFolder(t.path.string());
    p.FormOut_Set("_Dir0", "Cars");
    p.FormOut_Set("_Dir1", "Dragster");
    p.Src_Add("<TITLE>F</TITLE><INPUT TYPE=dir NAME=_Dir2 ROWS=4><INPUT TYPE=file NAME=_Dir3 MASK=\"*.kcg\" ROWS=4>");
    Pellam::QtPageView view(nullptr, Pellam::QtPaintSurface::PageFont());
    view.resize(600, 300);
    view.Logic().CreateAll(&p);
    QWidget* dirs = view.Page().Widget(10);
    ASSERT_NE(dirs, nullptr);
    auto* list = dirs->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    const QString second = list->item(1)->text();
    list->setCurrentRow(1);
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(std::string(p.FormOut_Get("_Dir2")), second.toStdString());
    auto* files = view.Page().Widget(11)->findChild<QListWidget*>();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 1);  // refilled for the chosen folder
    EXPECT_EQ(files->item(0)->text().toStdString(), second == "Runs" ? "a" : "b");
}

TEST(QtDialogs, EscapeInTheLoggedValuesDialogRemovesNoValue) {
    TagPagesTest::EnsureQtApplication();
    Compiler c;
    c.FormOut_Set("Alpha", "1");
    c.FormOut_Set("Beta", "2");
    escapeNextDialog();
    Pellam::FormOut_View(c, 100);
    EXPECT_EQ(c.FormOut_GetSize(), 2);
}

TEST(QtDialogs, EscapeInThePageListOpensNoEditor) {
    TagPagesTest::EnsureQtApplication();
    Compiler c;
    c.Src_Add("<TITLE>One</TITLE>");
    escapeNextDialog();
    Pellam::Edit_Source(c);  // an editor would be a second modal dialog and block here
    EXPECT_STREQ(c.Src_GetAt(0), "<TITLE>One</TITLE>");
}

TEST(QtDialogs, EscapeCancelsTheModalPageWalk) {
    TagPagesTest::EnsureQtApplication();
    Compiler c;
    c.Src_Add("<TITLE>One</TITLE><INPUT TYPE=text NAME=v>");
    c.Edit_SetDrawFlags(0x31);
    int changed = -1;
    escapeNextDialog();
    EXPECT_EQ(Pellam::Edit_Modal(c, 0, changed), 2);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(c.GetWnd(), nullptr);
}

} // namespace

// "Select Configuration" lists each file of the pattern in the folders below the root as the
// folder, a tab and the name; OK on a line makes its path the configuration path. Without any
// file the box "No configurations found on your system" shows and nothing changes.
TEST(QtDialogs, SelectConfigurationListsFolderAndNameAndSetsThePath) {
    TagPagesTest::EnsureQtApplication();
    // The root one level down, so that its ".." (listed as well) holds no configuration.
    TagPagesTest::TempFolder folder;
    folder.file("cfg/Dragster/Base.kcg");
    folder.file("cfg/Dragster/Wet.kcg");
    folder.file("cfg/Dragster/notes.txt");
    folder.file("cfg/Funny/Run.kcg");
    const std::string root = (folder.path / "cfg").string();
    CPellam store;
    store.Path_SetName("before");
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        list->setCurrentRow(static_cast<int>(shown.indexOf(QStringLiteral("Dragster\tWet"))));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                b->click();
    });
    EXPECT_EQ(Pellam::Path_SelectConfiguration(store, root.c_str(), "*.kcg"), 1);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Dragster\tBase", "Dragster\tWet", "Funny\tRun"}));
    const std::string chosen = root + "\\Dragster\\Wet.kcg";
    EXPECT_EQ(std::string(store.Path_GetName()), chosen);

    TagPagesTest::TempFolder empty;
    empty.file("cfg/Other/readme.txt");
    escapeNextDialog();  // the warning box
    EXPECT_EQ(Pellam::Path_SelectConfiguration(store, (empty.path / "cfg").string().c_str(), "*.kcg"), 2);
    EXPECT_EQ(std::string(store.Path_GetName()), chosen);
}
