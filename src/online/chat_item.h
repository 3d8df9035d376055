#pragma once
// The chat box of the multiplayer screens: a stack of text lines showing the last display lines
// of the selected chat channel (newest at the bottom, long lines wrapped at a blank) and an edit
// box below them for the player's line. The lines and the edit box are children of the screen's
// window; the chat manager feeds the item while it is bound.

#include "online/chat_manager.h"
#include "online/chat_text_wrap.h"
#include "ui/widgets/container.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_line.h"

#include <deque>
#include <string>

namespace VykUi {

class ChatItem : public Widget, public VykComm::ChatView {
public:
    static constexpr float kLineHeight = 0.035f;  // window units
    static constexpr int kTextAlignment = 0x10000;

    ChatItem(const std::string& name, Container* window, const ActiveRegion& outputArea, const ActiveRegion& inputArea,
             const FontPattern& fontPattern);
    ~ChatItem() override;

    void show() override;
    void hide() override;

    void appendLine(const std::string& text) override;
    void refresh() override;
    // Takes the typed line (clearing the box when asked) and sends it when not empty.
    void sendInputLine(bool clear);
    void scrollToPercent(float percent);
    // Change the look of the lines and the edit box: a font of the face and size (regular
    // weight, upright) in the item's colours.
    void setFont(const std::string& faceName, int pointSize);
    void setColour(const ColorSet& colourSet);

    int visibleLines() const { return static_cast<int>(_outputLines.size()); }
    const std::deque<TextLine*>& outputLines() const { return _outputLines; }
    EditBox* input() const { return _input; }
    const ChatLineHistory& history() const { return _history; }

protected:
    // Characters of `text` from `start` that fit the line width.
    virtual int fitCount(const std::string& text, int start) const;

private:
    void build();
    void redraw();
    void applyLook();

    Container* _window;
    ActiveRegion _outputArea;
    ActiveRegion _inputArea;
    std::deque<TextLine*> _outputLines;  // owned by the window
    EditBox* _input = nullptr;           // owned by the window
    ChatLineHistory _history;
    int _scrollOffset = 0;
    ColorSet _colourSet{ColorRgba{0.0f, 1.0f, 1.0f, 1.0f}};
    std::string _faceName = "HelveticaR";
    int _pointSize = 14;
};

} // namespace VykUi
