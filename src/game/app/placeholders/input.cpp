/*
 * Merges event records into a table, hands out the one shared UI controller device, and has the
 * input subsystem register itself when constructed and unregister when destroyed.
 */
#include "game/app/placeholders/input.h"

namespace VykVORNX::Placeholder {

void DeviceEventDemultiplexor::addRecords(const std::vector<EventProcessingRecord>& records) {
    if (_records.size() < records.size())
        _records.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // An inactive record leaves the entry at its position alone: merging {inactive, active}
        // changes entry 1 and keeps entry 0.
        if (records[i].active)
            _records[i] = records[i];
    }
}

UiControllerDevice& getUiControllerDevice() {
    static UiControllerDevice device;
    return device;
}

Win32InputSubsystem::Win32InputSubsystem() {
    if (s_instance != nullptr)
        throw VykError::Error("Input subsystem singleton already exists", "Win32InputSubsystem", "createSingleton");
    s_instance = this;
}

Win32InputSubsystem::~Win32InputSubsystem() {
    if (s_instance == this)
        s_instance = nullptr;
}

} // namespace VykVORNX::Placeholder
