#include "chart/viewer/korvex_items_doc.h"

#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_converter.h"
#include "chart/viewer/memory_reader.h"

#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/safe_path.h"
#include "chart/viewer/file_replace.h"
#include "chart/viewer/quotes_import.h"
#include "chart/viewer/ud_archive.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"
#include "platform/process/process_start.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace {

constexpr const char* kAutoOnPrefix = "_AutoOn(";
constexpr const char* kCaption = "KorvexChart";
constexpr const char* kTemporarySuffix = ".tmp~";

// The open fails after the program's own message (the framework's archive exception).
struct OpenFailed {};

// The timer of a sample period, named by the period ("T_0.01").
std::string timerName(double period) {
    char text[64];
    std::snprintf(text, sizeof text, "T_%g", period);
    return text;
}

// A regular file of at most maxBytes opened for an archive to load; null when there is none,
// with the reason in *why when asked.
std::FILE* openForLoading(const std::string& path, long long maxBytes, long long& size, std::string* why = nullptr) {
    VykPlatform::RegularFileResult result = VykPlatform::RegularFileResult::kOk;
    std::FILE* file = VykPlatform::openRegularFile(path, maxBytes, &result, &size);
    if (file == nullptr && why != nullptr)
        *why = VykPlatform::describe(result);
    return file;
}

// Relative paths are taken in the data folder, as the run files name their configurations.
std::string inDataFolder(const std::string& path) {
    std::string resolved = path;
    std::string folder;
    if (CUDataArchive::FindDataDirectory(folder))
        CUDataArchive::ResolvePath(resolved, folder);
    return resolved;
}

