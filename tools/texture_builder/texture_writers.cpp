#include "texture_builder/texture_writers.h"

// Sections: source parsing; shared helpers (palette, mip levels); TGA; SGI; DXT and DDS; BMP;
// scene-file pixel data; the encoding table and the build.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_stream.h"

namespace VykTextureBuilder {
namespace {

constexpr std::uint32_t MAX_SIDE = 1024;      // pixels; content textures are small
constexpr std::uint32_t CHECKER_CELL = 8;     // pixels
constexpr std::uint32_t STRIPE_WIDTH = 4;     // pixels
constexpr std::uint32_t TGA_MAX_PACKET = 128;  // pixels a run-length packet
constexpr std::uint32_t SGI_MAX_PACKET = 127;  // bytes a run-length packet

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); }
void Put32(Bytes& b, std::uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
void PutBe16(Bytes& b, std::uint32_t v) { b.push_back(std::uint8_t(v >> 8)), b.push_back(std::uint8_t(v)); }
void PutBe32(Bytes& b, std::uint32_t v) { PutBe16(b, v >> 16), PutBe16(b, v & 0xFFFF); }

const std::uint8_t* Pixel(const Image& k, std::uint32_t x, std::uint32_t y) {
    return &k.m_kRgba[(std::size_t(y) * k.m_uiWidth + x) * 4];
}

// ---- Source parsing ----

bool ParseColour(const std::string& kText, std::uint8_t aucOut[4]) {
    unsigned r = 0, g = 0, b = 0, a = 0;
    char cEnd = 0;
    if (std::sscanf(kText.c_str(), "%u,%u,%u,%u%c", &r, &g, &b, &a, &cEnd) != 4) return false;
    if (r > 255 || g > 255 || b > 255 || a > 255) return false;
    aucOut[0] = std::uint8_t(r), aucOut[1] = std::uint8_t(g), aucOut[2] = std::uint8_t(b), aucOut[3] = std::uint8_t(a);
    return true;
}

// One channel of the "dragstrip" picture (row 0 is the top): a sky blending from colour A at
// the top to colour B at the horizon, below it dark ground with a strip of asphalt narrowing to
// a vanishing point at the horizon's centre, its edges and lane lines in light grey.
std::uint8_t DragStripChannel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                              const std::uint8_t aucA[4], const std::uint8_t aucB[4], int c) {
    if (c == 3) return 255;
    const float fHorizon = 0.55f * float(h);
    const float fY = float(y) + 0.5f;
    if (fY < fHorizon) {
        const float t = fY / fHorizon;
        return std::uint8_t(float(aucA[c]) * (1.0f - t) + float(aucB[c]) * t + 0.5f);
    }
    const float fDepth = (fY - fHorizon) / (float(h) - fHorizon);  // 0 at the horizon, 1 at the bottom
    const float fHalfWidth = float(w) * (0.01f + 0.32f * fDepth);
    const float fFromCentre = std::fabs(float(x) + 0.5f - 0.5f * float(w));
    const float fLine = 0.6f + 2.5f * fDepth;  // half width of a painted line, pixels
    if (fFromCentre > fHalfWidth + fLine) return std::uint8_t(c == 1 ? 22 : 14);  // ground
    const bool bEdge = std::fabs(fFromCentre - fHalfWidth) <= fLine;
    const bool bLane = std::fabs(fFromCentre - 0.5f * fHalfWidth) <= 0.5f * fLine;
    if (bEdge || bLane) return 205;
    return std::uint8_t(c == 2 ? 50 : 44);  // asphalt
}

// The digits 0-9 in a 3 x 5 block font, one row of three bits a line, top row first.
constexpr std::uint8_t DIGIT_ROWS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// One channel of a "number<digits>" picture (row 0 is the top), a painted race car panel:
// colour A all over, a round disc of colour B in the middle and the digits in colour A on it.
std::uint8_t NumberChannel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::string& kDigits,
                           const std::uint8_t aucA[4], const std::uint8_t aucB[4], int c) {
    const double dx = x + 0.5 - 0.5 * w, dy = y + 0.5 - 0.5 * h;
    const double dRadius = 0.4 * std::min(w, h);
    if (dx * dx + dy * dy > dRadius * dRadius) return aucA[c];
    // Digits of 3 x 5 cells with one cell between, as large as fit across the disc's middle.
    const int iCellsWide = int(kDigits.size()) * 4 - 1;
    const int iCell = std::max(1, int(1.3 * dRadius) / std::max(iCellsWide, 5));
    const int iLeft = int(0.5 * w) - iCellsWide * iCell / 2, iTop = int(0.5 * h) - 5 * iCell / 2;
    const int iCol = (int(x) - iLeft) / iCell, iRow = (int(y) - iTop) / iCell;
    if (int(x) < iLeft || int(y) < iTop || iCol >= iCellsWide || iRow >= 5 || iCol % 4 == 3) return aucB[c];
    const int iDigit = kDigits[std::size_t(iCol / 4)] - '0';
    const bool bInk = (DIGIT_ROWS[iDigit][iRow] >> (2 - iCol % 4)) & 1;
    return (bInk ? aucA : aucB)[c];
}

// A rev counter's face (row 0 is the top), for a needle that turns counter-clockwise from
// straight down by half a turn every 8,000 rpm: a disc of colour A inside a light rim, a tick
// every 500 rpm to 11,000 (longer at each thousand), the thousands from 0 to 10 every two
// thousand, the red line from 9,500 and a light hub; colour B outside the rim.
std::uint8_t DialChannel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
                         const std::uint8_t aucB[4], int c) {
    constexpr double PI = 3.14159265358979323846, RPM_PER_RADIAN = 8000.0 / PI, TOP_RPM = 11000.0;
    constexpr std::uint8_t LIGHT[4] = {235, 235, 235, 255}, RED[4] = {230, 40, 30, 255};
    const double du = (x + 0.5) / w - 0.5, dv = (y + 0.5) / h - 0.5;
    const double r = std::sqrt(du * du + dv * dv);
    if (r > 0.5) return aucB[c];
    if (r > 0.47 || r < 0.035) return LIGHT[c];
    // The needle's way round from straight down (v grows downward, so down is +v).
    double dAngle = std::atan2(du, dv);
    if (dAngle < 0.0) dAngle += 2.0 * PI;
    const double dRpm = dAngle * RPM_PER_RADIAN;
    if (dRpm <= TOP_RPM + 60.0) {
        const double dNearest = std::round(dRpm / 500.0) * 500.0;
        const bool bThousand = std::fmod(dNearest, 1000.0) == 0.0;
        const double dAcross = std::fabs(dRpm - dNearest) / RPM_PER_RADIAN * r;  // texture units
        if (dAcross < (bThousand ? 0.013 : 0.008) && r > (bThousand ? 0.35 : 0.40) && r < 0.45) return LIGHT[c];
        if (dRpm >= 9500.0 && r > 0.44 && r < 0.465) return RED[c];
    }
    // The thousands' figures, 3 x 5 cells, centred on the radius 0.27 at their speed.
    const int iCell = std::max(1, int(std::lround(0.022 * std::min(w, h))));
    for (int k = 0; k <= 10; k += 2) {
        const double dAt = k * 1000.0 / RPM_PER_RADIAN;
        const double cu = (0.5 + 0.27 * std::sin(dAt)) * w, cv = (0.5 + 0.27 * std::cos(dAt)) * h;
        const std::string kDigits = std::to_string(k);
        const int iWide = int(kDigits.size()) * 4 - 1;
        const int iLeft = int(std::lround(cu)) - iWide * iCell / 2, iTop = int(std::lround(cv)) - 5 * iCell / 2;
        const int iCol = (int(x) - iLeft) / iCell, iRow = (int(y) - iTop) / iCell;
        if (int(x) < iLeft || int(y) < iTop || iCol >= iWide || iRow >= 5 || iCol % 4 == 3) continue;
        if ((DIGIT_ROWS[kDigits[std::size_t(iCol / 4)] - '0'][iRow] >> (2 - iCol % 4)) & 1) return LIGHT[c];
    }
    return aucA[c];
}

// A gauge's needle (row 0 is the top): colour A in the lower half, B in the upper, so a needle
// turned about the picture's centre points from there.
std::uint8_t NeedleChannel(std::uint32_t y, std::uint32_t h, const std::uint8_t aucA[4], const std::uint8_t aucB[4], int c) {
    return (2 * y >= h ? aucA : aucB)[c];
}

// Side views of the classes and a padlock, drawn in colour A on B for the class and vehicle
// screens, and a parachute for the HUD's chute lamps: u runs 0..1 left to right, v 0..1 top to
// bottom; the car faces left.
bool InEllipse(double u, double v, double cu, double cv, double ru, double rv) {
    const double du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv <= 1.0;
}

