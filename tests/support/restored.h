#pragma once
// A hook table, setting or other process-wide value a test changes, put back as it was when the
// test ends (however it ends), so that the next test, in whatever order, meets what the program
// itself set up. Declare it before changing the value, as a fixture member or a local.
//
//   VykTest::Restored<HUDManager::Services> services{HUDManager::services()};

namespace VykTest {

template <class T>
class Restored {
public:
    explicit Restored(T& value) : _value(value), _saved(value) {}
    ~Restored() { _value = _saved; }
    Restored(const Restored&) = delete;
    Restored& operator=(const Restored&) = delete;

private:
    T& _value;
    const T _saved;
};

} // namespace VykTest
