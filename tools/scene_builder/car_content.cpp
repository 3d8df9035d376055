// The sample cars' and tires' scenes, shaped from the car file's own measures (the wheels'
// places, the tires' sizes, the cockpit camera, the wings' force points) by the car's class: a
// top-fuel dragster's rails, cockpit, exposed engine and wings; a funny car's one-piece shell and
// spoiler; a pro stock car's or truck's body, hood scoop and wheelie bar. The body is painted with the car folder's
// "body.tga" (a team's skin replaces it, "body_gloss.tga" says how it shines) and carries the
// race car's named locators ("Vyk_Body", "Vyk_Engine", the header pipes ...), the cockpit the dash panel's
// "Vyk_gauge_locator", and the gauges scene one instrument of each kind the dash panel reads:
// a tachometer needle, a speed readout of LCD digits, a gear digit of pictures, a light bar and
// the shift and gear lamps.
#include "engine/scene/qm_switch_node.h"
#include "scene_builder/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"

namespace {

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

template <class T>
T* CopyOf(const std::vector<T>& kValues) {
    T* p = new T[kValues.empty() ? 1 : kValues.size()];
    std::copy(kValues.begin(), kValues.end(), p);
    return p;
}

// ---- Shapes of the car models: a mesh collected quad by quad, written as one triangle shape.

const QmRGBA BLACK{0.05f, 0.05f, 0.06f, 1.0f};
const QmRGBA RUBBER{0.15f, 0.15f, 0.16f, 1.0f};
const QmRGBA DARK{0.2f, 0.2f, 0.22f, 1.0f};
const QmRGBA CHROME{0.78f, 0.79f, 0.83f, 1.0f};
const QmRGBA ALLOY{0.58f, 0.6f, 0.64f, 1.0f};
const QmRGBA GLASS{0.12f, 0.15f, 0.2f, 1.0f};
const QmRGBA HELMET{0.92f, 0.92f, 0.9f, 1.0f};
const QmRGBA VISOR{0.05f, 0.06f, 0.1f, 1.0f};
const QmRGBA WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPatch = 0.04f;  // texture coordinate inside the paint's plain corner
constexpr float kWheelPi = 3.14159265f;

struct Mesh {
    std::vector<QmPoint3> kV, kN;
    std::vector<QmRGBA> kC;
    std::vector<QmPoint2D> kT;
    std::vector<std::uint16_t> kI;

