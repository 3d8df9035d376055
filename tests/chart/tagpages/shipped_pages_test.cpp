// The shipped sample configurations, built into the Qt page window, and the pictures they
// show, read back through the library's own readers.
#include "qt_test_local.h"
#include "tagpages_test_local.h"

#include "chart/tagpages/avi_file.h"
#include "chart/tagpages/dib.h"
#include "chart/tagpages/picture_ctrls.h"
#include "chart/tagpages/pellam.h"
#include "chart/tagpages/qt_page_window.h"
#include "chart/tagpages/qt_paint_surface.h"
#include "chart/tagpages/tag_page_router.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <clocale>


namespace {

// Reads the sample data below the run folder with the library's readers and checks the pixels,
// video frames and page controls that come out. data() makes the paths and load() fills a store,
// whose pages are then built in a Qt window and closed again with Edit_End. The image directory is
// static and so shared by all stores; both page tests set it and clear it at their end. The Qt
// application object has to exist before a window is made.
std::string data(const std::string& relative) { return std::string(VYK_RUN_DIR) + "/KorvexData/" + relative; }


// A failed assertion here ends only this function. The calling test runs on with a store that
// wasn't filled.
void load(CPellam& store, const std::string& path) {
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(Pellam::ReadWholeFile(path, bytes, 1 << 20)) << path;
    CMfcArchive ar(bytes);
    store.Serialize(ar);
}

TEST(ShippedPictures, BitmapsAndVideosReadBack) {
    Pellam::Dib logo;
    std::string error;
    ASSERT_TRUE(Pellam::LoadBmpFile(data("Images/logo.bmp"), logo, error)) << error;
    EXPECT_EQ(logo.width, 96);
    EXPECT_EQ(logo.palette.size(), 16u);
    // Pixels lie row after row, so 47 * 96 is the first pixel of row 47.
    EXPECT_EQ(logo.pixels[47 * 96], 0x0000C8u);  // the blue band written first lies at the bottom
    Pellam::Dib face;
    ASSERT_TRUE(Pellam::LoadBmpFile(data("Images/face.bmp"), face, error)) << error;
    EXPECT_TRUE(face.palette.empty());

    for (const char* name : {"Images/run.avi", "Images/run_rle.avi"}) {
        CAviFrameCtrl video;
        ASSERT_TRUE(video.Open(data(name))) << name;
        EXPECT_EQ(video.File().FrameCount(), 50);
        EXPECT_EQ(video.File().FrameAtTime(1.5), 37);
        video.SetFrame(49);
        EXPECT_EQ(video.Message(), "");
        Pellam::Dib last;
        ASSERT_TRUE(video.File().Frame(49, last));
        // 16 * 64 + 63 is the last pixel of row 16 in a frame 64 wide.
        EXPECT_EQ(last.pixels[16 * 64 + 63], 0x00C800u);  // the bar has reached the right edge
        // With 50 frames the valid numbers are 0 to 49. A number outside them doesn't throw; it is
        // reported through Message().
        video.SetFrame(50);
        EXPECT_EQ(video.Message(), "After End Frame");
        video.SetFrame(-1);
        EXPECT_EQ(video.Message(), "Before Beginning Frame");
    }
}

TEST(ShippedPages, EveryPageBuildsIntoQtControls) {
    TagPagesTest::EnsureQtApplication();
    CPellam store;
    VykPlatform::RecordingMessageHost messages;
    Pellam::RecordingLauncher launcher;
    store.SetMessageHost(&messages);
    store.SetLauncher(&launcher);
    load(store, data("Configs/Tarnwick/TopFuel/Setup.tps"));
    ASSERT_EQ(store.Src_GetSize(), 3);
    CTagCompiler::Dir_SetImageDirectory(data("Images").c_str());
    Pellam::QtPageWindow window(nullptr, Pellam::QtPaintSurface::PageFont());
    window.resize(800, 600);
    int sizes[3] = {0, 0, 0};
    for (int page = 0; page < 3; ++page) {
        store.Edit_SetDrawFlags(CTagCompiler::kDialogButtons);
        ASSERT_NO_THROW(store.Edit_Begin(&window, page, "")) << page;
        // Counted while the page is open, before Edit_End closes it.
        sizes[page] = store.SeqDraw()->ItemCount();
        window.grab();  // paints every control, the instruments too
        if (page == 0) {
            // The two radio buttons of Mode form one group, apart from the other buttons.
            const auto radios = window.findChildren<QRadioButton*>();
            ASSERT_EQ(radios.size(), 2);
            // Qt already makes radio buttons with the same parent exclude one another, so the test
            // asks for the group object itself.
            ASSERT_NE(radios[0]->group(), nullptr);
            EXPECT_EQ(radios[0]->group(), radios[1]->group());
            EXPECT_TRUE(radios[0]->isChecked());
        }
        store.Edit_End(0);
    }
    EXPECT_GT(sizes[0], 30);
    EXPECT_EQ(sizes[1], 7);
    EXPECT_EQ(sizes[2], 7);  // three charts, three videos and the blank between two of them
    // The host records each box shown, so an empty list means that none of the three pages
    // reported anything.
    EXPECT_TRUE(messages.m_Boxes.empty());
    CTagCompiler::Dir_SetImageDirectory("");
}

TEST(ShippedPages, TypingInTheQtWindowReachesDependentControls) {
    TagPagesTest::EnsureQtApplication();
    CPellam store;
    load(store, data("Configs/Tarnwick/TopFuel/Setup.tps"));
    CTagCompiler::Dir_SetImageDirectory(data("Images").c_str());
    Pellam::QtPageWindow window(nullptr, Pellam::QtPaintSurface::PageFont());
    Pellam::CTagPageDlgLogic dialog(store, window);
    // Links the window to the dialog logic, and must be set before the text changes: a control's
    // change goes from the window through OnCommand into the store, and from there to the controls
    // that depend on it.
    window.SetHandler([&](int id, int code) { dialog.OnCommand(id, code); });
    store.Src_Add("<TITLE>Live</TITLE><INPUT TYPE=text NAME=Rpm><INPUT TYPE=expression NAME=Rps VALUE=\"Rpm/60\" UPDATEDBY=Rpm>");
    dialog.m_PageName = "Live";
    dialog.OnInitDialog();
    // Control ids start at 10 in the order of the page, so 10 is the text field and 11 the
    // expression.
    auto* rpm = qobject_cast<QLineEdit*>(window.Widget(10));
    ASSERT_NE(rpm, nullptr);
    // setText emits textChanged as typing does, but not textEdited. The value 120 is stored and
    // the expression is worked out again: 120 / 60 = 2.
    rpm->setText("120");
    EXPECT_STREQ(store.FormOut_Get("Rpm"), "120");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Widget(11))->text().toStdString(), "2");
    store.Edit_End(0);
    CTagCompiler::Dir_SetImageDirectory("");
}

} // namespace
