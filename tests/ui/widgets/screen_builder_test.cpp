// The screen builder: a layout from the resource registry becomes a window of widgets wired to
// the controller's event ids.

#include "recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace VykUi;
namespace fs = std::filesystem;

namespace {

class Controller : public TriggerEventSubscriber {
public:
    void onTriggerEvent(TriggerEvent& event) override { received.push_back(event._id); }
    int getTriggerEventId(const std::string& name) override {
        if (name == "EXPLODE")
            throw VykError::Error("lookup failed", "Controller", "getTriggerEventId");
        const auto it = triggers.find(name);
        return it == triggers.end() ? 0 : it->second;
    }
    int getDomainEventId(const std::string& name) override {
        const auto it = domains.find(name);
        return it == domains.end() ? 0 : it->second;
    }
    std::map<std::string, int> triggers{{"BACK", 3}};
    std::map<std::string, int> domains{{"SET_TEXT", 9}, {"NAV_NEXT", 4}};
    std::vector<int> received;
};

class Builder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    }
    void TearDown() override {
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    Window* build(const std::string& text) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "Test.sdf", text);
        return dynamic_cast<Window*>(ui.buildScreen("Screens\\Test.sdf", &controller));
    }

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    UISubsystem ui;
    Controller controller;
};

const char* kLayout = R"(Window Main {
  BoundingBox { TopLeft = (0.1,0.9); BottomRight = (0.6,0.4); }
  PushButton Back {
    BoundingBox { TopLeft = (0.1,0.9); BottomRight = (0.3,0.8); }
    Layer1 { ColorSet { Normal = (0.0,0.0,1.0,1.0); Armed = (1.0,0.0,0.0,1.0); Active = (0.0,0.0,1.0,1.0); } }
    FontPattern { Face = "Eras18"; Weight = BOLD; Slant = ITALIC; PointSize = 20; }
    SoundSet { FocusSound = "Focus"; ActivateSound = "Go"; }
    TriggerEvents { ActivateEvent = "BACK"; }
    DomainEvents { StringEvent = "SET_TEXT"; FocusNextEvent = "SET_TEXT"; }
    NavigationEvents { Down = "NAV_NEXT"; }
    TextLine Caption { Label { Text = "Back"; Alignment = RIGHT; Aliasing = ALIASED; } }
  }
  PushButton Quiet { TriggerEvents { ActivateEvent = "back"; } TextLine C { } }
  Frame Box { TextLine Title { Label { Text = ""; Alignment = LEFT; Aliasing = ALIASED; } } TextLine Inside { Label { Text = "x"; Alignment = CENTER; Aliasing = ANTI_ALIASED; } } }
  TabStack Tabs { Tab T1 { PushButton P { TextLine C { } } Frame F { TextLine C { } } } }
}
)";

} // namespace

TEST_F(Builder, LayoutBecomesAWindowWiredToTheController) {
    Window* window = build(kLayout);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTriggerEventSubscriber(), &controller);
    ASSERT_EQ(window->getChildren().size(), 3u) << "the tab stack makes no widget";
    auto* back = dynamic_cast<PushButton*>(window->getChildren()[0]);
    auto* quiet = dynamic_cast<PushButton*>(window->getChildren()[1]);
    auto* box = dynamic_cast<Frame*>(window->getChildren()[2]);
    ASSERT_TRUE(back && quiet && box);
    // Triggers: exact names only.
    ASSERT_NE(back->getTriggerEvent(kTriggerActivate), nullptr);
    EXPECT_EQ(back->getTriggerEvent(kTriggerActivate)->_id, 3);
    EXPECT_EQ(quiet->getTriggerEvent(kTriggerActivate), nullptr);
    // Domain ids: added twice, the window keeps the string kind that came first.
    EXPECT_EQ(back->getDomainIds(), (std::vector<int>{9, 9}));
    EXPECT_EQ(window->getDomainEventKind(9), 4);
    EXPECT_EQ(back->getNavigationEvent(1), 4);
    // Colours: the armed colour serves armed, active and dragging.
    const ColorSet& colors = back->getLayer1().colors;
    EXPECT_EQ(colors.getColor(kArmed), (ColorRgba{1, 0, 0, 1}));
    EXPECT_EQ(colors.getColor(kActive), (ColorRgba{1, 0, 0, 1}));
    EXPECT_EQ(colors.getColor(kDragging), (ColorRgba{1, 0, 0, 1}));
    // Font and sounds.
    EXPECT_EQ(back->getFontPattern().face, "Eras18");
    EXPECT_EQ(back->getFontPattern().weight, 700);
    EXPECT_EQ(back->getFontPattern().slant, 100);
    EXPECT_EQ(back->getSound(kFocused), "Focus");
    EXPECT_EQ(back->getSound(kActive), "Go");
    // Labels: alignment upper-cased; an empty frame title makes no title line.
    EXPECT_EQ(back->getTextLine()->getText(), "Back");
    EXPECT_EQ(back->getTextLine()->getAlignment(), TextLine::kRight);
    EXPECT_EQ(box->getTitle(), nullptr);
    ASSERT_EQ(box->getChildren().size(), 1u);
    // The window's own attribute block gives it the layout's rectangle.
    EXPECT_FLOAT_EQ(window->getActiveRegion().right, 0.6f);
    ui.destroyWindow(window);
}

