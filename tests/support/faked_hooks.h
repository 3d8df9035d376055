#pragma once
// A hook table a test runs screens against without the game's composition root: kept as it was
// and put back when the test ends (however it ends), and meanwhile every member left empty
// answers as a fake that does nothing and returns an empty value (false, 0, null, ""). The
// screens under test can then call any member, as the start-up check lets the game's screens;
// the test sets the members it watches, before or after. Declare it as a fixture member or a
// local before the screens run.
//
//   VykTest::FakedHooks<HUDManager::Services> hud{HUDManager::services()};
//   HUDManager::services().isOnline = [] { return true; };

#include "support/restored.h"

#include <functional>

namespace VykTest {

namespace Detail {

template <class Member>
void fakeIfEmpty(Member&) {}  // an object's own hook and a table's plain value stay as they are

template <class R, class... Args>
void fakeIfEmpty(std::function<R(Args...)>& hook) {
    if (!hook)
        hook = [](Args...) -> R { return R(); };
}

} // namespace Detail

// Fills every empty member of the table (or the hook that stands alone) with a fake, for good.
template <class Table>
void fakeEmptyHooks(Table& table) {
    if constexpr (requires { table.forEachHook([](const char*, auto&) {}); })
        table.forEachHook([](const char*, auto& member) { Detail::fakeIfEmpty(member); });
    else
        Detail::fakeIfEmpty(table);
}

// A table (or a hook that stands alone) faked while this lives.
template <class Table>
class FakedHooks {
public:
    explicit FakedHooks(Table& table) : _kept(table) { fakeEmptyHooks(table); }

private:
    Restored<Table> _kept;
};

} // namespace VykTest
