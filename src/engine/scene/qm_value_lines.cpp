// Debug lines of the small value types, and the plane through three points.
#include <cmath>

#include "engine/scene/qm_plane.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgb.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_value_text.h"

namespace {

// Compared with the cross product's length, which is twice the triangle's area, so very small
// triangles count as collinear too: legs of 0.0005 at a right angle give 0.00000025.
constexpr float kShortNormal = 1e-6f;  // a shorter cross product means collinear points

// Formatting a null pointer with %s is undefined, so a missing name prints as nothing.
const char* NameOrEmpty(const char* pcName) { return pcName ? pcName : ""; }

}  // namespace

// The point order sets the side the normal faces. For (0,0,5), (1,0,5), (1,1,5) the edges (1,0,0)
// and (0,1,0) give normal (0,0,1) and constant 5; reversing the order negates both.
QmPlane::QmPlane(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2) {
    m_kNormal = (p1 - p0).Cross(p2 - p1);
    const float fLength = m_kNormal.Length();
    if (fLength > kShortNormal) {
        m_kNormal /= fLength;
    } else {
        // Avoids dividing by a length near zero. The constant below then becomes 0 as well.
        m_kNormal = QmPoint3::Zero;
    }
    m_fConstant = m_kNormal.Dot(p0);
}

// Unlike the other value lines, this one leaves the name out.
std::string QmPlane::MakeDebugLine(const char* /*pcName*/) const {
    return QmFormatValueText("(%g,%g,%g), %g", m_kNormal.x,
                           m_kNormal.y, m_kNormal.z, m_fConstant);
}

std::string QmPoint3::MakeDebugLine(const char* pcName) const {
    return QmFormatValueText("%s = (%g,%g,%g)", NameOrEmpty(pcName), x,
                           y, z);
}

std::string QmPoint2D::MakeDebugLine(const char* pcName) const {
    return QmFormatValueText("%s = (%g,%g)", NameOrEmpty(pcName), x, y);
}

std::string QmRGB::MakeDebugLine(const char* pcName) const {
    return QmFormatValueText("%s = (%5.3f,%5.3f,%5.3f)",
                           NameOrEmpty(pcName), r, g, b);
}

std::string QmRGBA::MakeDebugLine(const char* pcName) const {
    return QmFormatValueText("%s = (%5.3f,%5.3f,%5.3f,%5.3f)",
                           NameOrEmpty(pcName), r, g, b, a);
}
