#pragma once
// The price of a run: the car's damage levels turned into named repairs with costs, for the
// run-cost screen and the competitor's money. One instance while a season object exists; its
// cost table is fixed by the vehicle class when it is made.
//
// Priced as a player expects: an engine at level 3 costs the level-2 repair, and a corner at
// level 2 or 3 is priced as a damaged corner (level 1); the total loss (corner average 3 and
// engine 3) is a new car.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VykVORNX {

struct DamageEntry {
    std::string name;
    float cost = 0.0f;  // dollars
};

// The car's damage as plain levels 0 to 3 (see DamageList::damageLevel).
struct DamageState {
    int engine = 0;
    int corners[4] = {0, 0, 0, 0};  // front pair, then rear pair
    bool superchargerWorking = true;
};

class DamageList {
public:
    static constexpr std::uint32_t kTotalLoss = 0x4000;

    // With the cost table of the single-player settings' class.
    static void createSingleton();
    static void releaseSingleton();
    static DamageList* getSingletonPtr() { return _instance; }

    explicit DamageList(int vehicleClass);

    // A damage value truncated toward zero; anything outside 0 to 3 counts as 3.
    static int damageLevel(float value);
    // The packed key of levels (bits 0-1 supercharger, 2-3 engine, 4-11 corners, 12-13 corner
    // average), or kTotalLoss.
    static std::uint32_t damageKey(const DamageState& state);

    // Rebuilds the entries; a total loss is priced by the class passed (the class of the run).
    void computeForCar(const DamageState& state, int vehicleClass);
    float getTotal() const;
    int getCount() const { return static_cast<int>(entries.size()); }
    const DamageEntry& getEntry(int index) const { return entries.at(static_cast<std::size_t>(index)); }
    void addEntry(const DamageEntry& entry);

    std::vector<DamageEntry> entries;
    std::map<std::uint32_t, DamageEntry> costTable;

private:
    static DamageList* _instance;
};

} // namespace VykVORNX
