#pragma once
// One-dimensional searches over a function of one float: the bisection root finder behind the
// first-contact searches of the moving volume tests, and a minimiser by halving and parabolic
// steps. The function is a plain pointer with an opaque user-data pointer.

using QmScalarFunction = float (*)(void* pvUserData, float fX);

class QmBisect1D {
public:
    QmBisect1D(QmScalarFunction pfnFunction, int iMaxLevel, int iMaxIterations, void* pvUserData)
        : m_pfnFunction(pfnFunction), m_iMaxLevel(iMaxLevel), m_iMaxIterations(iMaxIterations),
          m_pvUserData(pvUserData) {}

    void SetTolerance(float fTolerance) { m_fTolerance = fTolerance; }

    // Finds a root of the function in [x0, x1] given its values there. The bracket is the
    // whole interval when f1 < 0 or the ends differ in sign; otherwise it is searched by
    // halving, left half first, at most m_iMaxLevel deep. Then up to m_iMaxIterations
    // bisection steps, stopping early when |f| <= tolerance. The root is the last midpoint.
    // False when no sign change is found.
    bool Bisect(float fX0, float fF0, float fX1, float fF1, float* pfRoot);

    // The recursive halving step: a bracket [lo, hi] with a sign change inside [a, b].
    bool FindBracket(int iLevel, float fA, float fFa, float fB, float fFb, float* pfLo,
                     float* pfHi);

private:
    float F(float fX) const { return m_pfnFunction(m_pvUserData, fX); }

    QmScalarFunction m_pfnFunction;
    int m_iMaxLevel;
    int m_iMaxIterations;
    float m_fTolerance = 1e-5f;
    void* m_pvUserData;
};

// The name under which the moving sphere and box searches use the same finder.
using QmRootFinder = QmBisect1D;

class QmMinimize1D {
public:
    QmMinimize1D(QmScalarFunction pfnFunction, int iMaxLevel, int iMaxIterations, void* pvUserData)
        : m_pfnFunction(pfnFunction), m_iMaxLevel(iMaxLevel), m_iMaxIterations(iMaxIterations),
          m_pvUserData(pvUserData) {}

    // Smallest value found over [x0, x1], starting from xInitial.
    void Minimize(float fX0, float fX1, float fXInitial, float* pfXMin, float* pfValueMin);

    void SearchTriple(float x0, float f0, float xm, float fm, float x1, float f1, int iLevel);
    void SearchPair(float x0, float f0, float x1, float f1, int iLevel);
    void SearchBracketed(float x0, float f0, float xm, float fm, float x1, float f1, int iLevel);

private:
    float F(float fX) const { return m_pfnFunction(m_pvUserData, fX); }
    void Offer(float fX, float fF) {
        if (fF < m_fMinValue) {
            m_fMinX = fX;
            m_fMinValue = fF;
        }
    }

    QmScalarFunction m_pfnFunction;
    int m_iMaxLevel;
    int m_iMaxIterations;
    float m_fMinX = 0.0f;
    float m_fMinValue = 0.0f;
    void* m_pvUserData;
};