TEST_F(Builder, ActivatedButtonRaisesItsIdToTheController) {
    Window* window = build(kLayout);
    ASSERT_NE(window, nullptr);
    window->show();
    for (int flags : {0, PointerInputEvent::kLeftPressed, PointerInputEvent::kLeftReleased}) {
        PointerInputEvent event(0);
        event.x = 0.2f;
        event.y = 0.85f;
        event.flags = flags | PointerInputEvent::kPosition;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    }
    EXPECT_EQ(controller.received, (std::vector<int>{3}));
    ui.destroyWindow(window);
}

TEST_F(Builder, MissingLayoutOrNoOwnerBuildsNothingOrNoWiring) {
    EXPECT_EQ(ui.buildScreen("Screens\\None.sdf", &controller), nullptr);
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "Test.sdf", kLayout);
    auto* window = dynamic_cast<Window*>(ui.buildScreen("Screens\\Test.sdf", nullptr));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getChildren()[0]->getTriggerEvent(kTriggerActivate), nullptr);
    ui.destroyWindow(window);
}

// An error in the middle of a build used to leave the half-built window, hidden, in the root
// window's list for good.
TEST_F(Builder, ErrorMidBuildDestroysThePartWindowAndPassesOn) {
    const std::string text = "Window Main { PushButton A { TextLine C { } } PushButton B { TriggerEvents { ActivateEvent = \"EXPLODE\"; } TextLine C { } } }";
    EXPECT_THROW(build(text), VykError::Error);
    EXPECT_TRUE(RootWindow::getSingletonPtr()->getWindows().empty());
    // The layout was released: a second build reads it again and fails the same way.
    EXPECT_THROW(build(text), VykError::Error);
}

TEST_F(Builder, ImageNamesAreReducedToTheirFileAndFoundUnderScreens) {
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "Back.tga", "x");
    const std::string text = R"(Window Main { Background = "c:\\art\\deep\\Back.tga";
  PushButton A { Layer1 { Tint = true; Texture { Filename = "c:\\art\\deep\\Back.tga"; } } TextLine C { } }
  PushButton B { Layer1 { Texture { Filename = "..\\..\\etc\\passwd"; } } TextLine C { } }
})";
    Window* window = build(text);
    ASSERT_NE(window, nullptr);
    const TextureInfo* found = window->getChildren()[0]->getLayer1().texture;
    ASSERT_NE(found, nullptr);
    // Named as found under the roots: the image loader refuses full paths, so a full path
    // would leave the picture undrawn.
    EXPECT_EQ(found->getFileName(), "screens\\Back.tga");
    EXPECT_EQ(window->getBackground(), "screens\\Back.tga") << "the window's picture is found the same way";
    EXPECT_TRUE(window->getChildren()[0]->getLayer1().tint);
    EXPECT_EQ(window->getChildren()[1]->getLayer1().texture->getFileName(), "passwd");
    ui.destroyWindow(window);
}

