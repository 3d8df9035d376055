#pragma once
// CScale: a linear scale whose major ticks fall on 1, 2 or 5 times a power of ten, with minor
// subdivisions that Refine makes finer; the dial gauge and the bar meter lay their ticks out
// with it. SetRange throws CScale_Error 1 (a limit beyond half the largest double) or 2 (MIN
// above MAX while reversal is not allowed).

struct CScale {
    double a = 0.0;
    double b = 0.0;
    double red = 0.0;
    int first = 0;
    int last = 0;
    int step = 1;
    int e = 0;
    double factor = 1.0;
    double slope = 0.0;
    double offset = 0.0;
    int base = 0;
    double current = 0.0;
    int minors = 1;
    int count = 0;
    int allowReversed = 0;

    void SetRange(double a, double b);
    void Refine();
    void First();
    int Next();
    double Clamp(double v) const;
};
