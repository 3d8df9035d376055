// The scene-graph text line over a real font server and a small font: the mesh it builds, the
// caret it places, password masking, glyph tests, and rebuilds across hide, show and changes.
#include "graphics/graphics_test_data.h"

#include "core/time/linux_master_clock_implementation.h"
#include "core/error.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/font_server.h"
#include "graphics/qm_resources.h"
#include "platform/clock/fake_clock.h"
#include "engine/scene/qm_camera.h"
#include "graphics/camera.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/face_table.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/text_line_3d_impl.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace VykUi;

namespace {

// Glyphs of the test font: code, advance width, texture rectangle (pixels), cell height 20.
// Codes 32 ' ', 42 '*', 65 'A', 66 'B'; 'C' (67) has no glyph.
std::string testFont() {
    return "FONT {\nFACE = \"Test\";\nWEIGHT = 400;\nSLANT = 0;\nGLOBALKERN = 0.0;\n"
           "FILENAME = \"test.tga\";\nTEXTUREDIM = 64;\nKERNPAIRS { }\nMETRICSTABLE {\n"
           "32 { WIDTH = 5.0; XSTART = 20; YSTART = 0; XEND = 24; YEND = 19; }\n"
           "42 { WIDTH = 8.0; XSTART = 42; YSTART = 0; XEND = 49; YEND = 19; }\n"
           "65 { WIDTH = 10.0; XSTART = 0; YSTART = 0; XEND = 9; YEND = 19; }\n"
           "66 { WIDTH = 8.0; XSTART = 10; YSTART = 0; XEND = 17; YEND = 19; }\n"
           "}\nASCENDER = 15.0;\nDESCENDER = 5.0;\n}\n";
}

// Window units of a text in the test font at a point size, from its advance table: each glyph
// advances width / (yEnd - yStart) font heights, a font height being 0.0011127675 per point.
double expectedWidth(const std::string& text, int pointSize) {
    double heights = 0.0;
    for (char c : text)
        heights += c == 'A' ? 10.0 / 19.0 : c == ' ' ? 5.0 / 19.0 : 8.0 / 19.0;
    return heights * pointSize * 0.0011127675;
}

// Width of a glyph's quad: its texture rectangle's aspect, (xEnd - xStart + 1) / (yEnd - yStart + 1)
// font heights; the mesh ends at the last quad's right edge, not at the last advance.
double quadWidth(char c, int pointSize) {
    const double pixels = c == 'A' ? 10.0 : c == ' ' ? 5.0 : 8.0;
    return pixels / 20.0 * pointSize * 0.0011127675;
}

// The mesh's right edge for a text drawn from x = left.
double meshRight(double left, const std::string& text, int pointSize) {
    return left + expectedWidth(text.substr(0, text.size() - 1), pointSize) + quadWidth(text.back(), pointSize);
}

class TextLine3d : public VykTest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykFont::FontData::getFontDescriptor, "font");
        registry->registerLoader(&VykQm::QmTextureResource::load, "tga");
        write("Data/fonts/default.font", testFont());
        write("Data/fonts/test.tga", VykTest::tga(64, 64, 200));
        write("Data/Fonts/Faces.txt", "// test faces\nEras18 = default\n = default\n");
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
        master->start();
        try {
            VykFont::FontServer::createInstance();
            ui = std::make_unique<UISubsystem>(0);
        } catch (const std::string& s) {
            FAIL() << s;
        } catch (const VykError::Error& e) {
            FAIL() << e.getDescription();
        }
        window = ui->createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
        line = new TextLine("Label", window);
        FontPattern pattern;
        pattern.face = "Eras18";
        pattern.pointSize = 20;
        pattern.colors = ColorSet(ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
        pattern.updateKey();
        line->setFontPattern(pattern, false);
        line->setActiveRegion(ActiveRegion::box(0.2f, 0.6f, 0.8f, 0.5f));
        window->addChild(line);
    }
    void TearDown() override {
        ui->destroyWindow(window);
        ui.reset();
        VykFont::FontServer::destroyInstance();
        master->stop();
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        implementation.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        FaceTable::instance().clear();
        DataFolder::TearDown();
    }
    TextLine3dImpl& impl() { return *dynamic_cast<TextLine3dImpl*>(line->getImpl()); }
    int drawnQuads() { return impl().getTextMesh() ? impl().getTextMesh()->ModelData()->ActiveVertexCount() / 4 : 0; }
    bool attached() { return impl().getTextRoot() && impl().getTextRoot()->GetParent() == line->getGeometryNode(); }

    VykResource::ResourceSubsystem* registry = nullptr;
    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
    std::unique_ptr<UISubsystem> ui;
    Window* window = nullptr;
    TextLine* line = nullptr;
};

} // namespace

