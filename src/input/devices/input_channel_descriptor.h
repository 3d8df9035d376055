#pragma once
// One object (axis, button, key, hat) of an input device, as DirectInput reported it.

#include <cstdint>
#include <string>
#include <utility>

namespace VykInput {

// objectKind: the object's type GUID as a number.
enum ObjectKind : int32_t {
    kObjectXAxis = 0, kObjectYAxis = 1, kObjectZAxis = 2, kObjectRxAxis = 3, kObjectRyAxis = 4,
    kObjectRzAxis = 5, kObjectSlider = 6, kObjectButton = 7, kObjectKey = 8, kObjectPov = 9,
    kObjectUnknown = 10, kObjectOther = 11
};

// type: from the low byte of the DirectInput object type word. 3, 4 and 9 are never given.
enum ChannelType : int32_t {
    kChannelAbsoluteAxis = 0, kChannelAxis = 1, kChannelButton = 2, kChannelHat = 5,
    kChannelPushButton = 6, kChannelRelativeAxis = 7, kChannelToggleButton = 8, kChannelOther = 10
};

class InputChannelDescriptor {
public:
    InputChannelDescriptor(std::string name_, int32_t objectKind_, int32_t inputId_, int32_t type_,
                           int32_t minimum_, int32_t maximum_, int32_t id_)
        : name(std::move(name_)), objectKind(objectKind_), inputId(inputId_), type(type_),
          minimum(minimum_), maximum(maximum_), id(id_) {}
    virtual ~InputChannelDescriptor() = default;

    std::string name;    // the object's name, e.g. "X Axis"; mapping files refer to it
    int32_t objectKind;  // ObjectKind
    int32_t inputId;     // program-wide number of the object, whatever the hardware
    int32_t type;        // ChannelType
    int32_t minimum;     // value range of an absolute axis; 0, 0 for other objects
    int32_t maximum;
    int32_t id;          // position among its device's channels, from 0
};

} // namespace VykInput