bool InBox(double u, double v, double u0, double v0, double u1, double v1) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }

// One channel of an "emblem" picture, a track's badge (row 0 is the top): an oval of colour A
// inside a light rim, a chequered flag flying from its pole in the middle, colour B (clear for
// a badge laid over a screen) outside the oval.
std::uint8_t EmblemChannel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
                           const std::uint8_t aucB[4], int c) {
    const double u = (x + 0.5) / w, v = (y + 0.5) / h;
    if (!InEllipse(u, v, 0.5, 0.5, 0.48, 0.46)) return aucB[c];
    constexpr std::uint8_t LIGHT = 238, DARK = 18;
    if (c == 3) return 255;
    if (!InEllipse(u, v, 0.5, 0.5, 0.41, 0.38)) return LIGHT;  // the rim
    if (InBox(u, v, 0.325, 0.22, 0.35, 0.80)) return LIGHT;      // the flag's pole
    // The cloth, six squares by four, rippling along its length as a flag in the wind does.
    constexpr double CLOTH_LEFT = 0.35, CLOTH_RIGHT = 0.68, CLOTH_TOP = 0.24, CLOTH_BOTTOM = 0.58;
    const double fv = v - 0.035 * std::sin((u - CLOTH_LEFT) * 19.0);
    if (u < CLOTH_LEFT || u > CLOTH_RIGHT || fv < CLOTH_TOP || fv > CLOTH_BOTTOM) return aucA[c];
    const int iCol = std::min(5, int((u - CLOTH_LEFT) / (CLOTH_RIGHT - CLOTH_LEFT) * 6.0));
    const int iRow = std::min(3, int((fv - CLOTH_TOP) / (CLOTH_BOTTOM - CLOTH_TOP) * 4.0));
    return (iCol + iRow) % 2 == 0 ? LIGHT : DARK;
}

bool SilhouetteInk(const std::string& kPattern, double u, double v) {
    if (kPattern == "rail") {  // a long thin chassis, big rear slicks, bicycle front wheels, a high wing
        return InBox(u, v, 0.06, 0.60, 0.82, 0.66) || InEllipse(u, v, 0.78, 0.62, 0.12, 0.16) ||
               InEllipse(u, v, 0.10, 0.68, 0.035, 0.05) || InBox(u, v, 0.76, 0.22, 0.80, 0.60) ||
               InBox(u, v, 0.70, 0.18, 0.96, 0.26) || InEllipse(u, v, 0.62, 0.56, 0.06, 0.06);
    }
    if (kPattern == "funnycar") {  // a low rounded body over the wheels, a rear spoiler
        return (InEllipse(u, v, 0.48, 0.62, 0.42, 0.16) && v <= 0.68) || InEllipse(u, v, 0.56, 0.50, 0.16, 0.08) ||
               InEllipse(u, v, 0.22, 0.70, 0.07, 0.09) || InEllipse(u, v, 0.76, 0.68, 0.10, 0.12) ||
               InBox(u, v, 0.86, 0.44, 0.94, 0.50);
    }
    if (kPattern == "stockcar") {  // a saloon: body, cabin, two wheels
        return InBox(u, v, 0.08, 0.52, 0.92, 0.68) || InBox(u, v, 0.34, 0.38, 0.70, 0.52) ||
               InEllipse(u, v, 0.24, 0.70, 0.08, 0.10) || InEllipse(u, v, 0.76, 0.70, 0.08, 0.10);
    }
    if (kPattern == "truck") {  // a pickup: high cab in front, the bed behind
        return InBox(u, v, 0.08, 0.50, 0.92, 0.68) || InBox(u, v, 0.26, 0.30, 0.52, 0.50) ||
               InEllipse(u, v, 0.24, 0.70, 0.09, 0.11) || InEllipse(u, v, 0.76, 0.70, 0.09, 0.11);
    }
    if (kPattern == "parachute") {  // a domed canopy, its shroud lines gathered to the riser below
        if (InEllipse(u, v, 0.5, 0.46, 0.44, 0.38) && v <= 0.46) return true;
        for (const double fEdge : {0.09, 0.3, 0.5, 0.7, 0.91}) {
            // How far the point lies from the shroud line from (fEdge, 0.46) down to (0.5, 0.86).
            const double du = 0.5 - fEdge, dv = 0.40;
            const double t = std::clamp(((u - fEdge) * du + (v - 0.46) * dv) / (du * du + dv * dv), 0.0, 1.0);
            const double eu = u - (fEdge + t * du), ev = v - (0.46 + t * dv);
            if (eu * eu + ev * ev <= 0.022 * 0.022) return true;
        }
        return InBox(u, v, 0.44, 0.84, 0.56, 0.96);
    }
    if (kPattern == "padlock") {  // a shackle over a body with a keyhole
        const bool bShackle = InEllipse(u, v, 0.5, 0.40, 0.24, 0.24) && !InEllipse(u, v, 0.5, 0.40, 0.15, 0.15) && v <= 0.45;
        const bool bBody = InBox(u, v, 0.22, 0.45, 0.78, 0.88) && !InEllipse(u, v, 0.5, 0.62, 0.05, 0.06) &&
                           !InBox(u, v, 0.48, 0.62, 0.52, 0.76);
        return bShackle || bBody;
    }
    return false;
}

bool IsSilhouette(const std::string& kPattern) {
    return kPattern == "rail" || kPattern == "funnycar" || kPattern == "stockcar" || kPattern == "truck" ||
           kPattern == "parachute" || kPattern == "padlock";
}

// ---- Portraits ----

// A driver's (or, without the helmet, a crew chief's) head and shoulders, lit from the upper
// left: an open-face helmet in colour A with a stripe of B over its crown and the visor raised,
// the face inside it, and the race suit's shoulders in A with a collar of B. The variant (0-9)
// picks the skin, the eyes, the brows and whether a beard or moustache shows. u runs 0..1 left to
// right, v 0..1 top to bottom; the shapes are drawn a little narrow, as the screens show the
// square picture in a wider box.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Blend(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(const Rgb& a, double f) { return {a.r * f, a.g * f, a.b * f}; }
Rgb FromBytes(const std::uint8_t auc[4]) { return {auc[0] / 255.0, auc[1] / 255.0, auc[2] / 255.0}; }

// How far inside an ellipse a point lies: 0 at the centre, 1 on the edge.
double EllipseReach(double u, double v, double cu, double cv, double ru, double rv) {
    const double du = (u - cu) / ru, dv = (v - cv) / rv;
    return std::sqrt(du * du + dv * dv);
}

// Light on a rounded shape, from its reach and the side the point lies on (upper left is lit).
double Roundness(double u, double v, double cu, double cv, double fReach) {
    const double fSide = std::clamp(0.5 - 1.6 * ((u - cu) * 0.7 + (v - cv) * 0.7), 0.0, 1.0);
    return (0.70 + 0.30 * std::sqrt(std::max(0.0, 1.0 - fReach * fReach))) * (0.82 + 0.30 * fSide);
}