TEST_F(TextLine3d, BuildsOneQuadPerCharacterInsideItsBoxByAlignment) {
    ASSERT_NE(impl().getFont(), nullptr);
    EXPECT_EQ(impl().getFont()->getDescriptor().face, "default");  // through the face table
    line->setText("ABBA");
    struct Case {
        int alignment;
        double left;  // expected left edge of the mesh
    };
    const double width = expectedWidth("ABBA", 20);
    const Case cases[] = {{TextLine::kLeft, 0.2}, {TextLine::kRight, 0.8 - width}, {TextLine::kCentre, 0.5 - width / 2}};
    for (const Case& c : cases) {
        line->setAlignment(c.alignment);
        line->setActiveRegion(ActiveRegion::box(0.2f, 0.6f, 0.8f, 0.5f));  // a geometry change rebuilds
        window->show();
        ASSERT_TRUE(attached()) << c.alignment;
        ASSERT_EQ(drawnQuads(), 4) << c.alignment;
        const ActiveRegion bounds = Widget3dImpl::getShapeBounds(impl().getTextMesh());
        EXPECT_NEAR(bounds.left, c.left, 1e-5) << c.alignment;
        // Vertically centred on the box, one line of 20 points high.
        EXPECT_NEAR(bounds.top - bounds.bottom, 20 * 0.00148369, 1e-5);
        EXPECT_NEAR((bounds.top + bounds.bottom) / 2, 0.55, 1e-5);
        window->hide();
    }
}

TEST_F(TextLine3d, TextWiderThanItsBoxIsCutOnTheRightAndMissingGlyphsAreBlanks) {
    line->setActiveRegion(ActiveRegion::box(0.2f, 0.6f, 0.2f + float(expectedWidth("AAA", 20)) + 0.001f, 0.5f));
    line->setAlignment(TextLine::kLeft);
    window->show();
    line->setText("AAAAAA");
    EXPECT_EQ(drawnQuads(), 3);
    EXPECT_FALSE(line->acceptsCharacter('C'));
    EXPECT_TRUE(line->acceptsCharacter('A'));
    line->setActiveRegion(ActiveRegion::box(0.0f, 0.6f, 1.0f, 0.5f));
    line->setText("ACA");  // 'C' is drawn as the blank: its quad and advance
    EXPECT_EQ(drawnQuads(), 3);
    const ActiveRegion bounds = Widget3dImpl::getShapeBounds(impl().getTextMesh());
    EXPECT_NEAR(bounds.right, meshRight(0.0, "A A", 20), 1e-5);
}

