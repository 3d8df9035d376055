#pragma once
// The on-line client's posts on the game's message router. The router holds 1,000 queued
// messages and throws on every post while it is full, so a burst from a peer (thousands of race
// packets in one read) must never reach it as it came:
// - a queued message with the category, type, code and lane of one the client queued that still
//   waits for the router's flush is dropped (a timing line is crossed once a run; the first
//   word stands);
// - while no more than kRouterReserve slots are free every message from the client, queued or
//   immediate, is dropped, so the game's own messages of the tick still fit.
// Drops are counted and written to the client log as one line per tick by endGameMessageTick,
// which the game calls first in every tick, before the router's flush. Main thread only.

#include "core/events/vornx_message.h"

namespace VykOnline {

// Router slots kept free for the game's own messages.
constexpr int kRouterReserve = 100;

// Posts the message (immediate as the router takes it: 1 delivers now); false when dropped.
bool postGameMessage(const VykVORNX::VORNXMessage& message, int immediate);
// Starts a new tick: forgets the messages queued in the last one and logs the drops, if any.
void endGameMessageTick();
// Messages dropped since the last endGameMessageTick.
int droppedGameMessages();

} // namespace VykOnline
