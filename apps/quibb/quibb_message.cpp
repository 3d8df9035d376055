/*
 * Turns an ini file into one error box. The program path decides which file is read, two keys of
 * its section give caption and text, and escapes are expanded only in the text, just before the
 * box is shown. A missing file is not checked for here: the defaults handed to the profile reader
 * stand in for missing keys.
 */
#include "quibb_message.h"

#include "platform/process/message_box.h"
#include "platform/profile/private_profile.h"

#include <sys/stat.h>

namespace Quibb {

namespace {
bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

std::string chooseIniFile(const std::string& programPath) {
    if (isFile("./quibb.ini"))
        return "./quibb.ini";
    const std::size_t slash = programPath.rfind('/');
    const std::size_t dot = programPath.rfind('.');
    // After a slash, a dot must come later than the name's first character: /opt/my.app/quibb and
    // /opt/.quibb both count as having no extension and just gain .ini.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".ini";
}

std::string expandEscapes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has no partner and is copied.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'N') {
                result += '\n';
                ++i;
                continue;
            }
            if (next == 't' || next == 'T') {
                result += '\t';
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

Message readMessage(const std::string& iniFile) {
    Message message;
    message.caption = VykPlatform::getPrivateProfileString("quibb", "caption", "Quibb", kValueBuffer, iniFile);
    message.text = VykPlatform::getPrivateProfileString("quibb", "message", "Error!", kValueBuffer, iniFile);
    return message;
}

int showErrorMessage(const std::string& programPath) {
    const Message message = readMessage(chooseIniFile(programPath));
    VykPlatform::showMessageBox(message.caption, expandEscapes(message.text), VykPlatform::MessageBoxIcon::Error);
    return 0;
}

} // namespace Quibb