TEST_F(TextLine3d, CaretStandsBeforeTheIndexedCharacterOrAtTheLeftEdgeOfAnEmptyLine) {
    line->setAlignment(TextLine::kLeft);
    window->show();
    line->showCursor();  // empty text: the caret spans the box less 0.005 top and bottom
    ASSERT_NE(impl().getCaret(), nullptr);
    ActiveRegion caret = Widget3dImpl::getShapeBounds(impl().getCaret());
    EXPECT_NEAR(caret.left, 0.2 - 0.00125, 1e-6);
    EXPECT_NEAR(caret.right, 0.2 + 0.00125, 1e-6);
    EXPECT_NEAR(caret.top, 0.595, 1e-6);
    EXPECT_NEAR(caret.bottom, 0.505, 1e-6);

    // Before character i: the mesh's right edge less the width from i on; after the last: the
    // mesh's left edge plus the whole width.
    line->setText("AB");
    const double right = meshRight(0.2, "AB", 20);
    const double expected[] = {right - expectedWidth("AB", 20), right - expectedWidth("B", 20), 0.2 + expectedWidth("AB", 20)};
    for (int index : {0, 1, 2}) {
        line->setCursorPosition(index);
        caret = Widget3dImpl::getShapeBounds(impl().getCaret());
        EXPECT_NEAR((caret.left + caret.right) / 2, expected[index], 1e-5) << index;
        EXPECT_NEAR(caret.right - caret.left, 0.0025, 1e-6);
    }
    line->hideCursor();
    EXPECT_EQ(impl().getCaret(), nullptr);
}

TEST_F(TextLine3d, PasswordTextIsDrawnAsStarsButMeasuredAsGiven) {
    line->setAlignment(TextLine::kLeft);
    line->setPasswordMode(true);
    window->show();
    line->setText("ABABA");
    ASSERT_EQ(drawnQuads(), 5);
    const ActiveRegion bounds = Widget3dImpl::getShapeBounds(impl().getTextMesh());
    EXPECT_NEAR(bounds.right, meshRight(0.2, "*****", 20), 1e-5);
    line->showCursor();
    line->setCursorPosition(5);
    const ActiveRegion caret = Widget3dImpl::getShapeBounds(impl().getCaret());
    EXPECT_NEAR((caret.left + caret.right) / 2, 0.2 + expectedWidth("*****", 20), 1e-5);
    EXPECT_NEAR(line->getTextExtent("AB").first, expectedWidth("AB", 20), 1e-5);
    line->setPasswordMode(false);
    EXPECT_NEAR(Widget3dImpl::getShapeBounds(impl().getTextMesh()).right, meshRight(0.2, "ABABA", 20), 1e-5);
}

// A text set while the line is hidden shows when the line is shown again, not the old one.
TEST_F(TextLine3d, TextSetWhileHiddenIsShownOnTheNextShow) {
    line->setAlignment(TextLine::kLeft);
    line->setText("A");
    window->show();
    QmNode* root = impl().getTextRoot();
    window->hide();
    EXPECT_FALSE(attached());
    window->show();
    EXPECT_EQ(impl().getTextRoot(), root);  // re-attached without a rebuild
    window->hide();
    line->setText("ABBA");
    window->show();
    EXPECT_TRUE(attached());
    EXPECT_EQ(drawnQuads(), 4);
}

TEST_F(TextLine3d, StateColourRecoloursTheMeshAndFontChangeTakesANewFont) {
    window->show();
    line->setText("AB");
    line->setColor(ColorRgba{0.0f, 1.0f, 0.0f, 1.0f});
    const QmRGBA& colour = impl().getTextMesh()->ModelData()->GetColors()[0];
    EXPECT_FLOAT_EQ(colour.r, 0.0f);
    EXPECT_FLOAT_EQ(colour.g, 1.0f);

    VykFont::Font3d* before = impl().getFont();
    FontPattern bigger = line->getFontPattern();
    bigger.pointSize = 40;
    bigger.updateKey();
    line->setFontPattern(bigger, false);
    EXPECT_NE(impl().getFont(), before);
    EXPECT_EQ(impl().getFont()->getDescriptor().pointSize, 40);
    EXPECT_EQ(before->getUseCount(), 0);  // handed back to the server
    EXPECT_EQ(drawnQuads(), 2);
}

