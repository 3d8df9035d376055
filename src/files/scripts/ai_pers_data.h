#pragma once
// The records of the AI personality file (Ai\AiPers.aip): header stamps, the global behaviour
// ranges with the levels of expertise, and one personality per computer driver. Trait values
// are percentages; nothing is checked (min above max, duplicate names are kept as written).

#include <string>
#include <vector>

namespace VykScript {

class APFMinMax {
public:
    APFMinMax() = default;
    APFMinMax(float min, float max) : min(min), max(max) {}
    virtual ~APFMinMax() = default;
    float min = 0.0f;
    float max = 0.0f;
};

class APFMinMaxTime : public APFMinMax {
public:
    APFMinMaxTime() = default;
    APFMinMaxTime(const APFMinMax& range, float timeEffect)
        : APFMinMax(range), timeEffect(timeEffect) {}
    float timeEffect = 0.0f;
};

class APFMinMaxTimeProx : public APFMinMaxTime {
public:
    APFMinMaxTimeProx() = default;
    APFMinMaxTimeProx(const APFMinMaxTime& range, float proximity)
        : APFMinMaxTime(range), proximity(proximity) {}
    float proximity = 0.0f;
};

class APFLevel {
public:
    APFLevel() = default;
    APFLevel(std::string name, const APFMinMax& mistakes)
        : name(std::move(name)), mistakes(mistakes) {}
    virtual ~APFLevel() = default;
    std::string name;
    APFMinMax mistakes;
};

class APFGlobalSet {
public:
    virtual ~APFGlobalSet() = default;
    std::vector<APFLevel> levels;
    APFMinMaxTime accuracy;
    APFMinMax aggresiveness;
    APFMinMaxTimeProx awareness;
    APFMinMaxTime consistency;
    APFMinMax courage;
    APFMinMax endurance;
    APFMinMaxTime reactionTime;
};

class APFDriver {
public:
    virtual ~APFDriver() = default;
    std::string id;        // the name after "Driver"
    std::string name;      // matched against the AI car driver's own name
    std::string nickName;
    std::string car;
    std::string level;
    float accuracy = 0.0f;  // percent, like every trait below
    float aggresiveness = 0.0f;
    float awareness = 0.0f;
    float consistency = 0.0f;
    float courage = 0.0f;
    float endurance = 0.0f;
    float reactionTime = 0.0f;
};

class AiPersData {
public:
    virtual ~AiPersData() = default;
    std::string time;
    std::string date;
    std::string version;
    std::string displayName;
    APFGlobalSet globalSet;
    std::vector<APFDriver> drivers;  // file order; the first of equal names wins
};

} // namespace VykScript
