// Where the tests find the checked-in fixtures and the built run folder. Found at run time from
// the test program's own folder, so no absolute path is compiled into a test and a build in
// another clone reuses the compiler cache.
#pragma once

#include <string>
#include <vector>

namespace VykTest {

// tests/fixtures of the source tree, without a trailing slash.
const std::string& fixturesDir();
// The build's run folder (the game and its data), without a trailing slash.
const std::string& runDir();
// The whole content of tests/fixtures/<relative>, empty when it cannot be read.
std::vector<unsigned char> readFixture(const std::string& relative);

} // namespace VykTest

// The two folders as C strings, for the tests that build paths from them.
#define VYK_FIXTURES_DIR (::VykTest::fixturesDir().c_str())
#define VYK_RUN_DIR (::VykTest::runDir().c_str())
