#pragma once
// The library folder: the folder of the running library's file, ending with a separator. The
// CAN error texts, device templates, alias and CAN-ID files lie below it, found
// case-insensitively ("CAN\x.canparm" and "can\CAN.err" name one folder).

#include <string>

const std::string& Library_Directory();
// Replaces the folder (programs that keep their data elsewhere, tests).
void Set_Library_Directory(const std::string& folder);