// A button's caption is drawn in the colour of the button's state once the button has updated,
// however the focus moved: a screen giving the key focus to a button, or another button taking
// it, tells the button's caption nothing (a caption left yellow on a plain face showed a focus
// no button had).
TEST_F(TextLine3d, AButtonsCaptionTakesTheColourOfItsStateWhereverTheFocusWent) {
    const ColorRgba white{1.0f, 1.0f, 1.0f, 1.0f};
    const ColorRgba yellow{1.0f, 1.0f, 0.0f, 1.0f};
    FontPattern pattern;
    pattern.face = "Eras18";
    pattern.pointSize = 20;
    pattern.colors = ColorSet(white);
    pattern.colors.setColor(kFocused, yellow);
    pattern.updateKey();
    PushButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new PushButton(i == 0 ? "P" : "Q", window, true);
        buttons[i]->setFontPattern(pattern, false);
        buttons[i]->setActiveRegion(ActiveRegion::box(0.1f + 0.4f * float(i), 0.3f, 0.4f + 0.4f * float(i), 0.2f));
        buttons[i]->setText("AB");
        window->addChild(buttons[i]);
    }
    window->show();
    const auto captionColour = [](PushButton* button) {
        const auto* caption = dynamic_cast<TextLine3dImpl*>(button->getTextLine()->getImpl());
        const QmRGBA& c = caption->getTextMesh()->ModelData()->GetColors()[0];
        return ColorRgba{c.r, c.g, c.b, c.a};
    };
    const struct {
        const char* what;
        std::function<void()> move;
        ColorRgba p, q;
    } steps[] = {
        {"the screen gives P the focus", [&] { buttons[0]->focus(); }, yellow, white},
        {"Q takes it from P", [&] { buttons[1]->focus(); }, white, yellow},
        {"the screen takes it from Q", [&] { buttons[1]->unfocus(); }, white, white},
    };
    for (const auto& step : steps) {
        step.move();
        for (PushButton* button : buttons)
            button->update();
        EXPECT_EQ(captionColour(buttons[0]), step.p) << step.what;
        EXPECT_EQ(captionColour(buttons[1]), step.q) << step.what;
    }
}

TEST(FaceTable, MapsFacesWithoutCaseAndTheEmptyFaceToDefault) {
    FaceTable table;
    EXPECT_EQ(table.parse("// comment\narial = default\n\"Digital Readout\" = digital // trailing\nbroken line\n"), 2);
    EXPECT_EQ(table.resolve("ARIAL"), "default");
    EXPECT_EQ(table.resolve("digital readout"), "digital");
    EXPECT_EQ(table.resolve(""), "default");
    EXPECT_EQ(table.resolve("Unknown"), "Unknown");  // the font server falls back itself
}

// The slider's track is layer 2 inset by the border; its thumb covers the thumb region and
// follows the value; colours stay as built whatever the state.
TEST_F(TextLine3d, SliderDrawsItsTrackInsetAndItsThumbAtTheThumbRegion) {
    auto* slider = new Slider("S", window);
    slider->setActiveRegion(ActiveRegion::box(0.2f, 0.6f, 0.7f, 0.5f));
    slider->setBorderWidth(0.01f);
    Pattern face(ColorSet(ColorRgba{0.0f, 0.0f, 1.0f, 1.0f}));
    slider->setLayer2(face, false);
    slider->setThumbPattern(Pattern(ColorSet(ColorRgba{1.0f, 0.0f, 0.0f, 1.0f})));
    slider->setRange(10.0f, 0.0f);
    window->addChild(slider);
    window->show();
    QmNode* frame = nullptr;
    for (std::uint32_t i = 0; i < slider->getGeometryNode()->GetArrayCount() && !frame; ++i)
        frame = dynamic_cast<QmNode*>(slider->getGeometryNode()->GetAt(i));
    ASSERT_NE(frame, nullptr);
    std::vector<QmTriShape*> quads;
    for (std::uint32_t i = 0; i < frame->GetArrayCount(); ++i)
        if (auto* quad = dynamic_cast<QmTriShape*>(frame->GetAt(i)))
            quads.push_back(quad);
    ASSERT_GE(quads.size(), 2u);  // the frame's strips, then the track, then the thumb
    const ActiveRegion track = Widget3dImpl::getShapeBounds(quads[quads.size() - 2]);
    EXPECT_NEAR(track.left, 0.21, 1e-6);
    EXPECT_NEAR(track.right, 0.69, 1e-6);
    EXPECT_NEAR(track.top, 0.59, 1e-6);
    EXPECT_NEAR(track.bottom, 0.51, 1e-6);
    slider->setValue(4.0f);
    const ActiveRegion thumb = Widget3dImpl::getShapeBounds(quads.back());
    EXPECT_NEAR((thumb.left + thumb.right) / 2, 0.2 + 4 * 0.05, 1e-5);
    EXPECT_NEAR(thumb.right - thumb.left, 0.02, 1e-6);
}

