/*
 * Chooses round tick positions for a range and walks them. SetRange must run first: it fixes the
 * limits, the factor and the major step; Refine may then raise minors, and First followed by
 * repeated Next calls yields the ticks in current. Major ticks are kept as whole numbers and
 * divided by factor only at the end, so rounding does not build up along the scale.
 */
#include "chart/tagpages/scale.h"

#include "chart/tagpages/instrument_local.h"
#include "chart/tagpages/tag_compiler_error.h"

#include <cmath>

using namespace PellamDraw;

void CScale::SetRange(double lo, double hi) {
    a = lo;
    b = hi;
    red = hi;
    if (std::fabs(a) > kHalfMax || std::fabs(b) > kHalfMax || std::isnan(a) || std::isnan(b)) {
        throw CScale_Error(1);
    }
    if (a > b && !allowReversed) {
        throw CScale_Error(2);
    }
    // Equal limits are widened so that the division by span below is possible: 5 to 5 becomes 4.5
    // to 5.5, and 0 to 0 becomes -0.5 to 0.5. red keeps the limit as it was passed.
    double span = std::fabs(b - a);
    if (span < 1e-200) {
        if (std::fabs(a) < 1e-200) {
            a = -0.5;
            b = 0.5;
        } else {
            a = 0.9 * a;
            b = 1.1 * b;
        }
        span = std::fabs(b - a);
    }
    step = a > b ? -1 : 1;
    double m = span;
    e = 0;
    if (m != 0.0) {
        while (std::fabs(m) > 8) {
            m *= 0.1;
            ++e;
        }
        while (std::fabs(m) < 1) {
            m *= 10;
            --e;
        }
    }
    factor = m / span;
    first = ToInt(factor * a);
    last = ToInt(factor * b + 0.1);
    const int d = std::abs(last - first);
    // Too few majors, so the unit shrinks tenfold and the step becomes 2 or 5. For 0 to 100,
    // factor is 0.01 and last is 1; then factor becomes 0.1, step 2 and last 10, which puts ticks
    // at 0, 20, ... 100.
    if (d <= 2) {
        const int multiple = d <= 1 ? 2 : 5;
        factor *= 10;
        step *= multiple;
        first = ToInt(factor * a);
        first -= first % multiple;
        last = ToInt(factor * b + 0.1);
        --e;
    }
    if (a <= b) {
        if (first / factor < a) {
            first += step;
        }
        if (last / factor > b) {
            last -= step;
        }
    } else {
        if (first / factor > a) {
            first += step;
        }
        if (last / factor < b) {
            last -= step;
        }
    }
    minors = 1;
}

// Each call makes the ticks finer, in steps that stay round: with step 1, minors goes 1, 2, 4, 10,
// 20, 40, 100; with step 5 it goes 1, 5, 10, 20, 50. A descending scale just doubles.
void CScale::Refine() {
    if (minors < step) {
        minors = step;
        return;
    }
    if (step < 0) {
        minors *= 2;
        return;
    }
    int c = minors / step;
    while (c >= 10) {
        c /= 10;
    }
    if (c <= 2) {
        minors *= 2;
    } else {
        minors = (minors / c) * 10;
    }
}

// Starts one major step before first, so that minor ticks lying between the limit and the first
// major are found too.
void CScale::First() {
    base = first - step;
    count = 0;
    current = base / factor;
    // The walk is bounded: a scale has a few hundred ticks at most.
    for (int guard = 0; guard < 1000000; ++guard) {
        Next();
        if (a <= b ? !(current < a) : !(current > a)) {
            return;
        }
    }
}

// Returns 1 while the new tick is still within b. A count of 0 afterwards marks a major tick.
int CScale::Next() {
    ++count;
    if (count >= minors) {
        count = 0;
        base += step;
    }
    current = (static_cast<double>(step) * count / minors + base) / factor;
    return a <= b ? (current <= b ? 1 : 0) : (current >= b ? 1 : 0);
}

double CScale::Clamp(double v) const {
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    return v < lo ? lo : v > hi ? hi : v;
}