bool isContainer(std::uint32_t magic, std::uint32_t version) {
    return magic == CKorvexItemsDoc::kMagic && version >= CKorvexItemsDoc::kVersionNoPages &&
           version <= CKorvexItemsDoc::kVersion;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when copy is a file of the container form changed after run: the copy an earlier open
// of the run wrote (or the user saved over since). Writing it again on every open would cost the
// time of writing the whole run out once more, and would put a fresh conversion over the pages
// the user saved in it. A run written again (the game's next session converts its laps anew)
// is newer than its copy, which is then written again.
bool copyIsCurrent(const std::string& run, const std::string& copy) {
    struct stat runInfo {};
    struct stat copyInfo {};
    if (::stat(VykPlatform::toNativePath(run).c_str(), &runInfo) != 0 ||
        ::stat(VykPlatform::toNativePath(copy).c_str(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode))
        return false;
    if (std::tie(copyInfo.st_mtim.tv_sec, copyInfo.st_mtim.tv_nsec) <=
        std::tie(runInfo.st_mtim.tv_sec, runInfo.st_mtim.tv_nsec))
        return false;
    std::FILE* file = VykPlatform::openStream(copy, "rb");
    if (file == nullptr)
        return false;
    unsigned char head[8] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    const auto word = [&head](int at) {
        return static_cast<std::uint32_t>(head[at]) | static_cast<std::uint32_t>(head[at + 1]) << 8 |
               static_cast<std::uint32_t>(head[at + 2]) << 16 | static_cast<std::uint32_t>(head[at + 3]) << 24;
    };
    return read && isContainer(word(0), word(4));
}

// Writes bytes produced by write into path through a temporary file renamed into place. False,
// with the system's cause in why, when the file could not be written (the old file stays).
template <typename Write>
bool safeSave(const std::string& path, std::string& why, Write write) {
    const std::string temporary = path + kTemporarySuffix;
    // A SIGTERM in the middle of the save removes the temporary as the program ends.
    VykPlatform::setTemporaryInProgress(temporary);
    errno = 0;
    std::FILE* file = VykPlatform::openStream(temporary, "wb");
    if (file == nullptr) {
        why = std::strerror(errno != 0 ? errno : EIO);
        VykPlatform::setTemporaryInProgress(std::string());
        return false;
    }
    const auto abandon = [&] {
        std::fclose(file);
        VykPlatform::removeFile(temporary);
        VykPlatform::setTemporaryInProgress(std::string());
    };
    try {
        CMfcArchive ar(file);
        write(ar);
        ar.flush();
    } catch (const CArchiveIoError& error) {
        abandon();
        why = error.what();
        return false;
    } catch (...) {
        abandon();
        throw;
    }
    errno = 0;
    const bool saved = VykPlatform::finishSafeSave(file, temporary, path);
    if (!saved)
        why = std::strerror(errno != 0 ? errno : EIO);
    VykPlatform::setTemporaryInProgress(std::string());
    return saved;
}

} // namespace

CKorvexItemsDoc::CKorvexItemsDoc() {
    CRt::Add_All_Templates();
    m_Pages.SetDocument(this);
    m_Pages.ReadIONames(VykPlatform::getProgramFolder() + "HWCAN.txt");
}

CKorvexItemsDoc::~CKorvexItemsDoc() { RemoveAll(); }

void CKorvexItemsDoc::clear() {
    RemoveAll();
    m_Pages.Edit_RemoveAll();
    m_Tags.clear();
    m_bForeignData = false;
    m_bCopyPending = false;
    m_bCommonPages = false;
    m_pTimeEvent = nullptr;
    m_pValStretch = nullptr;
    m_ValStretchIndex = -1;
}

void CKorvexItemsDoc::showWarning(const std::string& text) {
    Messages().MessageBox(text, kCaption, VykPlatform::kMbOk);
}

void CKorvexItemsDoc::showRtError(const CRtIoError& error) {
    Messages().MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
}

// ---- the framework's document ----

bool CKorvexItemsDoc::OnOpenDocument(const std::string& path) {
    const std::string file = inDataFolder(path);
    clear();
    m_Pages.Path_SetName(file.c_str());
    m_bConfigMode = endsWith(file, ".kcg") ? 1 : 0;
    long long size = 0;
    std::FILE* stream = openForLoading(file, kMaxDocumentBytes, size);
    bool opened = stream != nullptr;
    if (opened) {
        try {
            CMfcArchive ar(stream, static_cast<std::uint64_t>(size));
            Serialize(ar);
        } catch (const OpenFailed&) {
            opened = false;
        } catch (const CArchiveIoError&) {
            showWarning("File " + file + " is damaged");
            opened = false;
        }
        std::fclose(stream);
    }
    if (!opened) {
        showWarning("Failed to open document: " + file);
        clear();
        return false;
    }
    m_Pages.Src_SetViewLevel(5);
    m_Pages.Src_SetEditLevel(10);
    FindLapChannels();
    m_bModified = false;
    SetPathName(file);
    return true;
}

bool CKorvexItemsDoc::OnSaveDocument(const std::string& path) {
    try {
        std::string why;
        if (!safeSave(path, why, [this](CMfcArchive& ar) { Serialize(ar); })) {
            showWarning("Failed writing to file: " + KorvexChart::NotWrittenText(path, why));
            return false;
        }
    } catch (const CRtIoError& error) {
        showRtError(error);
        return false;
    }
    // Only a save that reached the disk makes the document unmodified.
    m_bModified = false;
    if (path == m_PathName)
        m_bCopyPending = false;
    return true;
}

// A run file that already bears the run files' extension is converted in place: its copy under
// path + ".kvx" left a second run file beside every run the game handed over
// (TopFuel_L000.kvx.kvx beside TopFuel_L000.kvx). A foreign file of another name still gets its
// container copy beside it.
std::string CKorvexItemsDoc::ContainerCopyName(const std::string& path) {
    constexpr std::size_t kExtension = 4;  // ".kvx"
    if (path.size() > kExtension) {
        std::string tail = path.substr(path.size() - kExtension);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (tail == ".kvx")
            return path;
    }
    return path + ".kvx";
}

void CKorvexItemsDoc::SetPathName(const std::string& path) {
    if (!m_bForeignData) {
        m_PathName = path;
        return;
    }
    m_bForeignData = false;
    m_ForeignPath = path;
    m_PathName = ContainerCopyName(path);
    // The file itself is in the foreign form until the copy is written over it.
    m_bCopyPending = m_PathName == path || !copyIsCurrent(path, m_PathName);
    if (!m_bDeferCopy)
        WritePendingCopy();
}

bool CKorvexItemsDoc::WritePendingCopy() {
    if (!m_bCopyPending)
        return true;
    m_bCopyPending = false;
    // Changed since the open: the copy would keep changes the user has not saved; the question
    // on closing writes them under the copy's name, or not.
    if (m_bModified)
        return true;
    if (OnSaveDocument(m_PathName))
        return true;
    // The converted data exists only in memory: it stays to be saved, under the run's name.
    m_PathName = m_ForeignPath;
    m_bModified = true;
    return false;
}

void CKorvexItemsDoc::readPages(CMfcArchive& ar, std::uint32_t version) {
    if (version == kVersionNoPages)
        m_Pages.Edit_RemoveAll();
    else
        m_Pages.Serialize(ar);
}

void CKorvexItemsDoc::Serialize(CMfcArchive& ar) {
    if (ar.IsStoring()) {
        ar.writeU32(kMagic);
        ar.writeU32(kVersion);
        if (m_bCommonPages)
            ReplaceSourcesFromFile(m_PathName);
        m_Pages.Serialize(ar);
        RefreshSettings();
        if (m_bCommonPages)
            ReplaceSourcesFromFile(m_Pages.FormOut_Get("_LOGSRC_FILE"));
        CRt::Serialize(ar);
        return;
    }
    m_bForeignData = false;
    RemoveAll();
    m_Tags.clear();
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (ar.bytesLeft() >= 8) {
        magic = ar.readU32();
        version = ar.readU32();
    }
    try {
        if (isContainer(magic, version)) {
            readPages(ar, version);
            RefreshSettings();
            if (m_Pages.FormOut_GetInt("_LOGSRC_OVERWRITE", 0) != 0) {
                m_bCommonPages = ReplaceSourcesFromFile(m_Pages.FormOut_Get("_LOGSRC_FILE"));
                if (!m_bCommonPages)
                    m_Pages.FormOut_SetInt("_LOGSRC_OVERWRITE", 0);
            }
            ar.SetObjectSchema(static_cast<int>(version - kSchemaBase));
            CRt::Serialize(ar);
            return;
        }
        m_bForeignData = true;
        readForeign(ar);
    } catch (const CRtIoError& error) {
        showRtError(error);
        throw OpenFailed{};
    }
}

void CKorvexItemsDoc::readForeign(CMfcArchive& ar) {
    ar.rewind();
    std::uint32_t magic = 0;
    if (ar.bytesLeft() >= 4) {
        magic = ar.readU32();
        ar.rewind();
    }
    if (magic == CUDataArchive::kMagic) {
        if (!ImportRunArchive(ar))
            throw OpenFailed{};
        return;
    }
    // The other foreign forms are small text and logger files, parsed from memory.
    const std::vector<unsigned char> bytes = ar.readRemaining();
    if (!bytes.empty() && std::isdigit(bytes[0])) {
        KorvexChart::QuoteSeries quotes;
        quotes.AddText(std::string(bytes.begin(), bytes.end()));
        quotes.BuildDocument(*this);
        return;
    }
    // An old data file of the cartridge loggers: its channels, records and notes pages.
    KorvexChart::KorvexConverter converter(*this, &m_Pages);
    try {
        converter.ReadDataFile(bytes, m_Pages.Path_GetName());
    } catch (const KorvexChart::CKorvex_Error& error) {
        Messages().MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        throw OpenFailed{};
    }
    converter.ConvertNotesPages(m_Pages);
}

// ---- the run document's hooks ----

int CKorvexItemsDoc::Rt_Constant(const char* name, double& value) {
    const char* text = m_Pages.FormOut_Get(name);
    value = text != nullptr && *text != '\0' ? std::atof(text) : 0.0;
    return 0;
}

int CKorvexItemsDoc::RefreshSettings() {
    const int baud = m_Pages.FormOut_GetInt("_ZBUS_BAUD", kDefaultBaud);
    m_BaudRate = static_cast<unsigned>(baud);
    return baud;
}

// ---- operations ----

bool CKorvexItemsDoc::LoadConfiguration(const std::string& path) {
    RemoveAll();
    long long size = 0;
    std::string why;
    std::FILE* stream = openForLoading(path, kMaxConfigurationBytes, size, &why);
    if (stream == nullptr) {
        showWarning("Failed reading file: " + path + ": it " + why);
        return false;
    }
    const bool loaded = loadConfiguration(path, stream, size);
    std::fclose(stream);
    return loaded;
}

bool CKorvexItemsDoc::loadConfiguration(const std::string& path, std::FILE* stream, long long size) {
    try {
        CMfcArchive ar(stream, static_cast<std::uint64_t>(size));
        std::uint32_t magic = 0;
        std::uint32_t version = 0;
        if (ar.bytesLeft() >= 8) {
            magic = ar.readU32();
            version = ar.readU32();
        }
        if (!isContainer(magic, version)) {
            showWarning("File " + path + " is not a valid configuration");
            return false;
        }
        readPages(ar, version);
        RefreshSettings();
        ar.SetObjectSchema(static_cast<int>(version - kSchemaBase));
        CRt::Serialize(ar);
    } catch (const CRtIoError& error) {
        showRtError(error);
        return false;
    } catch (const CArchiveIoError&) {
        showRtError(CRtIoError(2, nullptr, path));
        return false;
    }
    return true;
}

bool CKorvexItemsDoc::ReplaceSourcesFromFile(const std::string& path) {
    long long size = 0;
    std::FILE* stream = path.empty() ? nullptr : openForLoading(inDataFolder(path), kMaxConfigurationBytes, size);
    if (stream == nullptr)
        return false;
    bool replaced = false;
    try {
        // Only the page data at the file's head is read.
        CMfcArchive ar(stream, static_cast<std::uint64_t>(size));
        if (ar.bytesLeft() >= 8) {
            const std::uint32_t magic = ar.readU32();
            const std::uint32_t version = ar.readU32();
            if (magic == kMagic && (version == kVersionPages || version == kVersion)) {
                CPellam pages;
                pages.Serialize(ar);
                m_Pages.Src_ReplaceSrc(pages);
                replaced = true;
            }
        }
    } catch (const CArchiveIoError&) {
        replaced = false;
    }
    std::fclose(stream);
    return replaced;
}

bool CKorvexItemsDoc::ImportRunArchive(CMfcArchive& ar) {
    struct Record {
        int index;
        std::string timer;
        std::vector<float> samples;
    };
    try {
        int headerValue = 0;
        std::string configuration;
        double offset = 0.0;
        CUDataArchive archive(ar, "open archive", headerValue, configuration, offset);
        // Every time of the run is shifted by the offset: one that is not a number leaves no
        // channel a value at any time.
        if (!std::isfinite(offset))
            throw CUData_Error(CUData_Error::kTokenMismatch, std::string(), "the time offset is " + std::to_string(offset));
        if (!LoadConfiguration(configuration))
            return false;
        std::vector<Record> records;
        std::set<std::string> seen;
        while (archive.NextToken() == CUDataArchive::kTagToken || archive.NextToken() == CUDataArchive::kChannelToken) {
            if (archive.NextToken() == CUDataArchive::kTagToken) {
                std::string name;
                std::string value;
                archive.Tag(name, value);
                m_Pages.FormOut_Set(name.c_str(), value.c_str());
                m_Tags.emplace_back(std::move(name), std::move(value));
                continue;
            }
            std::string name;
            double period = 0.0;
            double second = 0.0;
            std::vector<float> samples;
            archive.Channel(name, period, samples, second);
            // A period that is not a positive number would give the channel no time axis, and a
            // channel recorded twice has no one set of data: the file is damaged.
            if (!std::isfinite(period) || period <= 0.0)
                throw CUData_Error(CUData_Error::kTokenMismatch, std::string(),
                                   "channel \"" + name + "\" has the sample period " + std::to_string(period) + " s");
            if (!seen.insert(name).second)
                throw CUData_Error(CUData_Error::kTokenMismatch, std::string(), "channel \"" + name + "\" is recorded twice");
            const std::string timer = GetAllocate_Timer("BogoTimer", timerName(period).c_str(), period);
            const int index = Channel_ID(name.c_str());
            if (index < 0 || std::strcmp(Channel(index)->Channel_Driver(), "SimpleBuffer") != 0)
                continue;
            records.push_back({index, timer, std::move(samples)});
        }
        if (archive.NextToken() != CUDataArchive::kEndToken)
            throw CUData_Error(CUData_Error::kTokenMismatch, std::string(),
                               "token " + std::to_string(archive.NextToken()) + " where a tag, a channel or the end belongs");
        for (const Record& r : records) {
            CRtIo* channel = Channel(r.index);
            const std::string name = channel->Channel_Name();
            const std::string definition = channel->Channel_Definition();
            Op_SetAt(r.index, "", name.c_str(), definition.c_str(), "0.0", r.timer.c_str(), 0, 1, 0.0);
        }
        Op_CompileAll_AB();
        for (Record& r : records)
            Channel(r.index)->Buf_SetData(std::move(r.samples));
        Op_CompileAll_C();
        SetTimeBase(offset);
        return true;
    } catch (const CUData_Error& error) {
        showWarning(error.description());
    } catch (const CArchiveIoError&) {
        showWarning("Archive Error Occured");
    } catch (const CRtIoError& error) {
        showWarning(error.Description());
    }
    return false;
}

void CKorvexItemsDoc::FindLapChannels() {
    m_pTimeEvent = nullptr;
    m_pValStretch = nullptr;
    const int events = Channel_TypeID("TMEVENT", 0);
    if (events >= 0 && std::strcmp(Channel(events)->Channel_Driver(), "TimeEvent") == 0)
        m_pTimeEvent = Channel(events);
    m_ValStretchIndex = Channel_TypeID("VSTRETCH", 0);
    if (m_ValStretchIndex >= 0 && std::strcmp(Channel(m_ValStretchIndex)->Channel_Driver(), "ValStretch") == 0)
        m_pValStretch = Channel(m_ValStretchIndex);
}

int CKorvexItemsDoc::ConvertOldConfigurations(const std::string& source, const std::string& folder,
                                              VykPlatform::MessageHost& messages) {
    constexpr std::size_t kNameBytes = 40;  // the set-up's name heads its image
    std::vector<unsigned char> bytes;
    if (VykPlatform::readRegularFile(source, kMaxDocumentBytes, bytes) != VykPlatform::RegularFileResult::kOk) {
        messages.MessageBox("Cannot open file: " + source, kCaption, VykPlatform::kMbOk);
        return 0;
    }
    CKorvexItemsDoc run;
    run.SetMessageHost(&messages);
    KorvexChart::KorvexConverter converter(run, nullptr);
    std::size_t pos = 1;
    int written = 0;
    try {
        while (converter.ReadImageFromFile(bytes, pos)) {
            converter.DefineChannelsFromImage();
            const auto& image = converter.Image();
            std::size_t n = 0;
            while (n < kNameBytes && image[n] != 0)
                ++n;
            const std::string name(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
            if (WriteConfigurationFile(folder, name, run, messages))
                ++written;
        }
    } catch (const CRtIoError& error) {
        messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    return written;
}

bool CKorvexItemsDoc::WriteConfigurationFile(const std::string& folder, const std::string& name, CRt& run,
                                             VykPlatform::MessageHost& messages) {
    std::string plain = name;
    while (!plain.empty() && std::isspace(static_cast<unsigned char>(plain.back())))
        plain.pop_back();
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += plain + ".kcg";
    // The name comes from a logger image or a user: it must stay a file in that folder.
    if (!Pellam::IsPlainComponent(plain)) {
        messages.MessageBox("Failed writing to file: " + path, kCaption, VykPlatform::kMbOk);
        return false;
    }
    std::string why;
    try {
        if (safeSave(path, why, [&run](CMfcArchive& ar) {
                ar.writeU32(kMagic);
                ar.writeU32(kVersion);
                CPellam empty;
                empty.Serialize(ar);
                run.CRt::Serialize(ar);
            }))
            return true;
    } catch (const CRtIoError& error) {
        messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        return false;
    }
    messages.MessageBox("Failed writing to file: " + KorvexChart::NotWrittenText(path, why), kCaption, VykPlatform::kMbOk);
    return false;
}

// ---- commands and page services ----

void CKorvexItemsDoc::SetStartTime(double cursorTime) {
    ShiftTimeBase(-cursorTime);
    m_bModified = true;
}

void CKorvexItemsDoc::Nudge(double start, double end, bool right) {
    const double step = (end - start) * 0.001;
    ShiftTimeBase(right ? step : -step);
    m_bModified = true;
}

bool CKorvexItemsDoc::ToggleCommonPages() {
    bool switched = true;
    if (m_Pages.FormOut_GetInt("_LOGSRC_OVERWRITE", 0) != 0) {
        ReplaceSourcesFromFile(m_PathName);
        m_Pages.FormOut_SetInt("_LOGSRC_OVERWRITE", 0);
        m_bCommonPages = false;
    } else if (ReplaceSourcesFromFile(m_Pages.FormOut_Get("_LOGSRC_FILE"))) {
        m_Pages.FormOut_SetInt("_LOGSRC_OVERWRITE", 1);
        m_bCommonPages = true;
    } else {
        switched = false;
    }
    m_bModified = true;
    return switched;
}

double CKorvexItemsDoc::LapSegmentTime(int lap, int segment) const {
    constexpr double kNoValue = 1.7976931348623157e308;
    if (m_pTimeEvent == nullptr || lap < 0)
        return kNoValue;
    const auto& events = static_cast<const CRtAux_TimeEvent*>(m_pTimeEvent)->Events();
    if (events.empty())
        return 0.0;
    // The lap's marker, or the last one when the run has fewer laps.
    int marker = -1;
    int laps = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        if (events[static_cast<std::size_t>(i)].code < 2)
            continue;
        marker = i;
        if (laps++ == lap)
            break;
    }
    if (marker < 0 || segment <= 0)
        return 0.0;
    const double base = Channel_FileStartTime();
    double start = base + events[static_cast<std::size_t>(marker)].time;
    for (std::size_t i = static_cast<std::size_t>(marker) + 1; i < events.size(); ++i) {
        const double at = base + events[i].time;
        if (events[i].code >= 2)
            return segment == 1 ? at - start : kNoValue;
        if (events[i].code == 1) {
            if (segment == 1)
                return at - start;
            start = at;
            --segment;
        }
    }
    return kNoValue;
}

bool CKorvexItemsDoc::EditChannel(int index) {
    if (DlgParmsEdit(index, 1, 1) != 1)
        return false;
    m_bModified = true;
    FindLapChannels();
    // The chart finds the edited channel again (a page link edits it behind the chart's back).
    if (m_pChart != nullptr)
        m_pChart->RunRecompiled(Messages());
    return true;
}

bool CKorvexItemsDoc::EditChannelByName(const std::string& name) {
    const int index = Channel_ID(name.c_str());
    if (index < 0) {
        Messages().MessageBox("Channel " + name + " does not exist in this file", "Error searching IO", VykPlatform::kMbOk);
        return false;
    }
    return EditChannel(index);
}

bool CKorvexItemsDoc::EditChannelByType(const std::string& type, int instance) {
    const int index = Channel_TypeID(type.c_str(), instance);
    if (index < 0) {
        Messages().MessageBox("Channel " + std::to_string(instance) + " of type " + type + " does not exist in this file",
                              "Error searching IO", VykPlatform::kMbOk);
        return false;
    }
    return EditChannel(index);
}

// ---- state ----

double CKorvexItemsDoc::LapStart(int lap) const {
    const auto* events = dynamic_cast<const CRtAux_TimeEvent*>(m_pTimeEvent);
    return lap >= 0 && events != nullptr ? events->EV_SeqEventTime(2, lap) : 0.0;
}

std::string CKorvexItemsDoc::TagValue(const std::string& name) const {
    return const_cast<CKorvexPageCompiler&>(m_Pages).FormOut_Get(name.c_str());
}

std::vector<CKorvexItemsDoc::AutoOn> CKorvexItemsDoc::AutoOnChannels() {
    std::vector<AutoOn> result;
    if (m_bConfigMode != 0)
        return result;
    // The page values in key order (a run's tags are page values too).
    const std::string prefix = kAutoOnPrefix;
    int pos = 0;
    std::string value;
    for (const char* found = m_Pages.FormOut_KeyEnum(kAutoOnPrefix, pos, value); pos >= 0;
         found = m_Pages.FormOut_KeyEnumNext(kAutoOnPrefix, pos, value)) {
        const std::string key = found;
        // The name runs from the "(" to the first ")"; a key without one names no channel.
        const std::size_t close = key.find(')', prefix.size());
        const std::string channel = close == std::string::npos ? std::string() : key.substr(prefix.size(), close - prefix.size());
        AutoOn on;
        on.channel = channel.empty() ? -1 : Channel_ID(channel.c_str());
        if (on.channel >= 0 && AutoOnColour(value, on.colour))
            result.push_back(on);
    }
    return result;
}

bool CKorvexItemsDoc::AutoOnColour(const std::string& text, std::uint32_t& colour) {
    double value = 0.0;
    try {
        value = m_Pages.Eval_Expression(text.c_str());
    } catch (const CRpnError&) {
        return false;  // a colour that does not compile charts nothing
    }
    // Truncated to an integer: -1 asks for the next chart colour, any other value is the colour
    // in its 0x00BBGGRR form. A value no colour word holds charts nothing.
    if (!(value > -2.0 && value < 4294967296.0))
        return false;
    const auto whole = static_cast<long long>(value);
    colour = whole == -1 ? kNextChartColour : static_cast<std::uint32_t>(whole) & 0xFFFFFFu;
    return true;
}

std::string CKorvexItemsDoc::Title() const {
    const std::size_t slash = m_PathName.find_last_of("/\\");
    return slash == std::string::npos ? m_PathName : m_PathName.substr(slash + 1);
}

double CKorvexItemsDoc::ChartTimeToDocument(double position) const {
    if (m_pChart == nullptr || !m_pChart->AlternateX())
        return m_ActiveLapStart + position;
    return m_pValStretch != nullptr ? m_pValStretch->ReverseValue(position + m_ActiveStretchedStart) : 0.0;
}

void CKorvexItemsDoc::SetActiveLap(int lap, double start) {
    m_ActiveLap = lap;
    m_ActiveLapStart = start;
    m_ActiveStretchedStart = m_pValStretch != nullptr ? m_pValStretch->Value(start, 0) : 0.0;
}

std::vector<int> CKorvexItemsDoc::DataChannels() {
    std::vector<int> result;
    for (int i = 0; i < Total_Channels(); ++i) {
        CRtIo* channel = Channel(i);
        if (channel == nullptr || channel->Channel_IS_Timer())
            continue;
        if (m_bConfigMode != 0) {
            result.push_back(i);
            continue;
        }
        // A run lists the channels marked for display that have a time base and hold data
        // over a span of time, calculated channels as well as recorded ones.
        const std::string& format = channel->Channel_CFormat();
        if ((!format.empty() && format[0] == '!') || Get_Granulity_Timer(i) == nullptr)
            continue;
        double start = std::numeric_limits<double>::lowest();
        double end = std::numeric_limits<double>::max();
        channel->StartTime(start, 0);
        channel->EndTime(end, 0);
        if (start + 0.0001 < end)
            result.push_back(i);
    }
    return result;
}