Rgb PortraitPixel(double u, double v, int iVariant, bool bHelmet, const Rgb& kTeam, const Rgb& kTrim) {
    static const Rgb SKINS[5] = {{0.96, 0.80, 0.68}, {0.87, 0.67, 0.52}, {0.72, 0.52, 0.38}, {0.55, 0.38, 0.27}, {0.40, 0.27, 0.19}};
    static const Rgb IRISES[3] = {{0.25, 0.16, 0.08}, {0.20, 0.38, 0.55}, {0.28, 0.40, 0.22}};
    static const Rgb HAIRS[4] = {{0.12, 0.08, 0.05}, {0.35, 0.22, 0.10}, {0.62, 0.48, 0.28}, {0.55, 0.55, 0.55}};
    const Rgb kSkin = SKINS[(iVariant * 3) % 5];
    const Rgb kIris = IRISES[iVariant % 3];
    const Rgb kHair = HAIRS[(iVariant / 2) % 4];
    const bool bBeard = iVariant % 4 == 1, bMoustache = iVariant % 4 == 3, bSoft = iVariant % 2 == 0;

    // The backdrop: a dark studio with a light behind the head.
    Rgb kOut = Blend({0.10, 0.12, 0.20}, {0.30, 0.34, 0.46}, std::max(0.0, 1.0 - EllipseReach(u, v, 0.5, 0.40, 0.55, 0.55)));
    // Shoulders in the race suit, the collar's band and a badge on the chest.
    const double fBody = EllipseReach(u, v, 0.5, 1.12, 0.46, 0.40);
    if (fBody <= 1.0) {
        kOut = Scale(kTeam, Roundness(u, v, 0.5, 1.12, fBody));
        if (std::fabs(EllipseReach(u, v, 0.5, 1.12, 0.40, 0.34) - 1.0) < 0.05) kOut = Scale(kTrim, 0.9);
        if (EllipseReach(u, v, 0.34, 0.90, 0.035, 0.03) <= 1.0) kOut = kTrim;
    }
    // The neck, in shadow under the chin.
    if (std::fabs(u - 0.5) < 0.09 && v > 0.62 && v < 0.80 && fBody > 0.78) kOut = Scale(kSkin, 0.62);
    if (bHelmet) {
        // The helmet: a round shell, the face's opening, the raised visor over the brow.
        const double fShell = EllipseReach(u, v, 0.5, 0.42, 0.25, 0.31);
        if (fShell <= 1.0) {
            kOut = Scale(kTeam, Roundness(u, v, 0.5, 0.42, fShell));
            if (std::fabs(u - 0.5) < 0.035 && v < 0.34) kOut = Scale(kTrim, Roundness(u, v, 0.5, 0.42, fShell));
            if (EllipseReach(u, v, 0.40, 0.24, 0.06, 0.04) <= 1.0) kOut = Blend(kOut, {1, 1, 1}, 0.55);  // the shine
        }
        const double fFace = EllipseReach(u, v, 0.5, 0.52, 0.15, 0.18);
        if (fFace <= 1.0 && v > 0.37) kOut = Scale(kSkin, 0.78 + 0.22 * std::sqrt(std::max(0.0, 1.0 - fFace * fFace)));
        if (fShell <= 1.0 && v > 0.31 && v < 0.37 && std::fabs(u - 0.5) < 0.19) kOut = {0.08, 0.09, 0.12};
    } else {
        // A bare head: the face, the hair above, the ears beside.
        for (double fSide : {-1.0, 1.0})
            if (EllipseReach(u, v, 0.5 + fSide * 0.19, 0.49, 0.035, 0.06) <= 1.0) kOut = Scale(kSkin, 0.8);
        const double fFace = EllipseReach(u, v, 0.5, 0.47, 0.18, 0.24);
        if (fFace <= 1.0) kOut = Scale(kSkin, Roundness(u, v, 0.5, 0.47, fFace));
        if (EllipseReach(u, v, 0.5, 0.33, 0.20, 0.14) <= 1.0 && v < 0.36 - 0.2 * std::fabs(u - 0.5)) kOut = kHair;
        // A team cap: the crown and its peak.
        if (EllipseReach(u, v, 0.5, 0.30, 0.20, 0.12) <= 1.0 && v < 0.30) kOut = Scale(kTeam, Roundness(u, v, 0.5, 0.26, 0.5));
        if (v >= 0.29 && v < 0.33 && std::fabs(u - 0.45) < 0.22) kOut = Scale(kTrim, 0.85);
    }
    // The features: brows, eyes (white, iris), the nose's shadow and the mouth.
    for (double fSide : {-1.0, 1.0}) {
        const double cu = 0.5 + fSide * 0.065;
        if (std::fabs(u - cu) < 0.04 && std::fabs(v - (0.435 - (bSoft ? 0.004 : 0.0))) < (bSoft ? 0.006 : 0.010)) kOut = kHair;
        if (EllipseReach(u, v, cu, 0.475, 0.032, 0.016) <= 1.0) {
            kOut = {0.93, 0.93, 0.90};
            if (EllipseReach(u, v, cu + 0.004, 0.475, 0.014, 0.016) <= 1.0) kOut = kIris;
            if (EllipseReach(u, v, cu + 0.004, 0.475, 0.006, 0.007) <= 1.0) kOut = {0.03, 0.03, 0.03};
        }
    }
    if (u > 0.5 && u < 0.525 && v > 0.49 && v < 0.56) kOut = Scale(kSkin, 0.72);
    if (std::fabs(u - 0.5) < 0.03 && std::fabs(v - 0.56) < 0.008) kOut = Scale(kSkin, 0.68);
    const bool bMouth = std::fabs(u - 0.5) < 0.055 && std::fabs(v - (0.615 + 0.9 * (u - 0.5) * (u - 0.5))) < 0.009;
    if (bBeard && EllipseReach(u, v, 0.5, 0.60, 0.15, 0.09) <= 1.0 && v > 0.585 && !bMouth) kOut = Scale(kHair, 0.9);
    if ((bBeard || bMoustache) && std::fabs(u - 0.5) < 0.07 && std::fabs(v - 0.593) < 0.011) kOut = kHair;
    if (bMouth) kOut = bSoft ? Rgb{0.66, 0.26, 0.28} : Scale(kSkin, 0.5);
    return kOut;
}

// One channel of a "portrait<variant>" or "chief<variant>" picture: each pixel the mean of 4 x 4
// samples, so the round shapes have smooth edges.
std::uint8_t PortraitChannel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, int iVariant, bool bHelmet,
                             const std::uint8_t aucA[4], const std::uint8_t aucB[4], int c) {
    if (c == 3) return 255;
    double fSum = 0.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const Rgb k = PortraitPixel((x + (i + 0.5) / 4.0) / w, (y + (j + 0.5) / 4.0) / h, iVariant, bHelmet, FromBytes(aucA),
                                        FromBytes(aucB));
            fSum += c == 0 ? k.r : (c == 1 ? k.g : k.b);
        }
    return std::uint8_t(std::lround(std::clamp(fSum / 16.0, 0.0, 1.0) * 255.0));
}

bool IsPortrait(const std::string& kPattern, int& iVariant, bool& bHelmet) {
    for (const char* pcKind : {"portrait", "chief"}) {
        const std::string kKind = pcKind;
        if (kPattern.size() == kKind.size() + 1 && kPattern.rfind(kKind, 0) == 0 && std::isdigit(static_cast<unsigned char>(kPattern.back()))) {
            iVariant = kPattern.back() - '0';
            bHelmet = kKind == "portrait";
            return true;
        }
    }
    return false;
}

// ---- Drag strip scenery ----

