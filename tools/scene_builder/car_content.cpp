// The sample cars' and tires' scenes: simple boxes under the names their car and tire files
// give, so that every model a car names loads. The body is painted with the car folder's
// "body.tga" (a team's skin replaces it, "body_gloss.tga" says how it shines) and carries the
// race car's named locators ("Vyk_Body", "Vyk_Engine", the header pipes ...), the cockpit the dash panel's
// "Vyk_gauge_locator", and the gauges scene one instrument of each kind the dash panel reads:
// a tachometer needle, a speed readout of LCD digits, a gear digit of pictures, a light bar and
// the shift and gear lamps.
#include "engine/scene/qm_switch_node.h"
#include "scene_builder/scene_builder.h"

#include <string>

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

QmNode* Named(const std::string& kName, const QmPoint3& kAt = {0.0f, 0.0f, 0.0f}) {
    QmNode* pkNode = new QmNode;
    pkNode->AssignName(kName.c_str());
    pkNode->SetTranslate(kAt);
    return pkNode;
}

// A small lit square of the dash: a segment, a lamp or a digit picture.
QmTriShape* Lamp(const std::string& kName, const QmRGBA& kColor) {
    return VykSceneBuilder::MakeBox(kName.c_str(), {0.01f, 0.002f, 0.01f}, kColor);
}

const QmRGBA LAMP_GREEN{0.1f, 0.9f, 0.2f, 1.0f};
const QmRGBA LAMP_RED{0.9f, 0.1f, 0.1f, 1.0f};
const QmRGBA NEEDLE_WHITE{0.95f, 0.95f, 0.95f, 1.0f};

// The body's locators, at places on a body of half extents kBody standing 0.5 ft up.
void AddBodyLocators(QmNode* pkRoot, QmTriShape* pkBody, const QmPoint3& kBody) {
    const float fTop = 2.0f * kBody.z + 0.5f;
    QmNode* pkShake = Named("Vyk_Body");
    pkShake->AddChild(pkBody);
    pkRoot->AddChild(pkShake);
    pkRoot->AddChild(Named("Vyk_Engine", {0.0f, 0.6f * kBody.y, fTop - 0.3f}));
    pkRoot->AddChild(Named("Vyk_Butterflies", {0.0f, 0.6f * kBody.y, fTop}));
    pkRoot->AddChild(Named("Vyk_Hatch", {0.0f, -0.2f * kBody.y, fTop}));
    pkRoot->AddChild(Named("Vyk_WheelyBar", {0.0f, -kBody.y, 0.6f}));
    pkRoot->AddChild(Named("Vyk_Parachute", {0.0f, -kBody.y, fTop - 0.5f}));
    pkRoot->AddChild(Named("Vyk_Chute", {0.0f, -kBody.y, fTop - 0.5f}));
    pkRoot->AddChild(Named("Vyk_BlowerHole1", {0.0f, 0.5f * kBody.y, fTop + 0.2f}));
    for (int k = 1; k <= 4; ++k) {
        const float fY = 0.5f * kBody.y - 0.3f * static_cast<float>(k);
        pkRoot->AddChild(Named("Vyk_ExhaustL" + std::to_string(k), {-kBody.x, fY, fTop - 0.4f}));
        pkRoot->AddChild(Named("Vyk_ExhaustR" + std::to_string(k), {kBody.x, fY, fTop - 0.4f}));
    }
}

