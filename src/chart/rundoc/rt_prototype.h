#pragma once
// The one prototype object of each channel type, made on first use and kept for the process.

template <typename T>
T& RtPrototype() {
    static T prototype;
    return prototype;
}