// A repeatable hash of a pixel and a seed, 0 to 1: the grain of concrete, asphalt and ground.
double Grain(std::uint32_t x, std::uint32_t y, std::uint32_t uiSeed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ uiSeed * 0xCB1AB31Fu;
    h ^= h >> 13, h *= 0x5BD1E995u, h ^= h >> 15;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

// Smooth blotches: the grain of a coarse grid of cells blended across each cell, wrapping at
// the image's sides so a tiled surface shows no seam.
double Blotch(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, std::uint32_t uiCell, std::uint32_t uiSeed) {
    const std::uint32_t uiCols = std::max(1u, w / uiCell), uiRows = std::max(1u, h / uiCell);
    const double fx = (x + 0.5) * uiCols / w, fy = (y + 0.5) * uiRows / h;
    const std::uint32_t x0 = std::uint32_t(fx) % uiCols, y0 = std::uint32_t(fy) % uiRows;
    const std::uint32_t x1 = (x0 + 1) % uiCols, y1 = (y0 + 1) % uiRows;
    const double tx = fx - std::floor(fx), ty = fy - std::floor(fy);
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Grain(x0, y0, uiSeed), b = Grain(x1, y0, uiSeed), c = Grain(x0, y1, uiSeed), d = Grain(x1, y1, uiSeed);
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

Rgb Mix(const std::uint8_t aucA[4], const std::uint8_t aucB[4], double t) { return Blend(FromBytes(aucA), FromBytes(aucB), t); }

// A weathered surface: colour A, blotched and grained toward colour B.
Rgb Weathered(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
              const std::uint8_t aucB[4]) {
    const double t = 0.55 * Blotch(x, y, w, h, 16, 1) + 0.45 * Grain(x, y, 2);
    return Mix(aucA, aucB, std::clamp((t - 0.35) * 1.4, 0.0, 1.0));
}

// Concrete paving in slabs: grained and faintly blotched concrete A, the joints (colour B) along
// the image's top row and left column, so that a ground tiling the image once a slab shows the
// slabs' grid, and a few dark oil stains where cars have stood.
Rgb Slabs(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
          const std::uint8_t aucB[4]) {
    static const Rgb OIL = {0.16, 0.15, 0.14};
    if (x == 0 || y == 0) return Scale(FromBytes(aucB), 0.95 + 0.1 * Grain(x, y, 15));
    Rgb k = Scale(FromBytes(aucA), 0.92 + 0.1 * Grain(x, y, 16) + 0.1 * (Blotch(x, y, w, h, 16, 17) - 0.5));
    const double fStain = Blotch(x, y, w, h, 8, 18);
    if (fStain > 0.8) k = Blend(k, OIL, std::min(0.35, (fStain - 0.8) * 2.5));
    return k;
}

// The paved strip across its width, the image's columns spanning STRIP_WIDTH feet from the left
// edge to the right: the two lanes either side of the centre line, their outer lines LANE_LINE
// feet out, the painted edges EDGE_LINE feet out, and in each lane the dark rubber the tires
// laid down in two tracks. Rows run down the strip and repeat.
constexpr double STRIP_WIDTH = 160.0;   // ft
constexpr double LANE_CENTRE = 15.0;    // ft from the centre line
constexpr double LANE_LINE = 30.0;      // ft from the centre line
constexpr double EDGE_LINE = 78.0;      // ft from the centre line
constexpr double TIRE_TRACK = 3.0;      // ft from a lane's centre to each tire track's middle
constexpr double LINE_HALF = 0.6;       // ft, half a painted line's width, wide enough to show far off

// Feet from the strip's centre line of a column's middle.
double FeetAcross(std::uint32_t x, std::uint32_t w) { return ((x + 0.5) / w - 0.5) * STRIP_WIDTH; }

Rgb StripSurface(const std::string& kPattern, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                 const std::uint8_t aucA[4], const std::uint8_t aucB[4]) {
    static const std::uint8_t DUST[4] = {150, 140, 120, 255};
    static const std::uint8_t RUBBER[4] = {22, 22, 24, 255};
    static const std::uint8_t CHECK_DARK[4] = {15, 15, 15, 255};
    const double fFeet = FeetAcross(x, w), fAbs = std::fabs(fFeet);
    const bool bConcrete = kPattern == "padlanes";
    // The surface: grained, paler (dusty) outside the lanes.
    Rgb k = Scale(FromBytes(aucA), 0.9 + 0.2 * Grain(x, y, 3) + 0.08 * (Blotch(x, y, w, h, 32, 4) - 0.5));
    if (fAbs > LANE_LINE) k = Blend(k, FromBytes(DUST), 0.18);
    // The rubber of the tire tracks, darkest in their middles, in both lanes.
    if (fAbs < LANE_LINE) {
        const double fTrack = std::fabs(std::fabs(fAbs - LANE_CENTRE) - TIRE_TRACK);
        const double fRubber = std::max(0.0, 1.0 - fTrack / 1.6) * (bConcrete ? 0.75 : 0.55);
        k = Blend(k, FromBytes(RUBBER), fRubber * (0.8 + 0.2 * Grain(x, y, 5)));
    }
    // Concrete slabs: joints along the top row and down each lane's middle and the lane lines.
    if (bConcrete && (y == 0 || std::fabs(fAbs - LANE_CENTRE) < 0.35 * STRIP_WIDTH / w)) k = Scale(k, 0.72);
    const bool bAcrossLanes = fAbs < LANE_LINE + LINE_HALF;
    if (kPattern == "startline" && bAcrossLanes) return FromBytes(aucB);
    if (kPattern == "finishline" && bAcrossLanes) {
        // Two rows of squares across the lanes, as the image's height is two squares deep.
        const int iColumn = int(std::floor((fFeet + LANE_LINE) / 5.0)), iRow = int(2 * y / h);
        return (iColumn + iRow) % 2 ? FromBytes(CHECK_DARK) : FromBytes(aucB);
    }
    const bool bLine = fAbs < LINE_HALF || std::fabs(fAbs - LANE_LINE) < LINE_HALF || std::fabs(fAbs - EDGE_LINE) < LINE_HALF;
    if (bLine) k = Blend(FromBytes(aucB), k, 0.12 * Grain(x, y, 6));
    return k;
}

// A sky-box side: colour A at the top edge deepening from colour B, the haze, at the horizon
// (the middle row, level with the eye); below the horizon all haze, so the sides, the top and
// the floor of the box meet in the same colours and the ground fogged to B meets the sky.
Rgb SkySide(std::uint32_t y, std::uint32_t h, const std::uint8_t aucA[4], const std::uint8_t aucB[4]) {
    const double v = (y + 0.5) / h;
    if (v >= 0.5) return FromBytes(aucB);
    return Mix(aucB, aucA, std::pow(1.0 - v / 0.5, 1.3));
}

// A distance board: a panel of colour A with a border and the one to four digits in colour B.
Rgb Board(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::string& kDigits,
          const std::uint8_t aucA[4], const std::uint8_t aucB[4]) {
    const std::uint32_t uiBorder = std::max(1u, std::min(w, h) / 16);
    if (x < uiBorder || y < uiBorder || x >= w - uiBorder || y >= h - uiBorder) return FromBytes(aucB);
    const int iCellsWide = int(kDigits.size()) * 4 - 1;
    const int iCell = std::max(1, std::min(int(w * 0.8) / iCellsWide, int(h * 0.7) / 5));
    const int iLeft = int(w / 2) - iCellsWide * iCell / 2, iTop = int(h / 2) - 5 * iCell / 2;
    const int iCol = (int(x) - iLeft) / iCell, iRow = (int(y) - iTop) / iCell;
    if (int(x) < iLeft || int(y) < iTop || iCol >= iCellsWide || iRow >= 5 || iCol % 4 == 3) return FromBytes(aucA);
    const int iDigit = kDigits[std::size_t(iCol / 4)] - '0';
    return (DIGIT_ROWS[iDigit][iRow] >> (2 - iCol % 4)) & 1 ? FromBytes(aucB) : FromBytes(aucA);
}

// A guard wall's face: grained concrete A in sections with dark joints at the sides, a band of
// colour B along its top fifth.
Rgb Wall(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
         const std::uint8_t aucB[4]) {
    if (y < h / 5) return Scale(FromBytes(aucB), 0.92 + 0.08 * Grain(x, y, 7));
    Rgb k = Scale(FromBytes(aucA), 0.88 + 0.12 * Grain(x, y, 8) + 0.1 * (Blotch(x, y, w, h, 8, 9) - 0.5));
    if (x == 0 || x == w - 1) k = Scale(k, 0.6);
    if (y > h - 1 - h / 16) k = Scale(k, 0.7);  // the grime at its foot
    return k;
}

// Grandstand seating: rows of seats of colour A, each over its darker step, spectators in many
// colours on about two seats in three, an aisle of colour B at the left.
Rgb Stand(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
          const std::uint8_t aucB[4]) {
    static const Rgb SHIRTS[8] = {{0.85, 0.15, 0.12}, {0.95, 0.95, 0.92}, {0.12, 0.25, 0.65}, {0.95, 0.78, 0.15},
                                  {0.15, 0.45, 0.20}, {0.10, 0.10, 0.12}, {0.55, 0.55, 0.60}, {0.90, 0.45, 0.10}};
    static const Rgb SKIN = {0.80, 0.62, 0.48};
    if (x < w / 16) return FromBytes(aucB);
    const std::uint32_t uiRow = std::max(1u, h / 8), uiSeat = std::max(2u, w / 32);
    const std::uint32_t r = y / uiRow, s = x / uiSeat;
    const double fInRow = double(y % uiRow) / uiRow, fInSeat = double(x % uiSeat) / uiSeat;
    if (fInRow > 0.7) return Scale(FromBytes(aucA), 0.45);  // the step
    if (Grain(s, r, 10) < 0.68 && fInSeat > 0.15 && fInSeat < 0.85) {
        if (fInRow < 0.25) return Scale(SKIN, 0.8 + 0.3 * Grain(s, r, 11));  // a head
        return SHIRTS[std::size_t(Grain(s, r, 12) * 8) % 8];
    }
    return Scale(FromBytes(aucA), 0.9 + 0.1 * Grain(x, y, 13));
}

// A tower's face: walls of colour A with a row of dark glass windows (colour B) each floor of
// the image's four, their frames light.
Rgb Tower(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, const std::uint8_t aucA[4],
          const std::uint8_t aucB[4]) {
    const std::uint32_t uiFloor = std::max(1u, h / 4);
    const double fv = double(y % uiFloor) / uiFloor, fu = std::fmod((x + 0.5) * 6.0 / w, 1.0);
    Rgb k = Scale(FromBytes(aucA), 0.92 + 0.08 * Grain(x, y, 14));
    if (fv > 0.2 && fv < 0.75 && fu > 0.08 && fu < 0.92) {
        const bool bFrame = fv < 0.25 || fv > 0.70 || fu < 0.13 || fu > 0.87;
        k = bFrame ? Rgb{0.85, 0.85, 0.85} : Scale(FromBytes(aucB), 0.85 + 0.3 * (1.0 - fv));
    }
    if (fv > 0.9) k = Scale(k, 0.75);  // the floor's ledge
    return k;
}

bool IsBoard(const std::string& kPattern) {
    return kPattern.size() > 5 && kPattern.size() <= 9 && kPattern.rfind("board", 0) == 0 &&
           kPattern.find_first_not_of("0123456789", 5) == std::string::npos;
}

bool IsScenery(const std::string& kPattern) {
    return kPattern == "lanes" || kPattern == "padlanes" || kPattern == "startline" || kPattern == "finishline" ||
           kPattern == "sky" || kPattern == "weathered" || kPattern == "wall" || kPattern == "stand" ||
           kPattern == "tower" || kPattern == "slabs" || IsBoard(kPattern);
}

// One pixel of a scenery pattern, opaque.
void SceneryPixel(const std::string& kPattern, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                  const std::uint8_t aucA[4], const std::uint8_t aucB[4], std::uint8_t* p) {
    Rgb k;
    if (kPattern == "sky") k = SkySide(y, h, aucA, aucB);
    else if (kPattern == "weathered") k = Weathered(x, y, w, h, aucA, aucB);
    else if (kPattern == "wall") k = Wall(x, y, w, h, aucA, aucB);
    else if (kPattern == "stand") k = Stand(x, y, w, h, aucA, aucB);
    else if (kPattern == "tower") k = Tower(x, y, w, h, aucA, aucB);
    else if (kPattern == "slabs") k = Slabs(x, y, w, h, aucA, aucB);
    else if (IsBoard(kPattern)) k = Board(x, y, w, h, kPattern.substr(5), aucA, aucB);
    else k = StripSurface(kPattern, x, y, w, h, aucA, aucB);
    p[0] = std::uint8_t(std::lround(std::clamp(k.r, 0.0, 1.0) * 255.0));
    p[1] = std::uint8_t(std::lround(std::clamp(k.g, 0.0, 1.0) * 255.0));
    p[2] = std::uint8_t(std::lround(std::clamp(k.b, 0.0, 1.0) * 255.0));
    p[3] = 255;
}

bool Draw(const std::string& kPattern, const std::uint8_t aucA[4], const std::uint8_t aucB[4], Image& kImage) {
    kImage.m_kRgba.resize(std::size_t(kImage.m_uiWidth) * kImage.m_uiHeight * 4);
    int iVariant = 0;
    bool bHelmet = false;
    for (std::uint32_t y = 0; y < kImage.m_uiHeight; ++y) {
        for (std::uint32_t x = 0; x < kImage.m_uiWidth; ++x) {
            std::uint8_t* p = &kImage.m_kRgba[(std::size_t(y) * kImage.m_uiWidth + x) * 4];
            if (IsScenery(kPattern)) {
                SceneryPixel(kPattern, x, y, kImage.m_uiWidth, kImage.m_uiHeight, aucA, aucB, p);
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                if (kPattern == "checker") {
                    p[c] = ((x / CHECKER_CELL + y / CHECKER_CELL) % 2 ? aucB : aucA)[c];
                } else if (kPattern == "stripes") {
                    p[c] = ((x / STRIPE_WIDTH) % 2 ? aucB : aucA)[c];
                } else if (kPattern == "gradient") {
                    const std::uint32_t uiSpan = kImage.m_uiWidth > 1 ? kImage.m_uiWidth - 1 : 1;
                    p[c] = std::uint8_t((aucA[c] * (uiSpan - x) + aucB[c] * x + uiSpan / 2) / uiSpan);
                } else if (kPattern == "radial") {
                    // A round spot: colour A at the centre, B from the edge of the inscribed
                    // circle outward, linear in the distance between (particle puffs and glows).
                    const double dx = x + 0.5 - 0.5 * kImage.m_uiWidth, dy = y + 0.5 - 0.5 * kImage.m_uiHeight;
                    const double dRadius = 0.5 * std::min(kImage.m_uiWidth, kImage.m_uiHeight);
                    const double t = std::min(1.0, std::sqrt(dx * dx + dy * dy) / dRadius);
                    p[c] = std::uint8_t(std::lround(aucA[c] * (1.0 - t) + aucB[c] * t));
                } else if (kPattern == "dial") {
                    p[c] = DialChannel(x, y, kImage.m_uiWidth, kImage.m_uiHeight, aucA, aucB, c);
                } else if (kPattern == "needle") {
                    p[c] = NeedleChannel(y, kImage.m_uiHeight, aucA, aucB, c);
                } else if (kPattern == "emblem") {
                    p[c] = EmblemChannel(x, y, kImage.m_uiWidth, kImage.m_uiHeight, aucA, aucB, c);
                } else if (kPattern == "dragstrip") {
                    p[c] = DragStripChannel(x, y, kImage.m_uiWidth, kImage.m_uiHeight, aucA, aucB, c);
                } else if (kPattern.size() > 6 && kPattern.size() <= 9 && kPattern.rfind("number", 0) == 0 &&
                           kPattern.find_first_not_of("0123456789", 6) == std::string::npos) {
                    p[c] = NumberChannel(x, y, kImage.m_uiWidth, kImage.m_uiHeight, kPattern.substr(6), aucA, aucB, c);
                } else if (IsPortrait(kPattern, iVariant, bHelmet)) {
                    p[c] = PortraitChannel(x, y, kImage.m_uiWidth, kImage.m_uiHeight, iVariant, bHelmet, aucA, aucB, c);
                } else if (IsSilhouette(kPattern)) {
                    const double u = (x + 0.5) / kImage.m_uiWidth, v = (y + 0.5) / kImage.m_uiHeight;
                    p[c] = (SilhouetteInk(kPattern, u, v) ? aucA : aucB)[c];
                } else if (kPattern == "flat") {
                    p[c] = aucA[c];
                } else if (kPattern == "arrow") {
                    // A pointer arrow from the top-left corner (row 0 is the top): colour A
                    // inside, B around it.
                    const std::uint32_t w = kImage.m_uiWidth, h = kImage.m_uiHeight;
                    const bool bHead = y < h * 3 / 4 && x <= y * 2 / 3;
                    const bool bStem = y >= h / 2 && x >= y / 3 && x <= y / 3 + w / 8;
                    p[c] = (bHead || bStem ? aucA : aucB)[c];
                } else {
                    return false;
                }
            }
        }
    }
    return true;
}

// ---- Shared helpers ----

// The distinct colours (at most uiMax) and each pixel's index; false when there are more.
bool MakePalette(const Image& k, std::uint32_t uiMax, Bytes& kPalette, Bytes& kIndices) {
    std::map<std::uint32_t, std::uint8_t> kSeen;
    kIndices.clear();
    kPalette.clear();
    for (std::size_t i = 0; i < k.m_kRgba.size(); i += 4) {
        std::uint32_t uiKey = 0;
        std::memcpy(&uiKey, &k.m_kRgba[i], 4);
        auto it = kSeen.find(uiKey);
        if (it == kSeen.end()) {
            if (kSeen.size() == uiMax) return false;
            it = kSeen.emplace(uiKey, std::uint8_t(kSeen.size())).first;
            kPalette.insert(kPalette.end(), &k.m_kRgba[i], &k.m_kRgba[i] + 4);
        }
        kIndices.push_back(it->second);
    }
    return true;
}

// The next level of a mip-map chain: the mean of each 2 x 2 (or 2 x 1) block.
Image HalfSize(const Image& k) {
    Image kHalf;
    kHalf.m_uiWidth = std::max(1u, k.m_uiWidth / 2);
    kHalf.m_uiHeight = std::max(1u, k.m_uiHeight / 2);
    kHalf.m_kRgba.resize(std::size_t(kHalf.m_uiWidth) * kHalf.m_uiHeight * 4);
    for (std::uint32_t y = 0; y < kHalf.m_uiHeight; ++y)
        for (std::uint32_t x = 0; x < kHalf.m_uiWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t x1 = std::min(2 * x + 1, k.m_uiWidth - 1), y1 = std::min(2 * y + 1, k.m_uiHeight - 1);
                const std::uint32_t uiSum = Pixel(k, 2 * x, 2 * y)[c] + Pixel(k, x1, 2 * y)[c] + Pixel(k, 2 * x, y1)[c] +
                                            Pixel(k, x1, y1)[c];
                kHalf.m_kRgba[(std::size_t(y) * kHalf.m_uiWidth + x) * 4 + c] = std::uint8_t((uiSum + 2) / 4);
            }
    return kHalf;
}

bool PowerOfTwo(std::uint32_t v) { return v && !(v & (v - 1)); }

std::uint8_t Grey(const std::uint8_t* p) { return std::uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8); }

// ---- TGA ----

// One file pixel in TGA byte order (blue, green, red, alpha) or an index or a grey value.
Bytes TgaPixel(const std::uint8_t* p, std::uint32_t uiBits) {
    if (uiBits == 8) return {Grey(p)};
    if (uiBits == 16) {
        Bytes b;
        Put16(b, std::uint32_t(p[0] >> 3) << 10 | std::uint32_t(p[1] >> 3) << 5 | std::uint32_t(p[2] >> 3));
        return b;
    }
    if (uiBits == 24) return {p[2], p[1], p[0]};
    return {p[2], p[1], p[0], p[3]};
}

// Packets of up to 128 pixels: runs of equal pixels, raw stretches between them.
void TgaRunLength(const std::vector<Bytes>& kPixels, Bytes& kOut) {
    std::size_t i = 0;
    while (i < kPixels.size()) {
        std::size_t uiRun = 1;
        while (i + uiRun < kPixels.size() && uiRun < TGA_MAX_PACKET && kPixels[i + uiRun] == kPixels[i]) ++uiRun;
        if (uiRun > 1) {
            kOut.push_back(std::uint8_t(0x80 | (uiRun - 1)));
            kOut.insert(kOut.end(), kPixels[i].begin(), kPixels[i].end());
            i += uiRun;
            continue;
        }
        std::size_t uiRaw = 1;
        while (i + uiRaw < kPixels.size() && uiRaw < TGA_MAX_PACKET &&
               !(i + uiRaw + 1 < kPixels.size() && kPixels[i + uiRaw] == kPixels[i + uiRaw + 1]))
            ++uiRaw;
        kOut.push_back(std::uint8_t(uiRaw - 1));
        for (std::size_t k = 0; k < uiRaw; ++k) kOut.insert(kOut.end(), kPixels[i + k].begin(), kPixels[i + k].end());
        i += uiRaw;
    }
}

struct TgaVariant {
    int m_iType;           // 1 mapped, 2 true colour, 3 grey; +8 run-length
    std::uint32_t m_uiBits;    // pixel bits
    std::uint32_t m_uiEntryBits;  // colour-map entry bits, 0 without a map
    bool m_bTopDown;
};

bool EncodeTga(const Image& k, const TgaVariant& v, Bytes& kFile, std::string& kError) {
    Bytes kPalette, kIndices;
    const bool bMapped = v.m_uiEntryBits != 0;
    if (bMapped && !MakePalette(k, 256, kPalette, kIndices)) {
        kError = "more than 256 colours for a colour-mapped TGA";
        return false;
    }
    const std::uint32_t uiMapLength = bMapped ? std::uint32_t(kPalette.size() / 4) : 0;
    kFile = {0, std::uint8_t(bMapped ? 1 : 0), std::uint8_t(v.m_iType)};
    Put16(kFile, 0), Put16(kFile, uiMapLength);
    kFile.push_back(std::uint8_t(v.m_uiEntryBits));
    Put16(kFile, 0), Put16(kFile, 0), Put16(kFile, k.m_uiWidth), Put16(kFile, k.m_uiHeight);
    kFile.push_back(std::uint8_t(v.m_uiBits));
    kFile.push_back(std::uint8_t((v.m_bTopDown ? 0x20 : 0) | (v.m_uiBits == 32 || v.m_uiEntryBits == 32 ? 8 : 0)));
    for (std::uint32_t e = 0; e < uiMapLength; ++e) {
        const Bytes kEntry = TgaPixel(&kPalette[e * 4], v.m_uiEntryBits);
        kFile.insert(kFile.end(), kEntry.begin(), kEntry.end());
    }
    std::vector<Bytes> kPixels;
    for (std::uint32_t r = 0; r < k.m_uiHeight; ++r) {
        const std::uint32_t y = v.m_bTopDown ? r : k.m_uiHeight - 1 - r;
        for (std::uint32_t x = 0; x < k.m_uiWidth; ++x)
            kPixels.push_back(bMapped ? Bytes{kIndices[std::size_t(y) * k.m_uiWidth + x]} : TgaPixel(Pixel(k, x, y), v.m_uiBits));
    }
    if (v.m_iType >= 9) {
        TgaRunLength(kPixels, kFile);
    } else {
        for (const Bytes& b : kPixels) kFile.insert(kFile.end(), b.begin(), b.end());
    }
    return true;
}

// ---- SGI ----

// Run-length row of one channel: repeats and literal stretches of at most 127 values, then 0.
Bytes SgiRunLength(const Bytes& kRow) {
    Bytes kOut;
    std::size_t i = 0;
    while (i < kRow.size()) {
        std::size_t uiRun = 1;
        while (i + uiRun < kRow.size() && uiRun < SGI_MAX_PACKET && kRow[i + uiRun] == kRow[i]) ++uiRun;
        if (uiRun > 2) {
            kOut.push_back(std::uint8_t(uiRun));
            kOut.push_back(kRow[i]);
            i += uiRun;
            continue;
        }
        std::size_t uiRaw = 1;
        while (i + uiRaw < kRow.size() && uiRaw < SGI_MAX_PACKET &&
               !(i + uiRaw + 2 < kRow.size() && kRow[i + uiRaw] == kRow[i + uiRaw + 1] && kRow[i + uiRaw] == kRow[i + uiRaw + 2]))
            ++uiRaw;
        kOut.push_back(std::uint8_t(0x80 | uiRaw));
        kOut.insert(kOut.end(), kRow.begin() + std::ptrdiff_t(i), kRow.begin() + std::ptrdiff_t(i + uiRaw));
        i += uiRaw;
    }
    kOut.push_back(0);
    return kOut;
}

bool EncodeSgi(const Image& k, std::uint32_t uiChannels, std::uint32_t uiBpc, bool bRunLength, Bytes& kFile) {
    kFile.clear();
    PutBe16(kFile, 474);
    kFile.push_back(bRunLength ? 1 : 0);
    kFile.push_back(std::uint8_t(uiBpc));
    PutBe16(kFile, 3), PutBe16(kFile, k.m_uiWidth), PutBe16(kFile, k.m_uiHeight), PutBe16(kFile, uiChannels);
    PutBe32(kFile, 0), PutBe32(kFile, uiBpc == 2 ? 65535 : 255);
    kFile.resize(512, 0);
    // Channel c of the file: grey (and alpha), or red, green, blue (and alpha).
    auto Value = [&](std::uint32_t c, const std::uint8_t* p) -> std::uint8_t {
        if (uiChannels <= 2) return c == 0 ? Grey(p) : p[3];
        return p[c];
    };
    std::vector<Bytes> kRows;  // channel by channel, bottom row first
    for (std::uint32_t c = 0; c < uiChannels; ++c)
        for (std::uint32_t r = 0; r < k.m_uiHeight; ++r) {
            Bytes kRow;
            for (std::uint32_t x = 0; x < k.m_uiWidth; ++x) {
                const std::uint8_t uc = Value(c, Pixel(k, x, k.m_uiHeight - 1 - r));
                if (uiBpc == 2) kRow.push_back(uc);
                kRow.push_back(uc);
            }
            kRows.push_back(kRow);
        }
    if (!bRunLength) {
        for (const Bytes& b : kRows) kFile.insert(kFile.end(), b.begin(), b.end());
        return true;
    }
    std::vector<Bytes> kPacked;
    for (const Bytes& b : kRows) kPacked.push_back(SgiRunLength(b));
    std::uint32_t uiOffset = 512 + 8 * std::uint32_t(kRows.size());
    for (const Bytes& b : kPacked) PutBe32(kFile, uiOffset), uiOffset += std::uint32_t(b.size());
    for (const Bytes& b : kPacked) PutBe32(kFile, std::uint32_t(b.size()));
    for (const Bytes& b : kPacked) kFile.insert(kFile.end(), b.begin(), b.end());
    return true;
}

// ---- DXT and DDS ----

std::uint16_t To565(const std::uint8_t* p) { return std::uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)); }
void From565(std::uint16_t us, int aiOut[3]) { aiOut[0] = (us >> 11) << 3, aiOut[1] = ((us >> 5) & 0x3F) << 2, aiOut[2] = (us & 0x1F) << 3; }

