/*
 * Reads one vehicle document into text fields, settles its identifier and builds the sheet shown
 * to the player. Reading fills the plain fields first, then turns the picture and tow skin names
 * into paths, and deals with the identifier last, because a new one depends on the model just
 * read. An identifier in the file wins; otherwise the side table supplies or stores one, and a
 * document without a CAR root gets one that is stored nowhere.
 */
#include "content/vehicle_info.h"

#include "content/multiplayer_settings.h"
#include "content/vehicle_guid_table.h"
#include "files/xml.h"

namespace VykVORNX {

const char* const VehicleInfo::kBodyModelNames[kBodyModelCount] = {
    // The first body of each class is the car data set the sample content ships.
    "Dragster",                                                            // rail
    "FunnyCar", "FC_Corsair", "FC_Falcon", "FC_Kestrel", "FC_Marauder",    // funny cars
    "ProStockCar", "PS_Comet", "PS_Meteor", "PS_Vortex",                   // pro stock cars
    "ProStockTruck", "PST_Ranger", "PST_Titan"};                           // pro stock trucks
// Parallel to the names: the same index gives the id of that body. The high byte is the vehicle
// class, 1 to 4, which VehicleList::findByGuid reads back out of data2; the low byte counts
// through all bodies from 1 to 13. A new body needs an entry at the same place in both arrays and
// a higher count.
const std::uint16_t VehicleInfo::kBodyModelIds[kBodyModelCount] = {
    0x0101, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0307, 0x0308, 0x0309, 0x030A, 0x040B, 0x040C, 0x040D};

namespace {

constexpr const char* kTowSkinFolder = ".\\Data\\Cars\\";
constexpr const char* kLineBreak = "\r\n";

} // namespace

VehicleInfo::VehicleInfo(const std::string& path) { read(path); }

void VehicleInfo::read(const std::string& path) {
    VykFile::Xml document;
    // A document that can't be loaded leaves the fields and the identifier as they were, and
    // nothing enters the side table.
    if (!XmlValue::loadContentDocument(document, path, false)) return;
    readDocument(document, path);
}

void VehicleInfo::readDocument(VykFile::Xml& document, const std::string& path) {
    const bool isCar = document.findSibling("CAR");
    if (isCar) document.descend();
    struct Field {
        const char* element;
        std::string VehicleInfo::*field;
    };
    // Pairs each element with the member it fills, so one loop reads them all. An element that is
    // absent sets its member to an empty string.
    static const Field kFields[] = {
        {"NAME", &VehicleInfo::name},           {"ENGINE", &VehicleInfo::engine},
        {"HORSEPOWER", &VehicleInfo::horsepower}, {"A100", &VehicleInfo::acceleration100},
        {"A270", &VehicleInfo::acceleration270}, {"A300", &VehicleInfo::acceleration300},
        {"CHASSIS", &VehicleInfo::chassis},     {"WEIGHT", &VehicleInfo::weight},
        {"MATERIAL", &VehicleInfo::material},   {"FRONTTIRE", &VehicleInfo::frontTire},
        {"BACKTIRE", &VehicleInfo::backTire},   {"COMPUTER", &VehicleInfo::computer},
        {"MODEL", &VehicleInfo::model},         {"TRAILER", &VehicleInfo::trailer},
        {"TRUCK", &VehicleInfo::truck},         {"STAND", &VehicleInfo::stand},
        {"CREW", &VehicleInfo::crew},           {"TOWVEHICLE", &VehicleInfo::towVehicle},
        {"TOWSKIN", &VehicleInfo::towSkin},     {"CHUTEMODEL", &VehicleInfo::chuteModel},
        {"CHUTESKIN", &VehicleInfo::chuteSkin},
    };
    if (isCar) {
        for (const Field& field : kFields) this->*field.field = XmlValue::readText(document, field.element);
    }
    const std::string guidText = isCar ? XmlValue::readText(document, "GUID") : "";
    if (isCar) {
        // Just the last part of the value counts, placed in the vehicle file's own folder: for
        // "Drivers\Rail\A.VEH", the value "art\red.tga" gives "Drivers\Rail\red.tga".
        skin = XmlValue::resolveRelative(path, XmlValue::readText(document, "SKIN"));
        skin2 = XmlValue::resolveRelative(path, XmlValue::readText(document, "SKIN2"));
        thumbnail = XmlValue::resolveRelative(path, XmlValue::readText(document, "THUMBNAIL"));
    }
    // An empty skin stays empty instead of becoming a bare folder. "Hauler" and "blue.tga" give
    // ".\Data\Cars\Hauler\blue.tga".
    if (!towSkin.empty()) {
        // Both parts are single names: neither may lead out of the car data folder.
        towSkin = kTowSkinFolder + XmlValue::lastComponent(towVehicle) + "\\" + XmlValue::lastComponent(towSkin);
    }
    if (!guidText.empty()) {
        setGuidFromText(guidText);
    } else if (isCar) {
        // The maker runs only when the table has no entry for this path. Its text is then parsed
        // back into guid, so new and stored identifiers take the same way in.
        setGuidFromText(VehicleGuidTable::lookupOrCreate(path, [this] {
            createGuid();
            return getGuidText();
        }));
    } else {
        createGuid();  // not a vehicle file: an identifier in memory only
    }
}

void VehicleInfo::createGuid() {
    guid = Guid::generate();
    // Paint and body ids replace the random data1 and data2, while data3 and data4 keep the random
    // part that tells two vehicles of equal paint and body apart. The model must match a name
    // exactly, case included; otherwise data2 stays random.
    guid.data1 = MultiplayerSettings::getSingletonPtr()->paintId;
    for (int i = 0; i < kBodyModelCount; ++i) {
        if (model == kBodyModelNames[i]) guid.data2 = kBodyModelIds[i];
    }
}

std::string VehicleInfo::describe() const {
    const std::pair<const char*, const std::string*> rows[] = {
        {"TEAM NAME: ", &name},
        {"ENGINE: ", &engine},
        {"HORSEPOWER: ", &horsepower},
        {"ACCELLERATION TO 100 MPH: ", &acceleration100},
        {"ACCELLERATION TO 270 MPH: ", &acceleration270},
        {"ACCELLERATION TO 300 MPH: ", &acceleration300},
        {"CHASSIS: ", &chassis},
        {"WEIGHT: ", &weight},
        {"BODY MATERIAL: ", &material},
        {"FRONT TIRES: ", &frontTire},
        {"BACK TIRES: ", &backTire},
        {"COMPUTER: ", &computer},
    };
    std::string sheet;
    for (const auto& [label, value] : rows) {
        if (!value->empty()) sheet += label + *value + kLineBreak;
    }
    // Cuts the CR LF after the last row: "ENGINE: V8" plus the break is 12 characters and becomes
    // 10. An empty sheet is left alone, so the subtraction can't wrap.
    if (sheet.size() >= 3) sheet.resize(sheet.size() - 2);
    return sheet;
}

} // namespace VykVORNX
