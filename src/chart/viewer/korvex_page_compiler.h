#pragma once
// The items document's page compiler: the configuration store with the hooks through which its
// pages see the run: computed "$" values, the channel enumerations of INPUT lists, the CUSTOM
// links that edit channels, and "$ChartName" naming the run. "HWCAN.txt" lists devices of the
// logger's sensor network by name, type and instance ("\"name\" \"type:instance\"" per line).
//
// [x] "$FileName", "$FileNameExt", "$DataDir", "$Lap", "$LapTime(n)", "$LapStartTime(n)",
//     "$LapSegTime(n,s)", "$LapStartTime", "$LapEndTime", "$BestTimer", "$IOIndex2Name(n)",
//     "$IOType2Name(type,n)", "$IOName2Value(name,t)", "$IOName2FmtVal(name,t)"; any other
//     "$" key is empty
// [x] "IONames()", "IOChannels()", "IOChannels(type)", "IOChannelsCAN()" (the enabled scaled
//     buffers sent on the bus, then the devices of "HWCAN.txt"); CUSTOM "EditIOName", "EditIOIndex",
//     "EditIOType"; "Unknown CUSTOM Hyperlink: %s" for others
// [x] CUSTOM "SendConfig(model)" on a configuration: the hardware configuration download to the
//     dash logger ("Dash") or the CAN-gauge dash logger ("CANDash"), through the program's
//     download hook (none installed: nothing is sent)
// [x] "$CarretTime", "$IOName2Value(name)", "$IOName2FmtVal(name)", "$ChartTimeMin/Max",
//     "$AvgTimeMin/Max", "$LapLength", "$GridChannel", "$ChannelTimeMin/Max(name)",
//     "$IODType2Name", "$IOXType2Name", "$IOXDType2Name", "$IOBytesPerSec",
//     "$IOName2Max/Min(name)", "$IOChanAvg/Min/Max(name,t0,t1)" over the document's chart
// [x] page chart series of one, two or three channels (FormOut_InitDraw / NextDraw) over the
//     time the channels share, within the range the chart asks for

#include "chart/rundoc/rt_io.h"
#include "chart/tagpages/pellam.h"

#include <functional>
#include <string>
#include <vector>

class CKorvexItemsDoc;

class CKorvexPageCompiler : public CPellam {
public:
    struct IOName {
        std::string name;
        std::string type;
        int instance = 0;
    };
    static constexpr std::size_t kMaxIOText = 199;
    static constexpr const char* kDashLogger = "Dash";
    static constexpr const char* kCanGaugeDashLogger = "CANDash";
    // Runs the hardware configuration download of a configuration (withCanGauges for the
    // CAN-gauge dash logger); installed by the program, which owns the port and the windows.
    using ConfigDownload = std::function<void(CKorvexItemsDoc& doc, bool withCanGauges)>;
    static void SetConfigDownload(ConfigDownload download) { s_Download = std::move(download); }

    CKorvexPageCompiler();
    void SetDocument(CKorvexItemsDoc* doc) { m_pDoc = doc; }

    int Execute_Link(const char* type, const char* value, int& changed) override;
    void Custom_Enum(const char* name, std::vector<std::string>& texts, std::vector<std::string>& values) override;
    const char* FormOut_Get(const char* key) override;
    int FormOut_InitDraw(const char* name, double from, double to) override;
    int FormOut_InitDraw(const char* name1, const char* name2, double from, double to) override;
    int FormOut_InitDraw(const char* name1, const char* name2, const char* name3, double from, double to) override;
    int FormOut_NextDraw(double& a) override;
    int FormOut_NextDraw(double& a, double& b) override;
    int FormOut_NextDraw(double& a, double& b, double& c) override;
    double FormOut_EndTimeDraw() override { return m_LastDrawn; }
    int FormOut_Set(const char* key, const char* value) override;

    // Replaces the I/O name list with the file's entries (a missing file leaves it empty).
    void ReadIONames(const std::string& path);
    static std::vector<IOName> ParseIONames(const std::string& text);
    const std::vector<IOName>& IONames() const { return m_IONames; }
    const char* LookupIOName(const std::string& type, int instance, const char* fallback) const;

private:
    const char* dollar(const char* key);
    const char* number(double value);

    void sendConfig(const std::string& model);
    // Starts the series over [start, end] within [from, to]; 1 when it holds no sample.
    int beginSeries(std::vector<CRtIo*> channels, double start, double end, double from, double to);
    int nextSample(double* out);
    // "$IOType2Name" and, with disabledToo, "$IODType2Name" into the result.
    void typeName(CKorvexItemsDoc& doc, const std::string& type, int n, bool disabledToo);

    static inline ConfigDownload s_Download;
    CKorvexItemsDoc* m_pDoc = nullptr;
    std::vector<CRtIo*> m_Series;  // the channels of the page chart's series, in order
    CRtSeqTime m_Seq;
    double m_LastDrawn = 0.0;
    std::string m_Result;
    std::vector<IOName> m_IONames;
};