// The 4 x 4 texels of a block, edges repeated where the image is smaller.
void BlockTexels(const Image& k, std::uint32_t bx, std::uint32_t by, std::uint8_t aucOut[16][4]) {
    for (std::uint32_t t = 0; t < 16; ++t)
        std::memcpy(aucOut[t], Pixel(k, std::min(bx + t % 4, k.m_uiWidth - 1), std::min(by + t / 4, k.m_uiHeight - 1)), 4);
}

// The colour part: endpoints are the darkest and brightest texels; each texel takes the nearest
// of the colours the decoder derives from them.
void EncodeColour(const std::uint8_t aucT[16][4], bool bDxt1, Bytes& kOut) {
    bool bTransparent = false;
    int iMin = -1, iMax = -1;
    for (int t = 0; t < 16; ++t) {
        if (bDxt1 && aucT[t][3] < 128) {
            bTransparent = true;
            continue;
        }
        if (iMin < 0 || Grey(aucT[t]) < Grey(aucT[iMin])) iMin = t;
        if (iMax < 0 || Grey(aucT[t]) > Grey(aucT[iMax])) iMax = t;
    }
    std::uint16_t c0 = iMax < 0 ? 0 : To565(aucT[iMax]), c1 = iMin < 0 ? 0 : To565(aucT[iMin]);
    // Four colours need c0 above c1; the transparent form needs c0 not above c1.
    if (bTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    int aiC[4][3];
    From565(c0, aiC[0]), From565(c1, aiC[1]);
    const bool bFour = !bDxt1 || c0 > c1;
    for (int c = 0; c < 3; ++c) {
        aiC[2][c] = bFour ? (2 * aiC[0][c] + aiC[1][c]) / 3 : (aiC[0][c] + aiC[1][c]) >> 1;
        aiC[3][c] = bFour ? (aiC[0][c] + 2 * aiC[1][c]) / 3 : aiC[2][c];
    }
    Put16(kOut, c0), Put16(kOut, c1);
    for (int r = 0; r < 4; ++r) {
        std::uint8_t ucRow = 0;
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = aucT[r * 4 + x];
            int iBest = 0, iBestDistance = 1 << 30;
            if (bDxt1 && p[3] < 128) {
                iBest = 3;
            } else {
                for (int i = 0; i < (bFour ? 4 : 3); ++i) {
                    int d = 0;
                    for (int c = 0; c < 3; ++c) d += (p[c] - aiC[i][c]) * (p[c] - aiC[i][c]);
                    if (d < iBestDistance) iBestDistance = d, iBest = i;
                }
            }
            ucRow = std::uint8_t(ucRow | iBest << (2 * x));
        }
        kOut.push_back(ucRow);
    }
}

