/*
 * Checks the small value types with hand-worked numbers: colour scaling and clamping, the ways to
 * build a plane, the constants and the debug text. The expected strings fix the exact format,
 * which differs from type to type.
 */
#include <gtest/gtest.h>

#include "engine/scene/qm_plane.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgb.h"
#include "engine/scene/qm_rgba.h"

TEST(QmColours, ScaleKeepsHue) {
    QmRGB c(2.0f, 1.0f, 0.5f);
    // The largest channel, 2, divides all three, which keeps their ratio. A colour whose largest
    // channel is 1 or less stays as it is.
    c.Scale();
    EXPECT_EQ(c, QmRGB(1.0f, 0.5f, 0.25f));
    QmRGB kDim(0.5f, 0.2f, 1.0f);
    kDim.Scale();
    EXPECT_EQ(kDim, QmRGB(0.5f, 0.2f, 1.0f));
    QmRGBA a(4.0f, 2.0f, 1.0f, 3.0f);
    // The largest colour channel, 4, divides the colour only. Alpha is cut to 1; dividing it would
    // give 0.75.
    a.Scale();
    EXPECT_EQ(a, QmRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    QmRGB kClamped(1.5f, 0.5f, 3.0f);
    // Clamp cuts each channel by itself, so unlike Scale it can change the hue.
    kClamped.Clamp();
    EXPECT_EQ(kClamped, QmRGB(1.0f, 0.5f, 1.0f));
    EXPECT_EQ(QmRGB::White * 0.5f + QmRGB::Black, QmRGB(0.5f, 0.5f, 0.5f));
}

TEST(QmPlane, FromThreePoints) {
    // The points run counter-clockwise seen from +z, so the normal points that way. The constant
    // is the normal's dot product with a point of the plane, here 2.
    const QmPlane p(QmPoint3(0, 0, 2), QmPoint3(1, 0, 2), QmPoint3(1, 1, 2));
    EXPECT_EQ(p.m_kNormal, QmPoint3::UnitZ);
    EXPECT_EQ(p.m_fConstant, 2.0f);
    // Points on one line span no plane; the result is a zero normal and a zero constant, not NaN.
    const QmPlane kLine(QmPoint3(0, 0, 0), QmPoint3(1, 1, 1), QmPoint3(2, 2, 2));
    EXPECT_EQ(kLine.m_kNormal, QmPoint3::Zero);
    EXPECT_EQ(kLine.m_fConstant, 0.0f);
    const QmPlane kFromPoint(QmPoint3::UnitX, QmPoint3(3, 7, 7));
    EXPECT_EQ(kFromPoint.m_fConstant, 3.0f);
}

TEST(QmValueDebugLines, Texts) {
    EXPECT_EQ(QmPoint3(1, -2.5f, 0).MakeDebugLine("m_kPos"), "m_kPos = (1,-2.5,0)");
    EXPECT_EQ(QmPoint2D(0.5f, 2).MakeDebugLine("uv"), "uv = (0.5,2)");
    EXPECT_EQ(QmRGB(1, 0.5f, 0).MakeDebugLine("c"), "c = (1.000,0.500,0.000)");
    EXPECT_EQ(QmRGBA(1, 0.5f, 0, 1).MakeDebugLine("c"), "c = (1.000,0.500,0.000,1.000)");
    // A plane's text leaves out the name.
    EXPECT_EQ(QmPlane(QmPoint3::UnitY, 3.0f).MakeDebugLine("p"), "(0,1,0), 3");
    // A long name never overruns.
    const std::string kLong(500, 'n');
    // The ten extra characters are " = (0,0,0)".
    EXPECT_EQ(QmPoint3::Zero.MakeDebugLine(kLong.c_str()).size(), 500u + 10u);
}

TEST(QmValueConstants, Values) {
    EXPECT_EQ(QmPoint3::UnitAll, QmPoint3(1, 1, 1));
    EXPECT_EQ(QmPoint2D::UnitY, QmPoint2D(0, 1));
    EXPECT_EQ(QmRGBA::Black, QmRGBA(0, 0, 0, 1));
    EXPECT_EQ(QmRGB::White, QmRGB(1, 1, 1));
}