TEST_F(TextLine3d, SceneAdoptsTheFirstCameraAmongItsRootsDirectChildren) {
    auto* scene = new Scene("V", window);
    window->addChild(scene);
    scene->setBounds(QmPoint2D(0.2f, 0.8f), QmPoint2D(0.6f, 0.4f));
    auto* impl = dynamic_cast<Widget3dImpl*>(scene->getImpl());
    ASSERT_NE(impl, nullptr);

    QmRef<QmNode> nested = new QmNode;
    QmRef<QmNode> holder = new QmNode;
    holder->AddChild(new QmCamera);  // deeper than a direct child: not searched
    nested->AddChild(holder);
    scene->setScene(nested);
    EXPECT_EQ(impl->getCamera(), nullptr);  // no graphics subsystem here, so no own camera either

    QmRef<QmNode> root = new QmNode;
    root->AddChild(new QmNode);
    QmRef<QmCamera> first = new QmCamera;
    root->AddChild(first);
    root->AddChild(new QmCamera);
    scene->setScene(root);
    ASSERT_NE(impl->getCamera(), nullptr);
    EXPECT_EQ(impl->getCamera()->getQmCamera(), first.Get());
    EXPECT_FLOAT_EQ(first->GetViewPort().m_fLeft, 0.2f);
    scene->setBounds(QmPoint2D(0.1f, 0.8f), QmPoint2D(0.6f, 0.4f));
    EXPECT_FLOAT_EQ(first->GetViewPort().m_fLeft, 0.1f);  // the adopted camera follows the bounds
}

namespace {

// The quads directly under the first node of a widget's content node: its frame's children.
std::vector<QmTriShape*> frameQuads(Widget* widget) {
    std::vector<QmTriShape*> quads;
    QmNode* frame = nullptr;
    for (std::uint32_t i = 0; i < widget->getGeometryNode()->GetArrayCount() && !frame; ++i)
        frame = dynamic_cast<QmNode*>(widget->getGeometryNode()->GetAt(i));
    for (std::uint32_t i = 0; frame && i < frame->GetArrayCount(); ++i)
        if (auto* quad = dynamic_cast<QmTriShape*>(frame->GetAt(i)))
            quads.push_back(quad);
    return quads;
}

} // namespace

// A box checked while hidden shows its mark at the next show; the mark is the mark region
// inset by the border, in the third layer's colour.
TEST_F(TextLine3d, CheckMarkIsAttachedWhileCheckedAndInsetByTheBorder) {
    auto* box = new CheckBox("C", window);
    box->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.2f, 0.8f));
    box->setBorderWidth(0.01f);
    window->addChild(box);
    box->setChecked(true);
    window->show();
    std::vector<QmTriShape*> quads = frameQuads(box);
    ASSERT_EQ(quads.size(), 5u);  // four red strips, then the green mark
    const ActiveRegion mark = Widget3dImpl::getShapeBounds(quads.back());
    EXPECT_NEAR(mark.left, 0.11, 1e-6);
    EXPECT_NEAR(mark.top, 0.89, 1e-6);
    EXPECT_FLOAT_EQ(quads.back()->ModelData()->GetColors()[0].g, 1.0f);
    box->setChecked(false);
    EXPECT_EQ(frameQuads(box).size(), 4u);
    box->setChecked(true);
    box->setChecked(true);
    EXPECT_EQ(frameQuads(box).size(), 5u);  // attached once
}

