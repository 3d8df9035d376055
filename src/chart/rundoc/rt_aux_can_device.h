#pragma once
// "CAN_Device": the channel of one device on the CAN sensor network. Its type text names the
// device's template file (CAN\<type>.canparm in the library folder) and its definition carries
// the device's parameter values as an assignment text. Compiling reads the identifiers, the
// linear conversion, the display format and the logger-memory settings from them, and a
// definition naming a real-time port gives the document its real-time receiver.
//
// Values read as the scaled buffer's (smoothed ring reads over this type's gain and offset).
// Gang operations program, read and upload every CAN device of a document over the serial CAN
// adaptor; acquisition streams values from the telemetering unit through the receiver.
//
// The compiled templates are cached process-wide by file name and shared; each user binds its
// own value list for one operation (CANDEV_ValueBinding).

#include "chart/rundoc/candev_par_table.h"
#include "chart/rundoc/kovo_rt.h"
#include "chart/rundoc/rt_io_scaled.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CListLines;

namespace VykPlatform {
class MessageHost;
}

class CRtAux_CAN_Device : public CRtIoType<CRtAux_CAN_Device, CRtIoScaled> {
public:
    struct tCANList {
        std::int32_t longId;
        std::uint16_t type;
    };

    CRtAux_CAN_Device();
    CRtAux_CAN_Device(const CRtAux_CAN_Device& prototype);
    ~CRtAux_CAN_Device() override;
    static void Enable();

    // ---- the template cache ----
    // Message boxes of the cache go to this host (the console when none was set).
    static void CAN_SetMessageHost(VykPlatform::MessageHost* host);
    static CANDEV_ParTable* CAN_Open_Access_Raw(const char* name, std::string& fileName);
    static CANDEV_ParTable* CAN_Open_Access(const char* name, std::string& fileName);
    static CANDEV_ParTable* CAN_Open_Access(unsigned type, std::string& fileName);
    static void CAN_Release();
    static void CAN_Edit(const char*, std::string&) {}
    // True for a plain file name a template may have: no folder, no "..", no drive.
    static bool CAN_Name_IsPlain(const std::string& name);

    // ---- document-wide ----
    static void CAN_Safe_Name(CRt* rt, std::string& name, long serial);
    static int Memory_Check(CRt* rt);
    static CRtAux_CAN_Device* Find_By_LongCANID(CRt* rt, int longId);
    static unsigned long Gang_Find(CRt* rt, const char* type);
    static std::vector<CRtAux_CAN_Device*> Devices(CRt* rt);

    // ---- gang operations ----
    static void Gang_Send(CRt* rt);
    static void Gang_Read(CRt* rt);
    static int Gang_Upload(CRt* rt);
    static unsigned long Gang_Read_ID(CRt* rt);
    static std::vector<tCANList> ReadIDList(CRt* rt);
    static void Gang_Read_Define(CRtParms& parms);
    // Sees the lines of each gang operation's message log when it closes (tests, logs).
    static std::function<void(const CListLines&)> m_LogObserver;
    // Pumps the message logs while they wait for OK; none: they close at once.
    static VykPlatform::MessageHost* m_pLogHost;
    // The pause between the end of the stream and closing the port (ms); tests shorten it.
    static int m_StopPauseMs;

    // ---- the channel ----
    void Compile(const char* driverArgs, CRtIo* instanceHeader);
    void Resource_Check(int skipIndex, int raise);
    void HW_PreCompile(const char* driverArgs, CRtIo* instanceHeader, int index) override;
    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    void BeginDACK(double bufferSeconds) override;
    void StopDACK() override;
    void GetSample() override;
    void StartTime(double& t, int sub) override;
    void EndTime(double& t, int sub) override;
    int NewFile(unsigned flags) override;
    int Channel_ParmsEdit(CRtParms* parms) override;
    int Channel_ShiftScaling(double dy) override;

    void CCP_Data_Upload(CZbusCan& link, double maxSeconds);
    void DACK_CAN_Prepare(CKovo_RT* receiver, int index);
    void PushFakeData(int rate);
    // The receiver this channel owns; null when it owns none.
    CKovo_RT* OwnedRealTime() const { return m_RealTimeIndex == -1 ? m_pRealTime : nullptr; }

    double m_XMin = 0.0;
    double m_XMax = 1.0;
    double m_YMin = 0.0;
    double m_YMax = 1.0;
    double m_LimitPeriod = 0.0001;
    std::int32_t m_CanID = -1;
    std::uint32_t m_LongID = 0;
    std::uint32_t m_SortPriority = 0;
    double m_SecondsToRecord = -1.0;
    CKovo_RT* m_pRealTime = nullptr;
    std::int32_t m_RealTimeIndex = 0;
    int m_Found = 0;
    std::int16_t m_ChannelMode = -1;
    std::int16_t m_SubChannel = -1;
    std::uint16_t m_RamSize = 0;
    std::uint16_t m_LoggerRate = 0;
    std::uint16_t m_RecordSeconds = 0;
    std::int16_t m_RecordEnable = 1;

private:
    // Opens the template of the channel's type with the defaults and the definition applied.
    CANDEV_ParTable* openValues(std::vector<std::string>& values, std::unique_ptr<CANDEV_ValueBinding>& bind);
    void releaseRealTime();
    void unbindFollowers();

    std::unique_ptr<CKovo_RT> m_pOwnedRealTime;
};
