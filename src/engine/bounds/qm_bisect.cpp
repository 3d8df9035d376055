// Bisection root finder and one-dimensional minimiser.
#include "engine/bounds/qm_bisect.h"

#include <cfloat>
#include <cmath>

// Tests an interval before halving it and writes the bracket only on success. Without a sign
// change, level 3 costs 7 evaluations, and each further level about doubles that. A value of
// exactly zero at an end is not a sign change, as the product must be negative.
bool QmBisect1D::FindBracket(int iLevel, float fA, float fFa, float fB, float fFb, float* pfLo,
                             float* pfHi) {
    if (iLevel <= 0) {
        return false;
    }
    if (fFa * fFb < 0.0f) {
        *pfLo = fA;
        *pfHi = fB;
        return true;
    }
    const float fM = (fA + fB) * 0.5f;
    const float fFm = F(fM);
    return FindBracket(iLevel - 1, fA, fFa, fM, fFm, pfLo, pfHi) ||
           FindBracket(iLevel - 1, fM, fFm, fB, fFb, pfLo, pfHi);
}

bool QmBisect1D::Bisect(float fX0, float fF0, float fX1, float fF1, float* pfRoot) {
    float fLo = fX0;
    float fHi = fX1;
    if (!(fF1 < 0.0f)) {
        if (m_iMaxLevel <= 0) {
            return false;
        }
        if (!(fF0 * fF1 < 0.0f)) {
            // The first halving is done here, which is why both searches get one level less.
            const float fM = (fX0 + fX1) * 0.5f;
            const float fFm = F(fM);
            if (!FindBracket(m_iMaxLevel - 1, fX0, fF0, fM, fFm, &fLo, &fHi) &&
                !FindBracket(m_iMaxLevel - 1, fM, fFm, fX1, fF1, &fLo, &fHi)) {
                return false;
            }
        }
    }
    // Holds the function value at the low end, whose sign decides which half is kept.
    float fRefValue = fF0;
    for (int i = 0; i < m_iMaxIterations; i++) {
        const float fRoot = (fLo + fHi) * 0.5f;
        *pfRoot = fRoot;
        const float fF = F(fRoot);
        if (std::fabs(fF) <= m_fTolerance) {
            break;
        }
        // Opposite signs put the crossing below the midpoint. For f(x) = 1 - x on [0, 4], the
        // midpoint 2 gives -1 and becomes the high end; the next midpoint, 1, gives 0 and ends the
        // search.
        if (fF * fRefValue < 0.0f) {
            fHi = fRoot;
        } else {
            fLo = fRoot;
            fRefValue = fF;
        }
    }
    // True means that a bracket was accepted, not that the tolerance was reached.
    return true;
}

void QmMinimize1D::Minimize(float fX0, float fX1, float fXInitial, float* pfXMin,
                            float* pfValueMin) {
    // Starting at the largest float lets the first sample offered win. The best point is shared by
    // all the search steps below.
    m_fMinX = FLT_MAX;
    m_fMinValue = FLT_MAX;
    const float f0 = F(fX0);
    const float fI = F(fXInitial);
    const float f1 = F(fX1);
    SearchTriple(fX0, f0, fXInitial, fI, fX1, f1, m_iMaxLevel);
    *pfXMin = m_fMinX;
    *pfValueMin = m_fMinValue;
}

