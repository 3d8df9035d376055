#pragma once
// A run opened in the viewer: the channels and tags of one run file (.kvx) as a run document.
//
// [x] every channel record becomes a buffered channel ("SimpleBuffer", values shown with three
//     decimals, no unit) on a timer of the record's sample period (one timer per period), its
//     samples as the channel's data
// [x] the tags kept in file order; "_AutoOn(<channel>)" tags with "RGB(r,g,b)" values name
//     the channels charted at once, in their colours
// [x] a record of a channel name met before, a period that is not finite and positive, or an
//     "_AutoOn" tag naming no channel of the run: refused with a clear error or skipped
// [ ] channel definitions from the run's configuration document
//
// Failures: CUData_Error or UDataArchiveIoError for a bad file, CRtIoError for a channel the
// run document refuses.

#include "chart/rundoc/rt.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKorvexRunDoc : public CRtDocument {
public:
    struct AutoOn {
        int channel = -1;       // index in the run document
        std::uint32_t colour = 0;  // 0x00BBGGRR
    };

    CKorvexRunDoc();
    ~CKorvexRunDoc() override;

    // Reads the run file at path (relative paths in the data folder); the document is empty
    // before.
    void LoadRunFile(const std::string& path);

    const std::vector<std::pair<std::string, std::string>>& Tags() const { return m_Tags; }
    // The value of the first tag of that name, "" when there is none.
    std::string TagValue(const std::string& name) const;
    // The "_AutoOn" channels of the run in tag order; a tag naming no channel is skipped.
    std::vector<AutoOn> AutoOnChannels() const;
    const std::string& PathName() const { return m_PathName; }
    // The name of the run file without folder: the caption of its tab.
    std::string Title() const;
    // The indices of the data channels (not the timers), in file order.
    const std::vector<int>& DataChannels() const { return m_DataChannels; }

    // "RGB(r,g,b)" (spaces allowed, each part 0 to 255) as 0x00BBGGRR; false for other text.
    static bool ParseRgb(const std::string& text, std::uint32_t& colour);

private:
    std::string m_PathName;
    std::vector<std::pair<std::string, std::string>> m_Tags;
    std::vector<int> m_DataChannels;
};
