/*
 * Turns a scene branch into a shaded RGBA image in software. CollectTriangles flattens the branch
 * into world-space triangles, and RenderPicture takes that list, fits a camera to it with Frame,
 * builds the floor's shadow grid with CastShadow, then fills depth, colour and coverage buffers at
 * SUPERSAMPLE times the picture's size. Samples that no triangle covers get a ray from the same
 * camera, which Backdrop resolves to floor or wall. The last step averages each pixel's block of
 * samples. Camera and shadow must both be ready before the backdrop is drawn, and nothing is kept
 * between calls.
 */
#include "scene_builder/picture_render.h"

// Sections: collecting a scene's triangles; the camera and its framing; the shadow under the
// scene; the backdrop; shading; the rasteriser and the picture.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/qm_tri_based_geom.h"

namespace VykSceneBuilder {
namespace {

constexpr float kPi = 3.14159265f;
// Applies to perspective only. There is no clipping at this depth: a triangle with one vertex
// nearer than this is left out whole.
constexpr float kNear = 0.1f;              // ft, nearest drawn depth
constexpr float kShadowCell = 0.1f;        // ft, side of a cell of the shadow's grid
// Must stay wider than the blur can spread. Three passes of 4 cells reach 12 cells, 1.2 ft, so the
// shadow has faded out inside the 2 ft border and meets the full light that Shadow::At gives
// beyond the grid without a visible edge.
constexpr float kShadowReach = 2.0f;       // ft of floor round the scene's footprint
constexpr int kShadowBlur = 4;             // cells, radius of each of the blur's three passes
// A fully covered cell keeps 1 - 0.62 = 0.38 of the floor's colour.
constexpr float kShadowDarkness = 0.62f;   // share of the floor's light the scene's shadow takes
constexpr float kAmbient = 0.30f;          // sky light from straight above
constexpr float kKeyStrength = 0.85f, kFillStrength = 0.28f;  // the lights' strengths
constexpr float kGlossPainted = 0.45f, kGlossBare = 0.22f;  // highlight strengths
constexpr float kShininess = 28.0f;        // highlight exponent
// Neither light direction is of unit length, so users normalise them first; CastShadow also tilts
// this one closer to the vertical.
const QmPoint3 kKeyLight{-0.45f, 0.55f, 0.70f};   // towards the key light: above, front left
const QmPoint3 kFillLight{0.70f, -0.40f, 0.35f};  // towards the fill: rear right

QmPoint3 Unit(QmPoint3 p) {
    p.Unitize();
    return p;
}

// ---- Collecting a scene's triangles ----

void Collect(QmAVObject* pkObject, std::vector<PictureTriangle>& kOut) {
    // Culling an object drops its whole branch. The null test also lets the recursion pass over
    // empty child slots and a switch with no active child.
    if (pkObject == nullptr || pkObject->GetAppCulled()) return;
    // Stands ahead of the plain node case, whose loop visits every child.
    if (auto* pkSwitch = QmDynamicCast<QmSwitchNode>(pkObject)) {
        Collect(pkSwitch->GetActiveChild(), kOut);
        return;
    }
    if (auto* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) Collect(pkNode->GetAt(i), kOut);
        return;
    }
    auto* pkShape = QmDynamicCast<QmTriBasedGeom>(pkObject);
    auto* pkData = pkShape != nullptr ? QmDynamicCast<QmTriBasedGeomData>(pkShape->ModelData()) : nullptr;
    if (pkData == nullptr || pkData->GetVertices() == nullptr) return;
    const QmXform& kWorld = pkShape->GetWorldTransform();
    // Needs both the property and the coordinates, because the vertex loop reads GetTextures() on
    // the strength of this flag alone.
    const bool bPainted = pkShape->FindPropertyOfKind(QmProperty::TEXTURING) != nullptr && pkData->GetTextures() != nullptr;
    const std::uint16_t usVertices = pkData->GetVertexCount();
    for (std::uint16_t t = 0; t < pkData->ActiveTriangleCount(); ++t) {
        std::uint16_t ausIndex[3];
        pkData->GetTriangleIndices(t, ausIndex[0], ausIndex[1], ausIndex[2]);
        // A triangle that names a vertex past the end is skipped, which keeps the array reads
        // below in range.
        if (ausIndex[0] >= usVertices || ausIndex[1] >= usVertices || ausIndex[2] >= usVertices) continue;
        PictureTriangle kTri;
        kTri.bPainted = bPainted;
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t i = ausIndex[k];
            kTri.akP[k] = kWorld.TransformPoint(pkData->GetVertices()[i]);
            // Only the rotation applies to a normal, since moving the shape must not change its
            // direction. Without normals this is a placeholder that the face normal replaces
            // below.
            kTri.akN[k] = pkData->GetNormals() != nullptr ? Unit(kWorld.m_kRotate * pkData->GetNormals()[i]) : QmPoint3();
            // White is neutral when the paint is multiplied in.
            kTri.akC[k] = pkData->GetColors() != nullptr ? pkData->GetColors()[i] : QmRGBA(1.0f, 1.0f, 1.0f, 1.0f);
            if (bPainted) kTri.akT[k] = pkData->GetTextures()[i];
        }
        if (pkData->GetNormals() == nullptr) {
            // Flat shading from the winding of the world positions. A reversed winding still
            // lights properly, as Shade turns the normal towards the eye.
            const QmPoint3 kFace = Unit((kTri.akP[1] - kTri.akP[0]).Cross(kTri.akP[2] - kTri.akP[0]));
            for (QmPoint3& n : kTri.akN) n = kFace;
        }
        kOut.push_back(kTri);
    }
}

