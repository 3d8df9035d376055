#pragma once
// The items document: one logger configuration (.kcg) or one run (.kvx) as a run document with
// its tag pages (the page sources and page values of a page compiler).
//
// Container form, little-endian: u32 0x3504075C, u32 version 0x8A403232..0x8A403234, then for
// 0x8A403233 and up the page compiler's archive (values, then sources), then the run document's
// archive read with the object schema version - 0x8A403231. Always written as 0x8A403234.
//
// [x] opening: the container form; a run file in the archive form (its channels redefine the
//     configuration's "SimpleBuffer" channels of the same name, its tags become page values), then
//     saved at once in container form, which becomes the document's path: over the file itself
//     when its name ends in ".kvx", else as path + ".kvx";
//     dated quote text (first byte a digit)
// [x] configuration mode for a path ending exactly in ".kcg"
// [x] "_LOGSRC_OVERWRITE" / "_LOGSRC_FILE": the pages of another configuration shown and used,
//     the document's own sources put back before they are written
// [x] lap channels (TimeEvent "TMEVENT" 0, ValStretch "VSTRETCH" 0), Rt_Constant from page
//     values, the link's baud rate from "_ZBUS_BAUD"
// [x] writing a run document as a configuration with empty pages
// [x] every count and length is checked against the bytes left before anything is allocated
//     (the platform archive); a damaged file is refused with a clear error
// [x] files are read from the disk as they are parsed, never copied whole into memory first, so
//     a run's samples are the only large block an open takes
// [x] only regular files are read, of at most kMaxDocumentBytes (a file the user opens) or
//     kMaxConfigurationBytes (a configuration named inside a file: a run's configuration path,
//     "_LOGSRC_FILE"); a device or FIFO named there is refused as a file that cannot be read
// [x] saving writes a temporary file and renames it, so a failed save leaves the old file and
//     the document stays modified
// [x] old set-up files converted into configuration files, one per configuration image
// [x] old data files of the cartridge loggers: their image's channels, their records and their
//     notes pages (CRtIoError 60 for a file of another kind)
//
// Failures are reported through the document's message host; the operations answer false.

#include "chart/rundoc/rt.h"
#include "chart/viewer/korvex_page_compiler.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CMfcArchive;
class CKorvexChartDoc;

class CKorvexItemsDoc : public CRtDocument {
public:
    static constexpr std::uint32_t kMagic = 0x3504075C;
    static constexpr std::uint32_t kVersionNoPages = 0x8A403232;
    static constexpr std::uint32_t kVersionPages = 0x8A403233;
    static constexpr std::uint32_t kVersion = 0x8A403234;
    static constexpr std::uint32_t kSchemaBase = 0x8A403231;
    static constexpr int kDefaultBaud = 38400;
    static constexpr long long kMaxDocumentBytes = 1LL << 30;
    static constexpr long long kMaxConfigurationBytes = 64LL << 20;

    // The colour of an "_AutoOn" entry that takes the chart's next colour.
    static constexpr std::uint32_t kNextChartColour = 0xFFFFFFFFu;
    struct AutoOn {
        int channel = -1;          // index in the run document
        std::uint32_t colour = 0;  // 0x00BBGGRR, or kNextChartColour
    };

    CKorvexItemsDoc();
    ~CKorvexItemsDoc() override;

    // ---- the framework's document ----
    // Reads the file at path (relative paths in the data folder); a foreign file is then saved
    // in container form under ContainerCopyName(path). False after a message when the file
    // cannot be used; the document is then empty.
    bool OnOpenDocument(const std::string& path);
    // Writes the container form to path (temporary file, then rename); false after a message.
    bool OnSaveDocument(const std::string& path);
    // The name of a foreign file's container copy: the file itself when its name ends in ".kvx"
    // (of any case), else the name with ".kvx" appended.
    static std::string ContainerCopyName(const std::string& path);
    // With the foreign-data flag set: saves at once under ContainerCopyName(path) and takes that
    // name. A container file beside the run changed after the run (an earlier open's copy, or
    // the user's save over it) is kept as it is rather than written again.
    void SetPathName(const std::string& path);
    // The container copy of a run read from a foreign file is written later, by
    // WritePendingCopy, rather than inside the open: the viewer shows the run's first chart
    // before it spends the time of writing the run out once more. The document takes the
    // copy's name at once, as it does when the copy is written in the open.
    void DeferContainerCopy(bool defer) { m_bDeferCopy = defer; }
    bool HasPendingCopy() const { return m_bCopyPending; }
    // Writes the deferred copy; on failure the document keeps the run's own name and stays
    // modified, as after a failed copy in the open. A document changed since the open writes
    // nothing now (its save does). True when nothing was pending.
    bool WritePendingCopy();
    void Serialize(CMfcArchive& ar) override;

    // ---- the run document's hooks ----
    int Rt_Constant(const char* name, double& value) override;
    // Run at the start of the run document's dialogs.
    void DlgReReadParms() override { RefreshSettings(); }
    int RefreshSettings();

