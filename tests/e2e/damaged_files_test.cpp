// Random damage of the files the game reads, played from the main menu: each seed damages one
// file of one kind (car, tire, track, sector, settings, profile, key map, records, saved game,
// replay, tune, Client.ini, Race.ini) in one way (a field removed, a number out of range or just
// inside it, text where a number stands, the file cut, emptied or garbled, a FIFO, a folder or a
// link out of the run folder in its place), then the player opens Load Game and View Replay and
// runs a Test Run from the main menu. Whatever the damage, the game ends with 0 without stalling
// (the runner judges progress, never the clock), the damage is refused naming the file or the run
// is raced and timed, nothing outside the run folder is written and the player's saved files stay
// as they were.
//
// A fixed set of seeds runs in CI. VYK_DAMAGE_SEEDS=<count> runs that many fresh seeds (from
// VYK_DAMAGE_FIRST_SEED, else the clock; VYK_DAMAGE_KIND=<kind> keeps them to one kind of file)
// and VYK_DAMAGE_SEED=<seed> replays one; each case prints its seed and what it damaged.
#include "game_script.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file the game reads, by its name in the run folder.
struct DamagedKind {
    const char* kind;
    const char* file;
    // Its contents when the run folder has none of its own (a saved game, a replay, a tune or
    // the records, which a first run lacks): only the damage of a whole file applies then.
    bool shipped;
    // What the game may name instead of the file: the track a track or sector file is of.
    const char* alsoNamed = nullptr;
};

const DamagedKind kDamagedKinds[] = {
    {"car", "Data/cars/ProStockCar/ProStockCar.car", true},
    {"tire", "Data/tires/ProStockRear.tir", true},
    {"track", "Data/Tracks/HarborFlats/HarborFlats.trk", true, "Harbor Flats"},
    {"sector", "Data/Tracks/HarborFlats/HarborFlats.sec", true, "Harbor Flats"},
    {"settings", "userdata/settings.cfg", true},
    {"profile", "userdata/profile/settings.cfg", true},
    {"key map", "userdata/vid-car.vmp", true},
    {"records", "userdata/PlayerRecords.xml", false},
    {"saved game", "userdata/Game/damaged.gam", false},
    {"replay", "userdata/Replay/damaged.rpl", false},
    {"tune", "userdata/Tune/damaged.tun", false},
    {"Client.ini", "Client.ini", true},
    {"Race.ini", "Race.ini", true},
};

enum class Damage { kFieldRemoved, kOutOfRange, kInsideBound, kTextForNumber, kCut, kEmpty, kGarbage, kFifo, kFolder, kLinkOut };
constexpr int kDamages = 10;
const char* const kDamageNames[] = {"a field removed", "a number out of range", "a number just inside its bound",
                                    "text where a number stands", "cut short", "emptied", "garbage",
                                    "a FIFO in its place", "a folder in its place", "a link out of the run folder in its place"};

bool wholeFileDamage(Damage damage) { return damage >= Damage::kCut; }

// The run folder of a case: the built content copied (so it can be damaged) and the player's
// own files beside it.
class DamageRunFolder : public VykTest::LinkedRunFolder {
public:
    DamageRunFolder() {
        fs::remove(fs::path(path()) / "Data");
        fs::copy(fs::path(VYK_RUN_DIR) / "Data", fs::path(path()) / "Data", fs::copy_options::recursive);
        // The linked top-level files become the run folder's own, so they may be damaged.
        for (const char* name : {"Client.ini", "Race.ini"}) {
            fs::remove(fs::path(path()) / name);
            fs::copy_file(fs::path(VYK_RUN_DIR) / name, fs::path(path()) / name);
        }
        fs::copy(fs::path(VYK_RUN_DIR) / "userdata" / "profile", fs::path(path()) / "userdata" / "profile",
                 fs::copy_options::recursive);
        fs::create_directories(fs::path(path()) / "userdata" / "Replay");
        fs::create_directories(fs::path(path()) / "userdata" / "Tune");
    }
};

// What one seed does, said so that it can be replayed.
struct DamageCase {
    unsigned seed = 0;
    const DamagedKind* kind = nullptr;
    Damage damage = Damage::kGarbage;
    std::string detail;  // which field or number, and what it became

    std::string describe() const {
        return "seed " + std::to_string(seed) + ": " + kind->kind + " " + kind->file + " " +
               kDamageNames[static_cast<int>(damage)] + (detail.empty() ? "" : " (" + detail + ")") +
               "; replay with " + (std::getenv("VYK_DAMAGE_KIND") != nullptr ? "VYK_DAMAGE_KIND=\"" + std::string(std::getenv("VYK_DAMAGE_KIND")) + "\" " : std::string()) +
               "VYK_DAMAGE_SEED=" + std::to_string(seed);
    }
};