void EncodeAlpha3(const std::uint8_t aucT[16][4], Bytes& kOut) {
    for (int i = 0; i < 8; ++i) {
        const auto Nibble = [&](int t) { return (aucT[t][3] * 15 + 127) / 255; };
        kOut.push_back(std::uint8_t(Nibble(2 * i) | Nibble(2 * i + 1) << 4));
    }
}

void EncodeAlpha5(const std::uint8_t aucT[16][4], Bytes& kOut) {
    int a0 = 0, a1 = 255;
    for (int t = 0; t < 16; ++t) a0 = std::max<int>(a0, aucT[t][3]), a1 = std::min<int>(a1, aucT[t][3]);
    int aiA[8] = {a0, a1};
    for (int i = 1; i <= 6; ++i) aiA[i + 1] = ((7 - i) * a0 + i * a1) / 7;  // a0 > a1: eight values
    const int iValues = a0 > a1 ? 8 : 1;
    kOut.push_back(std::uint8_t(a0)), kOut.push_back(std::uint8_t(a1));
    std::uint64_t uiBits = 0;
    for (int t = 0; t < 16; ++t) {
        int iBest = 0;
        for (int i = 1; i < iValues; ++i)
            if (std::abs(aucT[t][3] - aiA[i]) < std::abs(aucT[t][3] - aiA[iBest])) iBest = i;
        uiBits |= std::uint64_t(iBest) << (3 * t);
    }
    for (int i = 0; i < 6; ++i) kOut.push_back(std::uint8_t(uiBits >> (8 * i)));
}