// ---- The camera and its framing ----

struct Camera {
    // Eye and an orthonormal basis. Project and Ray must remain inverses of each other, or the
    // backdrop would slip against the scene.
    QmPoint3 kEye, kForward, kRight, kUp;
    bool bOrtho = false;
    float fTanX = 1.0f, fTanY = 1.0f;  // perspective: half extents at unit depth
    float fHalfW = 1.0f, fHalfH = 1.0f;  // orthographic: half extents, ft

    // Camera-space depth and the picture's -1..1 coordinates (y up) of a world point.
    bool Project(const QmPoint3& p, float& fX, float& fY, float& fDepth) const {
        const QmPoint3 d = p - kEye;
        fDepth = d * kForward;
        if (bOrtho) {
            fX = (d * kRight) / fHalfW, fY = (d * kUp) / fHalfH;
            return true;
        }
        // Rejecting small depths also keeps the divisions below away from zero and from points
        // behind the eye.
        if (fDepth < kNear) return false;
        // At depth 10 with fTanX 0.5 the picture's half width is 5 ft, so a point 5 ft to the
        // right lands on x = 1, the edge.
        fX = (d * kRight) / (fDepth * fTanX), fY = (d * kUp) / (fDepth * fTanY);
        return true;
    }
    // The ray through picture point (-1..1, y up).
    void Ray(float fX, float fY, QmPoint3& kFrom, QmPoint3& kDir) const {
        if (bOrtho) {
            kFrom = kEye + kRight * (fX * fHalfW) + kUp * (fY * fHalfH);
            kDir = kForward;
        } else {
            kFrom = kEye;
            kDir = Unit(kForward + kRight * (fX * fTanX) + kUp * (fY * fTanY));
        }
    }
};

