/*
 * Reads driver files into DriverInfo records and builds the texts of the driver information sheet
 * from them. readDocument picks its elements out of one open document by name, rewinding the level
 * for the later searches, and then reads a vehicle file for every CAR entry. Each record owns its
 * vehicles. DriverList holds one list of records per category, fills it through loadCategory when
 * it is asked for while empty, and deletes the records on release, so pointers it handed out must
 * not outlive releaseSingleton.
 */
#include "content/driver_info.h"

#include "content/vehicle_info.h"
#include "content/xml_value.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cctype>
#include <climits>

namespace VykVORNX {

namespace {

constexpr const char* kDriverBreak = "\r\n";

// The (tag, normalised text) of every child of the group element, in file order.
void readEntries(VykFile::Xml& document, const char* group, std::vector<std::pair<std::string, std::string>>& into) {
    // Starting again from the first element of the level lets the group stand before or after
    // whatever was read last.
    XmlValue::rewindLevel(document);
    if (!document.findSibling(group)) return;
    document.descend();
    while (document.findSibling(nullptr)) {
        into.emplace_back(document.tagName(), XmlValue::elementText(document));
    }
    document.ascend();
}

// The leading decimal integer as stream extraction reads it; false (value untouched) when the
// text does not start with one or it does not fit.
bool leadingInt(const std::string& text, int& value) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // A digit must follow the optional sign: "-" and "abc" fail, while " 42nd" gives 42 because
    // reading simply stops at the first other character.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    long long number = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        number = number * 10 + (text[at] - '0');
        // One more than INT_MAX is let through because the sign is applied later: "-2147483648"
        // needs that magnitude. Without the minus the same digits are refused by the range test
        // below. Stopping here also keeps a long row of digits from overflowing the long long.
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) number = -number;
    if (number > INT_MAX || number < INT_MIN) return false;
    value = static_cast<int>(number);
    return true;
}

// Entries joined by line breaks, the last break dropped when more than a break is left.
std::string joinLines(const std::string& text) {
    // Every entry ends in the two characters of kDriverBreak, so cutting two removes just the last
    // break: "A\r\nB\r\n" becomes "A\r\nB". A text that is nothing but one break is returned
    // whole.
    return text.size() > 2 ? text.substr(0, text.size() - 2) : text;
}

} // namespace

DriverInfo::DriverInfo(const std::string& path) { read(path); }

DriverInfo::~DriverInfo() {
    // Defined here and not in the header, where VehicleInfo is only declared: deleting needs the
    // complete type.
    for (auto& car : cars) delete car.second;
}

void DriverInfo::read(const std::string& path) {
    VykFile::Xml document;
    if (!XmlValue::loadContentDocument(document, path, false)) return;
    readDocument(document, path);
}

void DriverInfo::readDocument(VykFile::Xml& document, const std::string& path) {
    if (!document.findSibling("DRIVER")) return;  // another kind of file: the defaults stay
    document.descend();
    using Field = std::pair<const char*, std::string DriverInfo::*>;
    // Each row ties an element name to the member it fills, so a further text element takes one
    // more row and no new code. PORTRAIT and THUMBNAIL have to be read by this loop before their
    // paths are resolved below.
    static const Field kNames[] = {
        {"NAME", &DriverInfo::name},           {"NICKNAME", &DriverInfo::nickname},
        {"CATEGORY", &DriverInfo::category},   {"PORTRAIT", &DriverInfo::portrait},
        {"THUMBNAIL", &DriverInfo::thumbnail}, {"RESIDENCE", &DriverInfo::residence},
        {"HOMETOWN", &DriverInfo::hometown},   {"BIRTHDATE", &DriverInfo::birthDate},
        {"CAR2002", &DriverInfo::car2002},     {"CREWCHIEF", &DriverInfo::crewChief}};
    for (const auto& [element, field] : kNames) this->*field = XmlValue::readText(document, element);
    // Pictures stay in the driver's own folder, whatever the file names.
    portrait = XmlValue::resolveRelative(path, portrait);
    thumbnail = XmlValue::resolveRelative(path, thumbnail);

    // Present but empty or not a number gives 0, absent keeps the default.
    for (const auto& [element, field] : {std::pair<const char*, float DriverInfo::*>{"EFFICIENCY", &DriverInfo::efficiency},
                                         {"TIRE_SMOKE_FRACTION", &DriverInfo::tireSmokeFraction}}) {
        // Without the rewind, finding the first of the two would leave the search behind it, and
        // the result would depend on their order in the file.
        XmlValue::rewindLevel(document);
        if (document.findSibling(element)) this->*field = XmlValue::elementNumber(document);
    }

    static const Field kStatistics[] = {
        {"TEAMOWNER", &DriverInfo::teamOwner},         {"Y2001WINS", &DriverInfo::wins2001},
        {"Y2001FINALS", &DriverInfo::finals2001},      {"Y2002WINS", &DriverInfo::wins2002},
        {"Y2002FINALS", &DriverInfo::finals2002},      {"Y2003WINS", &DriverInfo::wins2003},
        {"Y2003FINALS", &DriverInfo::finals2003},      {"CAREERWINS", &DriverInfo::careerWins},
        {"CAREERFINALS", &DriverInfo::careerFinals},   {"BESTPOINTS", &DriverInfo::bestPoints},
        {"FIRSTSTART", &DriverInfo::firstStart},       {"FIRSTWIN", &DriverInfo::firstWin},
        {"FIRSTQUALIFY1", &DriverInfo::firstQualify1}, {"CAREERQUALIFY1", &DriverInfo::careerQualify1},
        {"CAREERBESTTIME", &DriverInfo::careerBestTime}, {"CAREERBESTSPEED", &DriverInfo::careerBestSpeed}};
    for (const auto& [element, field] : kStatistics) this->*field = XmlValue::readText(document, element);

    // The return value is not needed: when the text has no usable integer, leadingInt leaves
    // displayOrder as it was, which is kDefaultDisplayOrder in a new record.
    leadingInt(XmlValue::readText(document, "DISPLAYORDER"), displayOrder);
    readEntries(document, "CAREER", career);
    readEntries(document, "PERSONAL", personal);

    XmlValue::rewindLevel(document);
    if (document.findSibling("CARLIST")) {
        document.descend();
        // Cars keep the file's order, and a name listed twice gives two entries, each with a
        // vehicle of its own.
        while (document.findSibling("CAR")) {
            const std::string carName = XmlValue::elementText(document);
            // The vehicle file sits beside the driver file: a name cannot lead elsewhere.
            const std::string vehiclePath = XmlValue::resolveRelative(path, carName + ".VEH");
            cars.emplace_back(carName, new VehicleInfo(vehiclePath));
        }
        document.ascend();
    }
}

