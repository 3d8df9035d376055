#pragma once
// Double-precision reference geometry for the collision tests, written independently of the
// routines under test: closed-form point distances (segment, triangle, parallelogram, oriented
// box), distances between convex pieces by golden-section search over their parameters (the
// distance from a point moving affinely to a convex set is convex), and first contact of two
// translating convex pieces (their gap is convex in time: minimise, then bisect for the first
// root). Nothing here calls the single-precision distance or collision code.

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/bounds/qm_primitives.h"

namespace QmReference {

struct D3 {
    double x = 0.0, y = 0.0, z = 0.0;
    D3() = default;
    D3(double a, double b, double c) : x(a), y(b), z(c) {}
    D3(const QmPoint3& p) : x(p.x), y(p.y), z(p.z) {}  // NOLINT: widening is the point
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double f) const { return {x * f, y * f, z * f}; }
    D3 operator-() const { return {-x, -y, -z}; }
    double Dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
    D3 Cross(const D3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

inline double Clamp01(double f) { return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f); }

inline double PointSegment(const D3& p, const D3& o, const D3& d) {
    const double dd = d.Dot(d);
    const double t = dd > 0.0 ? Clamp01((p - o).Dot(d) / dd) : 0.0;
    return (p - (o + d * t)).Length();
}

// Triangle o, o + e0, o + e1: the plane distance when the foot lies inside, else the nearest edge.
inline double PointTriangle(const D3& p, const D3& o, const D3& e0, const D3& e1) {
    const D3 n = e0.Cross(e1);
    const double nn = n.Dot(n);
    if (nn > 1e-24 * e0.Dot(e0) * e1.Dot(e1)) {
        const D3 r = p - o;
        const double s = r.Cross(e1).Dot(n) / nn;   // weight of e0
        const double t = e0.Cross(r).Dot(n) / nn;   // weight of e1
        if (s >= 0.0 && t >= 0.0 && s + t <= 1.0) return std::fabs(r.Dot(n)) / std::sqrt(nn);
    }
    return std::min({PointSegment(p, o, e0), PointSegment(p, o, e1),
                     PointSegment(p, o + e0, e1 - e0)});
}

inline double PointParallelogram(const D3& p, const D3& o, const D3& e0, const D3& e1) {
    return std::min(PointTriangle(p, o, e0, e1), PointTriangle(p, o + e0 + e1, -e0, -e1));
}

// Oriented box with orthonormal axes: clamp the local coordinates.
inline double PointBox(const D3& p, const D3& c, const D3 a[3], const double h[3]) {
    const D3 r = p - c;
    double d2 = 0.0;
    for (int i = 0; i < 3; i++) {
        const double u = r.Dot(a[i]);
        const double over = std::fabs(u) - h[i];
        if (over > 0.0) d2 += over * over;
    }
    return std::sqrt(d2);
}

// Golden-section minimum of a convex function on [lo, hi].
inline double MinimizeConvex(const std::function<double(double)>& f, double lo, double hi,
                             int iSteps = 48, double* pfArg = nullptr) {
    const double g = 0.6180339887498949;
    double a = lo, b = hi;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < iSteps; i++) {
        if (f1 <= f2) {
            b = x2; x2 = x1; f2 = f1; x1 = b - g * (b - a); f1 = f(x1);
        } else {
            a = x1; x1 = x2; f1 = f2; x2 = a + g * (b - a); f2 = f(x2);
        }
    }
    double fBest = std::min(f1, f2), fArg = f1 <= f2 ? x1 : x2;
    for (double x : {lo, hi}) {
        const double v = f(x);
        if (v < fBest) { fBest = v; fArg = x; }
    }
    if (pfArg) *pfArg = fArg;
    return fBest;
}

// A convex piece: point, segment, triangle, parallelogram or oriented box, grown by a radius.
struct Piece {
    enum Kind { POINT, SEGMENT, TRIANGLE, PARALLELOGRAM, BOX } eKind = POINT;
    D3 o;          // point, origin or box centre
    D3 e0, e1;     // edges (segment: e0)
    D3 a[3];       // box axes
    double h[3] = {0, 0, 0};
    double r = 0.0;

    Piece Moved(const D3& v) const { Piece k = *this; k.o = k.o + v; return k; }

    double PointDistance(const D3& p) const {
        switch (eKind) {
            case POINT: return (p - o).Length();
            case SEGMENT: return PointSegment(p, o, e0);
            case TRIANGLE: return PointTriangle(p, o, e0, e1);
            case PARALLELOGRAM: return PointParallelogram(p, o, e0, e1);
            default: return PointBox(p, o, a, h);
        }
    }
    // The piece's edges as (origin, direction) pairs; a point or segment is its own edge.
    int Edges(D3 aOrigin[12], D3 aDir[12]) const {
        switch (eKind) {
            case POINT: aOrigin[0] = o; aDir[0] = D3(); return 1;
            case SEGMENT: aOrigin[0] = o; aDir[0] = e0; return 1;
            case TRIANGLE:
                aOrigin[0] = o; aDir[0] = e0; aOrigin[1] = o; aDir[1] = e1;
                aOrigin[2] = o + e0; aDir[2] = e1 - e0;
                return 3;
            case PARALLELOGRAM:
                aOrigin[0] = o; aDir[0] = e0; aOrigin[1] = o; aDir[1] = e1;
                aOrigin[2] = o + e0; aDir[2] = e1; aOrigin[3] = o + e1; aDir[3] = e0;
                return 4;
            default: {
                int n = 0;
                for (int i = 0; i < 3; i++) {
                    const int j = (i + 1) % 3, k = (i + 2) % 3;
                    for (double sj : {-1.0, 1.0}) {
                        for (double sk : {-1.0, 1.0}) {
                            aOrigin[n] = o - a[i] * h[i] + a[j] * (sj * h[j]) + a[k] * (sk * h[k]);
                            aDir[n++] = a[i] * (2.0 * h[i]);
                        }
                    }
                }
                return n;
            }
        }
    }
};