// A camera looking along the view's direction that holds the whole scene inside the margin:
// the target is moved to the middle of the scene's picture and the distance (or the
// orthographic size) scaled until the scene's widest extent meets the margin.
Camera Frame(const std::vector<PictureTriangle>& kTris, const PictureView& kView) {
    Camera c;
    c.kForward = Unit(-kView.kToCamera);
    // The view's up must not be parallel to the viewing direction, or this cross product has no
    // direction. It need not be perpendicular: the next line derives the true up.
    c.kRight = Unit(c.kForward.Cross(kView.kUp));
    c.kUp = c.kRight.Cross(c.kForward);
    c.bOrtho = kView.bOrthographic;
    const float fAspect = float(kView.uiWidth) / float(std::max(1u, kView.uiHeight));
    QmPoint3 kMin{1e9f, 1e9f, 1e9f}, kMax{-1e9f, -1e9f, -1e9f};
    for (const PictureTriangle& t : kTris)
        for (const QmPoint3& p : t.akP)
            for (int i = 0; i < 3; ++i) kMin[i] = std::min(kMin[i], p[i]), kMax[i] = std::max(kMax[i], p[i]);
    // An empty list gets a 2 ft cube about the origin, so the bare backdrop still has a usable
    // camera.
    if (kTris.empty()) kMin = {-1, -1, -1}, kMax = {1, 1, 1};
    // A given centre holds only together with a given width; otherwise the fitting passes below
    // move the target onto the scene.
    QmPoint3 kTarget = c.bOrtho && kView.bCentreGiven ? kView.kCentre : (kMin + kMax) * 0.5f;
    const float fRadius = std::max(0.5f * (kMax - kMin).Length(), 0.1f);
    const float fFit = 1.0f - kView.fMargin;
    if (c.bOrtho) {
        c.fHalfW = kView.fOrthoWidth > 0.0f ? 0.5f * kView.fOrthoWidth : fRadius;
        c.fHalfH = c.fHalfW / fAspect;
        // With parallel rays the distance does not alter the size in the picture, only the depths,
        // which are merely compared.
        c.kEye = kTarget - c.kForward * (4.0f * fRadius);
        // A given width is taken exactly: no fitting, and no margin.
        if (kView.fOrthoWidth > 0.0f) return c;
    } else {
        // The field of view spans the height, so the width follows from the aspect. 28 degrees
        // gives tan 14 = 0.249, and 0.499 across a 2:1 picture.
        c.fTanY = std::tan(0.5f * kView.fFieldOfView * kPi / 180.0f);
        c.fTanX = c.fTanY * fAspect;
    }
    float fDistance = fRadius / std::min(c.fTanX, c.fTanY);
    // Repeated because moving a perspective eye changes near and far parts by different amounts,
    // so one scaling only comes close. In the orthographic case the first pass already fits and
    // the rest change next to nothing.
    for (int iPass = 0; iPass < 8; ++iPass) {
        if (!c.bOrtho) c.kEye = kTarget - c.kForward * fDistance;
        float fX0 = 1e9f, fX1 = -1e9f, fY0 = 1e9f, fY1 = -1e9f;
        for (const PictureTriangle& t : kTris)
            for (const QmPoint3& p : t.akP) {
                float x = 0, y = 0, d = 0;
                if (!c.Project(p, x, y, d)) continue;
                fX0 = std::min(fX0, x), fX1 = std::max(fX1, x), fY0 = std::min(fY0, y), fY1 = std::max(fY1, y);
            }
        // No point could be projected, as with an empty list, so the camera stays as it is.
        if (fX0 > fX1) break;
        // The wider axis decides. A half extent of 0.47 with a margin of 0.06 gives 0.47 / 0.94 =
        // 0.5, which halves the distance or the orthographic size.
        const float fScale = std::max(0.5f * (fX1 - fX0), 0.5f * (fY1 - fY0)) / fFit;
        // Centre the scene: move the target by the picture's offset at the target's depth.
        const float fCx = 0.5f * (fX0 + fX1), fCy = 0.5f * (fY0 + fY1);
        if (c.bOrtho) {
            // The shift has to use the old extents, in which the offset was measured, so it comes
            // before the scaling; the perspective branch keeps the same order.
            kTarget += c.kRight * (fCx * c.fHalfW) + c.kUp * (fCy * c.fHalfH);
            c.fHalfW *= fScale, c.fHalfH *= fScale;
            c.kEye = kTarget - c.kForward * (4.0f * fRadius);
        } else {
            kTarget += c.kRight * (fCx * fDistance * c.fTanX) + c.kUp * (fCy * fDistance * c.fTanY);
            fDistance *= fScale;
        }
    }
    return c;
}

// ---- The shadow under the scene ----

// How much of the key light reaches each cell of the floor, 0 (full shadow) to 1, from the
// scene's triangles cast down along the light onto the floor and blurred into a soft edge.
struct Shadow {
    // The defaults describe a scene without a shadow: with a grid of no cells, At returns 1
    // everywhere and the floor lies at z = 0.
    float fX0 = 0, fY0 = 0, fGround = 0;
    int iW = 0, iH = 0;
    std::vector<float> kLight;

