#pragma once
// The one exception of the run document and its channels: a code (0-76), the channel concerned
// and a text. Thrown by value, caught by reference.
//
// The channel's name, driver keyword, instance and definition are copied when the error is
// made, so the description can be given after the channel is gone (a failed redefinition
// deletes the channel the error names). The pointer is kept only to find the channel's index
// while it still exists (CRt::Channel_Index); Description never reads through it.

#include <string>

class CRtIo;

class CRtIoError {
public:
    CRtIoError() = default;
    CRtIoError(int code, const CRtIo* channel, std::string text);

    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code = 0;
    const CRtIo* m_pChannel = nullptr;  // identity only, see above
    std::string m_sText;
    std::string m_sChannelName;
    std::string m_sChannelDriver;
    std::string m_sChannelDefinition;
    int m_ChannelInstance = 0;
};
