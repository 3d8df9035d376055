#pragma once
// The run-file archive reads and writes the class library's archive form through the platform
// archive (platform/mfc/mfc_archive.h), which the run documents share.

#include "platform/mfc/mfc_archive.h"

using UDataByteArchive = CMfcArchive;
using UDataArchiveIoError = CArchiveIoError;
