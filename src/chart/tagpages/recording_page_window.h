#pragma once
// The recording fake of the page window: every control it creates is kept with its spec and
// its state, and every call is listed as a line of text. Text metrics are fixed: a line
// height and an average character width given at construction; a text's extent is its length
// times the width by one line height.

#include "chart/tagpages/page_window.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Pellam {

class RecordingControl : public PageControl {
public:
    explicit RecordingControl(const ControlSpec& spec) : m_Spec(spec), m_Text(spec.text) {}
    int Id() const override { return m_Spec.id; }
    void SetText(const std::string& text) override { m_Text = text; }
    std::string GetText() const override { return m_Text; }
    void SetCheck(bool on) override { m_Check = on; }
    bool GetCheck() const override { return m_Check; }
    int AddString(const std::string& text) override;
    void ResetContent() override { m_Strings.clear(); m_Sel = -1; }
    int GetCount() const override { return static_cast<int>(m_Strings.size()); }
    std::string GetString(int index) const override;
    void SetCurSel(int index) override { m_Sel = index; }
    int GetCurSel() const override { return m_Sel; }
    void SetTabStop(int units) override { m_TabStop = units; }
    void SetRange(int low, int high) override { m_Low = low; m_High = high; }
    void SetPos(int pos) override { m_Pos = pos; }
    int GetPos() const override { return m_Pos; }
    void SetFocus() override { ++m_Focus; }
    void Repaint() override { ++m_Repaints; }
    void UpdateDrawing() override { ++m_Updates; }

    ControlSpec m_Spec;
    std::string m_Text;
    bool m_Check = false;
    std::vector<std::string> m_Strings;
    int m_Sel = -1;
    int m_TabStop = 0;
    int m_Low = 0;
    int m_High = 0;
    int m_Pos = 0;
    int m_Focus = 0;
    int m_Repaints = 0;
    int m_Updates = 0;
};

class RecordingPageWindow : public PageWindow {
public:
    RecordingPageWindow(int lineHeight = 13, int aveCharWidth = 6)
        : m_LineHeight(lineHeight), m_CharWidth(aveCharWidth) {}
    PageControl* CreateControl(const ControlSpec& spec) override;
    PageControl* Control(int id) override;
    void DestroyControls() override;
    void TextMetrics(int& height, int& aveCharWidth) override {
        height = m_LineHeight;
        aveCharWidth = m_CharWidth;
    }
    void TextExtent(const std::string& text, int& cx, int& cy) override {
        cx = static_cast<int>(text.size()) * m_CharWidth;
        cy = m_LineHeight;
    }
    void SetCaption(const std::string& caption) override { m_Caption = caption; }
    void ResizeTo(int width, int height) override {
        m_Width = width;
        m_Height = height;
    }
    RecordingControl* At(int id) { return static_cast<RecordingControl*>(Control(id)); }

    int m_LineHeight;
    int m_CharWidth;
    std::string m_Caption;
    int m_Width = 0;
    int m_Height = 0;
    int m_Destroyed = 0;
    std::vector<std::unique_ptr<RecordingControl>> m_Controls;
};

} // namespace Pellam