    // Four corners counter-clockwise seen from outside, with a normal each and texture coordinates.
    void Quad(const QmPoint3 (&akP)[4], const QmPoint3 (&akN)[4], const QmRGBA& kColor, const QmPoint2D (&akT)[4]) {
        const std::uint16_t usBase = static_cast<std::uint16_t>(kV.size());
        for (int k = 0; k < 4; ++k) {
            kV.push_back(akP[k]);
            kN.push_back(akN[k]);
            kC.push_back(kColor);
            kT.push_back(akT[k]);
        }
        for (std::uint16_t us : {0, 1, 2, 0, 2, 3}) kI.push_back(static_cast<std::uint16_t>(usBase + us));
    }
    // A flat quad: one normal from its diagonals.
    void Flat(const QmPoint3 (&akP)[4], const QmRGBA& kColor, const QmPoint2D (&akT)[4]) {
        QmPoint3 kNormal = (akP[2] - akP[0]).Cross(akP[3] - akP[1]);
        kNormal.Unitize();
        Quad(akP, {kNormal, kNormal, kNormal, kNormal}, kColor, akT);
    }
    // A flat quad turned to face a direction, whichever way its corners run.
    void Facing(const QmPoint3 (&akP)[4], const QmRGBA& kColor, const QmPoint3& kOut) {
        if ((akP[2] - akP[0]).Cross(akP[3] - akP[1]) * kOut >= 0.0f)
            Flat(akP, kColor);
        else
            Flat({akP[3], akP[2], akP[1], akP[0]}, kColor);
    }
    void Flat(const QmPoint3 (&akP)[4], const QmRGBA& kColor) {
        Flat(akP, kColor, {{kPatch, kPatch}, {kPatch, kPatch}, {kPatch, kPatch}, {kPatch, kPatch}});
    }
};

// A cross-section of a loft at y (ft): half widths at its bottom and top, bottom and top heights.
struct Section {
    float y, fHalfLow, fHalfHigh, fLow, fHigh;
};

// A closed body through sections in increasing y. The segments flagged as the panel carry the
// whole paint picture on their sides (the number, upright from outside), every other face the
// picture's plain corner.
void Loft(Mesh& kMesh, const std::vector<Section>& kSections, const QmRGBA& kColor, int iPanel = -1) {
    for (std::size_t i = 0; i + 1 < kSections.size(); ++i) {
        const Section& a = kSections[i];
        const Section& b = kSections[i + 1];
        const QmPoint3 kAL{a.fHalfLow, a.y, a.fLow}, kAH{a.fHalfHigh, a.y, a.fHigh};
        const QmPoint3 kBL{b.fHalfLow, b.y, b.fLow}, kBH{b.fHalfHigh, b.y, b.fHigh};
        auto Mirror = [](const QmPoint3& p) { return QmPoint3(-p.x, p.y, p.z); };
        if (static_cast<int>(i) == iPanel) {
            const float fLow = std::min(a.fLow, b.fLow), fHigh = std::max(a.fHigh, b.fHigh);
            auto V = [&](float z) { return (fHigh - z) / (fHigh - fLow); };
            kMesh.Flat({kAL, kBL, kBH, kAH}, kColor, {{0, V(a.fLow)}, {1, V(b.fLow)}, {1, V(b.fHigh)}, {0, V(a.fHigh)}});
            kMesh.Flat({Mirror(kBL), Mirror(kAL), Mirror(kAH), Mirror(kBH)}, kColor,
                       {{0, V(b.fLow)}, {1, V(a.fLow)}, {1, V(a.fHigh)}, {0, V(b.fHigh)}});
        } else {
            kMesh.Flat({kAL, kBL, kBH, kAH}, kColor);
            kMesh.Flat({Mirror(kBL), Mirror(kAL), Mirror(kAH), Mirror(kBH)}, kColor);
        }
        kMesh.Flat({Mirror(kAH), kAH, kBH, Mirror(kBH)}, kColor);
        kMesh.Flat({Mirror(kBL), kBL, kAL, Mirror(kAL)}, kColor);
    }
    const Section& f = kSections.back();
    kMesh.Flat({{f.fHalfLow, f.y, f.fLow}, {-f.fHalfLow, f.y, f.fLow}, {-f.fHalfHigh, f.y, f.fHigh}, {f.fHalfHigh, f.y, f.fHigh}},
               kColor);
    const Section& r = kSections.front();
    kMesh.Flat({{-r.fHalfLow, r.y, r.fLow}, {r.fHalfLow, r.y, r.fLow}, {r.fHalfHigh, r.y, r.fHigh}, {-r.fHalfHigh, r.y, r.fHigh}},
               kColor);
}

// A box between two corners (axis-aligned).
void Block(Mesh& kMesh, const QmPoint3& kMin, const QmPoint3& kMax, const QmRGBA& kColor) {
    const float fHalf = 0.5f * (kMax.x - kMin.x), fX = 0.5f * (kMax.x + kMin.x);
    std::vector<Section> kSections = {{kMin.y, fHalf, fHalf, kMin.z, kMax.z}, {kMax.y, fHalf, fHalf, kMin.z, kMax.z}};
    Mesh kPart;
    Loft(kPart, kSections, kColor);
    for (QmPoint3& p : kPart.kV) p.x += fX;
    const std::uint16_t usBase = static_cast<std::uint16_t>(kMesh.kV.size());
    kMesh.kV.insert(kMesh.kV.end(), kPart.kV.begin(), kPart.kV.end());
    kMesh.kN.insert(kMesh.kN.end(), kPart.kN.begin(), kPart.kN.end());
    kMesh.kC.insert(kMesh.kC.end(), kPart.kC.begin(), kPart.kC.end());
    kMesh.kT.insert(kMesh.kT.end(), kPart.kT.begin(), kPart.kT.end());
    for (std::uint16_t us : kPart.kI) kMesh.kI.push_back(static_cast<std::uint16_t>(usBase + us));
}

// A round tube from one point to another, smooth along its round, with flat ends when asked.
void Tube(Mesh& kMesh, const QmPoint3& kFrom, const QmPoint3& kTo, float fRadius, int iSides, const QmRGBA& kColor,
          bool bEnds = false) {
    QmPoint3 kAxis = kTo - kFrom;
    kAxis.Unitize();
    QmPoint3 kSide = std::fabs(kAxis.z) < 0.9f ? kAxis.Cross(QmPoint3(0, 0, 1)) : kAxis.Cross(QmPoint3(1, 0, 0));
    kSide.Unitize();
    const QmPoint3 kUp = kSide.Cross(kAxis);
    auto Round = [&](int k) {
        const float a = 2.0f * kWheelPi * static_cast<float>(k) / static_cast<float>(iSides);
        return kSide * std::cos(a) + kUp * std::sin(a);
    };
    const QmPoint2D kP{kPatch, kPatch};
    for (int k = 0; k < iSides; ++k) {
        const QmPoint3 n0 = Round(k), n1 = Round(k + 1);
        // Counter-clockwise from outside: the round turns from side to up about the axis.
        kMesh.Quad({kFrom + n1 * fRadius, kFrom + n0 * fRadius, kTo + n0 * fRadius, kTo + n1 * fRadius}, {n1, n0, n0, n1},
                   kColor, {kP, kP, kP, kP});
        if (bEnds) {
            kMesh.Facing({kTo, kTo + n0 * fRadius, kTo + n1 * fRadius, kTo}, kColor, kAxis);
            kMesh.Facing({kFrom, kFrom + n1 * fRadius, kFrom + n0 * fRadius, kFrom}, kColor, -kAxis);
        }
    }
}

QmTriShape* Shape(const char* pcName, const Mesh& kMesh, const char* pcPaint) {
    QmTriShape* pkShape =
        new QmTriShape(static_cast<std::uint16_t>(kMesh.kV.size()), CopyOf(kMesh.kV), CopyOf(kMesh.kN), CopyOf(kMesh.kC),
                       pcPaint != nullptr ? CopyOf(kMesh.kT) : nullptr, static_cast<std::uint16_t>(kMesh.kI.size() / 3),
                       CopyOf(kMesh.kI));
    pkShape->AssignName(pcName);
    QmVertexColorProperty* pkVertexColor = new QmVertexColorProperty;
    pkVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    pkShape->AddProperty(pkVertexColor);
    if (pcPaint != nullptr) {
        // The paint is named "body", the name a team's skin and the car's gloss map are found by.
        QmTexturingProperty* pkTexturing = new QmTexturingProperty(pcPaint);
        pkTexturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture->PrependExtraData(new QmStringExtraData("body"));
        pkShape->AddProperty(pkTexturing);
    }
    return pkShape;
}

// The driver's helmet (white with a dark visor, facing forward) and shoulders at a place.
void Helmet(Mesh& kMesh, const QmPoint3& kAt) {
    const float r = 0.45f;
    Loft(kMesh, {{kAt.y - r, 0.6f * r, 0.7f * r, kAt.z - r, kAt.z + 0.6f * r},
                 {kAt.y - 0.3f * r, r, 0.85f * r, kAt.z - r, kAt.z + r},
                 {kAt.y + 0.5f * r, r, 0.8f * r, kAt.z - r, kAt.z + 0.9f * r},
                 {kAt.y + r, 0.7f * r, 0.5f * r, kAt.z - 0.8f * r, kAt.z + 0.4f * r}},
         HELMET);
    Block(kMesh, {kAt.x - 0.7f * r, kAt.y + 0.55f * r, kAt.z - 0.1f * r}, {kAt.x + 0.7f * r, kAt.y + 1.02f * r, kAt.z + 0.45f * r},
          VISOR);
    Block(kMesh, {kAt.x - 0.9f, kAt.y - 0.4f, kAt.z - r - 0.6f}, {kAt.x + 0.9f, kAt.y + 0.3f, kAt.z - r}, DARK);
}

// An engine: block, heads, the blower and its injector hat, and the header pipes down each side.
// Returns the top of the injector hat (the butterflies).
QmPoint3 Engine(Mesh& kTrim, const QmPoint3& kCentre, float fLength, float fBase, bool bHat) {
    const float fY0 = kCentre.y - 0.5f * fLength, fY1 = kCentre.y + 0.5f * fLength;
    Block(kTrim, {-0.7f, fY0, fBase}, {0.7f, fY1, fBase + 1.1f}, DARK);
    Loft(kTrim, {{fY0, 0.75f, 1.05f, fBase + 0.9f, fBase + 1.5f}, {fY1, 0.75f, 1.05f, fBase + 0.9f, fBase + 1.5f}}, ALLOY);
    Block(kTrim, {-0.45f, fY0 + 0.3f, fBase + 1.5f}, {0.45f, fY1 - 0.3f, fBase + 2.2f}, CHROME);
    float fTop = fBase + 2.2f;
    if (bHat) {
        Loft(kTrim, {{kCentre.y - 0.5f, 0.35f, 0.3f, fTop, fTop + 0.9f}, {kCentre.y + 0.6f, 0.35f, 0.3f, fTop, fTop + 0.9f}},
             BLACK);
        fTop += 0.9f;
    }
    for (int k = 0; k < 4; ++k) {
        const float fY = fY0 + 0.3f + (fLength - 0.6f) * static_cast<float>(k) / 3.0f;
        for (float fSide : {-1.0f, 1.0f})
            Tube(kTrim, {fSide * 1.0f, fY, fBase + 1.1f}, {fSide * 1.45f, fY - 0.35f, fBase + 1.9f}, 0.09f, 6, CHROME, true);
    }
    return {0.0f, kCentre.y, fTop};
}

// The wheelie bar of a door car: two tubes back from the rear axle to a pair of small wheels.
void WheelieBar(Mesh& kTrim, float fAxleY, float fGround, float fLength) {
    const float fEnd = fAxleY - fLength;
    for (float fSide : {-0.8f, 0.8f}) {
        Tube(kTrim, {fSide, fAxleY - 0.5f, fGround + 1.3f}, {0.25f * fSide, fEnd, fGround + 0.35f}, 0.07f, 6, CHROME);
        Tube(kTrim, {0.25f * fSide - 0.12f, fEnd, fGround + 0.17f}, {0.25f * fSide + 0.12f, fEnd, fGround + 0.17f}, 0.17f, 8,
             RUBBER, true);
    }
    Tube(kTrim, {-0.25f, fEnd + 0.2f, fGround + 0.35f}, {0.25f, fEnd + 0.2f, fGround + 0.35f}, 0.06f, 6, CHROME);
}

// A wing: an aerofoil slab of a span and chord at a place, tilted nose down, with end plates.
void Wing(Mesh& kPaint, Mesh& kTrim, const QmPoint3& kAt, float fSpan, float fChord, float fPlate) {
    const float fHalf = 0.5f * fSpan, fFront = kAt.y + 0.5f * fChord, fBack = kAt.y - 0.5f * fChord;
    Loft(kPaint, {{fBack, fHalf, fHalf, kAt.z + 0.25f * fChord, kAt.z + 0.32f * fChord},
                  {kAt.y, fHalf, fHalf, kAt.z, kAt.z + 0.14f * fChord},
                  {fFront, fHalf, fHalf, kAt.z - 0.18f * fChord, kAt.z - 0.12f * fChord}},
         WHITE);
    for (float fSide : {-1.0f, 1.0f})
        Block(kTrim, {fSide * fHalf - 0.04f + fSide * 0.04f, fBack - 0.1f, kAt.z - fPlate},
              {fSide * fHalf + 0.04f + fSide * 0.04f, fFront + 0.1f, kAt.z + 0.4f * fChord + 0.1f}, BLACK);
}

// What a car file and its tire files say of a car's shape, in the race's car frame (ft): the
// origin on the ground under the middle of the wheelbase, x right, y forward, z up.
struct Layout {
    QmPoint3 akWheel[4];           // left front, right front, left rear, right rear
    float fFrontRadius = 1.0f, fRearRadius = 1.0f, fFrontWidth = 0.4f, fRearWidth = 1.0f;
    float fGround = -1.5f;         // the ground under the tires
    QmPoint3 kDriver{0.0f, 0.0f, 1.5f};  // the cockpit camera, the driver's eyes
    bool bRearWing = false;
    QmPoint3 kRearWing;
    bool bFrontWing = false;
    QmPoint3 kFrontWing;
    float FrontAxle() const { return akWheel[0].y; }
    float RearAxle() const { return akWheel[2].y; }
};

// The pieces of a car: its painted body (skinned), its unpainted parts and the driver, and the
// places of the locators the race car looks up.
struct CarPieces {
    bool bInside = false;  // the cockpit's pieces: nothing round the driver's eyes
    Mesh kPaint, kTrim, kDriver;
    QmPoint3 kEngine, kButterflies, kHatch, kWheelieBar, kChute;
    float fHeaderX = 1.4f, fHeaderY = 0.0f, fHeaderZ = 0.0f, fHeaderStep = 0.3f;
};

// A top-fuel dragster: long narrow rails to a pointed nose and the front wing, the open cockpit
// ahead of the exposed engine, the tall rear wing on its struts behind the rear axle.
void Dragster(const Layout& l, CarPieces& p) {
    const float g = l.fGround, fF = l.FrontAxle(), fR = l.RearAxle();
    const float fSeat = l.kDriver.y;
    Loft(p.kPaint, {{fR - 0.8f, 0.9f, 0.8f, g + 0.7f, g + 1.6f},
                    {fSeat - 1.2f, 0.8f, 0.75f, g + 0.6f, g + 1.8f},
                    {fSeat + 0.3f, 0.8f, 0.7f, g + 0.55f, g + 2.0f},
                    {fSeat + 2.5f, 0.55f, 0.45f, g + 0.5f, g + 1.5f},
                    {fF - 1.0f, 0.35f, 0.3f, g + 0.45f, g + 1.05f},
                    {fF + 0.6f, 0.3f, 0.25f, g + 0.45f, g + 0.9f},
                    {fF + 2.2f, 0.08f, 0.06f, g + 0.55f, g + 0.65f}},
         WHITE, 2);
    // Roll cage about the seat.
    const float fCage = g + 2.4f + 0.9f;
    for (float fSide : {-0.6f, 0.6f}) {
        Tube(p.kTrim, {fSide, fSeat - 1.0f, g + 1.7f}, {fSide * 0.7f, fSeat - 0.8f, fCage}, 0.06f, 5, BLACK);
        Tube(p.kTrim, {fSide, fSeat + 1.0f, g + 1.8f}, {fSide * 0.7f, fSeat - 0.8f, fCage}, 0.06f, 5, BLACK);
    }
    // Exposed engine behind the driver, ahead of the rear axle.
    const float fEngineLength = std::min(3.6f, fSeat - 1.4f - (fR + 0.6f));
    const QmPoint3 kEngine{0.0f, fSeat - 1.4f - 0.5f * fEngineLength, g + 1.2f};
    p.kButterflies = Engine(p.kTrim, kEngine, fEngineLength, g + 1.0f, true);
    p.kEngine = {0.0f, kEngine.y, g + 2.4f};
    p.fHeaderX = 1.45f;
    p.fHeaderY = kEngine.y + 0.5f * fEngineLength - 0.3f;
    p.fHeaderZ = g + 1.9f;
    p.fHeaderStep = (fEngineLength - 0.6f) / 3.0f;
    // Rear axle housing and the chute pack behind.
    Tube(p.kTrim, {-l.akWheel[3].x + 0.5f * l.fRearWidth, fR, l.akWheel[2].z}, {l.akWheel[3].x - 0.5f * l.fRearWidth, fR, l.akWheel[2].z},
         0.22f, 8, DARK);
    Block(p.kTrim, {-0.35f, fR - 2.2f, g + 0.9f}, {0.35f, fR - 0.8f, g + 1.5f}, BLACK);
    p.kChute = {0.0f, fR - 2.2f, g + 1.2f};
    p.kWheelieBar = {0.0f, fR - 2.2f, g + 0.6f};
    // Rear wing on its struts, front wing on the nose.
    const QmPoint3 kRear = l.bRearWing ? l.kRearWing : QmPoint3(0.0f, fR - 3.0f, g + 7.0f);
    const float fSpan = 2.0f * (l.akWheel[3].x + 0.5f * l.fRearWidth);
    Wing(p.kPaint, p.kTrim, kRear, fSpan, 2.4f, 1.0f);
    for (float fSide : {-0.4f, 0.4f}) {
        Tube(p.kTrim, {fSide, fR - 0.4f, g + 1.5f}, {fSide * 1.6f, kRear.y + 0.6f, kRear.z}, 0.08f, 6, BLACK);
        Tube(p.kTrim, {fSide, fR - 1.8f, g + 1.3f}, {fSide * 1.6f, kRear.y - 0.4f, kRear.z}, 0.06f, 6, BLACK);
    }
    const QmPoint3 kFront = l.bFrontWing ? l.kFrontWing : QmPoint3(0.0f, fF + 1.0f, g + 0.7f);
    Wing(p.kPaint, p.kTrim, {0.0f, kFront.y, std::max(kFront.z, g + 0.8f)}, 2.0f * l.akWheel[1].x - 0.5f, 1.1f, 0.35f);
    p.kHatch = {0.0f, fSeat, g + 2.1f};
    Helmet(p.kDriver, {0.0f, fSeat, g + 2.4f});
}

// A door car's body: a one-piece shell over the frame from its nose to its tail, the glass
// house on top, and what stands on the hood. Heights are above the ground.
struct DoorCar {
    float fNose, fTail;        // ft ahead of the front axle, behind the rear axle
    float fHalfWidth;
    float fSill, fBelt, fHood, fDeck;  // sill, belt line, hood at the windscreen, rear deck
    float fRoof, fScreen, fRoofFront, fRoofBack, fBack;  // roof height, where the glass stands
    float fBed;                // a truck's bed length behind the cab (0: a car)
};

void DoorCarBody(const Layout& l, CarPieces& p, const DoorCar& d, bool bFunny) {
    const float g = l.fGround, fF = l.FrontAxle(), fR = l.RearAxle();
    const float w = d.fHalfWidth;
    const float fNose = fF + d.fNose, fTail = fR - d.fTail;
    std::vector<Section> kShell = {
        {fTail, w - 0.15f, w - 0.3f, g + d.fSill + 0.2f, g + d.fDeck},
        {fR - 0.4f, w, w - 0.1f, g + d.fSill, g + d.fBelt},
        {d.fRoofBack, w, w - 0.1f, g + d.fSill, g + d.fBelt},
        {d.fScreen, w, w - 0.1f, g + d.fSill, g + d.fHood},
        {fF + 0.4f, w, w - 0.15f, g + d.fSill, g + 0.5f * (d.fHood + d.fBelt) - 0.3f},
        {fNose, w - 0.3f, w - 0.5f, g + d.fSill + 0.1f, g + d.fSill + 0.8f}};
    // The doors carry the number, between the screen and the back of the roof.
    Loft(p.kPaint, kShell, WHITE, 2);
    // The glass house: a car's roof slopes to its deck, a truck's cab stands square on its bed.
    const float fShoulder = g + std::max(d.fBelt, d.fHood);
    Loft(p.bInside ? p.kDriver : p.kPaint, {{d.fBack, w - 0.35f, w - 0.7f, fShoulder - 0.05f, fShoulder},
                    {d.fRoofBack, w - 0.3f, w - 0.65f, fShoulder - 0.05f, g + d.fRoof},
                    {d.fRoofFront, w - 0.3f, w - 0.65f, fShoulder - 0.05f, g + d.fRoof},
                    {d.fScreen, w - 0.25f, w - 0.6f, fShoulder - 0.05f, fShoulder}},
         WHITE);
    // Glass over the house's sides and ends, a little proud of the paint.
    const float fGlassLow = fShoulder + 0.12f, fGlassHigh = g + d.fRoof - 0.15f;
    auto At = [&](float y, float z) {  // the house's half width at a height, between its sections
        const float t = (z - (fShoulder - 0.05f)) / (g + d.fRoof - (fShoulder - 0.05f));
        (void)y;
        return (w - 0.28f) + (w - 0.65f - (w - 0.28f)) * t + 0.03f;
    };
    const float fFrontGlass = d.fRoofFront + 0.15f * (d.fScreen - d.fRoofFront);
    const float fScreenLow = d.fScreen - 0.12f * (d.fScreen - d.fRoofFront);
    p.kTrim.Facing({{At(0, fGlassLow) - 0.05f, fScreenLow, fGlassLow}, {-At(0, fGlassLow) + 0.05f, fScreenLow, fGlassLow},
                  {-At(0, fGlassHigh) + 0.05f, fFrontGlass, fGlassHigh}, {At(0, fGlassHigh) - 0.05f, fFrontGlass, fGlassHigh}},
                 GLASS, {0.0f, 1.0f, 0.3f});
    for (float fSide : {-1.0f, 1.0f}) {
        const float fY0 = d.fRoofBack + 0.25f, fY1 = d.fScreen - 0.5f;
        QmPoint3 a{fSide * At(0, fGlassLow), fY0, fGlassLow}, b{fSide * At(0, fGlassLow), fY1, fGlassLow};
        QmPoint3 c{fSide * At(0, fGlassHigh), d.fRoofFront - 0.1f, fGlassHigh}, e{fSide * At(0, fGlassHigh), fY0 + 0.2f, fGlassHigh};
        p.kTrim.Facing({a, b, c, e}, GLASS, {fSide, 0.0f, 0.0f});
    }
    // The hood: a funny car's blower stands through it, a pro stock car's scoop sits on it.
    const float fEngineY = fF - 1.2f;
    if (bFunny) {
        const QmPoint3 kEngine{0.0f, fEngineY, g + d.fHood - 1.6f};
        Block(p.kTrim, {-0.45f, fEngineY - 0.9f, g + d.fHood - 0.2f}, {0.45f, fEngineY + 0.9f, g + d.fHood + 0.5f}, CHROME);
        Loft(p.kTrim, {{fEngineY - 0.4f, 0.35f, 0.3f, g + d.fHood + 0.5f, g + d.fHood + 1.3f},
                       {fEngineY + 0.5f, 0.35f, 0.3f, g + d.fHood + 0.5f, g + d.fHood + 1.3f}},
             BLACK);
        p.kButterflies = {0.0f, fEngineY, g + d.fHood + 1.3f};
        p.kEngine = {0.0f, fEngineY, g + d.fHood};
        (void)kEngine;
        // Zoomie headers out of the body sides, angled up and back.
        p.fHeaderX = w + 0.1f;
        p.fHeaderY = fEngineY + 0.9f;
        p.fHeaderZ = g + d.fBelt - 0.3f;
        p.fHeaderStep = 0.45f;
        for (int k = 0; k < 4; ++k)
            for (float fSide : {-1.0f, 1.0f}) {
                const float fY = p.fHeaderY - p.fHeaderStep * static_cast<float>(k);
                Tube(p.kTrim, {fSide * (w - 0.2f), fY, p.fHeaderZ - 0.2f}, {fSide * (w + 0.15f), fY - 0.3f, p.fHeaderZ + 0.25f},
                     0.09f, 6, CHROME, true);
            }
    } else {
        // A hood scoop: a wedge rising to a square mouth facing forward.
        const float fHoodZ = g + 0.5f * (d.fHood + d.fBelt) - 0.1f;
        Loft(p.kPaint, {{d.fScreen + 0.6f, 0.75f, 0.65f, fHoodZ, g + d.fHood + 0.55f},
                        {fEngineY + 1.0f, 0.8f, 0.7f, fHoodZ, g + d.fHood + 0.45f}},
             WHITE);
        p.kTrim.Facing({{0.65f, fEngineY + 1.01f, fHoodZ + 0.05f}, {-0.65f, fEngineY + 1.01f, fHoodZ + 0.05f},
                      {-0.55f, fEngineY + 1.01f, g + d.fHood + 0.38f}, {0.55f, fEngineY + 1.01f, g + d.fHood + 0.38f}},
                     BLACK, {0.0f, 1.0f, 0.0f});
        p.kButterflies = {0.0f, fEngineY + 0.5f, g + d.fHood + 0.5f};
        p.kEngine = {0.0f, fEngineY, g + d.fHood - 0.6f};
        p.fHeaderX = w;
        p.fHeaderY = fF - 1.6f;
        p.fHeaderZ = g + d.fSill;
        p.fHeaderStep = 0.3f;
        WheelieBar(p.kTrim, fR, g, 0.55f * (fF - fR));
    }
    // Bumper, grille and tail lamps; a rear spoiler on the deck.
    p.kTrim.Facing({{w - 0.5f, fNose + 0.01f, g + d.fSill + 0.25f}, {-(w - 0.5f), fNose + 0.01f, g + d.fSill + 0.25f},
                  {-(w - 0.6f), fNose + 0.01f, g + d.fSill + 0.65f}, {w - 0.6f, fNose + 0.01f, g + d.fSill + 0.65f}},
                 BLACK, {0.0f, 1.0f, 0.0f});
    for (float fSide : {-1.0f, 1.0f}) {
        const float x0 = fSide * (w - 0.25f), x1 = fSide * (w - 0.85f);
        QmPoint3 a{x0, fTail - 0.01f, g + d.fDeck - 0.5f}, b{x1, fTail - 0.01f, g + d.fDeck - 0.5f};
        QmPoint3 c{x1, fTail - 0.01f, g + d.fDeck - 0.2f}, e{x0, fTail - 0.01f, g + d.fDeck - 0.2f};
        p.kTrim.Facing({a, b, c, e}, {0.7f, 0.05f, 0.05f, 1.0f}, {0.0f, -1.0f, 0.0f});
    }
    if (bFunny) {
        const QmPoint3 kSpoiler = l.bRearWing ? l.kRearWing : QmPoint3(0.0f, fTail + 0.3f, g + d.fDeck + 0.8f);
        const float fTop = std::max(kSpoiler.z, g + d.fDeck + 0.4f);
        Loft(p.kPaint, {{fTail - 0.9f, w - 0.3f, w - 0.3f, fTop - 0.06f, fTop},
                        {fTail + 0.4f, w - 0.3f, w - 0.3f, g + d.fDeck - 0.1f, g + d.fDeck}},
             WHITE);
        for (float fSide : {-1.0f, 1.0f})
            Block(p.kTrim, {fSide * (w - 0.25f) - 0.04f, fTail - 0.95f, g + d.fDeck - 0.3f},
                  {fSide * (w - 0.25f) + 0.04f, fTail + 0.45f, fTop + 0.1f}, BLACK);
        p.kHatch = {0.0f, d.fRoofFront - 0.5f, g + d.fRoof};
    } else {
        Loft(p.kPaint, {{fTail - 0.25f, w - 0.25f, w - 0.25f, g + d.fDeck, g + d.fDeck + 0.03f},
                        {fTail + 0.35f, w - 0.25f, w - 0.25f, g + d.fDeck - 0.05f, g + d.fDeck}},
             WHITE);
        p.kHatch = {0.0f, d.fRoofFront - 0.5f, g + d.fRoof};
    }
    p.kChute = {0.0f, fTail - 0.3f, g + d.fDeck - 0.6f};
    p.kWheelieBar = {0.0f, fR - 0.55f * (fF - fR), g + 0.35f};
    Helmet(p.kDriver, {bFunny ? 0.0f : -0.9f, l.kDriver.y - 0.3f, std::min(l.kDriver.z, g + d.fRoof - 0.55f)});
}

// A content source's text, empty when it cannot be read (or is implausibly large).
std::string ReadText(const std::string& kPath) {
    std::ifstream kIn(kPath, std::ios::binary);
    std::string kText;
    if (!kIn) return kText;
    kText.assign(std::istreambuf_iterator<char>(kIn), std::istreambuf_iterator<char>());
    if (kText.size() > (8u << 20)) kText.clear();
    return kText;
}

// The text of each <tag>...</tag> in a span of the text, in order.
std::vector<std::string> Tags(const std::string& kText, const std::string& kTag, std::size_t uiFrom = 0,
                              std::size_t uiTo = std::string::npos) {
    std::vector<std::string> kFound;
    const std::string kOpen = "<" + kTag + ">", kClose = "</" + kTag + ">";
    for (std::size_t i = kText.find(kOpen, uiFrom); i != std::string::npos && i < uiTo; i = kText.find(kOpen, i + 1)) {
        const std::size_t uiStart = i + kOpen.size(), uiEnd = kText.find(kClose, uiStart);
        if (uiEnd == std::string::npos || uiEnd > uiTo) break;
        kFound.push_back(kText.substr(uiStart, uiEnd - uiStart));
    }
    return kFound;
}

bool TagNumber(const std::string& kText, const char* pcTag, float& fValue) {
    const std::vector<std::string> kFound = Tags(kText, pcTag);
    return !kFound.empty() && std::sscanf(kFound.front().c_str(), "%f", &fValue) == 1 && std::isfinite(fValue);
}

bool Triple(const std::string& kText, QmPoint3& kPoint) {
    return std::sscanf(kText.c_str(), "%f,%f,%f", &kPoint.x, &kPoint.y, &kPoint.z) == 3 && std::isfinite(kPoint.x) &&
           std::isfinite(kPoint.y) && std::isfinite(kPoint.z) && std::fabs(kPoint.x) < 100.0f &&
           std::fabs(kPoint.y) < 100.0f && std::fabs(kPoint.z) < 100.0f;
}

// The car's shape from its car file: the wheels' places (its wheelbase and tracks) and their
// tires' sizes, the cockpit camera (the driver's eyes) and the wings' places (the aerodynamic
// forces' points behind the rear axle and ahead of the front one).
bool ReadLayout(const std::string& kCarFile, const std::string& kTireFolder, Layout& l, std::string& kError) {
    VykSceneBuilder::CarWheels kWheels;
    if (!VykSceneBuilder::ReadCarWheels(kCarFile, kWheels, kError)) return false;
    const std::string kText = ReadText(kCarFile);
    float afRadius[4] = {}, afWidth[4] = {};
    for (int i = 0; i < 4; ++i) {
        l.akWheel[i] = kWheels.akPlace[i];
        if (!VykSceneBuilder::ReadTireSize(kTireFolder + "/" + kWheels.akTire[i] + ".tir", afRadius[i], afWidth[i], kError))
            return false;
    }
    l.fFrontRadius = afRadius[0];
    l.fFrontWidth = afWidth[0];
    l.fRearRadius = afRadius[2];
    l.fRearWidth = afWidth[2];
    l.akWheel[1].x = std::fabs(l.akWheel[1].x);
    l.akWheel[3].x = std::fabs(l.akWheel[3].x);
    if (!(l.FrontAxle() > l.RearAxle())) {
        kError = kCarFile + ": front wheels not ahead of the rear ones";
        return false;
    }
    l.fGround = std::min(l.akWheel[0].z - l.fFrontRadius, l.akWheel[2].z - l.fRearRadius);
    const std::vector<std::string> kCockpit = Tags(kText, "cockpitCamera");
    if (!kCockpit.empty()) {
        const std::vector<std::string> kAt = Tags(kCockpit.front(), "position");
        if (!kAt.empty()) Triple(kAt.front(), l.kDriver);
    }
    // The aerodynamic forces' points are the simulation's, measured from the centre of mass; the
    // display's places (tires, cameras) are the race's car frame, whose origin is on the ground under
    // the middle of the wheelbase, where the race puts the drawn car. The axles' places in both
    // frames give the shift between them.
    QmPoint3 kShift{0.0f, 0.0f, 0.0f};
    const std::vector<std::string> kAxles = Tags(kText, "axlePosition");
    QmPoint3 kFrontAxle, kRearAxle;
    if (kAxles.size() >= 2 && Triple(kAxles[0], kFrontAxle) && Triple(kAxles[1], kRearAxle)) {
        kShift.y = 0.5f * (l.FrontAxle() + l.RearAxle()) - 0.5f * (kFrontAxle.y + kRearAxle.y);
        kShift.z = 0.5f * (l.akWheel[0].z + l.akWheel[2].z) - 0.5f * (kFrontAxle.z + kRearAxle.z);
    }
    for (const std::string& kForce : Tags(kText, "forceApplicationPosition")) {
        QmPoint3 kAt;
        if (!Triple(kForce, kAt)) continue;
        kAt = kAt + kShift;
        if (kAt.y < l.RearAxle() && kAt.z > l.akWheel[2].z + 1.0f && (!l.bRearWing || kAt.z > l.kRearWing.z)) {
            l.bRearWing = true;
            l.kRearWing = kAt;
        }
        if (kAt.y > l.FrontAxle()) {
            l.bFrontWing = true;
            l.kFrontWing = kAt;
        }
    }
    return true;
}

void BuildPieces(const std::string& kClass, const Layout& l, CarPieces& p) {
    const float fF = l.FrontAxle(), fR = l.RearAxle(), g = l.fGround;
    const float fWidth = std::max(l.akWheel[1].x, l.akWheel[3].x) + 0.15f;
    if (kClass == "Dragster") {
        Dragster(l, p);
    } else if (kClass == "FunnyCar") {
        // A long low shell, its cab set far back.
        const float fSeat = std::clamp(l.kDriver.y, fR + 1.8f, fF - 4.0f);
        DoorCar d{3.2f, 1.9f, std::max(fWidth - 0.1f, 2.9f), 0.35f, 2.7f, 2.3f, 2.9f, 3.9f,
                  fSeat + 2.6f, fSeat + 0.6f, fSeat - 1.6f, fSeat - 2.4f, 0.0f};
        DoorCarBody(l, p, d, true);
    } else if (kClass == "ProStockTruck" || kClass == "TowTruck") {
        const float fCab = std::clamp(l.kDriver.y + 0.9f, fR + 3.0f, fF - 2.0f);
        DoorCar d{3.0f, 1.6f, fWidth, 0.6f, 3.4f, 3.3f, 3.4f, 5.9f,
                  fCab + 1.3f, fCab, fCab - 2.3f, fCab - 2.4f, 4.0f};
        DoorCarBody(l, p, d, false);
        // The bed's rails either side behind the cab.
        for (float fSide : {-1.0f, 1.0f})
            Block(p.kPaint, {fSide * (fWidth - 0.15f) - 0.1f, fR - 1.5f, g + 3.4f}, {fSide * (fWidth - 0.15f) + 0.1f, fCab - 2.2f, g + 3.6f},
                  WHITE);
    } else {
        const float fCab = std::clamp(l.kDriver.y + 0.8f, fR + 3.0f, fF - 2.5f);
        DoorCar d{3.2f, 3.0f, fWidth, 0.5f, 2.9f, 2.7f, 2.9f, 4.4f,
                  fCab + 1.6f, fCab, fCab - 2.6f, fR + 0.3f, 0.0f};
        DoorCarBody(l, p, d, false);
    }
}

}  // namespace