TEST_F(TextLine3d, GaugeNeedleIsATriangleFromItsBaseCornersToItsTip) {
    auto* gauge = new Gauge("G", window);
    gauge->setActiveRegion(ActiveRegion::box(0.2f, 0.9f, 0.6f, 0.5f));
    gauge->setLayer2(Pattern(ColorSet(ColorRgba{1.0f, 1.0f, 0.0f, 1.0f})), false);
    window->addChild(gauge);
    window->show();
    gauge->setValue(50.0f);  // straight up from the centre (0.4, 0.7), radius 0.2
    const std::vector<QmTriShape*> quads = frameQuads(gauge);
    ASSERT_FALSE(quads.empty());
    const QmPoint3* v = quads.back()->ModelData()->GetVertices();
    EXPECT_NEAR(v[2].x, 0.4, 1e-6);
    EXPECT_NEAR(v[2].y, 0.9, 1e-6);
    EXPECT_NEAR(v[3].y, 0.9, 1e-6);
    EXPECT_NEAR(v[0].x, 0.4 - 0.0025, 1e-6);  // the base corner to the left of an upright needle
    EXPECT_NEAR(v[1].x, 0.4 + 0.0025, 1e-6);
    EXPECT_NEAR(v[0].y, 0.7, 1e-6);
}

// An untinted textured fill turned to texture-times-colour at its first fill edge, tinting a
// picture that should show as it is; the fill keeps its layer's apply mode.
TEST_F(TextLine3d, FirstFillEdgeKeepsTheFillsApplyMode) {
    write("Data/fill.tga", VykTest::tga(16, 16, 90));
    const std::pair<bool, std::uint32_t> cases[] = {{false, QmTexturingProperty::APPLY_REPLACE},
                                                    {true, QmTexturingProperty::APPLY_MODULATE}};
    window->show();
    for (const auto& [tint, mode] : cases) {
        auto* bar = new ProgressBar(tint ? "Tinted" : "Plain", window);
        bar->setActiveRegion(ActiveRegion::box(0.2f, 0.4f, 0.6f, 0.3f));
        Pattern fill(TextureInfo("fill.tga"), ColorSet(ColorRgba{0.5f, 0.5f, 0.5f, 1.0f}));
        fill.tint = tint;
        bar->setLayer2(fill, false);
        window->addChild(bar);
        bar->show();
        bar->setRange(10.0f, 0.0f);
        bar->setProgress(5.0f);
        QmNode* frame = nullptr;
        for (std::uint32_t i = 0; i < bar->getGeometryNode()->GetArrayCount() && !frame; ++i)
            frame = dynamic_cast<QmNode*>(bar->getGeometryNode()->GetAt(i));
        ASSERT_NE(frame, nullptr);
        QmTriShape* face = nullptr;
        for (std::uint32_t i = 0; i < frame->GetArrayCount(); ++i)
            if (auto* quad = dynamic_cast<QmTriShape*>(frame->GetAt(i)))
                face = quad;  // the fill is the last quad
        ASSERT_NE(face, nullptr);
        auto* texturing = static_cast<QmTexturingProperty*>(face->FindPropertyOfKind(QmProperty::TEXTURING));
        ASSERT_NE(texturing, nullptr) << (tint ? "tinted" : "plain");
        EXPECT_EQ(texturing->GetApplyMode(), mode) << (tint ? "tinted" : "plain");
        EXPECT_NEAR(Widget3dImpl::getShapeBounds(face).right, 0.4f, 1e-6f);
    }
}
