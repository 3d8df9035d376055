#pragma once
// A screen that only counts its starts: stands in the registry for the screens the multiplayer
// screens open (crew chief, vehicle selection, event creation, ...).

#include "core/usecase/use_case.h"

#include <string>

namespace VykMultiplayerTest {

class StubScreen : public VykApplication::UseCase {
public:
    explicit StubScreen(const std::string& name) : UseCase(name) {}
    void onStart() override { ++starts; }
    int starts = 0;
};

} // namespace VykMultiplayerTest