bool VykSceneBuilder::ReadCarWheels(const std::string& kCarFile, CarWheels& kWheels, std::string& kError) {
    const std::string kText = ReadText(kCarFile);
    const char* WHEELS[4] = {"LFTire", "RFTire", "LRTire", "RRTire"};
    for (int i = 0; i < 4; ++i) {
        const std::size_t uiOpen = kText.find(std::string("<") + WHEELS[i] + ">");
        const std::size_t uiClose = kText.find(std::string("</") + WHEELS[i] + ">");
        if (uiOpen == std::string::npos || uiClose == std::string::npos || uiClose < uiOpen) {
            kError = kCarFile + ": no " + WHEELS[i];
            return false;
        }
        const std::vector<std::string> kName = Tags(kText, "tireFileName", uiOpen, uiClose);
        const std::vector<std::string> kPlace = Tags(kText, "translation", uiOpen, uiClose);
        if (kName.empty() || kPlace.empty() || !Triple(kPlace.front(), kWheels.akPlace[i])) {
            kError = kCarFile + ": " + WHEELS[i] + " has no tire or place";
            return false;
        }
        // A tire's name is a bare file name in the tire folder.
        if (kName.front().empty() || kName.front().find_first_of("/\\.:") != std::string::npos) {
            kError = kCarFile + ": bad tire name '" + kName.front() + "'";
            return false;
        }
        kWheels.akTire[i] = kName.front();
    }
    return true;
}