    // ---- operations ----
    bool LoadConfiguration(const std::string& path);
    bool ReplaceSourcesFromFile(const std::string& path);
    // The archive-form run file the archive holds, from its first byte.
    bool ImportRunArchive(CMfcArchive& archive);
    void FindLapChannels();
    // Every 4530-byte configuration image of an old set-up file (after its first byte) becomes
    // folder/<name>.kcg, the name being the text at the image's start; the number of files
    // written. Messages: "Cannot open file: " + source, "RT Error" (the conversion stops).
    static int ConvertOldConfigurations(const std::string& source, const std::string& folder,
                                        VykPlatform::MessageHost& messages);
    // Writes run as folder/name.kcg with empty pages; false after a message.
    static bool WriteConfigurationFile(const std::string& folder, const std::string& name, CRt& run,
                                       VykPlatform::MessageHost& messages);

    // ---- commands and page services ----
    // Set Start Time: the moment at the chart's cursor becomes time 0 of the run.
    void SetStartTime(double cursorTime);
    // Nudge Left or Right: the run moves by a thousandth of the chart's X range [start, end].
    void Nudge(double start, double end, bool right);
    // Force Common Log Def.: switches between the document's own pages and those of
    // "_LOGSRC_FILE"; false (nothing switched) when that file cannot be read.
    bool ToggleCommonPages();
    // A chart position as the time of the document: against time, the active lap's start
    // added; against distance (the chart's alternate X mode), the time the ValStretch channel
    // reaches the position past the lap's start, 0 without that channel.
    double ChartTimeToDocument(double position) const;
    // The lap the active view shows and its start; with a ValStretch channel its value there is
    // the start of the lap's distance.
    void SetActiveLap(int lap, double start);
    int ActiveLap() const { return m_ActiveLap; }
    // The run time a lap (from 0) starts at: its lap marker's; 0 for -1 or without a TimeEvent
    // channel.
    double LapStart(int lap) const;
    // The time from a lap's marker to the end of its n-th segment (1 the first); 0 without
    // events or for segment 0 and below; the largest double when there is no such segment.
    double LapSegmentTime(int lap, int segment) const;
    // The CUSTOM links' channel editors: the channel's page; a missing channel is reported
    // ("Error searching IO") and false returned.
    bool EditChannel(int index);
    bool EditChannelByName(const std::string& name);
    bool EditChannelByType(const std::string& type, int instance);

    // ---- state ----
    CKorvexPageCompiler& PageCompiler() { return m_Pages; }
    const CKorvexPageCompiler& PageCompiler() const { return m_Pages; }
    bool IsConfigurationMode() const { return m_bConfigMode != 0; }
    void SetConfigurationMode(bool on) { m_bConfigMode = on ? 1 : 0; }
    // A telemetry session: a run whose data is acquired live instead of uploaded.
    void SetTelemetrySession(bool on) { m_bTelemetrySession = on; }
    bool IsTelemetrySession() const { return m_bTelemetrySession; }
    // The chart its pages read the cursor, range and averaging window of (null: none); not owned.
    void SetChart(CKorvexChartDoc* chart) { m_pChart = chart; }
    CKorvexChartDoc* Chart() const { return m_pChart; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool HasCommonPages() const { return m_bCommonPages; }
    CRtIo* TimeEventChannel() const { return m_pTimeEvent; }
    CRtIo* ValStretchChannel() const { return m_pValStretch; }
    int ValStretchIndex() const { return m_ValStretchIndex; }

    // The run's tags in file order (also set as page values).
    const std::vector<std::pair<std::string, std::string>>& Tags() const { return m_Tags; }
    // The page value of that name, "" when there is none.
    std::string TagValue(const std::string& name) const;
    // The "_AutoOn(name)" channels of a run (none for a configuration), from its page values in
    // key order. The value is an expression of the pages ("RGB(0,0,255)", "255", "RED()") giving
    // the colour; -1 takes the chart's next colour. An entry naming no channel of the run, or
    // whose value does not compile, is skipped.
    std::vector<AutoOn> AutoOnChannels();
    const std::string& PathName() const { return m_PathName; }
    // The name of the document's file without folder: the caption of its tab.
    std::string Title() const;
    // The channels a channel list shows, in table order: every channel but the timers of a
    // configuration; of a run those not marked hidden ("!" format) that have a time base and
    // hold data over more than a tenth of a millisecond.
    std::vector<int> DataChannels();

    // An "_AutoOn" value evaluated as a colour; false when it does not compile or holds no colour.
    bool AutoOnColour(const std::string& text, std::uint32_t& colour);

private:
    void clear();
    void readPages(CMfcArchive& ar, std::uint32_t version);
    bool loadConfiguration(const std::string& path, std::FILE* stream, long long size);
    void readForeign(CMfcArchive& ar);
    void showRtError(const CRtIoError& error);
    void showWarning(const std::string& text);

    bool m_bForeignData = false;
    bool m_bDeferCopy = false;    // the next foreign open leaves its copy to WritePendingCopy
    bool m_bCopyPending = false;  // the container copy named by m_PathName is not written yet
    std::string m_ForeignPath;    // the foreign file the copy is made of
    bool m_bCommonPages = false;
    CKorvexPageCompiler m_Pages;
    CRtIo* m_pTimeEvent = nullptr;
    CRtIo* m_pValStretch = nullptr;
    int m_ValStretchIndex = -1;
    int m_ActiveLap = -1;          // the lap the active items view shows, -1 the whole run
    double m_ActiveLapStart = 0.0; // its start time
    double m_ActiveStretchedStart = 0.0; // the ValStretch channel's value at that start

    bool m_bModified = false;
    std::string m_PathName;
    CKorvexChartDoc* m_pChart = nullptr;
    bool m_bTelemetrySession = false;
    std::vector<std::pair<std::string, std::string>> m_Tags;
};
