// Every hook table in the source has its registration: the start-up check walks the tables that
// stand registered beside their accessors (hook_table_registry.h), so a table whose registration
// line was lost was silently never checked again, and its empty hooks reached the player. Here
// the two lists are compared: every accessor of a table that lists its hooks (forEachHook), and
// every accessor of a hook that stands alone (a std::function or an object's hook), against the
// accessors the registrations name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Hooks left out of the start-up check on purpose, each for its reason. A hook added to the source
// without a registration is not among them: it fails below.
const std::set<std::string> kHooksNotChecked = {
    // A default of its own that the game keeps and tests replace.
    "MultiplayerSettings::paintSeedSource",        // seconds of the master clock
    "PlayerRecords::dateSource",                   // today's date
    "FrontEndServices::serviceLog",                // the debug output
    "HUDLocationUseCase::reader",                  // the race-control season
    "HUDOverheadTreeUseCase::lampReader",          // the track's tree model
    "HUDStagingIndicatorUseCase::laneReader",      // the current race's marshal
    // Installed after the start by what owns it, and tested before each call.
    "ReplayRecorder::maker",     // the race's replay recording
    "VORNCar::trackPlacement",   // the track's set-up
    "NetTestManager::motionFactory",  // the developer tools' network test, by its tests
};

struct Source {
    std::string path;
    std::vector<std::string> lines;
    std::string text;
};

std::vector<Source> sources() {
    std::vector<Source> all;
    const fs::path root = fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "src";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        Source source{fs::relative(entry.path(), root).string(), {}, {}};
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // The text without its comment lines, which show registrations as examples.
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, 2, "//") != 0)
                source.text += line + "\n";
            source.lines.push_back(line);
        }
        all.push_back(std::move(source));
    }
    return all;
}

std::size_t indentOf(const std::string& line) { return line.find_first_not_of(" \t"); }

// The class or struct a line stands in: the nearest one above it, less indented; "" at namespace level.
std::string enclosingClass(const std::vector<std::string>& lines, std::size_t at) {
    static const std::regex kClass(R"(^\s*(?:struct|class)\s+(\w+)\b[^;]*$)");
    const std::size_t indent = indentOf(lines[at]);
    for (std::size_t i = at; i-- > 0;) {
        std::smatch match;
        if (indentOf(lines[i]) < indent && std::regex_search(lines[i], match, kClass))
            return match[1];
    }
    return "";
}

// "Class::accessor" (or "accessor" for a free one) of each registration in the source.
std::set<std::string> registeredAccessors(const std::vector<Source>& all) {
    static const std::regex kRegistration(R"(HookTableRegistration\s+\w+\s*\{\s*"[^"]*"\s*,\s*&\s*([\w:]+)\s*\})");
    std::set<std::string> accessors;
    for (const Source& source : all) {
        for (std::sregex_iterator it(source.text.begin(), source.text.end(), kRegistration), end; it != end; ++it) {
            std::string name = (*it)[1];
            // The class and the accessor: the last two parts of a qualified name.
            const std::size_t last = name.rfind("::");
            if (last != std::string::npos) {
                const std::size_t before = name.rfind("::", last - 1);
                if (last > 0 && before != std::string::npos)
                    name = name.substr(before + 2);
            }
            accessors.insert(name);
        }
    }
    return accessors;
}

TEST(HookTableRegistration, EveryHookTableInTheSourceIsRegistered) {
    const std::vector<Source> all = sources();
    ASSERT_GT(all.size(), 100u) << "the source tree was found";

    // The types whose accessors are hooks: the tables that list their hooks, and the aliases of a
    // std::function or an object's hook.
    std::set<std::string> tables;
    static const std::regex kList(R"(^\s*void\s+forEachHook\s*\()");
    static const std::regex kAlias(R"(\busing\s+(\w+)\s*=\s*(?:std::function|ObjectHook)<)");
    std::set<std::string> aliases;
    for (const Source& source : all) {
        for (std::size_t i = 0; i < source.lines.size(); ++i) {
            if (std::regex_search(source.lines[i], kList)) {
                const std::string table = enclosingClass(source.lines, i);
                EXPECT_FALSE(table.empty()) << source.path << ":" << i + 1 << ": a hook list outside a table";
                tables.insert(table);
            }
        }
        // An alias may run over two lines.
        for (std::sregex_iterator it(source.text.begin(), source.text.end(), kAlias), end; it != end; ++it)
            aliases.insert((*it)[1]);
    }
    EXPECT_GE(tables.size(), 10u) << "the tables were found";

    // Their accessors: "static T& name();" or "T& name();", the object made once and handed out.
    static const std::regex kAccessor(
        R"(^\s*(?:static\s+)?(?:inline\s+)?((?:std::function|ObjectHook)<.*>|[\w:]+)\s*&\s*(\w+)\s*\(\s*\)\s*(?:const\s*)?[;{])");
    std::map<std::string, std::string> accessors;  // "Class::accessor" -> where it is declared
    for (const Source& source : all) {
        if (source.path.size() < 2 || source.path.compare(source.path.size() - 2, 2, ".h") != 0)
            continue;  // accessors are declared in headers
        for (std::size_t i = 0; i < source.lines.size(); ++i) {
            const std::string& line = source.lines[i];
            if (line.find('&') == std::string::npos || line.find("()") == std::string::npos)
                continue;
            std::smatch match;
            if (!std::regex_search(line, match, kAccessor))
                continue;
            std::string type = match[1];
            if (const std::size_t last = type.rfind("::"); last != std::string::npos && type.find('<') == std::string::npos)
                type = type.substr(last + 2);
            const bool hook = tables.count(type) > 0 || aliases.count(type) > 0 ||
                              type.rfind("std::function<", 0) == 0 || type.rfind("ObjectHook<", 0) == 0;
            if (!hook)
                continue;
            const std::string owner = indentOf(line) > 0 ? enclosingClass(source.lines, i) : "";
            accessors[owner.empty() ? std::string(match[2]) : owner + "::" + std::string(match[2])] =
                source.path + ":" + std::to_string(i + 1);
        }
    }
    EXPECT_GE(accessors.size(), 30u) << "the accessors were found";

    const std::set<std::string> registered = registeredAccessors(all);
    for (const auto& [accessor, where] : accessors) {
        if (kHooksNotChecked.count(accessor) > 0)
            continue;
        EXPECT_EQ(registered.count(accessor), 1u)
            << where << ": " << accessor
            << " has no registration; beside its definition:\n    const HookTableRegistration registered...{\"<name>\", &"
            << accessor << "};";
    }
    // The hooks left out are still there: a name changed would let its hook out of the check.
    for (const std::string& accessor : kHooksNotChecked)
        EXPECT_EQ(accessors.count(accessor), 1u) << accessor << " is no longer declared";
}

} // namespace