bool VykSceneBuilder::ReadTireSize(const std::string& kTireFile, float& fRadius, float& fWidth, std::string& kError) {
    const std::string kText = ReadText(kTireFile);
    float fMillimetres = 0.0f, fSidewall = 0.0f, fRim = 0.0f;
    if (!TagNumber(kText, "width", fMillimetres) || !TagNumber(kText, "sidewallPercentage", fSidewall) ||
        !TagNumber(kText, "rimDiameter", fRim) || !(fMillimetres > 0.0f) || !(fSidewall > 0.0f) || !(fRim > 0.0f) ||
        fMillimetres > 2000.0f || fSidewall > 400.0f || fRim > 60.0f) {
        kError = kTireFile + ": no tire size (width mm, sidewall %, rim in)";
        return false;
    }
    constexpr float kMmPerFt = 304.8f;
    fWidth = fMillimetres / kMmPerFt;
    fRadius = (0.5f * fRim * 25.4f + fMillimetres * fSidewall / 100.0f) / kMmPerFt;
    return true;
}

bool VykSceneBuilder::ReadRideHeight(const std::string& kCarFile, const std::string& kTireFolder, float& fHeight,
                                     std::string& kError) {
    Layout kLayout;
    if (!ReadLayout(kCarFile, kTireFolder, kLayout, kError)) return false;
    fHeight = -kLayout.fGround;
    return true;
}

