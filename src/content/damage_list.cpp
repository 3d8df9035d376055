/*
 * Turns a car's damage levels into a list of named repairs with costs. damageKey packs the levels
 * into one number, computeForCar masks that number with every combination of its fields and looks
 * the results up in the cost table, and addEntry merges hits of the same name. The constructor
 * fixes the table by vehicle class, so a change of class reaches it only through another
 * createSingleton.
 */
#include "content/damage_list.h"

#include "content/single_player_settings.h"

#include <cmath>
#include <set>

namespace VykVORNX {

namespace {

constexpr int kDamageProStockClass = 3;
constexpr int kDamageFunnyCarClass = 2;
constexpr float kNewCarProStock = 200000.0f;  // dollars
constexpr float kNewCarOther = 150000.0f;     // dollars
constexpr int kSuperchargerFailed = 3;

// Each level takes two bits and must be 0 to 3, or it would spill into its neighbour. Engine 2
// with corners 1, 1, 0, 0 gives 8 + 16 + 64 = 88; the average 2 / 4 is cut to 0.
std::uint32_t pack(int supercharger, int engine, const int corners[4]) {
    const int average = (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
    return static_cast<std::uint32_t>(supercharger | engine << 2 | corners[0] << 4 | corners[1] << 6 |
                                      corners[2] << 8 | corners[3] << 10 | average << 12);
}

} // namespace

DamageList* DamageList::_instance = nullptr;

void DamageList::createSingleton() {
    delete _instance;
    _instance = new DamageList(SinglePlayerSettings::getSingletonPtr()->getVehicleClass());
}

void DamageList::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

DamageList::DamageList(int vehicleClass) {
    const bool proStock = vehicleClass == kDamageProStockClass;
    // The keys are pack's values with other fields at zero: 16 and 64 are the front corners at
    // level 1, 256 and 1024 the rear ones, 80 and 1280 both corners of a pair, 4 to 12 the engine
    // levels.
    costTable[16] = {"Front Tire Damage", proStock ? 250.0f : 200.0f};
    costTable[64] = {"Front Tire Damage", proStock ? 250.0f : 200.0f};
    costTable[256] = {"Rear Tire Damage", proStock ? 650.0f : 800.0f};
    costTable[1024] = {"Rear Tire Damage", proStock ? 650.0f : 800.0f};
    costTable[1280] = vehicleClass == kDamageFunnyCarClass ? DamageEntry{"Rear Axle Damage", 3500.0f}
                                                     : DamageEntry{"Wheelie Bar Damage", 1800.0f};
    costTable[80] = {"Front Axle Damage", proStock ? 7000.0f : 3500.0f};
    costTable[4] = {"Minor Engine Damage", proStock ? 15000.0f : 7500.0f};
    costTable[8] = {"Minor Engine Damage", proStock ? 50000.0f : 25000.0f};
    costTable[12] = {"Minor Engine Damage", proStock ? 15000.0f : 7500.0f};
    if (!proStock) costTable[3] = {"Super Charger Damage", 7000.0f};
}

int DamageList::damageLevel(float value) {
    if (!(value >= 0.0f && value < 4.0f)) return 3;  // NaN, negative or beyond: the worst
    return static_cast<int>(std::trunc(value));
}

std::uint32_t DamageList::damageKey(const DamageState& state) {
    const int average = (state.corners[0] + state.corners[1] + state.corners[2] + state.corners[3]) / 4;
    if (average == 3 && state.engine == 3) return kTotalLoss;
    return pack(state.superchargerWorking ? 0 : kSuperchargerFailed, state.engine, state.corners);
}

void DamageList::computeForCar(const DamageState& state, int vehicleClass) {
    entries.clear();
    if (damageKey(state) == kTotalLoss) {
        addEntry({"New car", vehicleClass == kDamageProStockClass ? kNewCarProStock : kNewCarOther});
        return;
    }
    // The levels as they are priced: an engine at 3 as at 2, any damaged corner as at 1.
    DamageState priced = state;
    if (priced.engine == 3) priced.engine = 2;
    // Total loss was tested on the unchanged levels above. With corners at 1 or less the average
    // cannot reach 3, so the second damageKey call always returns a packed key.
    for (int& corner : priced.corners) corner = corner > 0 ? 1 : 0;
    const std::uint32_t key = damageKey(priced);
    std::set<std::uint32_t> priced_keys;
    // Each bit of t keeps one of the six fields; the average is never in the mask. Key 88 yields
    // 8, 16, 64 and 80: outside Pro Stock that is 25000 for the engine, 200 for each front tire
    // and 3500 for the axle, 28900 together.
    for (std::uint32_t t = 0; t < 64; ++t) {
        std::uint32_t mask = 0;
        for (int field = 0; field < 6; ++field) {
            if (t & (1u << field)) mask |= 3u << (2 * field);
        }
        const std::uint32_t masked = key & mask;
        // A field at zero makes several masks give the same value; without this test one repair
        // would be charged repeatedly.
        if (priced_keys.count(masked) != 0) continue;
        const auto found = costTable.find(masked);
        if (found != costTable.end() && !found->second.name.empty()) {
            priced_keys.insert(masked);
            addEntry(found->second);
        }
    }
}

float DamageList::getTotal() const {
    float total = 0.0f;
    for (const DamageEntry& entry : entries) total += entry.cost;
    return total;
}

void DamageList::addEntry(const DamageEntry& entry) {
    for (DamageEntry& held : entries) {
        if (held.name == entry.name) {
            held.cost += entry.cost;
            return;
        }
    }
    entries.push_back(entry);
}

} // namespace VykVORNX
