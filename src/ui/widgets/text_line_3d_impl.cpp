/*
 * Draws a text line as a mesh under a root node, which is attached to the widget's geometry node
 * while the line is shown. Text, colour, alignment and region are read from the widget at each
 * build, so the widget must hold its new state before it calls in here. A change of text, region
 * or font discards the root, and buildText makes a new one at once if the widget is visible,
 * otherwise at the next show. The caret hangs under the same root and goes with it.
 */
#include "ui/widgets/text_line_3d_impl.h"

#include "graphics/font.h"
#include "graphics/font_data.h"
#include "graphics/font_server.h"
#include "ui/widgets/face_table.h"
#include "ui/widgets/text_line.h"

#include <algorithm>

namespace VykUi {

namespace {

constexpr float kTextDepth = 1.0f;  // every widget quad's depth
constexpr float kAverageAdvance = 0.55f * VykFont::Font::kHeightPerPoint;  // per point, without a font

// Tolerates null on either side and a child already in place, so callers can repeat it without
// adding the child twice.
void attachTo(QmNode* parent, QmAVObject* child) {
    if (parent != nullptr && child != nullptr && child->GetParent() != parent)
        parent->AddChild(child, true);
}

void detachFrom(QmNode* parent, QmAVObject* child) {
    if (parent != nullptr && child != nullptr && child->GetParent() == parent)
        parent->RemoveChild(child);
}

// Any value other than left or right counts as centred, since setAlignment stores whatever int it
// is given.
std::uint32_t alignmentFlags(int alignment) {
    switch (alignment) {
    case TextLine::kLeft: return 0;
    case TextLine::kRight: return VykFont::Font3d::kAlignRight;
    default: return VykFont::Font3d::kAlignCentre;
    }
}

VykFont::TextLayoutBox layoutBox(const ActiveRegion& r) {
    VykFont::TextLayoutBox box;
    box.left = r.left;
    box.top = r.top;
    box.right = r.right;
    box.bottom = r.bottom;
    return box;
}

} // namespace

// WidgetImpl is a virtual base, so this most derived class has to initialise it itself.
TextLine3dImpl::TextLine3dImpl(Widget* widget) : WidgetImpl(widget), TextLineImpl(widget), Widget3dImpl(widget) {
    takeFont();
}

TextLine3dImpl::~TextLine3dImpl() {
    removeText();
    dropFont();
}

// Each font taken here is given back by dropFont; without a server _font stays null and the
// measuring methods use their estimates.
void TextLine3dImpl::takeFont() {
    VykFont::FontServer* server = VykFont::FontServer::getSingletonPtr();
    if (server == nullptr)
        return;
    const FontPattern& pattern = getWidget()->getFontPattern();
    VykFont::FontDescriptor descriptor;
    descriptor.face = resolveFace(pattern.face);
    descriptor.pointSize = pattern.pointSize;
    descriptor.weight = pattern.weight;
    descriptor.slant = pattern.slant;
    descriptor.updateKey();
    _font = server->getFont(descriptor);
}

void TextLine3dImpl::dropFont() {
    if (_font == nullptr)
        return;
    // The font server outlives the UI in the application; a test that tears down in another
    // order must not touch a font the server has already deleted.
    if (VykFont::FontServer* server = VykFont::FontServer::getSingletonPtr())
        server->releaseFont(_font);
    _font = nullptr;
}

// The mask has one asterisk per byte, "abc" giving "***", so a cursor index means the same in the
// masked and the plain text.
std::string TextLine3dImpl::drawnText() const {
    const std::string& text = static_cast<TextLine*>(getWidget())->getText();
    return _password ? std::string(text.size(), '*') : text;
}

// Without a font, ten characters at 12 points measure 10 * 12 * 0.55 = 66 times kHeightPerPoint.
float TextLine3dImpl::textWidth(const std::string& text) const {
    if (_font != nullptr)
        return _font->textWidth(_font->filterText(text));
    return float(text.size()) * float(getWidget()->getFontPattern().pointSize) * kAverageAdvance;
}

// The mesh of the drawn text in the widget's box, colour and alignment; nothing when built.
void TextLine3dImpl::buildText() {
    // An existing root counts as current, so a caller with changed text, region or font must call
    // removeText first.
    if (_rootSPtr)
        return;
    auto* line = static_cast<TextLine*>(getWidget());
    if (_font != nullptr) {
        const ColorRgba c = line->getFontColor();
        try {
            _textSPtr = _font->createText(drawnText(), QmRGBA(c.red, c.green, c.blue, c.alpha),
                                          alignmentFlags(line->getAlignment()),
                                          layoutBox(line->getActiveRegion()), _textSPtr, kTextDepth);
        } catch (const VykFont::FontError&) {
            // A font without its texture draws nothing; the line stays empty rather than
            // failing the screen.
            _textSPtr = nullptr;
        }
        if (_textSPtr)
            drawBothSides(_textSPtr);
    }
    // The root is made even when there is no mesh: the caret needs a parent, and show then finds
    // something to attach.
    _rootSPtr = new QmNode;
    if (_textSPtr) {
        _rootSPtr->AddChild(_textSPtr, true);
    }
    _rootSPtr->UpdateBranch(0.0f, true);
    if (line->isVisible())
        attachTo(line->getGeometryNode(), _rootSPtr);
}

void TextLine3dImpl::removeText() {
    // Must come before the root is dropped, because the caret is detached through it. Only
    // updateCursor makes a caret again.
    hideCursor();
    if (_rootSPtr) {
        detachFrom(getWidget()->getGeometryNode(), _rootSPtr);
        if (_textSPtr)
            detachFrom(_rootSPtr, _textSPtr);
    }
    // The mesh reference is kept on purpose; the next buildText hands it back to createText.
    _rootSPtr = nullptr;
}

void TextLine3dImpl::updateColors() {
    if (_rootSPtr)
        setChildShapesColor(_rootSPtr, getWidget()->getFontColor());
}

void TextLine3dImpl::show() {
    if (_rootSPtr)
        attachTo(getWidget()->getGeometryNode(), _rootSPtr);
    else
        buildText();
    updateColors();
}

void TextLine3dImpl::hide() {
    detachFrom(getWidget()->getGeometryNode(), _rootSPtr);
}

void TextLine3dImpl::moveBy(float dx, float dy) {
    moveChildShapes(_rootSPtr, dx, dy);
}

// Alignment and layout depend on the region, so the text is laid out again rather than shifted as
// in moveBy.
void TextLine3dImpl::geometryChanged() {
    removeText();
    if (getWidget()->isVisible()) {
        buildText();
        updateColors();
    }
}

void TextLine3dImpl::fontChanged() {
    removeText();
    dropFont();
    // A new font builds a new mesh: the old one's texture belongs to the old font.
    _textSPtr = nullptr;
    takeFont();
    if (getWidget()->isVisible()) {
        buildText();
        updateColors();
    }
}

// The argument is ignored: buildText takes the text from the widget, which is why setPasswordMode
// can pass an empty string.
void TextLine3dImpl::setText(const std::string&) {
    removeText();
    if (getWidget()->isVisible()) {
        buildText();
        updateColors();
    }
}

void TextLine3dImpl::setColor(const ColorRgba& color) {
    if (_rootSPtr)
        setChildShapesColor(_rootSPtr, color);
}

void TextLine3dImpl::updateCursor() {
    if (!_rootSPtr)
        return;
    hideCursor();
    // The box is only a starting size; setCursor below gives the quad its place and width.
    _caretSPtr = createQuad(getWidget()->getActiveRegion().boxOnly(), getWidget()->getFontColor(), nullptr, false);
    _rootSPtr->AddChild(_caretSPtr, true);
    setCursor(static_cast<TextLine*>(getWidget())->getCursorPosition());
}

// The position comes from the widget, not from the parameter. With empty text the caret stands at
// the left edge of the box.
void TextLine3dImpl::setCursor(int) {
    if (!_caretSPtr)
        return;
    const auto* line = static_cast<const TextLine*>(getWidget());
    const ActiveRegion& box = line->getActiveRegion();
    const std::string text = drawnText();
    const int n = int(text.size());
    const int i = line->getCursorPosition();
    float x = box.left;
    float top = box.top;
    float bottom = box.bottom;
    if (n > 0 && _textSPtr && _textSPtr->GetParent() == _rootSPtr) {
        const ActiveRegion mesh = getShapeBounds(_textSPtr);
        top = mesh.top;
        bottom = mesh.bottom;
        // Inside the text the caret is found from the right edge: a mesh from 0.2 to 0.8 with 0.25
        // of text after the cursor puts it at 0.55. A negative index counts as 0, and one at or
        // past the end puts the caret after the last character.
        if (i < n)
            x = mesh.right - textWidth(text.substr(std::size_t(std::max(i, 0))));
        else
            x = mesh.left + textWidth(text);
    } else if (n > 0) {
        // No mesh (no font): the caret stands where the average advance puts it.
        x = box.left + textWidth(text.substr(0, std::size_t(std::clamp(i, 0, n))));
    }
    setQuadRegion(ActiveRegion::box(x - kCaretHalfWidth, top - kCaretInset, x + kCaretHalfWidth, bottom + kCaretInset),
                  _caretSPtr);
}

void TextLine3dImpl::hideCursor() {
    if (_caretSPtr && _rootSPtr)
        detachFrom(_rootSPtr, _caretSPtr);
    _caretSPtr = nullptr;
}

// The result counts characters from start onwards, not from the beginning of the text.
int TextLine3dImpl::countFittingCharacters(const std::string& text, int start, const ActiveRegion& region) {
    if (start < 0 || start >= int(text.size()))
        return 0;
    const std::string rest = text.substr(std::size_t(start));
    if (_font != nullptr)
        return std::min(_font->fitCount(rest, layoutBox(region)), int(rest.size()));
    const float advance = float(getWidget()->getFontPattern().pointSize) * kAverageAdvance;
    // A point size of zero would otherwise divide by zero below.
    if (advance <= 0.0f)
        return 0;
    // Partial characters are cut off: room for 4.7 advances gives 4, and a region of negative
    // width gives 0.
    return std::clamp(int((region.right - region.left) / advance), 0, int(rest.size()));
}

std::pair<float, float> TextLine3dImpl::getTextExtent(const std::string& text) {
    return {textWidth(text), float(getWidget()->getFontPattern().pointSize) * VykFont::Font::kHeightPerPoint};
}

bool TextLine3dImpl::acceptsCharacter(char c) {
    // Through unsigned char, bytes above 127 become codes 128 to 255 instead of negative ones.
    const int code = static_cast<unsigned char>(c);
    if (_font == nullptr || _font->getFontData() == nullptr)
        return code >= 32 && code < 127;
    return _font->getFontData()->characterProperty(code) != nullptr;
}

void TextLine3dImpl::setPasswordMode(bool on) {
    if (on == _password)
        return;
    // Must be set before the rebuild, as drawnText reads it. With no root the new mode simply
    // waits for the next build.
    _password = on;
    // The shown text changes with the mask.
    if (_rootSPtr)
        setText(std::string());
}

} // namespace VykUi