bool VykSceneBuilder::WriteCarModels(const std::string& kFolder, const std::string& kBase, const QmPoint3& kBody,
                                     const std::string& kCarFile, const std::string& kTireFolder, std::string& kError) {
    Layout kLayout;
    if (!ReadLayout(kCarFile, kTireFolder, kLayout, kError)) return false;
    CarPieces kOutside;
    BuildPieces(kBase, kLayout, kOutside);
    CarPieces kInside;
    kInside.bInside = true;
    BuildPieces(kBase, kLayout, kInside);

    // The body: the painted shell, the bare parts and the driver under the shaking "Vyk_Body".
    {
        QmRef<QmNode> spRoot = Named(kBase);
        QmNode* pkShake = Named("Vyk_Body");
        pkShake->AddChild(Shape("Body", kOutside.kPaint, "body.tga"));
        pkShake->AddChild(Shape("Chassis", kOutside.kTrim, nullptr));
        pkShake->AddChild(Shape("Helmet", kOutside.kDriver, nullptr));
        spRoot->AddChild(pkShake);
        spRoot->AddChild(Named("Vyk_Engine", kOutside.kEngine));
        spRoot->AddChild(Named("Vyk_Butterflies", kOutside.kButterflies));
        spRoot->AddChild(Named("Vyk_Hatch", kOutside.kHatch));
        spRoot->AddChild(Named("Vyk_WheelyBar", kOutside.kWheelieBar));
        spRoot->AddChild(Named("Vyk_Parachute", kOutside.kChute));
        spRoot->AddChild(Named("Vyk_Chute", kOutside.kChute));
        spRoot->AddChild(Named("Vyk_BlowerHole1", kOutside.kButterflies));
        for (int k = 1; k <= 4; ++k) {
            const float fY = kOutside.fHeaderY - kOutside.fHeaderStep * static_cast<float>(k - 1);
            spRoot->AddChild(Named("Vyk_ExhaustL" + std::to_string(k), {-kOutside.fHeaderX, fY, kOutside.fHeaderZ}));
            spRoot->AddChild(Named("Vyk_ExhaustR" + std::to_string(k), {kOutside.fHeaderX, fY, kOutside.fHeaderZ}));
        }
        if (!SaveScene(spRoot, kFolder + "/" + kBase + ".qmf", kError)) return false;
    }
    // The cockpit: what the driver sees ahead, and the dash low in front of the seat with the
    // gauges' locator above it (where the steering hands and the dash panel are drawn).
    {
        QmRef<QmNode> spRoot = Named(kBase + "Cockpit");
        spRoot->AddChild(Shape("Body", kInside.kPaint, "body.tga"));
        spRoot->AddChild(Shape("Chassis", kInside.kTrim, nullptr));
        // Half extents of the dash; it stands a foot ahead of the driver's eyes and 2.3 ft below.
        const QmPoint3 kDash{0.6f * kBody.x, 0.3f, 0.2f};
        const QmPoint3 kDashAt = kLayout.kDriver + QmPoint3(0.0f, 1.0f, -2.3f);
        QmTriShape* pkDash = MakeBox("Dash", kDash, {0.15f, 0.15f, 0.15f, 1.0f});
        pkDash->SetTranslate(kDashAt);
        spRoot->AddChild(pkDash);
        spRoot->AddChild(Named("Vyk_gauge_locator", kDashAt + QmPoint3(0.0f, kDash.y, kDash.z + 0.1f)));
        if (!SaveScene(spRoot, kFolder + "/" + kBase + "Cockpit.qmf", kError)) return false;
    }
    // The driver: the helmet and shoulders.
    {
        QmRef<QmNode> spRoot = Named(kBase + "Driver");
        spRoot->AddChild(Shape("Helmet", kOutside.kDriver, nullptr));
        if (!SaveScene(spRoot, kFolder + "/" + kBase + "Driver.qmf", kError)) return false;
    }
    // The gauges, one instrument of each kind.
    {
        QmRef<QmNode> spRoot = Named(kBase + "Gauges");
        spRoot->AddChild(MakeBox("Gauges", {0.3f, 0.05f, 0.15f}, {0.05f, 0.05f, 0.05f, 1.0f}));
        AddGauges(spRoot);
        if (!SaveScene(spRoot, kFolder + "/" + kBase + "Gauges.qmf", kError)) return false;
    }
    // The collision model: a box of the car's collision half extents, its underside half a foot
    // above the frame's origin; the race sees it, so it keeps its size whatever the body looks like.
    {
        QmRef<QmNode> spRoot = Named(kBase + "Dynamics");
        QmTriShape* pkBox = MakeBox("Collision", kBody, {0.5f, 0.5f, 0.5f, 1.0f});
        pkBox->SetTranslate({0.0f, 0.0f, kBody.z + 0.5f});
        spRoot->AddChild(pkBox);
        if (!SaveScene(spRoot, kFolder + "/" + kBase + "Dynamics.qmf", kError)) return false;
    }
    return WriteDriverHands(kFolder, kLayout.kDriver, kError);
}