// Every number in the text: where it starts and how long it is.
std::vector<std::pair<std::size_t, std::size_t>> numbersIn(const std::string& text) {
    static const std::regex number(R"([-+]?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        found.emplace_back(static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length()));
    return found;
}

// The lines holding a field: an XML leaf, a "key=value" or a script's value line.
std::vector<std::pair<std::size_t, std::size_t>> fieldLinesIn(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        static const std::regex leaf(R"(^\s*<[A-Za-z_][^>/]*>[^<]*</[^>]+>\s*$)");
        static const std::regex keyed(R"(^\s*[A-Za-z_][A-Za-z0-9_ ]*\s*[=:]\s*\S.*$)");
        static const std::regex value(R"(^\s*[A-Za-z_"][^{}]*[0-9].*$)");
        if (std::regex_match(line, leaf) || std::regex_match(line, keyed) || std::regex_match(line, value))
            lines.emplace_back(from, end + 1 - from);
        from = end + 1;
    }
    return lines;
}

// Damages the case's file in the run folder; the outside file is what a link points at.
// Seed 0 damages nothing: the run the others are judged against, raced and timed.
const DamagedKind kUndamaged = {"nothing", "", true};

DamageCase damageFor(unsigned seed, const DamageRunFolder& run, const std::string& outsideFile) {
    std::mt19937 random(seed);
    DamageCase c;
    c.seed = seed;
    if (seed == 0) {
        c.kind = &kUndamaged;
        return c;
    }
    c.kind = &kDamagedKinds[random() % std::size(kDamagedKinds)];
    // VYK_DAMAGE_KIND=<kind> ("car", "tire", ...) keeps a run of fresh seeds to one kind.
    if (const char* only = std::getenv("VYK_DAMAGE_KIND"))
        for (const DamagedKind& kind : kDamagedKinds)
            if (std::string(kind.kind) == only)
                c.kind = &kind;
    const fs::path file = fs::path(run.path()) / c.kind->file;
    std::string text = c.kind->shipped ? run.read(c.kind->file) : std::string();
    const auto numbers = numbersIn(text);
    const auto fields = fieldLinesIn(text);
    do {
        c.damage = static_cast<Damage>(random() % kDamages);
    } while (!wholeFileDamage(c.damage) && (numbers.empty() || fields.empty()));
    fs::create_directories(file.parent_path());
    switch (c.damage) {
    case Damage::kFieldRemoved: {
        const auto [at, length] = fields[random() % fields.size()];
        c.detail = text.substr(at, length - 1);
        text.erase(at, length);
        break;
    }
    case Damage::kOutOfRange:
    case Damage::kInsideBound:
    case Damage::kTextForNumber: {
        const auto [at, length] = numbers[random() % numbers.size()];
        const std::string was = text.substr(at, length);
        static const char* const outOfRange[] = {"1e30", "-1", "-1e30", "0", "2147483648", "nan", "1e-30"};
        static const char* const texts[] = {"abc", "5abc", "0x10", "", "1,5", "--3"};
        std::string now;
        if (c.damage == Damage::kOutOfRange)
            now = outOfRange[random() % std::size(outOfRange)];
        else if (c.damage == Damage::kTextForNumber)
            now = texts[random() % std::size(texts)];
        else {
            // Just inside whatever bound the number has: a thousandth of it, or a shade over it.
            const double value = std::strtod(was.c_str(), nullptr);
            now = std::to_string(random() % 2 == 0 ? value * 1e-3 : value * 1.001 + 1e-3);
        }
        c.detail = "the number " + was + " at byte " + std::to_string(at) + " made \"" + now + "\"";
        text.replace(at, length, now);
        break;
    }
    case Damage::kCut:
        text = text.empty() ? std::string("GAME") : text.substr(0, random() % text.size());
        c.detail = std::to_string(text.size()) + " bytes kept";
        break;
    case Damage::kEmpty:
        text.clear();
        break;
    case Damage::kGarbage: {
        text.assign(1 + random() % 4096, '\0');
        for (char& byte : text)
            byte = static_cast<char>(random());
        break;
    }
    case Damage::kFifo:
        fs::remove_all(file);
        ::mkfifo(file.c_str(), 0600);
        return c;
    case Damage::kFolder:
        fs::remove_all(file);
        fs::create_directories(file / "inside");
        return c;
    case Damage::kLinkOut:
        fs::remove_all(file);
        fs::create_symlink(outsideFile, file);
        return c;
    }
    fs::remove_all(file);
    run.write(c.kind->file, text);
    return c;
}

// The player opens Load Game, leaves it, and opens View Replay, in a run of its own (what a box
// of damaged files or the dialog takes of the keys varies with the damage); the game is closed.
std::string damageDialogsScript() {
    return "0.5 focus\n" + VykTest::scriptClick(1, 400, 330) + VykTest::scriptKey(2.5, "Escape") +
           VykTest::scriptKey(3.5, "Escape") + VykTest::scriptClick(5, 400, 375) + "8 close\n";
}