    float At(float x, float y) const {
        // floor, not a plain cast, which would round -0.5 to 0 and pull points just outside into
        // the first cell.
        const int i = int(std::floor((x - fX0) / kShadowCell)), j = int(std::floor((y - fY0) / kShadowCell));
        if (i < 0 || j < 0 || i >= iW || j >= iH) return 1.0f;
        return kLight[std::size_t(j) * std::size_t(iW) + std::size_t(i)];
    }
};

Shadow CastShadow(const std::vector<PictureTriangle>& kTris) {
    Shadow s;
    if (kTris.empty()) return s;
    // Points towards the light, with x and y cut to 0.35 so the shadow stays close under the
    // scene. A point 1 ft up lands 0.1575 / 0.7 = 0.225 ft towards +x and 0.275 ft towards -y.
    const QmPoint3 kDown = Unit(QmPoint3(kKeyLight.x * 0.35f, kKeyLight.y * 0.35f, kKeyLight.z));
    float fX1 = -1e9f, fY1 = -1e9f;
    s.fX0 = 1e9f, s.fY0 = 1e9f, s.fGround = 1e9f;
    for (const PictureTriangle& t : kTris)
        for (const QmPoint3& p : t.akP) s.fGround = std::min(s.fGround, p.z);
    // Reads fGround through the reference, so the lowest vertex must have been found first.
    auto Cast = [&](const QmPoint3& p) {
        const float f = (p.z - s.fGround) / kDown.z;
        return QmPoint2D{p.x - kDown.x * f, p.y - kDown.y * f};
    };
    for (const PictureTriangle& t : kTris)
        for (const QmPoint3& p : t.akP) {
            const QmPoint2D q = Cast(p);
            s.fX0 = std::min(s.fX0, q.x), s.fY0 = std::min(s.fY0, q.y), fX1 = std::max(fX1, q.x), fY1 = std::max(fY1, q.y);
        }
    s.fX0 -= kShadowReach, s.fY0 -= kShadowReach;
    // fX0 already includes its border, so the difference covers both: a 3 ft footprint makes 7 ft,
    // about 70 cells, plus one for the remainder.
    s.iW = int((fX1 + kShadowReach - s.fX0) / kShadowCell) + 1;
    s.iH = int((fY1 + kShadowReach - s.fY0) / kShadowCell) + 1;
    std::vector<float> kCover(std::size_t(s.iW) * std::size_t(s.iH), 0.0f);
    for (const PictureTriangle& t : kTris) {
        QmPoint2D q[3];
        for (int k = 0; k < 3; ++k) q[k] = Cast(t.akP[k]), q[k].x = (q[k].x - s.fX0) / kShadowCell, q[k].y = (q[k].y - s.fY0) / kShadowCell;
        const float fArea = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
        // A triangle seen edge-on along the light casts only a line, and its area would be a zero
        // divisor below.
        if (std::fabs(fArea) < 1e-6f) continue;
        const int i0 = std::max(0, int(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
        const int i1 = std::min(s.iW - 1, int(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
        const int j0 = std::max(0, int(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
        const int j1 = std::min(s.iH - 1, int(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float x = float(i) + 0.5f, y = float(j) + 0.5f;
                float w[3];
                for (int k = 0; k < 3; ++k) {
                    const QmPoint2D& a = q[(k + 1) % 3];
                    const QmPoint2D& b = q[(k + 2) % 3];
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding.
                    w[k] = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / fArea;
                }
                // Set, not added, so overlapping triangles do not darken a cell twice.
                if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) kCover[std::size_t(j) * std::size_t(s.iW) + std::size_t(i)] = 1.0f;
            }
    }
    SoftenCover(kCover, s.iW, s.iH, kShadowBlur);
    s.kLight.resize(kCover.size());
    for (std::size_t i = 0; i < kCover.size(); ++i) s.kLight[i] = 1.0f - kShadowDarkness * std::min(1.0f, kCover[i]);
    return s;
}

// ---- The backdrop ----

QmPoint3 Mix(const QmRGBA& a, const QmRGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The studio seen along a ray: the floor under the scene, lit most round the scene and fading
// into the wall's low colour far off, carrying the shadow; above the floor's horizon the wall.
QmPoint3 Backdrop(const PictureView& kView, const Shadow& kShadow, const QmPoint3& kFrom, const QmPoint3& kDir,
                  const QmPoint3& kCentre) {
    // Rays that are level or nearly so would meet the floor at extreme distances, so they count as
    // wall.
    if (kDir.z < -1e-4f) {
        const float f = (kShadow.fGround - kFrom.z) / kDir.z;
        // The floor can lie behind the ray's start, as when the eye is below it; such rays fall
        // through to the wall.
        if (f > 0.0f) {
            const QmPoint3 p = kFrom + kDir * f;
            const float fOff = std::sqrt((p.x - kCentre.x) * (p.x - kCentre.x) + (p.y - kCentre.y) * (p.y - kCentre.y));
            const float fFade = std::min(1.0f, fOff / 60.0f);
            // 1.35 at the centre and about 1.21 at 10 ft. Values above 1 are cut later by Byte.
            const float fPool = 1.0f + 0.35f * std::exp(-fOff * fOff / 200.0f);  // the light's pool under the scene
            QmPoint3 c = Mix(kView.kFloor, kView.kWallLow, fFade) * fPool;
            return c * kShadow.At(p.x, p.y);
        }
    }
    // Reaches the top colour at a slope of 0.4. A slope of 0.1 gives t = 0.25, whose root is 0.5,
    // halfway. Downward rays clamp to the low colour, the one the floor fades into.
    const float t = std::clamp(kDir.z * 2.5f, 0.0f, 1.0f);
    return Mix(kView.kWallLow, kView.kWallTop, std::sqrt(t));
}

// ---- Shading ----

QmRGBA SamplePaint(const VykTextureBuilder::Image& kPaint, float u, float v) {
    if (kPaint.m_uiWidth == 0 || kPaint.m_uiHeight == 0) return {1.0f, 1.0f, 1.0f, 1.0f};
    // Texel centres lie at halves: with a width of 4, u = 0.5 gives x = 1.5, an even blend of
    // texels 1 and 2.
    const float x = u * float(kPaint.m_uiWidth) - 0.5f, y = v * float(kPaint.m_uiHeight) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto Texel = [&](float xx, float yy, int c) {
        const auto w = std::int64_t(kPaint.m_uiWidth), h = std::int64_t(kPaint.m_uiHeight);
        // The paint repeats in both directions. The second modulo is needed because % keeps the
        // sign: for w = 4, -1 becomes -1, then 3.
        const std::int64_t i = ((std::int64_t(xx) % w) + w) % w, j = ((std::int64_t(yy) % h) + h) % h;
        return float(kPaint.m_kRgba[std::size_t((j * w + i) * 4 + c)]) / 255.0f;
    };
    float af[4];
    for (int c = 0; c < 4; ++c)
        af[c] = (Texel(fx, fy, c) * (1 - tx) + Texel(fx + 1, fy, c) * tx) * (1 - ty) +
                (Texel(fx, fy + 1, c) * (1 - tx) + Texel(fx + 1, fy + 1, c) * tx) * ty;
    return {af[0], af[1], af[2], af[3]};
}

// Returns unclamped light, and the albedo's alpha plays no part. Both kNormal and kToEye must be
// unit vectors.
QmPoint3 Shade(const QmPoint3& kNormal, const QmPoint3& kToEye, const QmRGBA& kAlbedo, bool bPainted) {
    QmPoint3 n = kNormal;
    if (n * kToEye < 0.0f) n = -n;  // a face seen from behind is lit as its front
    const QmPoint3 kKey = Unit(kKeyLight), kFill = Unit(kFillLight);
    // The sky term runs from 0.30 for a face turned up to 0.09 for one turned down, so undersides
    // do not go black.
    const float fDiffuse = kAmbient * (0.65f + 0.35f * n.z) + kKeyStrength * std::max(0.0f, n * kKey) +
                           kFillStrength * std::max(0.0f, n * kFill);
    const QmPoint3 kHalf = Unit(kKey + kToEye);
    // Added without the albedo, so highlights are white on any colour.
    const float fSpecular = (bPainted ? kGlossPainted : kGlossBare) * std::pow(std::max(0.0f, n * kHalf), kShininess);
    return QmPoint3(kAlbedo.r, kAlbedo.g, kAlbedo.b) * fDiffuse + QmPoint3(fSpecular, fSpecular, fSpecular);
}

std::uint8_t Byte(float f) { return std::uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Even passes run along rows, odd ones along columns. The grid must hold iW * iH cells.
void SoftenCover(std::vector<float>& kCover, int iW, int iH, int iRadius) {
    std::vector<float> kNext(kCover.size());
    for (int iPass = 0; iPass < 6; ++iPass) {
        const bool bRows = iPass % 2 == 0;
        for (int j = 0; j < iH; ++j)
            for (int i = 0; i < iW; ++i) {
                float fSum = 0.0f;
                for (int k = -iRadius; k <= iRadius; ++k) {
                    const int ii = bRows ? i + k : i, jj = bRows ? j : j + k;
                    // The divisor stays the full window even where cells fall outside, so cover
                    // thins out towards the grid's edge.
                    if (ii >= 0 && jj >= 0 && ii < iW && jj < iH) fSum += kCover[std::size_t(jj) * std::size_t(iW) + std::size_t(ii)];
                }
                kNext[std::size_t(j) * std::size_t(iW) + std::size_t(i)] = fSum / float(2 * iRadius + 1);
            }
        // Each pass reads the finished result of the one before; writing in place would mix
        // smoothed and unsmoothed cells. Swapping after the last pass also leaves the result in
        // the caller's vector.
        kCover.swap(kNext);
    }
}

void CollectTriangles(QmAVObject* pkObject, std::vector<PictureTriangle>& kTriangles) { Collect(pkObject, kTriangles); }

// ---- The rasteriser and the picture ----

VykTextureBuilder::Image RenderPicture(const std::vector<PictureTriangle>& kTris, const VykTextureBuilder::Image& kPaint,
                                       const PictureView& kView) {
    const int W = int(kView.uiWidth) * SUPERSAMPLE, H = int(kView.uiHeight) * SUPERSAMPLE;
    const Camera kCamera = Frame(kTris, kView);
    const Shadow kShadow = CastShadow(kTris);
    QmPoint3 kCentre;
    // The mean of the triangles' centres, regardless of their size, so it leans towards finely
    // divided parts. It places the pool of light and the floor's fade.
    for (const PictureTriangle& t : kTris) kCentre += (t.akP[0] + t.akP[1] + t.akP[2]) * (1.0f / 3.0f);
    if (!kTris.empty()) kCentre /= float(kTris.size());

    std::vector<float> kDepth(std::size_t(W) * std::size_t(H), std::numeric_limits<float>::infinity());
    std::vector<QmPoint3> kColour(kDepth.size());
    std::vector<std::uint8_t> kCovered(kDepth.size(), 0);

    for (const PictureTriangle& t : kTris) {
        float sx[3], sy[3], depth[3];
        bool bVisible = true;
        for (int k = 0; k < 3 && bVisible; ++k) {
            float x = 0, y = 0;
            bVisible = kCamera.Project(t.akP[k], x, y, depth[k]);
            // Maps -1..1 onto samples with y turned over, as rows run from the top: y = 1 becomes
            // row 0.
            sx[k] = (0.5f * x + 0.5f) * float(W), sy[k] = (0.5f - 0.5f * y) * float(H);
        }
        if (!bVisible) continue;
        const float fArea = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(fArea) < 1e-6f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
        const int x1 = std::min(W - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
        const int y1 = std::min(H - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                float b[3];
                for (int k = 0; k < 3; ++k) {
                    const int a = (k + 1) % 3, c = (k + 2) % 3;
                    b[k] = ((sx[c] - sx[a]) * (py - sy[a]) - (px - sx[a]) * (sy[c] - sy[a])) / fArea;
                }
                // Samples exactly on an edge count as inside, so neighbouring triangles leave no
                // gap; the depth test settles which one shows.
                if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
                // Perspective-correct weights: screen weights over depth, renormalised.
                float w[3], fSum = 0.0f;
                // Halfway on screen between depths 2 and 4, the weights 0.25 and 0.125 normalise
                // to 2/3 and 1/3: the true point is nearer the close end, at depth 2.67.
                for (int k = 0; k < 3; ++k) w[k] = kCamera.bOrtho ? b[k] : b[k] / depth[k], fSum += w[k];
                for (float& f : w) f /= fSum;
                const float d = w[0] * depth[0] + w[1] * depth[1] + w[2] * depth[2];
                const std::size_t i = std::size_t(y) * std::size_t(W) + std::size_t(x);
                // At equal depth the triangle drawn first stays, so list order decides between
                // coinciding faces.
                if (d >= kDepth[i]) continue;
                kDepth[i] = d;
                kCovered[i] = 1;
                const QmPoint3 p = t.akP[0] * w[0] + t.akP[1] * w[1] + t.akP[2] * w[2];
                // Blending unit normals shortens them, hence the renewed normalising.
                const QmPoint3 n = Unit(t.akN[0] * w[0] + t.akN[1] * w[1] + t.akN[2] * w[2]);
                QmRGBA kAlbedo = t.akC[0] * w[0] + t.akC[1] * w[1] + t.akC[2] * w[2];
                if (t.bPainted) {
                    const QmRGBA kTexel = SamplePaint(kPaint, t.akT[0].x * w[0] + t.akT[1].x * w[1] + t.akT[2].x * w[2],
                                                      t.akT[0].y * w[0] + t.akT[1].y * w[1] + t.akT[2].y * w[2]);
                    kAlbedo = kAlbedo * kTexel;
                }
                const QmPoint3 kToEye = kCamera.bOrtho ? -kCamera.kForward : Unit(kCamera.kEye - p);
                kColour[i] = Shade(n, kToEye, kAlbedo, t.bPainted);
            }
    }

    // Each pixel the mean of its samples; the backdrop fills the samples the scene leaves.
    VykTextureBuilder::Image kImage;
    kImage.m_uiWidth = kView.uiWidth, kImage.m_uiHeight = kView.uiHeight;
    kImage.m_kRgba.resize(std::size_t(kView.uiWidth) * kView.uiHeight * 4);
    const bool bClear = kView.eBackdrop == PictureBackdrop::Clear;
    for (int py = 0; py < int(kView.uiHeight); ++py)
        for (int px = 0; px < int(kView.uiWidth); ++px) {
            QmPoint3 kSum;
            int iCovered = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy)
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    const int x = px * SUPERSAMPLE + sx, y = py * SUPERSAMPLE + sy;
                    const std::size_t i = std::size_t(y) * std::size_t(W) + std::size_t(x);
                    if (kCovered[i]) {
                        kSum += kColour[i], ++iCovered;
                    } else if (!bClear) {
                        QmPoint3 kFrom, kDir;
                        // Goes through the sample's centre, undoing the mapping used for the
                        // vertices.
                        kCamera.Ray((float(x) + 0.5f) / float(W) * 2.0f - 1.0f, 1.0f - (float(y) + 0.5f) / float(H) * 2.0f, kFrom, kDir);
                        kSum += Backdrop(kView, kShadow, kFrom, kDir, kCentre);
                    }
                }
            const int iSamples = SUPERSAMPLE * SUPERSAMPLE;
            // A clear picture averages over covered samples only, so edge colours are not darkened
            // by empty ones. With 4 of 16 covered, the colour is the mean of those 4 and alpha is
            // 0.25, stored as 64. The minimum of 1 avoids dividing by zero.
            const float fDivide = bClear ? float(std::max(iCovered, 1)) : float(iSamples);
            std::uint8_t* p = &kImage.m_kRgba[(std::size_t(py) * kView.uiWidth + std::size_t(px)) * 4];
            p[0] = Byte(kSum.x / fDivide), p[1] = Byte(kSum.y / fDivide), p[2] = Byte(kSum.z / fDivide);
            p[3] = bClear ? Byte(float(iCovered) / float(iSamples)) : 255;
        }
    return kImage;
}

}  // namespace VykSceneBuilder