bool VykSceneBuilder::WriteTireModel(const std::string& kPath, float fRadius, float fWidth, std::string& kError) {
    if (!(fRadius > 0.05f && fRadius < 10.0f && fWidth > 0.01f && fWidth < 10.0f)) {
        kError = "tire sizes out of range";
        return false;
    }
    // One shape: the tread round the axle (x), the sidewalls and the rim with its hub, so the
    // tread's deformation moves the whole wheel alike.
    Mesh kMesh;
    const int iSides = fRadius > 1.2f ? 24 : 18;
    const float fHalf = 0.5f * fWidth;
    const float fRim = std::min(0.62f * fRadius, fRadius - 0.1f);
    Tube(kMesh, {-fHalf, 0.0f, 0.0f}, {fHalf, 0.0f, 0.0f}, fRadius, iSides, RUBBER);
    for (int k = 0; k < iSides; ++k) {
        const float a0 = 2.0f * kWheelPi * static_cast<float>(k) / static_cast<float>(iSides);
        const float a1 = 2.0f * kWheelPi * static_cast<float>(k + 1) / static_cast<float>(iSides);
        auto At = [](float x, float r, float a) { return QmPoint3(x, r * std::cos(a), r * std::sin(a)); };
        // Each side: the sidewall's ring, bulging a little, then the rim's dish and hub.
        for (float fSide : {-1.0f, 1.0f}) {
            const float x = fSide * fHalf, xBulge = fSide * (fHalf + 0.04f * fRadius), xRim = fSide * (fHalf - 0.15f * fWidth);
            QmPoint3 q[4] = {At(x, fRadius, a0), At(x, fRadius, a1), At(xBulge, 0.5f * (fRadius + fRim), a1),
                             At(xBulge, 0.5f * (fRadius + fRim), a0)};
            QmPoint3 r[4] = {q[3], q[2], At(x, fRim, a1), At(x, fRim, a0)};
            QmPoint3 h[4] = {At(xRim, fRim, a0), At(xRim, fRim, a1), At(xRim, 0.2f * fRim, a1), At(xRim, 0.2f * fRim, a0)};
            const QmPoint3 kOut{fSide, 0.0f, 0.0f};
            kMesh.Facing(q, DARK, kOut);
            kMesh.Facing(r, RUBBER, kOut);
            kMesh.Facing(h, k % 2 == 0 ? CHROME : ALLOY, kOut);
        }
    }
    QmRef<QmNode> spRoot = Named("Tire");
    spRoot->AddChild(Shape("Tread", kMesh, nullptr));
    return SaveScene(spRoot, kPath, kError);
}

