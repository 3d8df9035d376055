#pragma once
// A container with its own appearance, an optional title text line (by default the top
// quarter of the frame, inset by the border width) and, when dragable, following pointer drags.

#include "ui/widgets/container.h"

namespace VykUi {

class FrameImpl;
class TextLine;

class Frame : public Container {
public:
    Frame(const std::string& name, Widget* parent);
    ~Frame() override;

    void update() override;
    // Deletes the current title and takes the given one (may be null).
    void setTitle(TextLine* title);
    void setTitleText(const std::string& text);
    void setDragable(bool dragable);
    bool isDragable() const { return _dragable; }
    TextLine* getTitle() const { return _title; }

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    bool onDrag(InputEvent& event) override;
    void _handleDomainStringEvent(const DomainEvent& event) override;

private:
    void createTitle();

    bool _dragable = false;
    TextLine* _title = nullptr;  // owned
    FrameImpl* _frameImpl;       // owned
};

} // namespace VykUi
