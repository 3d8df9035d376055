#pragma once
// One cubic Hermite segment in 3D from a start point to an end point with given end tangents,
// for positions along a path, the parameter at a distance from the start, and the signed
// curvature, tangent and heading (positive curvature turns right with Z up). The parameter s
// runs from 0 at the start to 1 at the end and is not proportional to arc length. Lengths in
// ft, curvature in 1/ft.
//
// The evaluation operations leave their results in the evaluation state (speed, derivatives,
// curvature, tangent, normal) for the owner to read; getPosition clears the curvature results,
// so call getCurvature after the last getPosition when the heading is needed.
//
// Lives by value in its owner; copying and assignment are refused at run time.
// constrainCurvature throws VykError::Error for radii below 100 ft.

#include <iosfwd>
#include <string>

#include "core/values/qm_point3.h"

namespace VykMath {

class Hermite3BSpline {
public:
    Hermite3BSpline(const QmPoint3& startPoint, const QmPoint3& endPoint, const QmPoint3& startTangent,
                    const QmPoint3& endTangent);
    virtual ~Hermite3BSpline() = default;
    Hermite3BSpline(const Hermite3BSpline& other);
    Hermite3BSpline& operator=(const Hermite3BSpline& other);

    // Stores the segment and its derivative coefficients; the evaluation state is kept.
    void set(const QmPoint3& startPoint, const QmPoint3& endPoint, const QmPoint3& startTangent,
             const QmPoint3& endTangent);
    // A straight segment run at constant speed.
    void setLine(const QmPoint3& startPoint, const QmPoint3& endPoint);

    // H(s) for s clamped to [0, 1]; clears curvature, speed, tangent and normal.
    QmPoint3 getPosition(float s);
    // ‖point − start‖ / chord length, within [0, 1]; 0 for a segment without length.
    float getParameterNear(const QmPoint3& point) const;
    QmPoint3 getPositionNear(const QmPoint3& point);
    // The parameter whose point lies at the straight-line distance (ft) from the start; 0 for a
    // segment without length.
    float getParameterAtDistance(float distance);
    // Signed curvature at s (1/ft), filling the whole evaluation state.
    float getCurvature(float s);
    // Squared curvature at s; fills speed and derivatives only.
    float getCurvatureSquared(float s);
    void getEndCurvatures(float& startCurvature, float& endCurvature);
    // Heading (rad) of the tangent, or of the normal, of the last getCurvature.
    float getHeading() const;
    float getNormalHeading() const;
    // Scales the tangents, keeping their directions, so that the signed radius of curvature is
    // startRadius at the start and endRadius at the end (ft). Returns whether the search
    // converged.
    bool constrainCurvature(float startRadius, float endRadius);

    // Debug output: a CAD drawing of the segment in plan view, its x-y points, and a plotting
    // script of the end radii over a grid of tangent lengths (lost silently when the file
    // cannot be written; leaves both tangents 2000 ft long).
    void writeFcadDrawing(std::ostream& out, int segments, bool markers);
    void writePoints(std::ostream& out, int segments);
    void writeCurvaturePlot(float startRadius, float endRadius, const std::string& fileName);

    const QmPoint3& getStartPoint() const { return _startPoint; }
    const QmPoint3& getEndPoint() const { return _endPoint; }
    const QmPoint3& getStartTangent() const { return _startTangent; }
    const QmPoint3& getEndTangent() const { return _endTangent; }
    float getChordLength() const { return _chordLength; }
    float getLength() const { return _length; }
    // Evaluation state.
    float getSpeed() const { return _speed; }
    const QmPoint3& getFirstDerivative() const { return _firstDerivative; }
    const QmPoint3& getSecondDerivative() const { return _secondDerivative; }
    float getLastCurvature() const { return _curvature; }
    const QmPoint3& getTangent() const { return _tangent; }
    const QmPoint3& getNormal() const { return _normal; }

private:
    QmPoint3 firstDerivativeAt(float s) const;
    QmPoint3 secondDerivativeAt(float s) const;
    // Scales both tangents to the given lengths (ft) along their present directions.
    void setTangentLengths(float startLength, float endLength);
    // Signed radius (ft) at s; a straight end reads as a very large radius on the wanted side.
    float radiusAt(float s, float wantedRadius);

    QmPoint3 _startPoint;               // P0
    QmPoint3 _endPoint;                 // P1
    QmPoint3 _startTangent;             // T0 = dP/ds at s = 0
    QmPoint3 _endTangent;               // T1 = dP/ds at s = 1
    float _firstDerivativeCoefficients[3][3] = {};   // per axis: P'(s) = c0 + c1·s + c2·s²
    float _secondDerivativeCoefficients[3][3] = {};  // per axis: P''(s) = c0 + c1·s
    float _chordLength = 0.0f;          // ft
    float _length = 0.0f;               // ft, divisor of getParameterAtDistance
    float _speed = 0.0f;                // ft per unit s
    QmPoint3 _firstDerivative;
    QmPoint3 _secondDerivative;
    float _curvature = 0.0f;            // 1/ft, signed
    QmPoint3 _tangent;                  // unit
    QmPoint3 _normal;                   // unit, toward the right-hand side
};

} // namespace VykMath