namespace {

constexpr int kCanopyGores = 12;  // panels round a canopy, canvas and colour in turn
constexpr int kCanopyRings = 4;   // bands from the crown to the skirt

// A round canopy open toward the car (+y): its skirt a circle of the radius about kSkirt, its
// crown `fDepth` behind it, the gores canvas and colour in turn, drawn on both faces so it shows
// from behind the car and from beside it; shroud lines run from the skirt to the riser at the
// chute's root (the origin), where the car's pack lets it out.
void Canopy(Mesh& kMesh, const QmPoint3& kSkirt, float fRadius, float fDepth, const QmRGBA& kCanvas,
            const QmRGBA& kColour) {
    auto At = [&](int iRing, int iGore) {
        const float fPhi = 0.5f * kWheelPi * static_cast<float>(iRing) / static_cast<float>(kCanopyRings);
        const float fA = 2.0f * kWheelPi * static_cast<float>(iGore) / static_cast<float>(kCanopyGores);
        return QmPoint3(kSkirt.x + fRadius * std::sin(fPhi) * std::cos(fA), kSkirt.y - fDepth * std::cos(fPhi),
                        kSkirt.z + fRadius * std::sin(fPhi) * std::sin(fA));
    };
    for (int k = 0; k < kCanopyGores; ++k) {
        const QmRGBA& kPanel = k % 2 == 0 ? kCanvas : kColour;
        for (int j = 0; j < kCanopyRings; ++j) {
            const QmPoint3 akP[4] = {At(j, k), At(j + 1, k), At(j + 1, k + 1), At(j, k + 1)};
            QmPoint3 kOut = (akP[0] + akP[1] + akP[2] + akP[3]) * 0.25f - QmPoint3(kSkirt.x, kSkirt.y, kSkirt.z);
            kMesh.Facing(akP, kPanel, kOut);
            kMesh.Facing(akP, kPanel, -kOut);
        }
    }
    for (int k = 0; k < kCanopyGores; k += 2)
        Tube(kMesh, At(kCanopyRings, k), QmPoint3(0.0f, 0.0f, 0.0f), 0.02f, 3, kCanvas);
}

} // namespace

