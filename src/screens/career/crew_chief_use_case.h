#pragma once
// The crew chief screen: the player hires one of up to seven crew chiefs. Choosing one shows his
// portrait, name and biography, remembers his name in the settings (the multiplayer settings
// during a session) and publishes his numbers to the tuning screens (crew_chief_values.h).
//
//   event                     action                              (one state, 0)
//   2 BACK                    stop (onStop stores the chief)
//   3 NEXT                    store the chief, open the class screen (single player) or the
//                             player's vehicle screen (multiplayer); this screen stays below
//   4..10 CHIEF_1..CHIEF_7    choose chief 1..7
//   11 (re-show)              show screen 0 again
// With no crew chief files nothing is shown and the stored name becomes empty.

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykVORNX {

class CrewChiefInfo;

class CrewChiefUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kNext = 3, kChief1 = 4, kChief7 = 10, kReshow = 11 };
    enum States { kShown = 0 };
    enum Domain { kChiefName = 1, kSetImage = 2, kHighlight1 = 3, kChiefText = 10 };
    static constexpr int kButtonCount = 7;
    // The trigger the vehicle class screen answers by showing itself again.
    static constexpr int kVehicleClassReshow = CareerTriggers::kVehicleClassReshow;

    static CrewChiefUseCase* getInstance();
    static CrewChiefUseCase* findInstance() { return s_instance; }
    ~CrewChiefUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    const std::string& getChiefName() const { return _chiefName; }
    void selectChief(int position);
    void selectChiefByName(const std::string& name);

private:
    CrewChiefUseCase();

    void back();
    void next();
    void chooseButton(int button);
    void reshow();
    void setHighlight(int domainId, bool on);
    void loadStoredChief();
    void storeChief() const;

    inline static CrewChiefUseCase* s_instance = nullptr;

    bool _built = false;
    std::string _chiefName;
    std::vector<const CrewChiefInfo*> _chiefs;
    VykApplication::StateMachine<Events, 12, States, 1, CrewChiefUseCase> _stateMachine;
};

} // namespace VykVORNX