std::string DriverInfo::getCareerText() const {
    std::string text;
    // Only the text of a career entry is shown; its tag is kept in the record but left out here,
    // unlike in getPersonalText.
    for (const auto& entry : career) text += entry.second + kDriverBreak;
    return joinLines(text);
}

std::string DriverInfo::getPersonalText() const {
    std::string text;
    for (const auto& [tag, value] : personal) text += tag + ": " + value + kDriverBreak;
    return joinLines(text);
}

std::string DriverInfo::getBiographySheet() const {
    std::string sheet = std::string(kDriverBreak) + "DRIVER INFORMATION" + kDriverBreak;
    // The rows hold pointers to the members, so no text is copied for the table, and their order
    // is the order on the sheet.
    const std::pair<const char*, const std::string*> rows[] = {
        {"CATEGORY: ", &category},
        {"RESIDENCE: ", &residence},
        {"HOMETOWN: ", &hometown},
        {"BIRTHDATE: ", &birthDate},
        {"2002 CAR: ", &car2002},
        {"CREW CHIEF: ", &crewChief},
        {"TEAM OWNER: ", &teamOwner},
        {"2001 WINS: ", &wins2001},
        {"2001 FINAL ROUNDS: ", &finals2001},
        {"2002 WINS: ", &wins2002},
        {"2002 FINAL ROUNDS: ", &finals2002},
        {"2003 WINS: ", &wins2003},
        {"2003 FINAL ROUNDS: ", &finals2003},
        {"CAREER WINS: ", &careerWins},
        {"CAREER FINAL ROUNDS: ", &careerFinals},
        {"CAREER BEST POINTS: ", &bestPoints},
        {"FIRST START: ", &firstStart},
        {"FIRST VICTORY: ", &firstWin},
        {"FIRST NO.1 QUALIFYING POSITION: ", &firstQualify1},
        {"CAREER NO.1 QUALIFYING AWARDS: ", &careerQualify1},
        {"CAREER BEST ELAPSED TIME: ", &careerBestTime},
        {"CAREER BEST SPEED: ", &careerBestSpeed},
    };
    for (const auto& [label, value] : rows) {
        // A field without text drops its whole row, so the sheet never shows a label with nothing
        // behind it.
        if (!value->empty()) sheet += label + *value + kDriverBreak;
    }
    // The heading is added only when there is text to stand under it. joinLines removed the last
    // break, so one is put back after the text.
    const std::string personalText = getPersonalText();
    if (!personalText.empty())
        sheet += std::string(kDriverBreak) + "PERSONAL INFORMATION" + kDriverBreak + personalText + kDriverBreak;
    const std::string careerText = getCareerText();
    if (!careerText.empty())
        sheet += std::string(kDriverBreak) + "CAREER HIGHLIGHTS" + kDriverBreak + careerText + kDriverBreak;
    return sheet;
}

DriverList* DriverList::_instance = nullptr;

DriverList* DriverList::getSingletonPtr() {
    if (_instance == nullptr) _instance = new DriverList();
    return _instance;
}

void DriverList::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

DriverList::~DriverList() {
    for (auto* drivers : {&railDrivers, &funnyCarDrivers, &proStockCarDrivers, &proStockTruckDrivers}) {
        for (DriverInfo* driver : *drivers) delete driver;
        drivers->clear();
    }
    _instance = nullptr;
}

std::list<DriverInfo*> DriverList::loaded(std::list<DriverInfo*>& drivers, int categoryIndex) {
    // The list comes in by reference so that the first read fills the member itself; the copy
    // returned holds the same pointers. categoryIndex must belong to the list passed. If
    // loadCategory throws, the member stays empty and the next request tries again, as it does for
    // a category without drivers.
    if (drivers.empty()) drivers = loadCategory(kCategoryNames[categoryIndex]);
    return drivers;
}

std::list<DriverInfo*> DriverList::loadCategory(const std::string& category) {
    const std::vector<std::string> paths =
        XmlValue::listContentFiles(VykFile::FileSubsystem::getSingletonPtr(), "Drivers\\" + category, ".DVR");
    std::list<DriverInfo*> drivers;
    // The list holds plain pointers and would not free them, so when one file throws, the records
    // made before it are deleted here and the exception goes on to the caller.
    try {
        for (const std::string& path : paths) drivers.push_back(new DriverInfo(path));
    } catch (...) {
        for (DriverInfo* driver : drivers) delete driver;
        throw;
    }
    return drivers;
}

} // namespace VykVORNX