inline double SegmentDistance(const D3& o, const D3& d, const Piece& k) {
    return MinimizeConvex([&](double s) { return k.PointDistance(o + d * s); }, 0.0, 1.0);
}

// Distance between the cores (radii not subtracted). Two convex polytopes that meet or are
// nearest do so at an edge of one of them, so the edges of both against the other answer.
inline double CoreDistance(const Piece& a, const Piece& b) {
    D3 aO[12], aD[12];
    double fBest = 1e300;
    int n = a.Edges(aO, aD);
    for (int i = 0; i < n; i++) fBest = std::min(fBest, SegmentDistance(aO[i], aD[i], b));
    if (a.eKind != Piece::POINT && a.eKind != Piece::SEGMENT) {
        n = b.Edges(aO, aD);
        for (int i = 0; i < n; i++) fBest = std::min(fBest, SegmentDistance(aO[i], aD[i], a));
    }
    // A flat piece crossing the other's interior without an edge of either meeting it cannot
    // happen for polytopes; a point or segment against a flat piece needs no more.
    return fBest;
}

inline double Gap(const Piece& a, const D3& va, const Piece& b, const D3& vb, double t) {
    return CoreDistance(a.Moved(va * t), b.Moved(vb * t)) - a.r - b.r;
}

struct Contact {
    bool bHit = false;
    double fStartGap = 0.0;  // gap at time 0
    double fTime = 0.0;     // first time the gap reaches zero
    double fMinGap = 0.0;   // smallest gap over the step
};

inline Contact FirstContact(const Piece& a, const D3& va, const Piece& b, const D3& vb, double dt) {
    Contact k;
    const double g0 = Gap(a, va, b, vb, 0.0);
    k.fStartGap = g0;
    double tMin = 0.0;
    k.fMinGap = MinimizeConvex([&](double t) { return Gap(a, va, b, vb, t); }, 0.0, dt, 40, &tMin);
    if (g0 <= 0.0) {
        k.bHit = true;
        k.fMinGap = std::min(k.fMinGap, g0);
        return k;
    }
    if (k.fMinGap > 0.0) return k;
    double lo = 0.0, hi = tMin;
    for (int i = 0; i < 48; i++) {
        const double m = 0.5 * (lo + hi);
        (Gap(a, va, b, vb, m) > 0.0 ? lo : hi) = m;
    }
    k.bHit = true;
    k.fTime = hi;
    return k;
}

// The piece drawn in by fDepth: a smaller radius, or for a box smaller half-extents; false
// when it has neither to give (a point, segment, triangle or parallelogram of no radius).
inline bool Shrink(Piece& k, double fDepth) {
    if (k.r >= fDepth) {
        k.r -= fDepth;
        return true;
    }
    if (k.eKind != Piece::BOX) return false;
    for (double& h : k.h) h = std::max(0.0, h - fDepth);
    return true;
}

// A contact that survives both pieces drawn in by a total of 2 fMargin: one the routines must
// not miss whatever their rounding.
inline bool ClearContact(Piece a, const D3& va, Piece b, const D3& vb, double dt, double fMargin) {
    const bool bA = Shrink(a, fMargin), bB = Shrink(b, fMargin);
    if (!bA && !Shrink(b, fMargin)) return false;
    if (!bB && !Shrink(a, fMargin)) return false;
    return FirstContact(a, va, b, vb, dt).bHit;
}

// Pieces from the single-precision values.
inline Piece PointPiece(const QmPoint3& p, double r) { Piece k; k.o = p; k.r = r; return k; }
inline Piece SegmentPiece(const QmSegment& s, double r) {
    Piece k; k.eKind = Piece::SEGMENT; k.o = s.m_kOrigin; k.e0 = s.m_kDirection; k.r = r; return k;
}
inline Piece TrianglePiece(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2) {
    Piece k; k.eKind = Piece::TRIANGLE; k.o = p0; k.e0 = D3(p1) - D3(p0); k.e1 = D3(p2) - D3(p0);
    return k;
}
inline Piece ParallelogramPiece(const QmParallelogram& g, double r) {
    Piece k; k.eKind = Piece::PARALLELOGRAM; k.o = g.m_kOrigin; k.e0 = g.m_kEdge0; k.e1 = g.m_kEdge1;
    k.r = r; return k;
}
inline Piece BoxPiece(const QmBox& b) {
    Piece k; k.eKind = Piece::BOX; k.o = b.m_kCenter;
    for (int i = 0; i < 3; i++) { k.a[i] = b.m_akAxis[i]; k.h[i] = b.m_afExtent[i]; }
    return k;
}

}  // namespace QmReference