TEST_F(Builder, SlidersEditBoxesAndScenesAreBuiltFromTheirRecords) {
    Window* window = nullptr;
    try {
    window = build(R"(Window Main {
  BoundingBox { TopLeft = (0.0,1.0); BottomRight = (1.0,0.0); }
  Slider Volume { StartValue = 100.0; EndValue = 0.0; Orientation = HORIZONTAL; Thumb { Tint = true; }
    BoundingBox { TopLeft = (0.1,0.9); BottomRight = (0.5,0.8); } }
  Slider Height { StartValue = 0.0; EndValue = 4.0; Orientation = VERTICAL; Thumb { }
    BoundingBox { TopLeft = (0.6,0.9); BottomRight = (0.7,0.5); } }
  EditBox Name { MaxChars = 12; BoundingBox { TopLeft = (0.1,0.7); BottomRight = (0.5,0.6); } TextLine T { } }
  Scene Car { BoundingBox { TopLeft = (0.2,0.5); BottomRight = (0.8,0.1); } }
})");
    } catch (const VykError::Error& e) { FAIL() << e.getDescription(); }
    ASSERT_NE(window, nullptr);
    auto* volume = dynamic_cast<Slider*>(window->findWidget("Volume", false));
    auto* height = dynamic_cast<Slider*>(window->findWidget("Height", false));
    auto* name = dynamic_cast<EditBox*>(window->findWidget("Name", false));
    auto* car = dynamic_cast<Scene*>(window->findWidget("Car", false));
    ASSERT_TRUE(volume && height && name && car);
    // A start above the end gives the same range as the other way round.
    EXPECT_EQ(volume->getLower(), 0.0f);
    EXPECT_EQ(volume->getUpper(), 100.0f);
    EXPECT_TRUE(volume->isHorizontal());
    EXPECT_TRUE(volume->getThumbPattern().tint);
    EXPECT_FALSE(height->isHorizontal());
    EXPECT_EQ(name->getMaxLength(), 12);
    // The text line record has no box of its own: it types over the whole edit box.
    EXPECT_EQ(name->getTextLine()->getActiveRegion().left, 0.1f);
    EXPECT_EQ(name->getTextLine()->getActiveRegion().top, 0.7f);
    EXPECT_EQ(car->getViewport().right, 0.8f);
    EXPECT_EQ(car->getActiveRegion().right, 1.0f);
    ui.destroyWindow(window);
}

// The range comes from the record whichever bound it names first; a value a quarter of the way
// up fills a quarter of the bar, not three quarters.
TEST_F(Builder, ProgressBarsTakeTheirRangeFromTheirRecords) {
    Window* window = nullptr;
    try {
        window = build(R"(Window Main {
  BoundingBox { TopLeft = (0.0,1.0); BottomRight = (1.0,0.0); }
  ProgressBar Rising { StartValue = 10.0; EndValue = 30.0;
    BoundingBox { TopLeft = (0.2,0.9); BottomRight = (0.6,0.8); } TextLine T { } }
  ProgressBar Falling { StartValue = 30.0; EndValue = 10.0;
    BoundingBox { TopLeft = (0.2,0.7); BottomRight = (0.6,0.6); } TextLine T { } }
})");
    } catch (const VykError::Error& e) { FAIL() << e.getDescription(); }
    ASSERT_NE(window, nullptr);
    for (const char* name : {"Rising", "Falling"}) {
        SCOPED_TRACE(name);
        auto* bar = dynamic_cast<ProgressBar*>(window->findWidget(name, false));
        ASSERT_NE(bar, nullptr);
        bar->setProgress(15.0f);
        EXPECT_EQ(bar->getPercent(), 25);
        EXPECT_FLOAT_EQ(bar->getFillEdge(), 0.2f + 0.25f * 0.4f);
        bar->setProgress(40.0f);  // beyond the top: full
        EXPECT_EQ(bar->getValue(), 30.0f);
        EXPECT_EQ(bar->getPercent(), 100);
    }
    ui.destroyWindow(window);
}

