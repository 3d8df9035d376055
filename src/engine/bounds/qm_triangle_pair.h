#pragma once
// Two triangles, each moving with a constant velocity over [0, dt]: whether they touch, and the
// first contact time, a contact point and the two winding normals. Separating axes on moving
// projection intervals, relative to triangle A (A stands still, B moves with W = vB - vA).
// The record holds pointers to the caller's vertices and velocities; it lives for one query.
// Test and search may run on one record in any order: neither changes its set-up values.

#include "engine/scene/qm_point3.h"

class QmTrianglePair {
public:
    QmTrianglePair(const QmPoint3* pkP0, const QmPoint3* pkP1, const QmPoint3* pkP2,
                   const QmPoint3* pkVA, const QmPoint3* pkQ0, const QmPoint3* pkQ1,
                   const QmPoint3* pkQ2, const QmPoint3* pkVB);

    // True when the triangles touch or overlap at some moment of [0, dt].
    bool TestIntersection(float fDt);
    bool FindIntersection(float fDt, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                          QmPoint3* pkNormalA, QmPoint3* pkNormalB);

    // Axis ids of the search (the id of the axis that set the contact time is kept).
    enum AxisId {
        AXIS_NONE = 0, AXIS_NA = 1, AXIS_NB = 2,
        AXIS_E0F0 = 4, AXIS_E0F1 = 8, AXIS_E0F2 = 16, AXIS_E1F0 = 32, AXIS_E1F1 = 64,
        AXIS_E1F2 = 128, AXIS_E2F0 = 256, AXIS_E2F1 = 512, AXIS_E2F2 = 1024,
        AXIS_NAE0 = 2048, AXIS_NAE1 = 4096, AXIS_NAE2 = 8192,
        AXIS_NBF0 = 16384, AXIS_NBF1 = 32768, AXIS_NBF2 = 65536
    };
    int RecordedAxis() const { return m_iAxis; }

private:
    struct Sorted {
        float af[3];
        int ai[3];  // vertex index at each place
    };
    struct Axis {
        int iId;
        QmPoint3 kL;
    };

    // False when a time step, vertex or velocity is not a finite number: no contact then.
    bool Finite(float fDt) const;
    int BuildAxes(Axis aAxes[17]) const;
    void AdvanceToPlane(QmPoint3* pkD, QmPoint3* pkW) const;
    // Vertex i of B at time t relative to A's time-0 place, through the offset and velocity the
    // last search used (the advanced offset and zero velocity after a parallel-plane advance).
    QmPoint3 PlacedB(int i, float t) const;
    QmPoint3 ContactPoint(float t) const;
    QmPoint3 EdgeEdge(int a0, int a1, int b0, int b1, float t) const;
    QmPoint3 EdgeFace(int a0, int a1, float t) const;
    QmPoint3 FaceEdge(int b0, int b1, float t) const;
    QmPoint3 FaceFace(float t) const;

    const QmPoint3* m_apkA[3];
    const QmPoint3* m_pkVA;
    const QmPoint3* m_apkB[3];
    const QmPoint3* m_pkVB;
    QmPoint3 m_kD, m_kW;             // set-up values; neither call changes them
    QmPoint3 m_kDUsed, m_kWUsed;     // as the last search left them, for the contact rules
    QmPoint3 m_kE0, m_kE1, m_kF0, m_kF1;
    QmPoint3 m_kNA, m_kNB;
    float m_fNA2 = 0.0f, m_fNB2 = 0.0f;
    int m_iAxis = AXIS_NONE;
    bool m_bAbove = false;  // on the recorded axis B started above A
    Sorted m_kSortedA{}, m_kSortedB{};
};
