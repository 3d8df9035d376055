#pragma once
// A simulated serial CAN adaptor with its devices on the far side of a pseudo-terminal: it
// speaks the adaptor's envelope (0x90, acknowledge, 8 bytes and a checksum each way), answers
// the calibration commands from a parameter-word memory and a run-data memory, and lists the
// devices on the bus for 0x8F. Faults are scripted through its fields; every command frame the
// adaptor accepted is recorded.

#include "support/pty_device.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace VykTest {

class FakeCanAdaptor {
public:
    struct Device {
        std::uint32_t longId = 0;
        std::uint16_t type = 0;
        std::map<std::uint16_t, std::uint32_t> words;  // parameter words by DEVPID
        std::vector<std::uint8_t> table;               // run-data format table (9 bytes, device order)
        std::vector<std::uint8_t> samples;             // run data (memory extension 6)
        std::uint8_t formatType = 1;
        int tableLength = -1;                          // -1: the table's size
    };

    FakeCanAdaptor() {
        m_Pty.Serve([this](PtyDevice& pty) { loop(pty); });
    }
    ~FakeCanAdaptor() {
        m_Stop = true;
        m_Pty.Join();
    }

    const std::string& Path() const { return m_Pty.Path(); }

    // Scripted faults.
    std::atomic<bool> m_RejectAll{false};     // answer 0x18 to every command
    std::atomic<int> m_ReplyKind{0xFF};       // byte 0 of every reply
    std::atomic<int> m_DeviceError{0};        // byte 1 of every reply
    std::atomic<int> m_CounterShift{0};       // added to the reply counter
    std::atomic<int> m_ListChecksumShift{0};  // added to the device list's checksum

    std::mutex m_Lock;
    std::vector<Device> m_Devices;            // the bus, in list order
    std::vector<std::array<std::uint8_t, 8>> m_Commands;
    int m_Sends = 0;                          // command envelopes received

    Device* Connected() {
        for (Device& d : m_Devices) {
            if (d.longId == m_Station) {
                return &d;
            }
        }
        return nullptr;
    }

private:
    void loop(PtyDevice& pty) {
        while (!m_Stop) {
            int b = pty.ReadByte(20);
            if (b < 0) {
                continue;
            }
            if (b == 0x90) {
                envelope(pty);
            } else if (b == 0x8F) {
                list(pty);
            }
        }
    }

    void list(PtyDevice& pty) {
        std::lock_guard<std::mutex> guard(m_Lock);
        pty.WriteByte(0x06);
        std::vector<std::uint8_t> out;
        auto n = static_cast<std::uint16_t>(m_Devices.size());
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        for (const Device& d : m_Devices) {
            for (int k = 0; k < 4; ++k) {
                out.push_back(static_cast<std::uint8_t>(d.longId >> (8 * k)));
            }
            out.push_back(static_cast<std::uint8_t>(d.type));
            out.push_back(static_cast<std::uint8_t>(d.type >> 8));
        }
        unsigned sum = 0;
        for (std::uint8_t x : out) {
            sum += x;
        }
        sum += static_cast<unsigned>(m_ListChecksumShift.load());
        out.push_back(static_cast<std::uint8_t>(sum));
        out.push_back(static_cast<std::uint8_t>(sum >> 8));
        pty.Write(out);
    }

    void envelope(PtyDevice& pty) {
        pty.WriteByte(0x06);
        std::vector<std::uint8_t> frame = pty.Read(9, 2000);
        if (frame.size() != 9) {
            return;
        }
        std::lock_guard<std::mutex> guard(m_Lock);
        ++m_Sends;
        if (m_RejectAll) {
            pty.WriteByte(0x18);
            return;
        }
        pty.WriteByte(0x06);
        std::array<std::uint8_t, 8> cmd{};
        for (int k = 0; k < 8; ++k) {
            cmd[static_cast<std::size_t>(k)] = frame[static_cast<std::size_t>(k)];
        }
        m_Commands.push_back(cmd);
        std::array<std::uint8_t, 8> reply{};
        reply[0] = static_cast<std::uint8_t>(m_ReplyKind.load());
        reply[1] = static_cast<std::uint8_t>(m_DeviceError.load());
        reply[2] = static_cast<std::uint8_t>(cmd[1] + m_CounterShift.load());
        answer(cmd, reply);
        std::vector<std::uint8_t> out(reply.begin(), reply.end());
        unsigned sum = 0;
        for (std::uint8_t x : reply) {
            sum += x;
        }
        out.push_back(static_cast<std::uint8_t>(sum));
        pty.Write(out);
        pty.ReadByte(2000);  // the master's acknowledgement
    }

    void answer(const std::array<std::uint8_t, 8>& cmd, std::array<std::uint8_t, 8>& reply) {
        auto le32 = [&](int at) {
            return static_cast<std::uint32_t>(cmd[static_cast<std::size_t>(at)]) |
                   static_cast<std::uint32_t>(cmd[static_cast<std::size_t>(at + 1)]) << 8 |
                   static_cast<std::uint32_t>(cmd[static_cast<std::size_t>(at + 2)]) << 16 |
                   static_cast<std::uint32_t>(cmd[static_cast<std::size_t>(at + 3)]) << 24;
        };
        Device* d = Connected();
        switch (cmd[0]) {
        case 0x40: m_Station = le32(2); break;
        case 0x07: m_Station = 0; break;
        case 0x17:
            if (d) {
                reply[3] = static_cast<std::uint8_t>(d->tableLength >= 0 ? d->tableLength : static_cast<int>(d->table.size()));
                reply[4] = d->formatType;
                m_Memory = &d->table;  // the exchange leaves the address at the table's start
                m_Mta = 0;
            }
            break;
        case 0x02:
            m_Mta = static_cast<std::uint32_t>(cmd[4]) << 24 | static_cast<std::uint32_t>(cmd[5]) << 16 |
                    static_cast<std::uint32_t>(cmd[6]) << 8 | cmd[7];
            if (d) {
                m_Memory = cmd[3] == 6 ? &d->samples : &d->table;
            }
            break;
        case 0x04:
            for (int k = 0; k < cmd[2] && k < 5; ++k) {
                reply[static_cast<std::size_t>(3 + k)] =
                    m_Memory && m_Mta < m_Memory->size() ? (*m_Memory)[m_Mta] : 0;
                ++m_Mta;
            }
            break;
        case 0x21: {
            auto service = static_cast<std::uint16_t>(cmd[2] | cmd[3] << 8);
            if (!d) {
                break;
            }
            bool read = (service & 0x1000) != 0;
            auto id = static_cast<std::uint16_t>(service & ~0x1000);
            auto word = d->words.find(id);
            if (word == d->words.end()) {
                reply[1] = 0x62;
                break;
            }
            if (!read) {
                word->second = le32(4);
            }
            for (int k = 0; k < 4; ++k) {
                reply[static_cast<std::size_t>(4 + k)] = static_cast<std::uint8_t>(word->second >> (8 * k));
            }
            break;
        }
        default: break;
        }
    }

    PtyDevice m_Pty;
    std::atomic<bool> m_Stop{false};
    std::uint32_t m_Station = 0;
    std::uint32_t m_Mta = 0;
    std::vector<std::uint8_t>* m_Memory = nullptr;
};

} // namespace VykTest
