/*
 * Draws its shapes from one generator, so each result depends on the seed and on the draws made
 * before it: adding, removing or reordering a call changes the later shapes of a test.
 */
#pragma once
// Seeded random shapes for the brute-force comparisons of the distance and collision tests.

#include <random>

#include "engine/bounds/qm_primitives.h"

class QmRandomShapes {
public:
    explicit QmRandomShapes(unsigned int uiSeed) : m_kRandom(uiSeed) {}

    float Uniform(float fLo, float fHi) {
        return std::uniform_real_distribution<float>(fLo, fHi)(m_kRandom);
    }
    QmPoint3 Point(float fRange = 2.0f) {
        return {Uniform(-fRange, fRange), Uniform(-fRange, fRange), Uniform(-fRange, fRange)};
    }
    QmPoint3 UnitVector() {
        for (;;) {
            QmPoint3 v = Point(1.0f);
            // Short vectors are redrawn, which keeps the division away from a length near zero.
            if (v.Length() > 0.1f) return v / v.Length();
        }
    }
    // Occasionally degenerate: a zero edge or parallel edges.
    QmPoint3 Edge(const QmPoint3& kOther) {
        // Truncation gives 0 to 19, so about one edge in twenty is zero and one in twenty is
        // parallel to kOther.
        const int iKind = static_cast<int>(Uniform(0.0f, 20.0f));
        if (iKind == 0) return QmPoint3::Zero;
        if (iKind == 1) return kOther * Uniform(-2.0f, 2.0f);
        return Point(1.5f);
    }
    QmSegment Segment() {
        const QmPoint3 o = Point();
        return {o, Edge(Point())};
    }
    QmParallelogram Parallelogram() {
        const QmPoint3 e0 = Point(1.5f);
        return {Point(), e0, Edge(e0)};
    }
    QmTriangle Triangle() {
        const QmPoint3 e0 = Point(1.5f);
        return {Point(), e0, Edge(e0)};
    }
    QmParallelepiped Parallelepiped() {
        const QmPoint3 e0 = Point(1.5f);
        const QmPoint3 e1 = Point(1.5f);
        return {Point(), e0, e1, Edge(e1)};
    }
    QmBox Box() {
        QmBox k;
        k.m_kCenter = Point();
        const QmPoint3 a0 = UnitVector();
        QmPoint3 a1 = UnitVector();
        // Taking out the part along a0 makes a1 perpendicular but shorter, so it is scaled back to
        // length 1; the cross product then needs no scaling.
        a1 = a1 - a0 * a0.Dot(a1);
        a1 = a1 / a1.Length();
        k.m_akAxis[0] = a0;
        k.m_akAxis[1] = a1;
        k.m_akAxis[2] = a0.Cross(a1);
        for (float& f : k.m_afExtent) f = Uniform(0.1f, 1.0f);
        return k;
    }

private:
    std::mt19937 m_kRandom;
};
