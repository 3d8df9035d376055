#pragma once
// One configurable control of the input configuration screen (steering left, the near chase
// camera, ...): the screen event selecting it raises, the trigger and domain names through which
// its widgets talk to the screen, the virtual device and channel it configures, the texts of its
// current binding and the prompts of a capture. A value type; the options menu builds the table.

#include <string>

namespace VykInput {

class InputMapper {
public:
    InputMapper() = default;
    InputMapper(const InputMapper&) = default;
    InputMapper& operator=(const InputMapper&) = default;
    virtual ~InputMapper() = default;

    std::string getInputStateName() const { return _inputStateName; }
    std::string getTextName() const { return _textName; }
    std::string getValueName() const { return _valueName; }
    std::string getStopName() const { return _stopName; }
    std::string getAxis() const { return _axis; }
    std::string getChannel() const { return _channel; }
    std::string getDevice() const { return _device; }
    std::string getPrimaryPrompt() const { return _primaryPrompt; }
    std::string getAlternatePrompt() const { return _alternatePrompt; }

    void setAxis(std::string text) { _axis = std::move(text); }
    void setChannel(std::string text) { _channel = std::move(text); }
    void setDevice(std::string text) { _device = std::move(text); }
    // Also makes the mapper one-way.
    void setIds(int eventId, int textId, int valueId, int stopId, int channelIndex) {
        _eventId = eventId;
        _textId = textId;
        _valueId = valueId;
        _stopId = stopId;
        _channelIndex = channelIndex;
        _isBidirectional = false;
    }
    void setPrimaryPrompt(std::string text) { _primaryPrompt = std::move(text); }
    void setAlternatePrompt(std::string text) { _alternatePrompt = std::move(text); }
    void setInputStateName(std::string text) { _inputStateName = std::move(text); }
    void setTextName(std::string text) { _textName = std::move(text); }
    void setValueName(std::string text) { _valueName = std::move(text); }
    void setStopName(std::string text) { _stopName = std::move(text); }
    // The control's name as its page captions it ("Throttle"), for what the player is told.
    void setLabel(std::string text) { _label = std::move(text); }
    const std::string& getLabel() const { return _label; }
    void setDeviceKey(int key) { _deviceKey = key; }
    // The binding is gone: not mapped, no texts.
    void clearBinding() {
        _isMapped = false;
        _axis.clear();
        _channel.clear();
        _device.clear();
    }

    int _eventId = 0;
    int _textId = 0;
    int _valueId = 0;
    int _stopId = 0;
    std::string _inputStateName = "No Input State Set";
    std::string _textName = "No Text Set";
    std::string _valueName = "No Value Set";
    std::string _stopName = "No Stop Set";
    int _channelIndex = 0;
    bool _isMapped = false;
    bool _toggleState = false;
    bool _isBidirectional = false;
    std::string _axis = "No Axis";
    std::string _channel = "No Channel";
    std::string _device = "No Device";
    std::string _primaryPrompt = "No Primary Set";
    std::string _alternatePrompt = "No Alternate Set";
    int _deviceKey = 0;  // 1 the car device, 2 the camera device, 0 none
    std::string _label;
};

} // namespace VykInput
