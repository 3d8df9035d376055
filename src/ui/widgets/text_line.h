#pragma once
// One line of text in the widget's font and text colour, aligned in its region; the caption of
// buttons, the title of frames and the value display of many screens. String, value and time
// domain events become its text. A text set while the line is hidden reaches the implementation
// when the line is next shown.

#include "ui/widgets/widget.h"

#include <utility>

namespace VykUi {

class TextLineImpl;

class TextLine : public Widget {
public:
    enum Alignment { kLeft = 0, kRight = 1, kCentre = 2 };

    TextLine(const std::string& name, Widget* parent);
    ~TextLine() override;

    void update() override;

    void setText(const std::string& text);
    const std::string& getText() const { return _text; }
    void setAlignment(int alignment) { _alignment = alignment; }
    int getAlignment() const { return _alignment; }
    void setColor(const ColorRgba& color);
    void setAliasing(int value) { _aliased = value == 1; }
    bool isAliased() const { return _aliased; }
    void showCursor();
    void setCursorPosition(int position);
    void hideCursor();
    bool isCursorShown() const { return _cursorShown; }
    int getCursorPosition() const { return _cursorPosition; }
    int countFittingCharacters(const std::string& text, int start, const ActiveRegion& region) const;
    std::pair<float, float> getTextExtent(const std::string& text) const;
    bool acceptsCharacter(char c) const;
    void setPasswordMode(bool on);
    bool isPasswordMode() const;

protected:
    void onShown() override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;
    void _handleDomainTimeEvent(const DomainEvent& event) override;

private:
    void takeString(const std::string& text, const ColorRgba* color);

    int _alignment = kCentre;
    std::string _text;
    TextLineImpl* _textImpl;  // owned
    bool _aliased = true;
    bool _cursorShown = false;
    int _cursorPosition = 0;
    bool _textDirty = false;   // text or colour changed while hidden
};

// A float as a default-formatted output stream writes it (six significant digits).
std::string formatValue(float value);

} // namespace VykUi