TEST_F(Builder, CheckBoxesStateButtonsRadioBoxesAndGaugesAreBuiltFromTheirRecords) {
    Window* window = nullptr;
    try {
        window = build(R"(Window Main {
  Gauge Speed { StartValue = 0.0; EndValue = 200.0; StartDegrees = 225.0; EndDegrees = -45.0;
    NeedleWidth = 0.01; NeedleRadius = 0.2; NeedleCenter = (0.5,0.25); }
  StateButton Sound { Style = CHECK; TextLine T { Label { Text = "Sound"; Alignment = LEFT; Aliasing = ALIASED; } }
    CheckBox C { Style = CHECK; Check { Tint = true; ColorSet { Normal = (0.0,0.0,1.0,1.0); } } } }
  RadioBox Mode { StateButton A { Style = RADIO; TextLine T { } CheckBox C { Style = RADIO; Check { } } }
                  StateButton B { Style = RADIO; TextLine T { } CheckBox C { Style = RADIO; Check { } } } }
})");
    } catch (const VykError::Error& e) {
        FAIL() << e.getDescription();
    }
    ASSERT_NE(window, nullptr);
    auto* speed = dynamic_cast<Gauge*>(window->findWidget("Speed", false));
    auto* sound = dynamic_cast<StateButton*>(window->findWidget("Sound", false));
    auto* mode = dynamic_cast<RadioBox*>(window->findWidget("Mode", false));
    ASSERT_TRUE(speed && sound && mode);
    EXPECT_EQ(speed->_maxValue, 200.0f);
    EXPECT_EQ(speed->_startAngle, 225.0f);
    EXPECT_EQ(speed->_centre.x, 0.5f);
    EXPECT_EQ(speed->_radius, 0.2f);
    ASSERT_NE(sound->getCheckBox(), nullptr);
    EXPECT_EQ(sound->getCheckBox()->getLayer3Color().blue, 1.0f);
    EXPECT_FALSE(sound->getCheckBox()->_radioStyle);
    EXPECT_EQ(sound->getTextLine()->getText(), "Sound");
    ASSERT_EQ(mode->getChildren().size(), 2u);
    // The options hang under the radio box's own parent.
    EXPECT_EQ(mode->getChildren()[0]->getParent(), window);
    ui.destroyWindow(window);
}

