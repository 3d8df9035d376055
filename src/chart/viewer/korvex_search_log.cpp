#include "chart/viewer/korvex_search_log.h"

#include "chart/viewer/korvex_items_doc.h"
#include "platform/mfc/mfc_archive.h"

void CKorvexSearchLog::Serialize(CMfcArchive& ar) {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (ar.bytesLeft() >= 8) {
        magic = ar.readU32();
        version = ar.readU32();
    }
    if (magic == CKorvexItemsDoc::kMagic && version >= CKorvexItemsDoc::kVersionPages)
        CSearchLog::Serialize(ar);
    else {
        // The values of the file read before must not answer for this one.
        Edit_RemoveAll();
        FormOut_RemoveAll_Except("");
    }
    // The key list takes every key of the file.
    SetSubsetType(100);
}
