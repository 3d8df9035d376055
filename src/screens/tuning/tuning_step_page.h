#pragma once
// The frame of the advanced tuning pages between runs (clutch, fuel and power, gears): one screen
// of labels with an increase and a decrease button per row, each row one parameter of the main
// tuning page's working tune, which the page edits in place; it owns no tune. TUNING_BACK and
// TUNING_NEXT move to the neighbouring pages.
//
// Such a page is the top of the use-case stack while it is started: its tick ticks the HUD root
// screen, which runs the other HUD pages, and it never enters itself in the root screen's page
// list (a page doing both would be ticked twice a frame).

#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykResource {
class TuningDescriptor;
class TuningParameter;
} // namespace VykResource

namespace VykVORNX {

class TuningStepPage : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kNext = 3 };

    // One button of a row: the trigger name and id, the parameter, the step change and the label.
    struct Button {
        std::string trigger;
        int event;
        std::string parameter;
        int change;
        int labelId;
    };

    ~TuningStepPage() override;

    // A label value as the pages show it: general notation with six significant digits,
    // right-aligned in a field of at least `width` characters.
    static std::string labelText(float value, int width = 5);

    virtual void refreshLabels() = 0;
    void setScreenSensitive(bool sensitive);

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

protected:
    // An empty `layout` leaves screen 0 to the page. `domainNames` get the ids 1, 2, ... (an
    // empty name leaves its id free); `navigation`: the page has TUNING_BACK and TUNING_NEXT
    // (events 2 and 3).
    TuningStepPage(const std::string& name, const std::string& layout, std::vector<Button> buttons,
                   const std::vector<std::string>& domainNames, bool navigation);

    // The main tuning page's working tune, taken afresh on every use: null without one.
    static VykResource::TuningDescriptor* workingTune();
    // Sends the label of a parameter of the working tune; nothing without the tune or the name.
    void sendParameterLabel(int labelId, const std::string& parameter);
    void sendLabel(int labelId, const std::string& text);
    // Moves one row's parameter by its button's change, held to its steps; false without it.
    static bool stepParameter(const Button& button);
    // stepParameter, then the row's label (sent again when the step could not move).
    bool stepAndLabel(const Button& button);
    // Spreads the total over the three times prefix1..prefix3 of the working tune, then, while
    // the page is started, sends the times' labels.
    void distributeTimes(const char* total, const char* prefix, const int (&labelIds)[3]);

    // The single-player settings' vehicle class (1 without settings).
    static int settingsVehicleClass();
    // The in-race twins' start: with a working tune, screen 0 shown, the wing caption's
    // visibility (id `wingVisId`: shown for a dragster only), then the labels; nothing without.
    void startWithWingCaption(int wingVisId, int vehicleClass);

    virtual void onButton(const Button& button) = 0;
    virtual void onBack() {}
    virtual void onNext() {}

private:
    std::vector<Button> _buttons;
    bool _navigation;
};

} // namespace VykVORNX
