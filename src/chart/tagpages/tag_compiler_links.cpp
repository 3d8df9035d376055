// Links, actions and the four folders of page paths.
//
// Links start nothing through a shell. HREF and FILE open the resolved path with the desktop's
// opener, the path as its one argument, and only for the document types help files may have
// (.htm, .html, .pdf, .txt, .png, .jpg) and only a regular file. EXEC runs only a program that lies inside the File
// folder after symbolic links and ".." are resolved, with its arguments as a vector, and only
// after the user has confirmed that exact command once for this compiler. Paths longer than a
// command line may be are refused rather than cut.
#include "chart/tagpages/tag_compiler.h"

#include "chart/tagpages/process_launcher.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/shell_open.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

constexpr unsigned kQuestionIcon = 0x20;

// Splits a command line into words at blanks; double quotes group a word with blanks.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) {
                words.push_back(word);
            }
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) {
        words.push_back(word);
    }
    return words;
}

// The canonical path of name when it exists, else empty.
std::string canonical(const std::string& nativePath) {
    std::error_code error;
    const std::filesystem::path p = std::filesystem::canonical(nativePath, error);
    return error ? std::string() : p.string();
}

bool inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

std::string& CTagCompiler::folder(int which) {
    static std::string folders[4];
    return folders[which];
}

namespace {

std::string withBackslash(const char* text) {
    std::string folder = text ? text : "";
    if (!folder.empty() && folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

} // namespace

void CTagCompiler::Dir_SetImageDirectory(const char* f) { folder(0) = withBackslash(f); }
void CTagCompiler::Dir_SetFileDirectory(const char* f) { folder(1) = withBackslash(f); }
void CTagCompiler::Dir_SetHrefDirectory(const char* f) { folder(2) = withBackslash(f); }
void CTagCompiler::Dir_SetQSearchDirectory(const char* f) { folder(3) = withBackslash(f); }
const char* CTagCompiler::Dir_GetImageDirectory() { return folder(0).c_str(); }
const char* CTagCompiler::Dir_GetFileDirectory() { return folder(1).c_str(); }
const char* CTagCompiler::Dir_GetHrefDirectory() { return folder(2).c_str(); }
const char* CTagCompiler::Dir_GetQSearchDirectory() { return folder(3).c_str(); }

std::string CTagCompiler::ResolvePath(const std::string& dir, const std::string& path) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        return dir + path.substr(2);
    }
    return path;
}

Pellam::ProcessLauncher& CTagCompiler::Launcher() const {
    return m_pLauncher ? *m_pLauncher : Pellam::ProcessLauncher::System();
}

int CTagCompiler::Execute_Link(const char* type, const char* value, int& changed) {
    changed = 0;
    const std::string t = type;
    if (t == "HELP") {
        std::string v = value;
        v.erase(0, v.find_first_not_of(" \t\n\r"));
        for (char& c : v) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        unsigned long n = 0;
        unsigned u = 0;
        if (v.rfind("0X", 0) == 0) {
            if (std::sscanf(v.c_str(), "%x", &u) == 1) {
                n = u;
            }
        } else {
            int d = 0;
            if (std::sscanf(v.c_str(), "%d", &d) == 1) {
                n = static_cast<unsigned long>(d);
            }
        }
        Launcher().Help(n);
        return 1;
    }
    if (t == "HREF" || t == "FILE") {
        const std::string path = ResolvePath(t == "HREF" ? Dir_GetHrefDirectory() : Dir_GetFileDirectory(), value);
        if (path.size() > static_cast<std::size_t>(kMaxCommandLine)) {
            std::cerr << "Link path refused, longer than " << kMaxCommandLine << " characters\n";
            return 0;
        }
        if (t == "FILE" && path.find('.') == std::string::npos) {
            return 0;
        }
        // The desktop opener would run a script or a launcher file: only the document types
        // that help files may have are handed to it.
        if (!VykPlatform::isDocumentType(path)) {
            std::cerr << t << " link refused, not a document type: " << path << "\n";
            return 0;
        }
        return Launcher().Open(VykPlatform::toNativePath(path)) ? 1 : 0;
    }
    if (t == "EXEC") {
        return execLink(value);
    }
    return 0;
}