QmNode* VykSceneBuilder::MakeDoubleChute() {
    const QmRGBA kCanvas{0.95f, 0.95f, 0.9f, 1.0f};
    const QmRGBA kColour{0.85f, 0.12f, 0.1f, 1.0f};
    QmNode* pkRoot = Named("Double_Chute");
    QmSwitchNode* pkChuteRoot = new QmSwitchNode;
    pkChuteRoot->AssignName("Vyk_ChuteRoot");
    // Collapsed: the canvas lying in folds on the ground behind the car.
    QmNode* pkCollapsed = Named("Collapsed");
    QmNode* pkSkin = Named("Vyk_CollapseSkin", {0.0f, -6.0f, 0.1f});
    Mesh kHeap;
    for (float fSide : {-1.0f, 1.0f}) {
        Block(kHeap, {fSide * 1.6f - 1.1f, -4.0f, -0.1f}, {fSide * 1.6f + 1.1f, 2.0f, 0.25f}, kCanvas);
        Block(kHeap, {fSide * 1.6f - 0.8f, -3.0f, 0.25f}, {fSide * 1.6f + 0.8f, 0.5f, 0.5f}, kColour);
    }
    pkSkin->AddChild(Shape("Canvas", kHeap, nullptr));
    pkCollapsed->AddChild(pkSkin);
    pkChuteRoot->AddChild(pkCollapsed);
    // Open: two canopies on their lines, streaming wide apart well behind the car, or still
    // opening close behind it.
    QmNode* pkOpen = Named("Canopies");
    QmSwitchNode* pkAnimation = new QmSwitchNode;
    pkAnimation->AssignName("Vyk_ChuteAnimation");
    Mesh kStreaming, kOpening;
    for (float fSide : {-1.0f, 1.0f}) {
        Canopy(kStreaming, {fSide * 2.3f, -16.0f, 2.0f}, 2.2f, 1.8f, kCanvas, kColour);
        Canopy(kOpening, {fSide * 1.2f, -7.0f, 1.5f}, 1.0f, 1.4f, kCanvas, kColour);
    }
    QmNode* pkStreaming = Named("Streaming");
    pkStreaming->AddChild(Shape("Canopy", kStreaming, nullptr));
    QmNode* pkOpening = Named("Opening");
    pkOpening->AddChild(Shape("Canopy", kOpening, nullptr));
    pkAnimation->AddChild(pkStreaming);
    pkAnimation->AddChild(pkOpening);
    pkOpen->AddChild(pkAnimation);
    pkChuteRoot->AddChild(pkOpen);
    pkRoot->AddChild(pkChuteRoot);
    return pkRoot;
}