// One instrument of each kind, named by the dash panel's grammar.
void AddGauges(QmNode* pkRoot) {
    // Tachometer: needle at 0 rpm, full scale 10000 rpm three radians further round.
    QmNode* pkTach = Named("VYK_ANALOG_RPM", {-0.25f, 0.0f, 0.05f});
    QmNode* pkNeedle = Named("VYK_ANALOG_RPM_NEEDLE_0");
    QmMatrix3x3 kStart, kEnd;
    kStart.FromEulerAnglesXYZ(0.0f, 1.2f, 0.0f);
    kEnd.FromEulerAnglesXYZ(0.0f, 1.2f - 3.0f + 3.141592f, 0.0f);
    pkNeedle->SetRotate(kStart);
    pkNeedle->AddChild(VykSceneBuilder::MakeBox("Needle", {0.005f, 0.002f, 0.08f}, NEEDLE_WHITE));
    QmNode* pkMax = Named("VYK_ANALOG_RPM_MAX_10000");
    pkMax->SetRotate(kEnd);
    pkTach->AddChild(pkNeedle);
    pkTach->AddChild(pkMax);
    pkRoot->AddChild(pkTach);

    // Speed: three LCD digits of seven segments.
    QmNode* pkSpeed = Named("VYK_COUNTER_MPH", {0.0f, 0.0f, 0.05f});
    for (int p = 0; p < 3; ++p) {
        const std::string kPos = std::to_string(p);
        QmNode* pkDigit = Named("VYK_MPH_DIGIT_" + kPos, {0.03f * static_cast<float>(p), 0.0f, 0.0f});
        for (int k = 0; k < 7; ++k) {
            QmNode* pkSegment = Named("VYK_MPH_" + kPos + "_SEGMENT_" + std::to_string(k));
            pkSegment->AddChild(Lamp("Segment", LAMP_GREEN));
            pkDigit->AddChild(pkSegment);
        }
        pkSpeed->AddChild(pkDigit);
    }
    pkRoot->AddChild(pkSpeed);

    // Gear: one digit of pictures, 0 to 9 and the blank.
    QmNode* pkGear = Named("VYK_COUNTER_GEAR", {0.12f, 0.0f, 0.05f});
    QmSwitchNode* pkGearDigit = new QmSwitchNode;
    pkGearDigit->AssignName("VYK_GEAR_DIGIT_0");
    for (int c = 0; c <= 10; ++c) {
        QmNode* pkPicture = Named("VYK_GEAR_0_SWITCH_" + std::to_string(c));
        pkPicture->AddChild(Lamp("Picture", LAMP_GREEN));
        pkGearDigit->AddChild(pkPicture);
    }
    pkGear->AddChild(pkGearDigit);
    pkRoot->AddChild(pkGear);

    // Engine-speed light bar: six lamps of 1000 rpm, then four of 500.
    QmNode* pkBar = Named("VYK_BAR_RPM", {-0.25f, 0.0f, -0.08f});
    const struct {
        const char* pcSection;
        int iLamps;
    } SECTIONS[] = {{"VYK_RPM_SECTION_0_1000", 6}, {"VYK_RPM_SECTION_1_500", 4}};
    for (const auto& kSection : SECTIONS) {
        QmNode* pkSection = Named(kSection.pcSection);
        for (int s = 1; s <= kSection.iLamps; ++s) {
            QmNode* pkLamp = Named("VYK_RPM_S" + std::to_string(s));
            pkLamp->AddChild(Lamp("Lamp", s > 4 ? LAMP_RED : LAMP_GREEN));
            pkSection->AddChild(pkLamp);
        }
        pkBar->AddChild(pkSection);
    }
    pkRoot->AddChild(pkBar);

    // Lamps: shift light and the gear markers.
    const char* LAMPS[] = {"VYK_TEXT_SHIFT", "VYK_TEXT_FWD", "VYK_TEXT_BWD", "VYK_TEXT_NUETRAL"};
    float fX = 0.2f;
    for (const char* pcLamp : LAMPS) {
        QmNode* pkLamp = Named(pcLamp, {fX, 0.0f, -0.08f});
        pkLamp->AddChild(Lamp("Lamp", LAMP_RED));
        pkRoot->AddChild(pkLamp);
        fX += 0.03f;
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
        // The body is painted: its picture "body.tga" (beside the scenes), named "body", the
        // name a team's skin and the car's gloss map are found by.
        QmTriShape* pkShape = i == 0 ? MakeTexturedBox(kPart.pcNode, kHalf, "body.tga", "body")
                                     : MakeBox(kPart.pcNode, kHalf, kPart.kColor);
        // The body sits on its wheels: its underside half a foot above the ground, the
        // reference point at ground level under its centre.
        pkShape->SetTranslate({0.0f, 0.0f, kHalf.z + 0.5f});
        if (i == 0) {
            AddBodyLocators(spRoot, pkShape, kBody);
        } else if (i == 1) {
            spRoot->AddChild(pkShape);
            // The dash panel hangs in front of the driver, above the dash.
            spRoot->AddChild(Named("Vyk_gauge_locator", {0.0f, kHalf.y, 2.0f * kHalf.z + 0.6f}));
        } else if (i == 3) {
            spRoot->AddChild(pkShape);
            AddGauges(spRoot);
        } else {
            spRoot->AddChild(pkShape);
        }
        if (!SaveScene(spRoot, kFolder + "/" + kName + ".qmf", kError)) return false;
    }
    return WriteDriverHands(kFolder, kError);
}

bool VykSceneBuilder::WriteTireModel(const std::string& kPath, float fRadius, float fWidth, std::string& kError) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("Tire");
    spRoot->AddChild(MakeBox("Tread", {0.5f * fWidth, fRadius, fRadius}, {0.1f, 0.1f, 0.1f, 1.0f}));
    return SaveScene(spRoot, kPath, kError);
}

QmNode* VykSceneBuilder::MakeDoubleChute() {
    const QmRGBA kCanvas{0.95f, 0.95f, 0.9f, 1.0f};
    QmNode* pkRoot = Named("Double_Chute");
    QmSwitchNode* pkChuteRoot = new QmSwitchNode;
    pkChuteRoot->AssignName("Vyk_ChuteRoot");
    // Collapsed: the canvas lying on the ground behind the car.
    QmNode* pkCollapsed = Named("Collapsed");
    QmNode* pkSkin = Named("Vyk_CollapseSkin", {0.0f, -6.0f, 0.1f});
    pkSkin->AddChild(MakeBox("Canvas", {1.5f, 3.0f, 0.1f}, kCanvas));
    pkCollapsed->AddChild(pkSkin);
    pkChuteRoot->AddChild(pkCollapsed);
    // Open: two canopies on their lines, streaming or opening.
    QmNode* pkOpen = Named("Canopies");
    QmSwitchNode* pkAnimation = new QmSwitchNode;
    pkAnimation->AssignName("Vyk_ChuteAnimation");
    QmNode* pkStreaming = Named("Streaming");
    QmNode* pkOpening = Named("Opening");
    for (float fSide : {-1.2f, 1.2f}) {
        pkStreaming->AddChild(MakeBox("Canopy", {1.0f, 0.3f, 1.0f}, kCanvas));
        pkStreaming->GetAt(pkStreaming->GetArrayCount() - 1)->SetTranslate({fSide, -12.0f, 1.5f});
        pkOpening->AddChild(MakeBox("Canopy", {0.6f, 0.6f, 0.6f}, kCanvas));
        pkOpening->GetAt(pkOpening->GetArrayCount() - 1)->SetTranslate({fSide, -6.0f, 1.5f});
    }
    pkAnimation->AddChild(pkStreaming);
    pkAnimation->AddChild(pkOpening);
    pkOpen->AddChild(pkAnimation);
    pkChuteRoot->AddChild(pkOpen);
    pkRoot->AddChild(pkChuteRoot);
    return pkRoot;
}
