#pragma once
// "VantrelBuffer": channels of a real-time telemetering unit that answers a one-byte request
// with a 54-byte frame of RPM, temperature, cold-junction, analog and event readings. The
// channel of type "VANTRELREALTIME" owns the serial link and polls it at each tick (its
// samples record the outcome of the previous poll); every other channel reads one slot of the
// last frame, chosen by its data type and its place among the channels of that type.

#include "chart/rundoc/rt_io_scaled.h"
#include "platform/serial/serial_port.h"

#include <cstdint>
#include <memory>
#include <string>

class CRtAux_VantrelBuffer;

class CVantrelLink {
public:
    static constexpr int kFrameSize = 54;
    static constexpr int kSlots = 25;

    explicit CVantrelLink(CRtAux_VantrelBuffer* owner);
    // 1 when the port opened and the first request went out, else 0.
    int Open(const std::string& port, unsigned baud, int byteSize, int parity, int stopBits);
    void Close() { m_Port.Close(); }
    // Sends a request, collects what has come and decodes a complete frame.
    void Poll();
    // Frame bytes arrived: appended and decoded when a frame is complete (Poll's second half).
    void Take(const std::uint8_t* bytes, int n);

    CRtAux_VantrelBuffer* m_pOwner;
    std::uint8_t m_Frame[200] = {};
    unsigned m_FrameLength = 0;
    float m_Values[kSlots] = {};
    double m_Factors[kSlots];
    int m_Status = 1;  // 0 decoded, 1 no new frame, 2 start missing, 3 checksum, 9 request not written

private:
    void decode();
    void resynchronise();
    VykPlatform::SerialPort m_Port;
};

class CRtAux_VantrelBuffer : public CRtIoType<CRtAux_VantrelBuffer, CRtIoScaled> {
public:
    static constexpr const char* kDeviceType = "VANTRELREALTIME";

    CRtAux_VantrelBuffer();
    CRtAux_VantrelBuffer(const CRtAux_VantrelBuffer& prototype);
    static void Enable();

    void HW_Compile(const char* driverArgs, CRtIo* instanceHeader) override;
    double HW_Function(double* args) override { return args[0]; }
    void BeginDACK(double bufferSeconds) override;
    void StopDACK() override;
    void GetSample() override;
    int NewFile(unsigned flags) override;
    int Channel_ParmsEdit(CRtParms* parms) override;
    int Channel_ShiftScaling(double dy) override;

    void DACK_CAN_Prepare();
    void PushFakeData(int rate);
    CVantrelLink* Link() const { return m_pLink; }

    double m_X1 = 0.0;
    double m_X2 = 1.0;
    double m_Y1 = 0.0;
    double m_Y2 = 1.0;
    CVantrelLink* m_pLink = nullptr;
    int m_Slot = 65535;

private:
    std::unique_ptr<CVantrelLink> m_pOwnLink;
};
