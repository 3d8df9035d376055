#pragma once
// Starting programs and opening documents for links, behind an interface with a recording fake.
// The real launcher starts programs by absolute path with an argument vector (no shell) and
// opens documents with xdg-open, the path as its one argument.

#include <string>
#include <vector>

namespace Pellam {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program; true when it was started.
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Opens a document with the desktop's program for its type.
    virtual bool Open(const std::string& path) = 0;
    // Opens the help at a context number.
    virtual void Help(unsigned long context) = 0;

    static ProcessLauncher& System();
};

class RecordingLauncher : public ProcessLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
        m_Started.push_back(program);
        m_Arguments.push_back(arguments);
        return true;
    }
    bool Open(const std::string& path) override {
        m_Opened.push_back(path);
        return true;
    }
    void Help(unsigned long context) override { m_Help.push_back(context); }

    std::vector<std::string> m_Started;
    std::vector<std::vector<std::string>> m_Arguments;
    std::vector<std::string> m_Opened;
    std::vector<unsigned long> m_Help;
};

} // namespace Pellam
