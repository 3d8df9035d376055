#pragma once
// The UI's navigation device "UiControler": six channels that game controllers drive (the
// application maps every controller's stick and first two buttons onto it at start-up), read
// once per tick by the UI subsystem's input pump as at most one navigation event.
//
//   index  channel     kind
//   0      "Up"        switch
//   1      "Down"      switch
//   2      "Left"      switch
//   3      "Right"     switch
//   4      "Button A"  edge
//   5      "Button B"  edge
//
// A held channel fires again only after the repeat interval (strictly more than it, on the
// master clock's system time; on its game time while the clock runs on a fixed step, as a
// scripted run does, whose presses last a number of ticks however long the ticks take), except
// "Button A", which fires on every tick it is above 0 and restarts the interval for the others. The scan starts one past the channel that fired last,
// so channels held together take turns. Owned by the UI subsystem; like every virtual device it
// must go before the input subsystem (its demultiplexors unregister from their devices).

#include "input/devices/virtual_input_device.h"

namespace VykUi {

class UiVirtualInputDevice : public VykInput::VirtualInputDevice {
public:
    static constexpr int kChannelCount = 6;
    static constexpr float kDefaultRepeatInterval = 0.12f;  // s

    UiVirtualInputDevice();
    ~UiVirtualInputDevice() override;

    // The index of the channel that fires this tick (the NavigationInputEvent direction), or -1.
    // Reads the master clock, which must exist.
    int getNavigation();

    void setRepeatInterval(float seconds) { _repeatInterval = seconds; }
    float getRepeatInterval() const { return _repeatInterval; }  // s

private:
    int _nextChannel = 0;                         // where the next scan starts
    float _lastFireTime = 0.0f;                   // s, master-clock system (or fixed-step game) time
    float _repeatInterval = kDefaultRepeatInterval;  // s
};

} // namespace VykUi