TEST_F(Builder, ListBoxesAndComboBoxesAreBuiltWithTheirPartsAndRowColours) {
    const std::string scrollBar = R"(Scrollbar S { BoundingBox { TopLeft = (0.48,0.9); BottomRight = (0.5,0.5); }
      PushButton Up { TextLine C { } } PushButton Down { TextLine C { } }
      Slider Sl { StartValue = 0.0; EndValue = 1.0; Orientation = VERTICAL; Thumb { } } })";
    const std::string list = R"(VisibleItems = 3;
    SelectedItem { ColorSet { Normal = (0.0,0.0,0.5,1.0); Armed = (0.0,0.0,1.0,1.0); } }
    UnselectedItem { ColorSet { Normal = (0.5,0.5,0.5,1.0); Armed = (0.0,1.0,0.0,1.0); } }
    BoundingBox { TopLeft = (0.1,0.9); BottomRight = (0.5,0.5); }
    FontPattern { Inherited = true; Face = "default"; PointSize = 12;
      ColorSet { Normal = (1.0,1.0,1.0,1.0); Armed = (1.0,1.0,0.0,1.0); } }
    TriggerEvents { ActivateEvent = "BACK"; } )";
    Window* window = nullptr;
    try {
        window = build("Window Main { BoundingBox { TopLeft = (0.0,1.0); BottomRight = (1.0,0.0); }\n  ListBox Cars { " +
                       list + scrollBar + " }\n  ComboBox Pick { BoundingBox { TopLeft = (0.6,0.9); BottomRight = (0.9,0.5); }\n" +
                       "    PushButton Open { TextLine C { } } TextLine Shown { }\n    ListBox Drop { " + list + scrollBar + " } }\n}\n");
    } catch (const VykError::Error& e) { FAIL() << e.getDescription(); }
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getChildren().size(), 2u);
    auto* cars = dynamic_cast<ListBox*>(window->getChildren()[0]);
    auto* pick = dynamic_cast<ComboBox*>(window->getChildren()[1]);
    ASSERT_TRUE(cars && pick);
    // The list box: its layout's scroll bar, visible count and an index-carrying trigger.
    ASSERT_NE(cars->getScrollBar(), nullptr);
    EXPECT_EQ(cars->getScrollBar()->getName(), "S");
    EXPECT_EQ(cars->getVisibleItemCount(), 3);
    EXPECT_FALSE(cars->_dropDown);
    ASSERT_NE(cars->getTriggerEvent(kTriggerActivate), nullptr);
    EXPECT_EQ(cars->getTriggerEvent(kTriggerActivate)->_type, TriggerEvent::kValue);
    // Rows: normal colours from the normal entries, selected ones from the armed entries (the
    // colour-set conversion's active state), the font's colours taken though it is inherited.
    cars->addItem("one");
    cars->addItem("two");
    cars->select(1);
    EXPECT_EQ(cars->getItems()[0]->getFontColor(), (ColorRgba{1, 1, 1, 1}));
    EXPECT_EQ(cars->getItems()[0]->getLayer2Color(), (ColorRgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(cars->getItems()[1]->getFontColor(), (ColorRgba{1, 1, 0, 1}));
    EXPECT_EQ(cars->getItems()[1]->getLayer2Color(), (ColorRgba{0, 0, 1, 1}));
    // The combo box: its three parts from the layout, the list as a drop-down.
    ASSERT_TRUE(pick->getListBox() && pick->getButton() && pick->getTextLine());
    EXPECT_EQ(pick->getButton()->getName(), "Open");
    EXPECT_EQ(pick->getTextLine()->getName(), "Shown");
    EXPECT_EQ(pick->getListBox()->getName(), "Drop");
    EXPECT_TRUE(pick->getListBox()->_dropDown);
    EXPECT_TRUE(pick->_showSelection);
    EXPECT_EQ(pick->getListBox()->getTriggerEvent(kTriggerActivate)->_id, ComboBox::kListPickTrigger);
    EXPECT_EQ(pick->getButton()->getTriggerEvent(kTriggerActivate)->_id, ComboBox::kButtonTrigger);
    window->show();
    EXPECT_FALSE(pick->getListBox()->isVisible());
    ui.destroyWindow(window);
}

// A tuning page's upright slider is a scroll bar whose slider part takes the clicks; the bar
// gives its parts triggers of its own and keeps them from the screen. Trigger events written on
// the part never reached the page: a click moved the thumb and left the value, and a drag did
// nothing. Written on the bar, a click on the track, its release and a drag each raise the
// page's event, and the slider's value has moved by then.
TEST_F(Builder, AScrollBarsClickReleaseAndDragRaiseItsOwnEventsWithTheMovedValue) {
    controller.triggers = {{"MOVE", 5}, {"DRAG", 6}, {"FOCUS", 4}};
    Window* window = build(R"(Window Main { BoundingBox { TopLeft = (0.0,1.0); BottomRight = (1.0,0.0); }
  Scrollbar Bar { BoundingBox { TopLeft = (0.4,0.9); BottomRight = (0.5,0.1); }
    TriggerEvents { FocusEvent = "FOCUS"; ArmedEvent = "MOVE"; ActivateEvent = "MOVE"; DragEvent = "DRAG"; }
    PushButton Up { TextLine C { } } PushButton Down { TextLine C { } }
    Slider Sl { StartValue = 0.0; EndValue = 1.0; Orientation = VERTICAL; Thumb { } } } }
)");
    ASSERT_NE(window, nullptr);
    window->show();
    auto* bar = dynamic_cast<ScrollBar*>(window->getChildren()[0]);
    ASSERT_NE(bar, nullptr);
    Slider* slider = bar->getSlider();
    ASSERT_NE(slider, nullptr);
    slider->setRange(9.0f, 0.0f);
    slider->setValue(9.0f);  // inverted: the thumb at the top of the track
    const auto send = [](float y, int flags) {
        PointerInputEvent event(0);
        event.x = 0.45f;
        event.y = y;
        event.flags = flags | PointerInputEvent::kPosition;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    struct Step {
        const char* what;
        float y;
        int flags;
        std::vector<int> raised;  // after the focus event of the first move
    };
    const Step steps[] = {
        {"a click low on the track", 0.2f, PointerInputEvent::kLeftPressed, {5}},
        {"its release", 0.2f, PointerInputEvent::kLeftReleased, {5}},
        {"a press and a drag back up", 0.8f, PointerInputEvent::kDragY, {6}},
    };
    send(0.5f, 0);
    EXPECT_EQ(controller.received, (std::vector<int>{4})) << "the pointer over the bar focuses it";
    float last = slider->getValue();
    for (const Step& step : steps) {
        controller.received.clear();
        send(step.y, step.flags);
        EXPECT_EQ(controller.received, step.raised) << step.what;
        if (step.flags != PointerInputEvent::kLeftReleased)
            EXPECT_NE(slider->getValue(), last) << step.what << " moves the value";
        last = slider->getValue();
    }
    ui.destroyWindow(window);
}
