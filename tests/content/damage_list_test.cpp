/*
 * Checks how damage states become levels, packed keys and priced repair entries. The state helper
 * builds an input, computeForCar turns it into entries for a vehicle class, and listed flattens
 * those into one string so that names, costs and order are compared together. No fixture or file
 * is involved.
 */
#include "content/damage_list.h"

#include <gtest/gtest.h>

namespace {

using VykVORNX::DamageEntry;
using VykVORNX::DamageList;
using VykVORNX::DamageState;

// Corners 0 and 1 are priced as front damage and 2 and 3 as rear, so the argument order matters in
// the cases below.
DamageState state(int engine, int c1, int c2, int c3, int c4, bool superchargerWorking = true) {
    DamageState s;
    s.engine = engine;
    s.corners[0] = c1;
    s.corners[1] = c2;
    s.corners[2] = c3;
    s.corners[3] = c4;
    s.superchargerWorking = superchargerWorking;
    return s;
}

std::string listed(const DamageList& list) {
    std::string out;
    for (int i = 0; i < list.getCount(); ++i)
        out += list.getEntry(i).name + "=" + std::to_string(static_cast<int>(list.getEntry(i).cost)) + ";";
    return out;
}

TEST(DamageLevels, TruncatedAndCapped) {
    // Fractions are cut, so 1.99 stays at 1. The value 7.5 is capped at 3, and the negative one
    // also ends at 3, not 0.
    const std::pair<float, int> table[] = {{0.99f, 0}, {1.0f, 1}, {1.99f, 1}, {2.5f, 2}, {7.5f, 3}, {-0.5f, 3}};
    for (const auto& [value, level] : table) EXPECT_EQ(DamageList::damageLevel(value), level) << value;
}

TEST(DamageKey, FieldsPackedFromTheLowBits) {
    // supercharger 3, engine 2, corners 1, 0, 2, 3: average 6 / 4 = 1.
    EXPECT_EQ(DamageList::damageKey(state(2, 1, 0, 2, 3, false)),
              3u | 2u << 2 | 1u << 4 | 0u << 6 | 2u << 8 | 3u << 10 | 1u << 12);
    // A working supercharger still gives the total-loss key when the engine and all corners are at
    // 3; lowering just the engine to 2 gives another key.
    EXPECT_EQ(DamageList::damageKey(state(3, 3, 3, 3, 3)), DamageList::kTotalLoss);
    EXPECT_NE(DamageList::damageKey(state(2, 3, 3, 3, 3)), DamageList::kTotalLoss);
}

TEST(DamageList, AssessmentsByClass) {
    const struct {
        int vehicleClass;
        DamageState damage;
        const char* entries;
        float total;
    } cases[] = {
        {1, state(3, 3, 3, 3, 3, false), "New car=150000;", 150000.0f},
        {3, state(3, 3, 3, 3, 3), "New car=200000;", 200000.0f},
        {1, state(0, 0, 0, 0, 0), "", 0.0f},
        {1, state(0, 0, 0, 0, 0, false), "Super Charger Damage=7000;", 7000.0f},
        {3, state(0, 0, 0, 0, 0, false), "", 0.0f},
        {2, state(0, 0, 0, 1, 1), "Rear Tire Damage=1600;Rear Axle Damage=3500;", 5100.0f},
        {1, state(0, 0, 0, 1, 1), "Rear Tire Damage=1600;Wheelie Bar Damage=1800;", 3400.0f},
        {1, state(1, 1, 1, 0, 0), "Minor Engine Damage=7500;Front Tire Damage=400;Front Axle Damage=3500;", 11400.0f},
        {3, state(2, 0, 0, 0, 0), "Minor Engine Damage=50000;", 50000.0f},
        // Engine at 3 costs the level-2 repair; damaged corners at 2 or 3 cost as at 1.
        {1, state(3, 0, 0, 0, 0), "Minor Engine Damage=25000;", 25000.0f},
        {1, state(2, 3, 3, 3, 3),
         "Minor Engine Damage=25000;Front Tire Damage=400;Front Axle Damage=3500;Rear Tire Damage=1600;"
         "Wheelie Bar Damage=1800;",
         32300.0f},
        {1, state(0, 2, 0, 0, 0), "Front Tire Damage=200;", 200.0f},
    };
    // Each total is the sum of its entries: 7500 + 400 + 3500 = 11400 for the engine and both
    // front corners. One damaged front corner costs a 200 tire and no axle; two cost 400 plus the
    // axle.
    for (const auto& c : cases) {
        DamageList list(c.vehicleClass);
        list.computeForCar(c.damage, c.vehicleClass);
        EXPECT_EQ(listed(list), c.entries) << c.vehicleClass;
        EXPECT_FLOAT_EQ(list.getTotal(), c.total);
        list.computeForCar(c.damage, c.vehicleClass);
        EXPECT_FLOAT_EQ(list.getTotal(), c.total) << "a second assessment replaces the first";
    }
}

TEST(DamageList, AddMergesByName) {
    DamageList list(1);
    list.addEntry({"A", 1.0f});
    list.addEntry({"B", 2.0f});
    // The second A adds to the first, 1 + 3 = 4, and keeps its place ahead of B.
    list.addEntry({"A", 3.0f});
    EXPECT_EQ(listed(list), "A=4;B=2;");
}

} // namespace
