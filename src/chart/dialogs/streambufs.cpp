/*
 * Feeds text written to cout into a list or a single text, one finished line at a time. No put
 * area is set up, so each character goes through overflow, which gathers it in m_Line until a
 * control character completes or drops the line. The handlers then pump the message queue, giving
 * the user a chance to ask for a cancel during a long operation. The next character written turns
 * that request into an exception, after which ResumeOutput makes cout usable again.
 */
#include "chart/dialogs/streambufs.h"

#include "platform/mfc/message_host.h"

#include <ctime>

std::string Mirrox_TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S\t ", &parts);
    return text;
}

void CProgressError::Description(std::string& out) const {
    switch (m_Code) {
    case kCancelled: out = "Cancelled by the user"; break;
    case kAborted: out = m_Text.empty() ? "Action Aborted" : "Action Aborted -- " + m_Text; break;
    case kFailedRetry: out = m_Text.empty() ? "Failed. May/will retry" : "Failed -- " + m_Text + ". May/will retry"; break;
    default: out = "Unknown CProgressError Exception"; break;
    }
}

// An exception leaving overflow sets badbit in cout, and later output would be dropped until the
// state is cleared.
void CProgressError::ResumeOutput() { std::cout.clear(); }

CMirroxStreambuf::~CMirroxStreambuf() = default;

void CMirroxStreambuf::Enable() {
    // A second Enable would remember this object as the previous buffer, and Disable could no
    // longer give cout its real one back.
    if (m_pOldBuf != nullptr) {
        return;
    }
    std::cout.flush();
    m_OldExceptions = std::cout.exceptions();
    m_pOldBuf = std::cout.rdbuf(this);
    // Without badbit in the mask the stream would swallow the cancel thrown by overflow.
    std::cout.exceptions(std::ios_base::badbit);
}

void CMirroxStreambuf::Disable() {
    if (m_pOldBuf == nullptr) {
        return;
    }
    std::cout.rdbuf(m_pOldBuf);
    // The state is cleared before the old mask returns, because exceptions() throws at once if a
    // bit in the new mask is already set.
    std::cout.clear();
    std::cout.exceptions(m_OldExceptions);
    m_pOldBuf = nullptr;
}

void CMirroxStreambuf::PumpMessages() {
    if (m_pHost != nullptr) {
        m_pHost->PumpMessages();
    }
}

void CMirroxStreambuf::deliverCancel() {
    // Cleared before the throw so that one request cancels once and the next write goes through.
    m_bCancel = false;
    throw CProgressError(CProgressError::kCancelled, "");
}

CListBox_Streambuf::int_type CListBox_Streambuf::overflow(int_type ch) {
    if (m_bCancel) {
        deliverCancel();
    }
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return 1;
    }
    char c = traits_type::to_char_type(ch);
    switch (c) {
    case '\n':
        m_pListBox->AddString(((m_Options & kTimeStamp) ? Mirrox_TimeStamp() : std::string()) + m_Line);
        m_pListBox->SelectLast();
        m_Line.clear();
        PumpMessages();
        break;
    // Progress text replaces itself this way, without a time stamp. On an empty list nothing is
    // deleted and the line is simply added.
    case '\v':
        m_pListBox->DeleteLast();
        m_pListBox->AddString(m_Line);
        m_pListBox->SelectLast();
        m_Line.clear();
        PumpMessages();
        break;
    case '\f':
        m_pListBox->ResetContent();
        m_Line.clear();
        PumpMessages();
        break;
    case '\0': PumpMessages(); break;
    case '\r': break;
    default: m_Line += c; break;
    }
    return 1;
}

CStatic_Streambuf::int_type CStatic_Streambuf::overflow(int_type ch) {
    if (m_bCancel) {
        deliverCancel();
    }
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return 1;
    }
    char c = traits_type::to_char_type(ch);
    switch (c) {
    case '\n':
        if (m_pStatic != nullptr) {
            *m_pStatic = m_Line;
        }
        m_Line.clear();
        PumpMessages();
        break;
    // Drops only the unfinished line; the text already shown stays.
    case '\f':
        m_Line.clear();
        PumpMessages();
        break;
    case '\0': PumpMessages(); break;
    case '\r': break;
    default: m_Line += c; break;
    }
    return 1;
}