bool EncodeDds(const Image& k, int iDxt, Bytes& kFile, std::string& kError) {
    if (!PowerOfTwo(k.m_uiWidth) || !PowerOfTwo(k.m_uiHeight)) {
        kError = "DXT textures need power-of-two sides";
        return false;
    }
    std::vector<Image> kLevels = {k};
    while (kLevels.back().m_uiWidth > 1 || kLevels.back().m_uiHeight > 1) kLevels.push_back(HalfSize(kLevels.back()));
    kFile = {'D', 'D', 'S', ' '};
    Put32(kFile, 124), Put32(kFile, 0x000A1007), Put32(kFile, k.m_uiHeight), Put32(kFile, k.m_uiWidth);
    Put32(kFile, 0), Put32(kFile, 0), Put32(kFile, std::uint32_t(kLevels.size()));
    kFile.resize(76, 0);
    Put32(kFile, 32), Put32(kFile, 4);
    const char acCode[4] = {'D', 'X', 'T', char('0' + iDxt)};
    kFile.insert(kFile.end(), acCode, acCode + 4);
    kFile.resize(108, 0);
    Put32(kFile, 0x401008), Put32(kFile, 0);
    kFile.resize(128, 0);
    for (const Image& kLevel : kLevels)
        for (std::uint32_t by = 0; by < kLevel.m_uiHeight; by += 4)
            for (std::uint32_t bx = 0; bx < kLevel.m_uiWidth; bx += 4) {
                std::uint8_t aucT[16][4];
                BlockTexels(kLevel, bx, by, aucT);
                if (iDxt == 3) EncodeAlpha3(aucT, kFile);
                if (iDxt == 5) EncodeAlpha5(aucT, kFile);
                EncodeColour(aucT, iDxt == 1, kFile);
            }
    return true;
}

// ---- BMP ----

bool EncodeBmp(const Image& k, std::uint32_t uiBits, Bytes& kFile, std::string& kError) {
    Bytes kPalette, kIndices;
    if (uiBits <= 8 && !MakePalette(k, uiBits == 4 ? 16 : 256, kPalette, kIndices)) {
        kError = "too many colours for a " + std::to_string(uiBits) + "-bit BMP";
        return false;
    }
    const std::uint32_t uiColours = std::uint32_t(kPalette.size() / 4);
    const std::uint32_t uiRowBytes = ((k.m_uiWidth * uiBits + 31) / 32) * 4;
    const std::uint32_t uiBitsOffset = 54 + uiColours * 4;
    kFile = {'B', 'M'};
    Put32(kFile, uiBitsOffset + uiRowBytes * k.m_uiHeight), Put32(kFile, 0), Put32(kFile, uiBitsOffset);
    Put32(kFile, 40), Put32(kFile, k.m_uiWidth), Put32(kFile, k.m_uiHeight);
    Put16(kFile, 1), Put16(kFile, uiBits);
    Put32(kFile, 0), Put32(kFile, uiRowBytes * k.m_uiHeight), Put32(kFile, 2835), Put32(kFile, 2835);
    Put32(kFile, uiColours), Put32(kFile, 0);
    for (std::uint32_t e = 0; e < uiColours; ++e)
        kFile.insert(kFile.end(), {kPalette[e * 4 + 2], kPalette[e * 4 + 1], kPalette[e * 4], 0});
    for (std::uint32_t r = 0; r < k.m_uiHeight; ++r) {
        const std::uint32_t y = k.m_uiHeight - 1 - r;  // bottom row first
        Bytes kRow(uiRowBytes, 0);
        for (std::uint32_t x = 0; x < k.m_uiWidth; ++x) {
            const std::uint8_t* p = Pixel(k, x, y);
            const std::uint8_t ucIndex = uiBits <= 8 ? kIndices[std::size_t(y) * k.m_uiWidth + x] : 0;
            if (uiBits == 4) kRow[x / 2] = std::uint8_t(kRow[x / 2] | (x % 2 ? ucIndex : ucIndex << 4));
            if (uiBits == 8) kRow[x] = ucIndex;
            if (uiBits >= 24) {
                const std::uint8_t aucPixel[4] = {p[2], p[1], p[0], p[3]};
                std::memcpy(&kRow[std::size_t(x) * (uiBits / 8)], aucPixel, uiBits / 8);
            }
        }
        kFile.insert(kFile.end(), kRow.begin(), kRow.end());
    }
    return true;
}

// ---- Scene-file pixel data ----

bool EncodeScenePixels(const Image& k, const std::string& kKind, bool bMipmaps, Bytes& kFile, std::string& kError) {
    const bool bIndexed = kKind.rfind("indexed", 0) == 0;
    const bool bAlpha = kKind == "rgba32" || kKind == "indexed-alpha8";
    const QmPixelFormat kFormat = bIndexed ? QmPixelFormat::Palette(bAlpha) : bAlpha ? QmPixelFormat::COLOR_ALPHA_32 : QmPixelFormat::COLOR_24;
    if (bMipmaps && (!PowerOfTwo(k.m_uiWidth) || !PowerOfTwo(k.m_uiHeight))) {
        kError = "mip-mapped pixel data needs power-of-two sides";
        return false;
    }
    QmRef<QmPixelData> spData = new QmPixelData(k.m_uiWidth, k.m_uiHeight, kFormat, bMipmaps ? 0 : 1);
    Image kLevel = k;
    Bytes kPalette, kIndices;
    if (bIndexed) {
        if (!MakePalette(k, 256, kPalette, kIndices)) {
            kError = "more than 256 colours for indexed pixel data";
            return false;
        }
        QmPalette::Entry akEntries[QmPalette::ENTRY_COUNT] = {};
        std::memcpy(akEntries, kPalette.data(), kPalette.size());
        spData->SetPalette(new QmPalette(akEntries, bAlpha));
    }
    for (std::uint32_t i = 0; i < spData->GetNumMipmapLevels(); ++i, kLevel = HalfSize(kLevel)) {
        std::uint8_t* d = spData->GetPixels() + spData->GetLevelOffset(i);
        if (bIndexed) {
            // Indexed chains keep level 0 only meaningful; smaller levels take the nearest index.
            for (std::uint32_t y = 0; y < kLevel.m_uiHeight; ++y)
                for (std::uint32_t x = 0; x < kLevel.m_uiWidth; ++x)
                    *d++ = kIndices[(std::size_t(y) << i) * k.m_uiWidth + (std::size_t(x) << i)];
            continue;
        }
        for (std::size_t p = 0; p < kLevel.m_kRgba.size(); p += 4, d += bAlpha ? 4 : 3) std::memcpy(d, &kLevel.m_kRgba[p], bAlpha ? 4 : 3);
    }
    QmStream kStream;
    kStream.InsertTopObject(spData);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    if (!kStream.SaveToMemory(pucBuffer, uiSize)) {
        kError = "the scene writer refused the pixel data";
        return false;
    }
    kFile.assign(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return true;
}

}  // namespace

