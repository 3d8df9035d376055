#pragma once
// The picture controls of pages: a bitmap (IMG, also as a link button), one frame of an AVI
// video (AVISTATIC) and the message panel that stands in for a video that cannot be shown.

#include "chart/tagpages/avi_file.h"
#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/dib.h"
#include "chart/tagpages/paint_surface.h"

#include <string>

class CTagCompiler;

class CDibCtrl : public Pellam::PageInstrument {
public:
    bool Load(const std::string& path);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    const Pellam::Dib& Image() const { return m_Dib; }

private:
    Pellam::Dib m_Dib;
};

class CMessageStatic : public Pellam::PageInstrument {
public:
    explicit CMessageStatic(std::string text) : m_Text(std::move(text)) {}
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

class CAviFrameCtrl : public Pellam::PageInstrument, public CBoundItem {
public:
    static constexpr unsigned kHatchBlue = 16711680;

    bool Open(const std::string& path) { return m_File.Open(path); }
    Pellam::CAviFile& File() { return m_File; }
    // Returns true when the frame shown changes.
    bool SetFrame(long n);
    bool SetTime(double t) { return SetFrame(m_File.FrameAtTime(t)); }
    long Frame() const { return m_Frame; }
    // The message shown instead of the frame, empty when the frame is shown.
    std::string Message() const;
    void Paint(Pellam::PaintSurface& s, int width, int height) override;

    // Page binding: the key whose stored number follows the frame (kind 12) or time (13).
    void Bind(CTagCompiler* compiler, std::string key, bool byTime, Pellam::PageControl* control) {
        m_pCompiler = compiler;
        m_Key = std::move(key);
        m_ByTime = byTime;
        m_pControl = control;
    }
    void Refresh(bool reset) override;

private:
    Pellam::CAviFile m_File;
    long m_Frame = 0;
    CTagCompiler* m_pCompiler = nullptr;
    std::string m_Key;
    bool m_ByTime = false;
    Pellam::PageControl* m_pControl = nullptr;
};
