#pragma once
// The page window over Qt 6 Widgets: one Qt control per control kind, owner-drawn instruments
// on a buffered widget, and every notification reported as (control id, code) to a handler.
//
// Win32 behaviour that pages rely on: radio buttons form groups from each button that starts
// one; list entries expand tabs at the list's tab stop; a spin button changes the number in
// the edit field created just before it; a drop-down combo box is editable.

#include "chart/tagpages/page_window.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QButtonGroup;

namespace Pellam {

class QtPageWindow : public QWidget, public PageWindow {
public:
    using Handler = std::function<void(int id, int notification)>;

    explicit QtPageWindow(QWidget* parent = nullptr, const QFont& font = QFont());
    ~QtPageWindow() override;

    void SetHandler(Handler handler) { m_Handler = std::move(handler); }
    // The font of the controls built from now on (the page is rebuilt by its view).
    void SetFont(const QFont& font) { m_Font = font; }
    const QFont& Font() const { return m_Font; }
    PageControl* CreateControl(const ControlSpec& spec) override;
    PageControl* Control(int id) override;
    void DestroyControls() override;
    void TextMetrics(int& height, int& aveCharWidth) override;
    void TextExtent(const std::string& text, int& cx, int& cy) override;
    void SetCaption(const std::string& caption) override;
    void ResizeTo(int width, int height) override;
    void Notify(int id, int notification);
    QWidget* Widget(int id) const;

private:
    QFont m_Font;
    Handler m_Handler;
    std::map<int, std::unique_ptr<PageControl>> m_Controls;
    QButtonGroup* m_RadioGroup = nullptr;
    PageControl* m_LastEdit = nullptr;
};

} // namespace Pellam