int CTagCompiler::execLink(const std::string& value) {
    if (value.size() > static_cast<std::size_t>(kMaxCommandLine)) {
        std::cerr << "EXEC link refused, longer than " << kMaxCommandLine << " characters\n";
        return 0;
    }
    std::vector<std::string> words = splitWords(value);
    if (words.empty()) {
        return 0;
    }
    const std::string dir = canonical(VykPlatform::toNativePath(Dir_GetFileDirectory()));
    const std::string program = canonical(VykPlatform::toNativePath(ResolvePath(Dir_GetFileDirectory(), words[0])));
    if (dir.empty() || program.empty() || !inside(program, dir) ||
        !std::filesystem::is_regular_file(program) || access(program.c_str(), X_OK) != 0) {
        Messages().MessageBox("This link may only start a program of the folder:\n" +
                                  std::string(Dir_GetFileDirectory()),
                              "Link Refused", VykPlatform::kMbOk | 0x30);
        return 0;
    }
    std::string command = program;
    for (std::size_t i = 1; i < words.size(); ++i) {
        command += " " + words[i];
    }
    if (m_ConfirmedCommands.count(command) == 0) {
        if (Messages().MessageBox("Run this program?\n" + command, "Please Confirm",
                                  VykPlatform::kMbYesNo | kQuestionIcon) != VykPlatform::kIdYes) {
            return 0;
        }
        m_ConfirmedCommands.insert(command);
    }
    words[0] = std::filesystem::path(program).filename().string();
    return Launcher().Start(program, words) ? 1 : 0;
}

void CTagCompiler::Custom_Enum(const char*, std::vector<std::string>&, std::vector<std::string>&) {}

int CTagCompiler::FormOut_InitDraw(const char*, double, double) { return 1; }
int CTagCompiler::FormOut_InitDraw(const char*, const char*, double, double) { return 1; }
int CTagCompiler::FormOut_InitDraw(const char*, const char*, const char*, double, double) { return 1; }
int CTagCompiler::FormOut_NextDraw(double&) { return 1; }
int CTagCompiler::FormOut_NextDraw(double&, double&) { return 1; }
int CTagCompiler::FormOut_NextDraw(double&, double&, double&) { return 1; }
double CTagCompiler::FormOut_EndTimeDraw() { return 1.7976931348623157e308; }
void CTagCompiler::Path_RebuildFileLists(Pellam::PageWindow*, const char*) {}
void CTagCompiler::Path_FillDirectories(Pellam::PageControl*, const char*) {}
void CTagCompiler::Path_FillFiles(Pellam::PageControl*, const char*, const char*) {}

void CTagCompiler::Execute_Actions(char kind, const char* actions) {
    const std::string text = actions;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char k = text[pos++];
        const std::size_t keyEnd = text.find('\n', pos);
        if (keyEnd == std::string::npos) {
            return;
        }
        const std::string key = text.substr(pos, keyEnd - pos);
        pos = keyEnd + 1;
        const std::size_t valueEnd = text.find('\n', pos);
        if (valueEnd == std::string::npos) {
            return;
        }
        const std::string value = text.substr(pos, valueEnd - pos);
        pos = valueEnd + 1;
        if (k == kind) {
            FormOut_Set(key.c_str(), value.c_str());
        }
    }
}

int CTagCompiler::RunLink(const std::string& type, const std::string& value,
                          const std::string& actions, int& changed) {
    Execute_Actions('B', actions.c_str());
    const int done = Execute_Link(type.c_str(), value.c_str(), changed);
    Execute_Actions('A', actions.c_str());
    return done;
}
