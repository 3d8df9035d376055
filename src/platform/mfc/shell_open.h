#pragma once
// Opening a document with the desktop's program for its type.
//
// [x] xdg-open started with the path as one argument (no shell, no command text to parse)
// [x] only existing regular files with a document extension (.htm, .html, .pdf, .txt, .png,
//     .jpg, and the text exports' .wri and .csv, any case), inside one of the allowed folders
//     after symbolic links are resolved:
//     programs, scripts and files elsewhere are never handed to the desktop
// [ ] the registry's per-type commands: the desktop chooses the program
//
// Not waited for; the result says whether a start was attempted.

#include <string>
#include <vector>

namespace VykPlatform {

// True for a name whose extension is one of the document types above (any case).
bool isDocumentType(const std::string& path);
// True for an existing regular file of a document type (after symbolic links are resolved).
bool isDocumentFile(const std::string& path);

// 1 when the file passed the checks and the opener was started, 0 otherwise. `opener` is the
// absolute path of the program started (the system's xdg-open by default).
int openDocument(const std::string& path, const std::vector<std::string>& allowedFolders,
                 const std::string& opener = std::string());

} // namespace VykPlatform