// ---- The encoding table and the build ----

const std::vector<std::string>& Encodings() {
    static const std::vector<std::string> kNames = {
        "tga-grey8", "tga-rle-grey8", "tga-mapped8", "tga-mapped8-alpha", "tga-rle-mapped8", "tga-rgb16",
        "tga-rgb24", "tga-rgb24-topdown", "tga-rgba32", "tga-rle-rgb24", "tga-rle-rgba32",
        "sgi-grey8", "sgi-grey-alpha8", "sgi-rgb8", "sgi-rgba8", "sgi-rle-rgb8", "sgi-rle-rgba8", "sgi-rgb16",
        "dds-dxt1", "dds-dxt3", "dds-dxt5",
        "bmp-4", "bmp-8", "bmp-24", "bmp-32",
        "qmf-rgb24", "qmf-rgba32", "qmf-indexed8", "qmf-indexed-alpha8", "qmf-rgb24-mipmaps"};
    return kNames;
}

bool Encode(const Image& k, const std::string& kEncoding, Bytes& kFile, std::string& kError) {
    static const std::map<std::string, TgaVariant> kTga = {
        {"tga-grey8", {3, 8, 0, true}},        {"tga-rle-grey8", {11, 8, 0, false}},
        {"tga-mapped8", {1, 8, 24, false}},    {"tga-mapped8-alpha", {1, 8, 32, true}},
        {"tga-rle-mapped8", {9, 8, 24, true}}, {"tga-rgb16", {2, 16, 0, false}},
        {"tga-rgb24", {2, 24, 0, false}},      {"tga-rgb24-topdown", {2, 24, 0, true}},
        {"tga-rgba32", {2, 32, 0, true}},      {"tga-rle-rgb24", {10, 24, 0, false}},
        {"tga-rle-rgba32", {10, 32, 0, true}}};
    if (auto it = kTga.find(kEncoding); it != kTga.end()) return EncodeTga(k, it->second, kFile, kError);
    static const std::map<std::string, std::array<std::uint32_t, 3>> kSgi = {
        {"sgi-grey8", {1, 1, 0}}, {"sgi-grey-alpha8", {2, 1, 0}}, {"sgi-rgb8", {3, 1, 0}}, {"sgi-rgba8", {4, 1, 0}},
        {"sgi-rle-rgb8", {3, 1, 1}}, {"sgi-rle-rgba8", {4, 1, 1}}, {"sgi-rgb16", {3, 2, 0}}};
    if (auto it = kSgi.find(kEncoding); it != kSgi.end()) return EncodeSgi(k, it->second[0], it->second[1], it->second[2] != 0, kFile);
    if (kEncoding.rfind("dds-dxt", 0) == 0 && kEncoding.size() == 8) {
        const int iDxt = kEncoding[7] - '0';
        if (iDxt == 1 || iDxt == 3 || iDxt == 5) return EncodeDds(k, iDxt, kFile, kError);
    }
    if (kEncoding == "bmp-4" || kEncoding == "bmp-8" || kEncoding == "bmp-24" || kEncoding == "bmp-32")
        return EncodeBmp(k, std::uint32_t(std::stoul(kEncoding.substr(4))), kFile, kError);
    if (kEncoding == "qmf-rgb24-mipmaps") return EncodeScenePixels(k, "rgb24", true, kFile, kError);
    if (kEncoding.rfind("qmf-", 0) == 0 && std::find(Encodings().begin(), Encodings().end(), kEncoding) != Encodings().end())
        return EncodeScenePixels(k, kEncoding.substr(4), false, kFile, kError);
    kError = "unknown encoding '" + kEncoding + "'";
    return false;
}

bool ParseSource(const std::string& kText, std::vector<TextureLine>& kLines, std::string& kError) {
    std::istringstream kIn(kText);
    std::string kLine;
    for (int iLine = 1; std::getline(kIn, kLine); ++iLine) {
        if (!kLine.empty() && kLine.back() == '\r') kLine.pop_back();
        const std::size_t uiHash = kLine.find('#');
        if (uiHash != std::string::npos) kLine.resize(uiHash);
        std::istringstream kWords(kLine);
        std::vector<std::string> kWord;
        for (std::string w; kWords >> w;) kWord.push_back(w);
        if (kWord.empty()) continue;
        const std::string kWhere = "line " + std::to_string(iLine) + ": ";
        TextureLine kTexture;
        std::uint8_t aucA[4], aucB[4];
        if (kWord.size() != 7) {
            kError = kWhere + "expected <file> <encoding> <width> <height> <pattern> <colour A> <colour B>";
            return false;
        }
        kTexture.m_kFileName = kWord[0];
        kTexture.m_kEncoding = kWord[1];
        if (kWord[0].find('/') != std::string::npos || kWord[0].find('\\') != std::string::npos || kWord[0][0] == '.') {
            kError = kWhere + "file names stay inside the output folder";
            return false;
        }
        char* pcEnd = nullptr;
        const unsigned long ulW = std::strtoul(kWord[2].c_str(), &pcEnd, 10);
        const bool bWidthGood = *pcEnd == '\0';
        const unsigned long ulH = std::strtoul(kWord[3].c_str(), &pcEnd, 10);
        if (!bWidthGood || *pcEnd != '\0' || ulW < 1 || ulH < 1 || ulW > MAX_SIDE || ulH > MAX_SIDE) {
            kError = kWhere + "sides must be 1 to " + std::to_string(MAX_SIDE) + " pixels";
            return false;
        }
        if (!ParseColour(kWord[5], aucA) || !ParseColour(kWord[6], aucB)) {
            kError = kWhere + "colours are r,g,b,a with values 0-255";
            return false;
        }
        kTexture.m_kImage.m_uiWidth = std::uint32_t(ulW);
        kTexture.m_kImage.m_uiHeight = std::uint32_t(ulH);
        if (!Draw(kWord[4], aucA, aucB, kTexture.m_kImage)) {
            kError = kWhere + "unknown pattern '" + kWord[4] + "'";
            return false;
        }
        kLines.push_back(std::move(kTexture));
    }
    return true;
}

bool WriteTexture(const Image& kImage, const std::string& kEncoding, const std::string& kPath, std::string& kError) {
    Bytes kFile;
    if (!Encode(kImage, kEncoding, kFile, kError)) return false;
    const std::string kTemporary = kPath + ".tmp";
    {
        std::ofstream kOut(kTemporary, std::ios::binary);
        kOut.write(reinterpret_cast<const char*>(kFile.data()), std::streamsize(kFile.size()));
        if (!kOut) {
            kError = "cannot write " + kTemporary;
            return false;
        }
    }
    if (std::rename(kTemporary.c_str(), kPath.c_str()) != 0) {
        std::remove(kTemporary.c_str());
        kError = "cannot rename " + kTemporary;
        return false;
    }
    return true;
}

bool BuildTextures(const std::string& kSourcePath, const std::string& kFolder, std::string& kError) {
    std::ifstream kIn(kSourcePath, std::ios::binary);
    if (!kIn) {
        kError = "cannot read " + kSourcePath;
        return false;
    }
    std::stringstream kText;
    kText << kIn.rdbuf();
    std::vector<TextureLine> kLines;
    if (!ParseSource(kText.str(), kLines, kError)) {
        kError = kSourcePath + ": " + kError;
        return false;
    }
    for (const TextureLine& kLine : kLines) {
        if (!WriteTexture(kLine.m_kImage, kLine.m_kEncoding, kFolder + "/" + kLine.m_kFileName, kError)) {
            kError = kLine.m_kFileName + ": " + kError;
            return false;
        }
    }
    return true;
}

}  // namespace VykTextureBuilder