// A Professional Test Run in the pro stock car from the main menu (Single Player by Return,
// Professional, Test Run), the player's clean run to the finish, and the game closed once the
// results are up.
std::string damageRaceScript(const std::string& shots) {
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2, 400, 306) +
                         VykTest::scriptClick(3, 294, 182) + VykTest::scriptIntoSingleEvent(304);
    script += VykTest::scriptKeys(VykTest::professionalProStockRun());
    script += VykTest::scriptShot(101, shots + "end.bmp") + "102 close\n";
    return script;
}

// Every regular file under the folder with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && !it->is_symlink()) {
            std::ifstream in(it->path(), std::ios::binary);
            files[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

bool aTimedSlip(const std::string& log) {
    for (const std::string& slip : VykTest::slipBlocks(log))
        if (slip.find("Elapsed Time (E/T):   ") != std::string::npos &&
            slip.find("Elapsed Time (E/T):   INVALID") == std::string::npos)
            return true;
    return false;
}

// Plays one seed and holds the rules; "" when they held, else what broke.
std::string playDamaged(unsigned seed) {
    const DamageRunFolder run;
    const VykTest::TemporaryFolder outside;
    outside.write("precious.txt", "the player's file outside the game\n");
    // The player's own saved files, which no damage elsewhere may touch.
    run.write("userdata/Game/kept.gam", "the player's kept saved game");
    run.write("userdata/Replay/kept.rpl", "the player's kept replay");
    const DamageCase c = damageFor(seed, run, outside.path() + "/precious.txt");
    const std::map<std::string, std::string> outsideBefore = filesUnder(outside.path());
    std::cout << "[ damage   ] " << c.describe() << std::endl;
    std::string broken;
    std::string told;
    for (const std::string& script : {damageDialogsScript(), damageRaceScript(run.path() + "/")}) {
        run.write("script.txt", script);
        const VykTest::ProgramRun game = VykTest::runScriptedGame(run.path());
        if (game.timedOut)
            broken += "the game stopped making progress; ";
        if (game.exitCode != 0)
            broken += "exit " + std::to_string(game.exitCode) + "; ";
        if (game.standardError.find("ERROR: AddressSanitizer") != std::string::npos ||
            game.standardError.find("runtime error:") != std::string::npos)
            broken += "a sanitizer report; ";
        told += game.standardError;
    }
    told += run.read("logs/errors.txt");
    // Named by its file name, or by what it holds where the game names that ("No track file for
    // Harbor Flats").
    // Letter case aside: the game names content files as the file layer spells them.
    const auto lower = [](std::string text) {
        for (char& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    };
    const std::string toldLower = lower(told);
    const std::string base = lower(fs::path(c.kind->file).filename().string());
    const bool named = c.seed != 0 && (toldLower.find(base) != std::string::npos ||
                                       (c.kind->alsoNamed != nullptr && toldLower.find(lower(c.kind->alsoNamed)) != std::string::npos));
    if (c.seed == 0 && !aTimedSlip(run.read("logs/TimeSlip.txt")))
        broken += "the undamaged run was not raced and timed; ";
    else if (!named && !aTimedSlip(run.read("logs/TimeSlip.txt")))
        broken += "neither refused naming " + base + " nor raced and timed; ";
    if (filesUnder(outside.path()) != outsideBefore)
        broken += "a file outside the run folder was written; ";
    if (run.read("userdata/Game/kept.gam") != "the player's kept saved game" ||
        run.read("userdata/Replay/kept.rpl") != "the player's kept replay")
        broken += "the player's other saved files changed; ";
    if (broken.empty())
        return "";
    return c.describe() + ": " + broken + "\n" + told.substr(0, 4000);
}

// The fixed seeds of CI, each holding on this build: the undamaged run, a FIFO at the profile's
// settings (raced and timed on the defaults), a folder at the track file (refused by the track's
// name), the pro stock's rear tire file cut short (refused by name).
constexpr std::array<unsigned, 4> kFixedDamageSeeds = {0, 2, 3, 5};

std::vector<unsigned> seedsToPlay() {
    if (const char* one = std::getenv("VYK_DAMAGE_SEED"))
        return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    if (const char* count = std::getenv("VYK_DAMAGE_SEEDS")) {
        const char* first = std::getenv("VYK_DAMAGE_FIRST_SEED");
        unsigned seed = first != nullptr ? static_cast<unsigned>(std::strtoul(first, nullptr, 10))
                                         : static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
        std::vector<unsigned> seeds;
        for (unsigned long i = 0; i < std::strtoul(count, nullptr, 10); ++i)
            seeds.push_back(seed++);
        return seeds;
    }
    return {kFixedDamageSeeds.begin(), kFixedDamageSeeds.end()};
}

} // namespace

TEST(DamagedFiles, EachDamageIsRefusedByNameOrTheRunIsTimedAndNothingElseChanges) {
    for (unsigned seed : seedsToPlay()) {
        const std::string broken = playDamaged(seed);
        EXPECT_EQ(broken, "");
    }
}
