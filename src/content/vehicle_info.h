#pragma once
// One vehicle file (.VEH, root CAR): the team, the car's published figures shown on the
// selection sheet, the car and tow-vehicle data names, skins, pit props and thumbnail.
//
// A file without a GUID element gets an identifier made once and kept in the player's side
// table (VehicleGuidTable), keyed by the content path: content files are never written, so a
// read-only data folder keeps its vehicles' identifiers from one start to the next.

#include "content/xml_value.h"

#include <string>

namespace VykVORNX {

class VehicleInfo {
public:
    // The thirteen body models: car data set names, in the order of their ids.
    static constexpr int kBodyModelCount = 13;
    static const char* const kBodyModelNames[kBodyModelCount];
    static const std::uint16_t kBodyModelIds[kBodyModelCount];

    VehicleInfo() = default;
    explicit VehicleInfo(const std::string& path);

    void read(const std::string& path);
    // The same from a document already read (path names the file, for what it names relative to it).
    void readDocument(VykFile::Xml& document, const std::string& path);
    // The vehicle sheet: one "LABEL: value" line per non-empty field, joined by CR LF.
    std::string describe() const;
    std::string getGuidText() const { return guid.toText(); }
    void setGuidFromText(const std::string& text) { guid = Guid::fromText(text); }
    // A new identifier: the player's paint id, then the body-model id of `model` when it names one.
    void createGuid();

    Guid guid;
    std::string name, engine, horsepower, acceleration100, acceleration270, acceleration300, chassis, weight,
        material, frontTire, backTire, computer, model, skin, chuteModel, chuteSkin, skin2, thumbnail, trailer,
        truck, stand, crew, towVehicle, towSkin;
};

} // namespace VykVORNX
