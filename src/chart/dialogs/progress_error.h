#pragma once
// The cancel and abort exception of the chart suite's long operations. The dialogs of this
// library throw it (code 2) from the next write to cout, or the next progress call, after the
// user pressed Cancel.
//
// A throw out of a write leaves cout in the bad state (it must have exceptions(badbit) set to
// pass the throw on at all): whoever catches it calls ResumeOutput() before writing again.

#include <string>

class CProgressError {
public:
    enum Code { kCancelled = 2, kAborted = 3, kFailedRetry = 4 };

    explicit CProgressError(int code = kCancelled, const char* text = "") : m_Code(code), m_Text(text ? text : "") {}

    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }
    // Clears cout's error state after a write threw.
    static void ResumeOutput();

    int m_Code;
    std::string m_Text;
};
