#pragma once
// The scene-graph implementation of a text line: the widget's text as one font mesh (a quad per
// character, built by the font of the widget's font pattern) under a root node in the widget's
// content node, an optional caret quad beside it, and the measuring and glyph questions of the
// edit box, text box and scrolling text. The font comes from the font server and is handed back
// when replaced or at destruction; without a font server (tests of widget logic) nothing is
// drawn and the measures fall back to the average advance of the point size.
//
// Rebuilds: a text change while shown, a change of bounds or font; a hide keeps the mesh built
// but detached, a show re-attaches it. Colour changes rewrite vertex colours only.

#include "ui/widgets/widget_3d_impl.h"

#include <string>

namespace VykFont {
class Font3d;
}

namespace VykUi {

class TextLine3dImpl : public TextLineImpl, public Widget3dImpl {
public:
    static constexpr float kCaretHalfWidth = 0.00125f;  // window units
    static constexpr float kCaretInset = 0.005f;        // window units, at top and bottom

    explicit TextLine3dImpl(Widget* widget);
    ~TextLine3dImpl() override;

    void show() override;
    void hide() override;
    void moveBy(float dx, float dy) override;
    void geometryChanged() override;
    void fontChanged() override;
    void rebuild() override { updateColors(); }

    void setText(const std::string& text) override;
    void setColor(const ColorRgba& color) override;
    void updateCursor() override;
    void setCursor(int position) override;
    void hideCursor() override;
    int countFittingCharacters(const std::string& text, int start, const ActiveRegion& region) override;
    std::pair<float, float> getTextExtent(const std::string& text) override;
    bool acceptsCharacter(char c) override;
    void setPasswordMode(bool on) override;
    bool isPasswordMode() const override { return _password; }

    // What tests and the debug view read.
    QmNode* getTextRoot() const { return _rootSPtr; }
    QmTriShape* getTextMesh() const { return _textSPtr; }
    QmTriShape* getCaret() const { return _caretSPtr; }
    VykFont::Font3d* getFont() const { return _font; }

private:
    void takeFont();
    void dropFont();
    void buildText();
    void removeText();
    void updateColors();
    std::string drawnText() const;
    float textWidth(const std::string& text) const;

    VykFont::Font3d* _font = nullptr;  // counted by the font server
    QmRef<QmNode> _rootSPtr;
    QmRef<QmTriShape> _caretSPtr;
    QmRef<QmTriShape> _textSPtr;
    bool _password = false;
};

// The shipped face that stands for a face named in a layout or in code; see face_table.h.
std::string resolveFace(const std::string& face);

} // namespace VykUi
