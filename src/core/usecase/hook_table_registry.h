#pragma once
// The hook tables a program links, found by the start-up check (game_app/wiring_check.h) without
// a hand-kept list: beside each table's accessor stands one
//
//     const HookTableRegistration registered{"FrontEndServices", &FrontEndServices::get};
//
// which enters the table when its accessor's file is linked, so a table the game can call is a
// table the check walks. The registration only keeps the accessor; the table is read at the
// check, as it stands then.

#include "core/usecase/hook_table.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace VykVORNX {

// A hook table as its list names it: its size and, for each listed member, whether it is wired
// and the bytes it takes (from the table's start). A hook that stands alone is a table of one
// member with an empty name.
struct HookTable {
    struct Member {
        std::string name;
        bool wired = false;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    std::string name;
    std::size_t size = 0;
    std::vector<Member> members;
};

// A table through its own list of members (hook_table.h).
template <class Table>
HookTable describeHookTable(const std::string& name, Table& table) {
    HookTable seen{name, sizeof(Table), {}};
    const auto* start = reinterpret_cast<const unsigned char*>(&table);
    table.forEachHook([&](const char* member, const auto& hook) {
        const auto* at = reinterpret_cast<const unsigned char*>(&hook);
        seen.members.push_back({member, hookIsWired(hook), std::size_t(at - start), sizeof(hook)});
    });
    return seen;
}
// A hook that stands alone, as a table of one unnamed member. Only a std::function can be told
// unset; any other type here would pass the check whatever it held.
template <class Signature>
HookTable describeHookTable(const std::string& name, std::function<Signature>& hook) {
    return {name, sizeof(hook), {{"", hookIsWired(hook), 0, sizeof(hook)}}};
}
// An object's own hook (installed for that object's life, maybe after the start) passes.
template <class Signature>
HookTable describeHookTable(const std::string& name, ObjectHook<Signature>& hook) {
    return {name, sizeof(hook), {{"", hookIsWired(hook), 0, sizeof(hook)}}};
}

// An interface a root installs (a pointer to its implementation) is wired once installed.
template <class Interface>
HookTable describeHookTable(const std::string& name, Interface*& installed) {
    return {name, sizeof(installed), {{"", installed != nullptr, 0, sizeof(installed)}}};
}

// Every registered table, each read through its accessor, in no set order.
inline std::vector<std::function<HookTable()>>& registeredHookTables() {
    static std::vector<std::function<HookTable()>> tables;
    return tables;
}

struct HookTableRegistration {
    template <class Table>
    HookTableRegistration(const char* name, Table& (*accessor)()) {
        registeredHookTables().push_back([name, accessor] { return describeHookTable(name, accessor()); });
    }
};

} // namespace VykVORNX
