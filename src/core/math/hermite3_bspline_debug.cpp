// Debug output of Hermite3BSpline: a CAD drawing, a point list and a plotting script of the
// end radii over tangent lengths.
#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>

#include "core/math/hermite3_bspline.h"
#include "core/math/math_local.h"
#include "core/fcad/fcad.h"

namespace VykMath {

namespace {

constexpr float kMarkerRadius = 2.0f;   // ft
constexpr float kStartRadius = 3.0f;    // ft, marks the start of the drawing
constexpr int kDrawingColour = 1;
constexpr int kSolid = 0;
constexpr int kPlotGrid = 26;           // tangent lengths per axis
constexpr float kPlotGridStep = 80.0f;  // ft
constexpr float kPlotMinLength = 1.0f;  // ft
// Gives a radius of 10000 ft where the curvature is zero, in place of a division by zero.
constexpr float kPlotMinRoot = 0.0001f; // √k taken for a straight end

void writeTriple(std::ostream& out, const char* label, const QmPoint3& p) {
    out << label << p.x << ", " << p.y << ", " << p.z << "\n";
}

// Runs from 1 to 2000 ft for i = 0 to 25. The first entry is raised from 0 because a zero tangent
// would lose the direction that the next setTangentLengths scales.
float gridLength(int i) {
    const float length = kPlotGridStep * static_cast<float>(i);
    return length < kPlotMinLength ? kPlotMinLength : length;
}

} // namespace

// Writes only the shape records; header() and end() are left to the caller. A count of zero or
// less writes nothing. Each getPosition clears the curvature results, so call getCurvature again
// before reading a heading.
void Hermite3BSpline::writeFcadDrawing(std::ostream& out, int segments, bool markers) {
    const VykFcad::FCAD fcad;
    for (int i = 0; i < segments; ++i) {
        const QmPoint3 a = getPosition(static_cast<float>(i) / static_cast<float>(segments));
        const QmPoint3 b = getPosition(static_cast<float>(i + 1) / static_cast<float>(segments));
        if (markers) {
            out << fcad.circle(kMarkerRadius, a.x, a.y, kDrawingColour, kSolid) << "\n";
        }
        if (i == 0) {
            out << fcad.circle(kStartRadius, a.x, a.y, kDrawingColour, kSolid) << "\n";
        }
        // With markers on, inner joints are drawn twice, as the end of one piece and the start of
        // the next.
        if (markers) {
            out << fcad.circle(kMarkerRadius, b.x, b.y, kDrawingColour, kSolid) << "\n";
        }
        out << fcad.line(a.x, a.y, b.x, b.y, kDrawingColour, kSolid) << "\n";
    }
}

void Hermite3BSpline::writePoints(std::ostream& out, int segments) {
    // Zero would otherwise enter the loop once and divide 0 by 0. A positive count gives segments
    // + 1 points, both ends included.
    if (segments <= 0) {
        return;
    }
    for (int i = 0; i <= segments; ++i) {
        const QmPoint3 p = getPosition(static_cast<float>(i) / static_cast<float>(segments));
        out << p.x << " " << p.y << "\n";
    }
}

// Changes the segment: the grid loop rescales the real tangents and does not restore them. Both
// must have a direction on entry, since only their lengths are replaced.
void Hermite3BSpline::writeCurvaturePlot(float startRadius, float endRadius,
                                         const std::string& fileName) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    writeTriple(out, "%  _p0 = ", _startPoint);
    writeTriple(out, "%  _p1 = ", _endPoint);
    // The tangents are written here because the grid loop below overwrites them.
    writeTriple(out, "%  _t0 = ", _startTangent);
    writeTriple(out, "%  _t1 = ", _endTangent);
    out << "%  r0 desired = " << startRadius << "\n";
    out << "%  r1 desired = " << endRadius << "\n";

    // Radii at both ends over the grid of tangent lengths, signed like the wanted radii.
    const float sign0 = startRadius < 0.0f ? -1.0f : 1.0f;
    const float sign1 = endRadius < 0.0f ? -1.0f : 1.0f;
    float rho0[kPlotGrid][kPlotGrid];
    float rho1[kPlotGrid][kPlotGrid];
    for (int i = 0; i < kPlotGrid; ++i) {
        for (int j = 0; j < kPlotGrid; ++j) {
            setTangentLengths(gridLength(i), gridLength(j));
            // The squared form carries no turn direction, so the plot shows how tight each end is,
            // not whether it bends the wanted way.
            const float k0 = getCurvatureSquared(0.0f);
            const float k1 = getCurvatureSquared(1.0f);
            const float root0 = k0 > 0.0f ? std::sqrt(k0) : kPlotMinRoot;
            const float root1 = k1 > 0.0f ? std::sqrt(k1) : kPlotMinRoot;
            // For example, k0 = 0.000004 has root 0.002 and gives 500 ft, or -500 when the wanted
            // radius is negative.
            rho0[i][j] = 1.0f / (sign0 * root0);
            rho1[i][j] = 1.0f / (sign1 * root1);
        }
    }

    const auto writeLengths = [&out](const char* label) {
        out << label << "\n";
        for (int i = 0; i < kPlotGrid; ++i) {
            out << gridLength(i) << " ";
        }
        out << "\n];\n";
    };
    // Inside the brackets a line break ends a matrix row, so each start length i becomes a row and
    // each end length j a column.
    const auto writeRadii = [&out](const char* label, const float radii[kPlotGrid][kPlotGrid]) {
        out << label << "\n";
        for (int i = 0; i < kPlotGrid; ++i) {
            for (int j = 0; j < kPlotGrid; ++j) {
                out << radii[i][j] << " ";
            }
            out << "\n";
        }
        out << "];\n";
    };
    writeLengths("t0 = [ ");
    writeLengths("t1 = [ ");
    writeRadii("r0 = [ ", rho0);
    writeRadii("r1 = [ ", rho1);

    // Contour levels at half, one and one and a half times the wanted radius: 400 gives 200, 400
    // and 600. Where the middle contours of r0 and r1 cross, the tangent lengths meet both radii
    // in magnitude.
    out << "vR0 = [ " << 0.5f * startRadius << " " << startRadius << " " << 1.5f * startRadius
        << " ];\n";
    out << "vR1 = [ " << 0.5f * endRadius << " " << endRadius << " " << 1.5f * endRadius << " ];\n";
    // contour runs x along the matrix columns, which are the end lengths, hence the t1 label on x.
    // Passing t0 first makes no difference because both vectors hold the same grid; giving the
    // axes different grids would need the arguments swapped.
    out << "% vR0 = [ 100 200 300 400 500 600 700 800 900 1000 1500 2000 2500 3000 ];\n"
           "% vR1 = [ 100 200 300 400 500 600 700 800 900 1000 1500 2000 2500 3000 ];\n"
           "% use contourf and colorbar if more than one contour value in vR0 etc\n"
           "% [C,h] = contourf(t0,t1,r0,vR0);\n"
           "[C,h] = contour(t0,t1,r0,vR0);\n"
           "hold\n"
           "[C,h] = contour(t0,t1,r1,vR1);\n"
           "hold\n"
           "title('Constrain Curvature Solution Plot')\n"
           "%% colorbar;\n"
           "xlabel('t1 ft');\n"
           "ylabel('t0 ft');\n";

    // A debug plot: when it cannot be written it is simply not there.
    Local::writeTextFile(fileName, out.str());
}

} // namespace VykMath
