#pragma once
// The video options screen: the display device (the "provider"), one of its resolutions and the
// car and track detail levels (High, Medium, Low), with the advanced options one button away.
// Nothing is applied while the player browses: BACK applies the choices (the display switches,
// the detail levels go into the video settings, the display choices into the player's profile,
// which is written with the mapping files), DEFAULT applies Medium detail on the first mode of
// the first device at once.
//
// A mode switch the display refuses does not leave the screen half applied: the previous mode is
// set again, the profile keeps its display fields, and BACK or DEFAULT tell the player so; BACK
// then keeps the screen open for another choice. A device with
// no mode of 800 pixels or wider offers none: nothing is selected and "Window Mode" is shown.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykGraphics {
class DisplayDevice;
class DisplayMode;
}

namespace VykVORNX {

class VideoOptionsUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 2, kDefault = 3, kAdvanced = 4, kProviderNext = 5, kResolutionNext = 6, kProviderBack = 7,
        kResolutionBack = 8, kCarDetailHigh = 10, kCarDetailMedium = 11, kCarDetailLow = 12, kTrackDetailHigh = 14,
        kTrackDetailMedium = 15, kTrackDetailLow = 16
    };
    enum States { kShown = 0 };

    static VideoOptionsUseCase* getInstance();
    static VideoOptionsUseCase* findInstance() { return s_instance; }
    ~VideoOptionsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    // "Ultra" 4, "High" 3, "Medium" 2, "Low" 1, any other 3; and back (other levels: "").
    static int levelOf(const std::string& text);
    static std::string textOf(int level);

    const VykGraphics::DisplayDevice* getCurrentDevice() const { return _currentDevice; }
    const VykGraphics::DisplayMode* getSelectedMode() const { return _selectedMode; }
    int getCarDetailLevel() const { return _carDetailLevel; }
    int getTrackDetailLevel() const { return _trackDetailLevel; }

private:
    VideoOptionsUseCase();

    void back();
    void _loadSettings();
    void _refreshModes();
    // False when the display refused the selected mode (the rest is stored all the same). A
    // profile that could not be written leaves its reason in _saveError.
    bool _applySettings();
    void _resetToDefaults();
    void _openAdvanced();
    void _nextDevice();
    void _previousDevice();
    void _nextMode();
    void _previousMode();
    void carHigh() { _setCarDetail(3); }
    void carMedium() { _setCarDetail(2); }
    void carLow() { _setCarDetail(1); }
    void trackHigh() { _setTrackDetail(3); }
    void trackMedium() { _setTrackDetail(2); }
    void trackLow() { _setTrackDetail(1); }
    void _setCarDetail(int level);
    void _setTrackDetail(int level);
    void showDevice();
    void showMode();
    void changeDevice(VykGraphics::DisplayDevice* device);
    // Switches the display; false (the previous mode set again) on failure.
    bool switchDisplay(const VykGraphics::DisplayMode& mode);
    void reportRefusedMode();
    // Tells the player, once, that the last apply could not write the profile.
    void reportSaveError();

    inline static VideoOptionsUseCase* s_instance = nullptr;

    VykApplication::StateMachine<Events, 18, States, 1, VideoOptionsUseCase> _stateMachine;
    int _trackDetailLevel = 2;
    int _carDetailLevel = 2;
    std::vector<VykGraphics::DisplayDevice*> _displayDevices;  // not owned
    VykGraphics::DisplayDevice* _currentDevice = nullptr;      // not owned
    std::vector<VykGraphics::DisplayMode*> _displayModes;      // not owned
    VykGraphics::DisplayMode* _selectedMode = nullptr;
    bool _built = false;
    bool _applied = false;  // BACK applied already; the stop need not apply again
    std::string _saveError;  // why the last apply's profile write failed; empty: written
    // What the screen showed when it opened (or last applied): leaving with the same choices
    // switches no display and writes no profile.
    struct Shown {
        const VykGraphics::DisplayMode* mode = nullptr;
        int trackDetail = 0;
        int carDetail = 0;
    } _shown;
};

} // namespace VykVORNX
