#pragma once
// The chat channels of the multiplayer screens. ChatManager joins channels through the chat
// protocol, takes the chat lines the protocol posts on the message router (category 2, type 2),
// keeps each channel's last 50 lines and feeds the selected channel to the one bound chat view.
// Main thread only.
//
// A channel is pending from its join request until the server confirms it under a channel value;
// a later join replaces (and frees) a pending one, a confirmation without a pending channel is
// ignored, and a line typed into a channel the server has not confirmed yet is not sent (it has
// no channel value to go with).

#include "core/events/vornx_message_consumer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace VykComm {

// What the manager asks of the bound chat widget.
class ChatView {
public:
    virtual ~ChatView() = default;
    virtual void appendLine(const std::string& text) = 0;
    virtual void refresh() = 0;
};

class ChatManager;

class ChatChannel {
public:
    static constexpr int kMaxLines = 50;

    ChatChannel(ChatManager& manager, std::string name);
    virtual ~ChatChannel() = default;

    void addLine(const std::string& text);
    // Sends the player's line with the channel's value; false while unconfirmed.
    bool sendLine(const std::string& text);

    std::string name;
    std::deque<std::string> lines;
    std::int16_t id = -1;  // -1 until the server confirms the join
    bool selected = false;
    std::int32_t maxLines = kMaxLines;

private:
    ChatManager& _manager;
};

class ChatManager : public VykVORNX::VORNXMessageConsumer {
public:
    // Created (and subscribed to the router) on first use.
    static ChatManager* getSingletonPtr();
    static void deleteSingleton();
    ~ChatManager() override;

    void handleMessage(const VykVORNX::VORNXMessage& message) override;

    void joinChannel(const std::string& name);
    void setChatItem(ChatView* item);
    void clearChatItem() { _chatItem = nullptr; }
    bool sendLine(const std::string& text);
    void selectChannel(const std::string& name);
    std::string getSelectedChannelName() const { return _selectedName; }
    // The lines of the joined channel of that name; empty when there is none.
    std::deque<std::string> getChannelLines(const std::string& name) const;
    void showLine(const std::string& text);

    ChatChannel* findChannel(const std::string& name) const;
    ChatChannel* currentChannel() const { return _currentChannel; }
    ChatChannel* pendingChannel() const { return _pendingChannel.get(); }
    const std::string& pendingRoom() const { return _pendingRoom; }
    std::size_t channelCount() const { return _channels.size(); }

private:
    ChatManager();

    std::map<std::int16_t, std::unique_ptr<ChatChannel>> _channels;
    std::string _pendingRoom;
    ChatChannel* _currentChannel = nullptr;
    std::unique_ptr<ChatChannel> _pendingChannel;
    std::string _selectedName;
    ChatView* _chatItem = nullptr;
};

} // namespace VykComm
