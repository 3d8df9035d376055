#pragma once
// Stream buffers that turn what long operations write to cout into lines a user sees.
//
// CListBox_Streambuf appends each completed line to a list (optionally time-stamped "%H:%M:%S\t
// "); a vertical tab rewrites the last line, a form feed empties the list, NUL only pumps the
// message queue. CStatic_Streambuf shows the last completed line in a text. Both throw
// CProgressError 2 from the next character once a cancel is requested. Enable installs the
// buffer in cout (with exceptions(badbit), so the throw reaches the caller), Disable gives cout
// its previous buffer and exception mask back. Neither can be copied: a copy would give cout
// back the same remembered buffer twice.

#include "chart/dialogs/progress_error.h"

#include <functional>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

namespace VykPlatform {
class MessageHost;
}

// The lines of a list box, as the log dialog shows them.
class CListLines {
public:
    void AddString(const std::string& line) { m_Lines.push_back(line); }
    void DeleteLast() {
        if (!m_Lines.empty()) {
            m_Lines.pop_back();
        }
    }
    void ResetContent() { m_Lines.clear(); }
    void SelectLast() { m_Selected = static_cast<int>(m_Lines.size()) - 1; }
    int GetCount() const { return static_cast<int>(m_Lines.size()); }
    const std::string& GetText(int i) const { return m_Lines[static_cast<std::size_t>(i)]; }
    int Selected() const { return m_Selected; }

private:
    std::vector<std::string> m_Lines;
    int m_Selected = -1;
};

class CMirroxStreambuf : public std::streambuf {
public:
    CMirroxStreambuf(const CMirroxStreambuf&) = delete;
    CMirroxStreambuf& operator=(const CMirroxStreambuf&) = delete;
    ~CMirroxStreambuf() override;

    void Enable();
    void Disable();
    bool IsEnabled() const { return m_pOldBuf != nullptr; }
    void Force_Cancel() { m_bCancel = true; }
    void PumpMessages();
    void SetMessageHost(VykPlatform::MessageHost* host) { m_pHost = host; }

protected:
    CMirroxStreambuf() = default;
    int_type underflow() override { return traits_type::eof(); }
    // Throws the pending cancel, clearing it.
    void deliverCancel();

    std::streambuf* m_pOldBuf = nullptr;
    std::ios_base::iostate m_OldExceptions = std::ios_base::goodbit;
    std::string m_Line;
    bool m_bCancel = false;
    VykPlatform::MessageHost* m_pHost = nullptr;
};

class CListBox_Streambuf : public CMirroxStreambuf {
public:
    enum : unsigned { kTimeStamp = 1 };
    CListBox_Streambuf(CListLines* list, unsigned options) : m_pListBox(list), m_Options(options) {}
    ~CListBox_Streambuf() override { Disable(); }
    void Clear_Cancel() { m_bCancel = false; }

protected:
    int_type overflow(int_type ch) override;

private:
    CListLines* m_pListBox;
    unsigned m_Options;
};

class CStatic_Streambuf : public CMirroxStreambuf {
public:
    CStatic_Streambuf() = default;
    ~CStatic_Streambuf() override { Disable(); }
    void Init(std::string* text) { m_pStatic = text; }

protected:
    int_type overflow(int_type ch) override;

private:
    std::string* m_pStatic = nullptr;
};

// "%H:%M:%S\t " of the local time now.
std::string Mirrox_TimeStamp();