void QmMinimize1D::SearchTriple(float x0, float f0, float xm, float fm, float x1, float f1,
                                int iLevel) {
    Offer(x0, f0);
    Offer(xm, fm);
    Offer(x1, f1);
    if (iLevel <= 0) {
        return;
    }
    iLevel--;
    // True when the middle point lies on or above the chord between the ends, given x0 < xm < x1.
    // Such a shape suggests no dip inside, so the search goes towards the lower end. Points 0, 1,
    // 2 with values 1, 3, 2 give 1 >= -2 and go left.
    if ((xm - x0) * (fm - f1) >= (f0 - fm) * (x1 - xm)) {
        if (f0 < f1) {
            SearchPair(x0, f0, xm, fm, iLevel);
        } else if (f0 > f1) {
            SearchPair(xm, fm, x1, f1, iLevel);
        } else {
            SearchPair(x0, f0, xm, fm, iLevel);
            SearchPair(xm, fm, x1, f1, iLevel);
        }
        return;
    }
    if (f0 < f1) {
        if (f0 <= fm) SearchPair(x0, f0, xm, fm, iLevel);
        else SearchBracketed(x0, f0, xm, fm, x1, f1, iLevel);
    } else if (f0 > f1) {
        // Only a middle value below both ends brackets a minimum for the parabolic search.
        if (fm >= f1) SearchPair(xm, fm, x1, f1, iLevel);
        else SearchBracketed(x0, f0, xm, fm, x1, f1, iLevel);
    } else {
        SearchPair(x0, f0, xm, fm, iLevel);
        SearchPair(xm, fm, x1, f1, iLevel);
    }
}

// Halves towards the lower end in a loop, and uses up one level per pass.
void QmMinimize1D::SearchPair(float x0, float f0, float x1, float f1, int iLevel) {
    for (;;) {
        Offer(x0, f0);
        Offer(x1, f1);
        if (iLevel <= 0) {
            return;
        }
        iLevel--;
        const float xm = (x0 + x1) * 0.5f;
        const float fm = F(xm);
        // A positive second difference means the midpoint is below the chord. Values 3, 1, 2 give
        // 3, and 1 is below both ends, so the parabolic search takes over.
        if (f0 - 2.0f * fm + f1 > 0.0f) {
            if (f0 < f1) {
                if (fm >= f0) { x1 = xm; f1 = fm; continue; }
                SearchBracketed(x0, f0, xm, fm, x1, f1, iLevel);
                return;
            }
            if (f0 > f1) {
                if (fm >= f1) { x0 = xm; f0 = fm; continue; }
                SearchBracketed(x0, f0, xm, fm, x1, f1, iLevel);
                return;
            }
        } else {
            if (f0 < f1) { x1 = xm; f1 = fm; continue; }
            if (f0 > f1) { x0 = xm; f0 = fm; continue; }
        }
        // Equal ends favour neither side: the left half is searched by recursion and the right
        // half by the next pass.
        SearchPair(x0, f0, xm, fm, iLevel);
        x0 = xm;
        f0 = fm;
    }
}

// Expects fm to be below both end values, and keeps the lowest point in the middle as the ends
// close in.
void QmMinimize1D::SearchBracketed(float x0, float f0, float xm, float fm, float x1, float f1,
                                   int iLevel) {
    for (int i = 0; i < m_iMaxIterations; i++) {
        Offer(xm, fm);
        // The width limit scales with xm; the small constant keeps it above zero for a minimum at
        // 0.
        if (std::fabs(x1 - x0) <= 0.0002f * std::fabs(xm) + 1e-8f) {
            return;
        }
        const float p = (x1 - xm) * (f0 - fm);
        const float q = (x0 - xm) * (f1 - fm);
        // Three points nearly in line have no parabola vertex, and the step would divide by almost
        // zero.
        if (std::fabs(p - q) < 1e-8f) {
            return;
        }
        // Steps to the vertex of the parabola through the three points. For (x - 1)^2 sampled at
        // 0, 1.5 and 4, p is 1.875 and q is -13.125, which gives x = 1.
        const float x = xm + 0.5f * ((x1 - xm) * p - (x0 - xm) * q) / (p - q);
        const float fx = F(x);
        if (x > xm) {
            if (fm <= fx) { x1 = x; f1 = fx; }
            else { x0 = xm; f0 = fm; xm = x; fm = fx; }
        } else if (x < xm) {
            if (fx < fm) { x1 = xm; f1 = fm; xm = x; fm = fx; }
            else { x0 = x; f0 = fx; }
        } else {
            SearchPair(x0, f0, xm, fm, iLevel);
            SearchPair(xm, fm, x1, f1, iLevel);
        }
    }
}
