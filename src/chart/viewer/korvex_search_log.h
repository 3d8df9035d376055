#pragma once
// The viewer's database search object: a search over the data folder's run files whose file
// reading takes the page values of the container form (magic, version, then the pages). A file
// of another form, or of the version without pages, contributes no pages, no values (so the
// values of the file read before cannot make it match) and no error.

#include "chart/tagpages/search_log.h"

class CKorvexSearchLog : public CSearchLog {
public:
    void Serialize(CMfcArchive& ar) override;
};
