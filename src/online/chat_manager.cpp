/*
 * Tracks chat channels from the join request to the confirmed channel and moves text between the
 * chat protocol, the channels and the bound view. joinChannel creates a pending channel and asks
 * for it at once, or keeps the name until the chat connection is there. Router messages then drive
 * the rest: handleMessage delivers lines, sends a join that had to wait, and files the confirmed
 * channel under its value. Confirmed channels belong to the map, and _currentChannel is a plain
 * pointer into the map or to the pending channel.
 */
#include "online/chat_manager.h"

#include "core/events/vornx_message.h"
#include "core/events/vornx_message_router.h"
#include "online/arena_client_chat_protocol.h"
#include "online/net_manager.h"

namespace VykComm {

namespace {
ChatManager* gChatManager = nullptr;
}

ChatChannel::ChatChannel(ChatManager& manager, std::string channelName)
    : name(std::move(channelName)), lines(kMaxLines), _manager(manager) {}

void ChatChannel::addLine(const std::string& text) {
    if (selected)
        _manager.showLine(text);
    lines.push_back(text);
    while (static_cast<std::int32_t>(lines.size()) > maxLines)
        lines.pop_front();
}

bool ChatChannel::sendLine(const std::string& text) {
    if (id < 0)
        return false;
    return VykOnline::ArenaClientChatProtocol::SendChannelChatLine(id, VykOnline::NetManager::gCustomerId, text);
}

ChatManager* ChatManager::getSingletonPtr() {
    if (!gChatManager) {
        // The pointer is set before subscribing because the router is given the object itself. The
        // destructor resets it, so a call after deleteSingleton creates and subscribes a new
        // manager.
        gChatManager = new ChatManager();
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->subscribe(gChatManager, VykVORNX::VORNXMessage::kApplication, 2);
    }
    return gChatManager;
}

void ChatManager::deleteSingleton() { delete gChatManager; }

ChatManager::ChatManager() = default;

ChatManager::~ChatManager() {
    if (gChatManager == this)
        gChatManager = nullptr;
    if (_currentChannel == _pendingChannel.get())
        _currentChannel = nullptr;
}

void ChatManager::joinChannel(const std::string& name) {
    if (findChannel(name)) {
        selectChannel(name);
        return;
    }
    // While a name still waits for the chat connection, further joins are ignored, even for
    // another channel.
    if (!_pendingRoom.empty())
        return;
    // Asked for already and not yet answered: the screens that come back to the lobby each ask
    // again, and every repeat would join the channel once more.
    if (_pendingChannel && _pendingChannel->name == name)
        return;
    // The current pointer must let go of the pending channel before the assignment below frees it.
    if (_currentChannel == _pendingChannel.get())
        _currentChannel = nullptr;
    _pendingChannel = std::make_unique<ChatChannel>(*this, name);  // a pending one is given up
    if (VykOnline::NetManager::gChatSocket != 0)
        VykOnline::ArenaClientChatProtocol::SendChatCommand(name);
    else
        _pendingRoom = name;
    // The pending channel becomes current at once, so lines with lane -1 already reach it, though
    // sendLine refuses until it has an id.
    _currentChannel = _pendingChannel.get();
}

void ChatManager::handleMessage(const VykVORNX::VORNXMessage& message) {
    switch (message.code) {
    case 0: {
        const std::string text = message.value0Object ? *static_cast<const std::string*>(message.value0Object) : "";
        // The lane carries the channel value. A line for an unknown value is dropped, except that
        // -1 falls back to the current channel.
        const auto found = _channels.find(static_cast<std::int16_t>(message.lane));
        if (found != _channels.end())
            found->second->addLine(text);
        else if (message.lane == -1 && _currentChannel)
            _currentChannel->addLine(text);
        return;
    }
    case 1:
        // This sends the join that joinChannel had to put off; clearing the name afterwards lets
        // new joins through again.
        if (!_pendingRoom.empty())
            VykOnline::ArenaClientChatProtocol::SendChatCommand(_pendingRoom);
        _pendingRoom.clear();
        return;
    case 2: {
        if (!_pendingChannel)
            return;  // nothing was asked for
        const auto value = static_cast<std::int16_t>(message.lane);
        _pendingChannel->id = value;
        // The name is copied first because the move below empties _pendingChannel. The channel
        // object keeps its address, so _currentChannel stays valid.
        const std::string name = _pendingChannel->name;
        _channels[value] = std::move(_pendingChannel);
        selectChannel(name);
        return;
    }
    default:
        return;
    }
}

void ChatManager::setChatItem(ChatView* item) {
    if (!item)
        return;
    _chatItem = item;
    _chatItem->refresh();
}

bool ChatManager::sendLine(const std::string& text) { return _currentChannel && _currentChannel->sendLine(text); }

// Only confirmed channels are searched; a pending one is not found here.
ChatChannel* ChatManager::findChannel(const std::string& name) const {
    for (const auto& [value, channel] : _channels)
        if (channel->name == name)
            return channel.get();
    return nullptr;
}

void ChatManager::selectChannel(const std::string& name) {
    if (_currentChannel)
        _currentChannel->selected = false;
    // The name is stored even when no joined channel has it; the view then gets an empty list. It
    // must be set before refresh, which reads it back from the manager.
    _selectedName = name;
    if (ChatChannel* channel = findChannel(name)) {
        _currentChannel = channel;
        channel->selected = true;
    }
    if (_chatItem)
        _chatItem->refresh();
}

std::deque<std::string> ChatManager::getChannelLines(const std::string& name) const {
    const ChatChannel* channel = findChannel(name);
    return channel ? channel->lines : std::deque<std::string>();
}

void ChatManager::showLine(const std::string& text) {
    // Without a bound view nothing is shown, but addLine still stores the line for a later
    // refresh.
    if (_chatItem)
        _chatItem->appendLine(text);
}

} // namespace VykComm
