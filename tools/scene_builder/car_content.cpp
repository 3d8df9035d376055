// The sample cars' and tires' scenes: simple boxes under the names their car and tire files
// give, so that every model a car names loads.
#include "scene_builder/scene_builder.h"

namespace {

// The five scenes of a car (its qmf set) and what each holds.
struct CarPart {
    const char* pcSuffix;  // appended to the car's base name
    const char* pcNode;    // the shape's name
    QmRGBA kColor;
};

const CarPart CAR_PARTS[] = {
    {"", "Body", {0.75f, 0.1f, 0.1f, 1.0f}},              // chassis render model
    {"Cockpit", "Dash", {0.15f, 0.15f, 0.15f, 1.0f}},     // cockpit render model
    {"Driver", "Helmet", {0.9f, 0.9f, 0.9f, 1.0f}},       // driver render model
    {"Gauges", "Gauges", {0.05f, 0.05f, 0.05f, 1.0f}},    // gauges render model
    {"Dynamics", "Collision", {0.5f, 0.5f, 0.5f, 1.0f}},  // chassis dynamics model
};

// The half extents of a part relative to the body's (ft): the body and its collision box are
// the whole car; the cockpit, driver and gauges small pieces at the driver's seat.
QmPoint3 PartHalfExtents(int iPart, const QmPoint3& kBody) {
    switch (iPart) {
    case 1: return {0.6f * kBody.x, 0.3f, 0.2f};
    case 2: return {0.4f, 0.4f, 0.4f};
    case 3: return {0.3f, 0.05f, 0.15f};
    default: return kBody;
    }
}

}  // namespace

bool VykSceneBuilder::WriteCarModels(const std::string& kFolder, const std::string& kBase, const QmPoint3& kBody,
                                     std::string& kError) {
    for (int i = 0; i < static_cast<int>(sizeof(CAR_PARTS) / sizeof(CAR_PARTS[0])); ++i) {
        const CarPart& kPart = CAR_PARTS[i];
        const std::string kName = kBase + kPart.pcSuffix;
        QmRef<QmNode> spRoot = new QmNode;
        spRoot->AssignName(kName.c_str());
        const QmPoint3 kHalf = PartHalfExtents(i, kBody);
        QmTriShape* pkShape = MakeBox(kPart.pcNode, kHalf, kPart.kColor);
        // The body sits on its wheels: its underside half a foot above the ground, the
        // reference point at ground level under its centre.
        pkShape->SetTranslate({0.0f, 0.0f, kHalf.z + 0.5f});
        spRoot->AddChild(pkShape);
        if (!SaveScene(spRoot, kFolder + "/" + kName + ".qmf", kError)) return false;
    }
    return true;
}

bool VykSceneBuilder::WriteTireModel(const std::string& kPath, float fRadius, float fWidth, std::string& kError) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("Tire");
    spRoot->AddChild(MakeBox("Tread", {0.5f * fWidth, fRadius, fRadius}, {0.1f, 0.1f, 0.1f, 1.0f}));
    return SaveScene(spRoot, kPath, kError);
}
