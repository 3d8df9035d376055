// Helpers shared by the XML reader and editor; not for use outside src/files.
#pragma once

namespace VykFile {

// The four characters the XML grammar treats as white space.
inline bool isXmlWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace VykFile
