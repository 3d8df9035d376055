#include "collision/grid.h"

#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VykCollision::Detection {

namespace {

constexpr float kFlatSlope = 1e10f;  // marker of an edge without y extent

// x truncated toward zero, saturated so that no coordinate makes the conversion undefined.
int truncate(float x) {
    if (!(x == x))
        return 0;
    if (x >= 2.0e9f)
        return 2000000000;
    if (x <= -2.0e9f)
        return -2000000000;
    return static_cast<int>(x);
}

int clampIndex(int i, int count) { return i < 0 ? 0 : (i > count - 1 ? count - 1 : i); }

// Position code of a cell offset (each component -1, 0 or +1).
int positionCode(int dc, int dr) {
    static const int kCodes[3][3] = {{8, 4, 7}, {2, 0, 1}, {6, 3, 5}};  // [dc + 1][dr + 1]
    return kCodes[dc + 1][dr + 1];
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

unsigned int subCellBit(int subRow, int subColumn) { return 1u << ((subRow % 4) + 4 * (subColumn % 4)); }

struct RowRange {
    int r, lo, hi, prevLo, prevHi, topLo, topHi;
    bool last, loDecreased, hiIncreased;
};

// The rows a triangle covers at one resolution, scanned from the row of its lowest vertex up,
// each row's column range widened by the crossings at its top edge and by the vertices in it.
template <class Emit>
void scanRows(const CollisionTriangle& triangle, float ox, float oy, float sizeX, float sizeY, int countX, int countY,
              Emit emit) {
    int lowest = 0;
    for (int i = 1; i < 3; ++i)
        if (triangle.vertex(i).y < triangle.vertex(lowest).y)
            lowest = i;
    const QmPoint3& low = triangle.vertex(lowest);
    const int c0 = std::min(truncate((low.x - ox) / sizeX), countX - 1);
    const int r0 = std::min(truncate((low.y - oy) / sizeY), countY - 1);
    int otherColumn[2];
    int otherRow[2];
    for (int k = 0; k < 2; ++k) {
        const QmPoint3& v = triangle.vertex((lowest + 1 + k) % 3);
        otherColumn[k] = clampIndex(truncate((v.x - ox) / sizeX), countX);
        otherRow[k] = clampIndex(truncate((v.y - oy) / sizeY), countY);
    }
    // Edge data: the segment lowest-to-highest of a triangle flat in x-y, else the three edges.
    const bool flat = triangle.getDet2D() == 0.0f;
    QmPoint3 flatHigh = triangle.vertex((lowest + 1) % 3);
    if (triangle.vertex((lowest + 2) % 3).y > flatHigh.y)
        flatHigh = triangle.vertex((lowest + 2) % 3);
    const float flatSlope =
        std::fabs(flatHigh.y - low.y) >= 1e-5f ? (flatHigh.x - low.x) / (flatHigh.y - low.y) : kFlatSlope;
    float slope[3];
    for (int k = 0; k < 3; ++k) {
        const QmPoint3& a = triangle.vertex(k);
        const QmPoint3& b = triangle.vertex((k + 1) % 3);
        slope[k] = std::fabs(a.y - b.y) < 1e-5f ? kFlatSlope : (a.x - b.x) / (a.y - b.y);
    }

    int lo = c0;
    int hi = c0;
    int prevLo = lo;
    int prevHi = hi;
    for (int r = r0; r < countY; ++r) {
        const float top = static_cast<float>(r + 1) * sizeY + oy;
        float xMin = 1e10f;
        float xMax = -1e10f;
        bool crossing = false;
        if (flat) {
            if (top < flatHigh.y && flatSlope != kFlatSlope) {
                xMin = xMax = (top - low.y) * flatSlope + low.x;
                crossing = true;
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                const QmPoint3& a = triangle.vertex(k);
                const QmPoint3& b = triangle.vertex((k + 1) % 3);
                if (slope[k] == kFlatSlope || top < std::min(a.y, b.y) || top > std::max(a.y, b.y))
                    continue;
                // The top lies within the edge's y range, so the edge crosses it within its x
                // range; a crossing computed just outside that range is rounding, and is held at
                // its end. (Dropped, a long edge ending at a row's top edge left the cells it
                // crosses there out of its triangle's row: a car's tires found no ground beside
                // the diagonal of the turn-off road and the car fell through it onto its side.)
                const float x = std::clamp((top - a.y) * slope[k] + a.x, std::min(a.x, b.x), std::max(a.x, b.x));
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                crossing = true;
            }
        }
        const bool last = !crossing || r == countY - 1;
        int topLo = lo;
        int topHi = hi;
        if (!last) {
            topLo = clampIndex(truncate((xMin - ox) / sizeX), countX);
            topHi = clampIndex(truncate((xMax - ox) / sizeX), countX);
        }
        for (int k = 0; k < 2; ++k) {
            if (otherRow[k] == r) {
                topLo = std::min(topLo, otherColumn[k]);
                topHi = std::max(topHi, otherColumn[k]);
            }
        }
        const int newLo = std::min(lo, topLo);
        const int newHi = std::max(hi, topHi);
        const RowRange row{r, newLo, newHi, prevLo, prevHi, topLo, topHi, last, newLo < lo && r > r0,
                           newHi > hi && r > r0};
        lo = newLo;
        hi = newHi;
        emit(row, r0);
        prevLo = lo;
        prevHi = hi;
        if (last)
            break;
    }
}


// Squared x-y distance from (x, y) to the segment a-b, the closest point clamped to it.
float segmentDistanceSquared(float x, float y, const QmPoint3& a, const QmPoint3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float ex = a.x + t * dx - x;
    const float ey = a.y + t * dy - y;
    return ex * ex + ey * ey;
}

} // namespace

void enclosingSphere(QmPoint3& centre, float& outRadius, const QmPoint3& start, const QmPoint3& end, float radius) {
    centre = (start + end) * 0.5f;
    const QmPoint3 d = end - start;
    outRadius = std::sqrt(d * d) * 0.5f + radius;
}

Grid::Grid(float minX, float maxX, float minY, float maxY, float cellSize) {
    _originX = minX;
    _originY = minY;
    _width = maxX - minX;
    _height = maxY - minY;
    if (!(_width >= 0.0f) || !(_height >= 0.0f) || !(cellSize > 0.0f))
        return;  // no scene: no cells, every query finds nothing
    // Whole cells of at least one foot, at least one cell each way (a scene narrower than one
    // cell still gets a cell), at most kMaxCellsPerAxis.
    auto axis = [cellSize](float& extent, int& count, float& size) {
        const int whole = truncate(extent);
        count = std::clamp(truncate(static_cast<float>(whole) / cellSize), 1, kMaxCellsPerAxis);
        size = static_cast<float>(whole / count);
        if (size * static_cast<float>(count) < extent || size <= 0.0f) {
            size += 1.0f;
            extent = size * static_cast<float>(count);
        }
    };
    axis(_width, _cellCountX, _cellSizeX);
    axis(_height, _cellCountY, _cellSizeY);
    _subCellSizeX = _cellSizeX * 0.25f;
    _subCellSizeY = _cellSizeY * 0.25f;
    _aTilePtrArray.reserve(static_cast<std::size_t>(_cellCountX) * static_cast<std::size_t>(_cellCountY));
    for (int i = 0; i < _cellCountX; ++i) {
        for (int j = 0; j < _cellCountY; ++j) {
            auto tile = std::make_unique<Tile>();
            tile->_column = i;
            tile->_row = j;
            _aTilePtrArray.push_back(std::move(tile));
        }
    }
}

const Tile* Grid::getTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= _cellCountX || row >= _cellCountY)
        return nullptr;
    return _aTilePtrArray[static_cast<std::size_t>(column * _cellCountY + row)].get();
}

void Grid::insertTriangles(const CollisionTriangleList& list) {
    if (_aTilePtrArray.empty())
        return;
    std::vector<TileEntry*> scratch(_aTilePtrArray.size(), nullptr);
    for (CollisionTriangle* triangle : list.triangles) {
        if (triangle != nullptr)
            insertTriangle(*triangle, scratch);
    }
}

void Grid::insertTriangle(CollisionTriangle& triangle, std::vector<TileEntry*>& scratch) {
    triangle.prepare3D();
    triangle.prepare2D();
    int lowest = 0;
    for (int i = 1; i < 3; ++i)
        if (triangle.vertex(i).y < triangle.vertex(lowest).y)
            lowest = i;
    const float px = triangle.vertex(lowest).x - _originX;
    const float py = triangle.vertex(lowest).y - _originY;
    if (!(px >= 0.0f && py >= 0.0f && px <= _width && py <= _height))
        return;
    auto cell = [&](int c, int r) -> TileEntry*& { return scratch[static_cast<std::size_t>(c * _cellCountY + r)]; };
    std::vector<std::pair<int, int>> touched;

    // First pass: an entry per covered cell. Each entry's neighbour flags then name exactly the
    // neighbouring cells that hold an entry of the same triangle (the data model's definition),
    // so coverage bits reach every neighbour that judges duplicates by them.
    scanRows(triangle, _originX, _originY, _cellSizeX, _cellSizeY, _cellCountX, _cellCountY,
             [&](const RowRange& row, int) {
                 for (int c = row.lo; c <= row.hi; ++c) {
                     if (cell(c, row.r) != nullptr)
                         continue;
                     auto entry = std::make_unique<TileEntry>();
                     entry->_triangle = &triangle;
                     cell(c, row.r) = entry.get();
                     touched.emplace_back(c, row.r);
                     _aTilePtrArray[static_cast<std::size_t>(c * _cellCountY + row.r)]->_aEntryPtrArray.push_back(
                         std::move(entry));
                 }
             });
    static const struct {
        unsigned int flag;
        int dc, dr, code;
    } kNeighbours[8] = {{0x01, 0, 1, 2}, {0x02, 0, -1, 1}, {0x04, 1, 0, 4}, {0x08, -1, 0, 3},
                        {0x10, 1, 1, 8}, {0x40, -1, 1, 6}, {0x20, 1, -1, 7}, {0x80, -1, -1, 5}};
    for (const auto& [c, r] : touched) {
        for (const auto& n : kNeighbours) {
            const int nc = c + n.dc;
            const int nr = r + n.dr;
            if (nc >= 0 && nr >= 0 && nc < _cellCountX && nr < _cellCountY && cell(nc, nr) != nullptr)
                cell(c, r)->_neighbourFlags |= n.flag;
        }
    }

    // Second pass: the same scan over sub-cells sets the coverage bits, in the entry's own mask
    // and, through its neighbour flags, in the neighbours' masks for this cell.
    scanRows(triangle, _originX, _originY, _subCellSizeX, _subCellSizeY, 4 * _cellCountX, 4 * _cellCountY,
             [&](const RowRange& row, int) {
                 for (int s = row.lo; s <= row.hi; ++s) {
                     const int c = s / 4;
                     const int r = row.r / 4;
                     TileEntry* entry = cell(c, r);
                     if (entry == nullptr)
                         continue;
                     const unsigned int bit = subCellBit(row.r, s);
                     entry->_masks[0] |= bit;
                     for (const auto& n : kNeighbours) {
                         if ((entry->_neighbourFlags & n.flag) == 0)
                             continue;
                         const int nc = c + n.dc;
                         const int nr = r + n.dr;
                         if (nc < 0 || nr < 0 || nc >= _cellCountX || nr >= _cellCountY)
                             continue;
                         if (TileEntry* neighbour = cell(nc, nr))
                             neighbour->_masks[n.code] |= bit;
                     }
                 }
             });
    for (const auto& [c, r] : touched)
        cell(c, r) = nullptr;
}

void Grid::collect(int column, int row, const unsigned int* masks, const int* codes, int n, float x, float y,
                   float radius, std::vector<CollisionTriangle*>& results, int& resultCount) const {
    const Tile* tile = getTile(column, row);
    if (tile == nullptr)
        return;
    for (const auto& entry : tile->_aEntryPtrArray) {
        bool judged = false;
        for (int k = 0; k < n - 1 && !judged; ++k)
            judged = (entry->_masks[codes[k]] & masks[k]) != 0;
        if (judged || (entry->_masks[0] & masks[n - 1]) == 0)
            continue;
        CollisionTriangle* triangle = entry->_triangle;
        bool report = triangle->containsXY(QmPoint3(x, y, 0.0f));
        for (int e = 0; e < 3 && !report; ++e)
            report = segmentDistanceSquared(x, y, triangle->vertex(e), triangle->vertex((e + 1) % 3)) < radius * radius;
        if (!report)
            continue;
        if (resultCount < static_cast<int>(results.size()))
            results[static_cast<std::size_t>(resultCount)] = triangle;
        else
            results.push_back(triangle);
        ++resultCount;
    }
}

void Grid::queryCircle(float x, float y, float radius, std::vector<CollisionTriangle*>& results,
                       int& resultCount) const {
    resultCount = 0;
    const float r = radius;
    Neighbourhood around;
    if (!neighbourhood(x - _originX, y - _originY, r, around))
        return;
    const int h = around.h, m = around.m;
    const unsigned int(&q)[9] = around.q;

    const unsigned int centreMasks[1] = {q[0]};
    const int centreCodes[1] = {0};
    collect(h, m, centreMasks, centreCodes, 1, x, y, r, results, resultCount);
    // A triangle is judged in the first visited cell whose coverage the query touches: each
    // visit checks every earlier visited cell next to it (a right and an upper cell are next to
    // each other too), so a triangle spanning two neighbours but not the centre is reported
    // once.
    int visitedDc[9] = {0};
    int visitedDr[9] = {0};
    unsigned int visitedMask[9] = {q[0]};
    int visitedCount = 1;
    for (const NeighbourVisit& v : around.visits) {
        if (!v.go)
            continue;
        unsigned int masks[9];
        int codes[9];
        int n = 0;
        for (int k = 0; k < visitedCount; ++k) {
            const int dc = visitedDc[k] - v.dc;
            const int dr = visitedDr[k] - v.dr;
            if (dc < -1 || dc > 1 || dr < -1 || dr > 1)
                continue;
            masks[n] = visitedMask[k];
            codes[n] = positionCode(dc, dr);
            ++n;
        }
        masks[n] = q[v.code];
        codes[n] = 0;
        ++n;
        collect(h + v.dc, m + v.dr, masks, codes, n, x, y, r, results, resultCount);
        visitedDc[visitedCount] = v.dc;
        visitedDr[visitedCount] = v.dr;
        visitedMask[visitedCount] = q[v.code];
        ++visitedCount;
    }
}

bool Grid::neighbourhood(float dx, float dy, float r, Neighbourhood& around) const {
    if (_aTilePtrArray.empty() || dx + r < 0.0f || dy + r < 0.0f || dx - r > _width || dy - r > _height)
        return false;
    const int h = dx < 0.0f ? 0 : (dx >= _width ? _cellCountX - 1 : truncate(dx / _cellSizeX));
    const int m = dy < 0.0f ? 0 : (dy >= _height ? _cellCountY - 1 : truncate(dy / _cellSizeY));
    around.h = h;
    around.m = m;
    queryMasks(dx, dy, r, h, m, around.q);
    const float left = static_cast<float>(h) * _cellSizeX;
    const float right = static_cast<float>(h + 1) * _cellSizeX;
    const float bottom = static_cast<float>(m) * _cellSizeY;
    const float top = static_cast<float>(m + 1) * _cellSizeY;
    if (dx - r > left && dy - r > bottom && dx + r < right && dy + r < top)
        return true;  // inside the centre cell: no neighbour to visit
    auto cornerInside = [&](float cx, float cy) { return (cx - dx) * (cx - dx) + (cy - dy) * (cy - dy) < r * r; };
    const bool visitLeft = h > 0 && dx - r < left;
    const bool visitLower = m > 0 && dy - r < bottom;
    const bool visitRight = h < _cellCountX - 1 && dx + r > right;
    const bool visitUpper = m < _cellCountY - 1 && dy + r > top;
    const NeighbourVisit visits[8] = {
        {visitLeft, -1, 0, 4, 0x04},
        {visitLower, 0, -1, 2, 0x01},
        {visitLeft && visitLower && cornerInside(left, bottom), -1, -1, 8, 0x15},
        {visitRight, 1, 0, 3, 0x08},
        {visitUpper, 0, 1, 1, 0x02},
        {visitRight && visitUpper && cornerInside(right, top), 1, 1, 5, 0x8A},
        {visitLeft && visitUpper && cornerInside(left, top), -1, 1, 7, 0x26},
        {visitRight && visitLower && cornerInside(right, bottom), 1, -1, 6, 0x49},
    };
    std::copy(std::begin(visits), std::end(visits), around.visits);
    return true;
}

void Grid::queryMasks(float dx, float dy, float r, int h, int m, unsigned int (&q)[9]) const {
    // Sub-cells beyond the 3 x 3 neighbourhood would fold into the neighbours' codes, which the
    // neighbourhood's own sub-cells already fill.
    const int rowFirst = std::max({truncate((dy - r) / _subCellSizeY), 4 * (m - 1), 0});
    const int rowLast = std::min(truncate((dy + r) / _subCellSizeY), 4 * (m + 2) - 1);
    // Each sub-row takes the circle's half-width at its edge nearest the centre, and the
    // centre's own sub-row the full radius. The swept query once rounded the centre's row to
    // its nearer edge as well, so a triangle a unit or two beside a moving sphere could fall
    // outside the mask and never be tested; both queries now use the circle's own widths.
    const int boundary = truncate(dy / _subCellSizeY);
    for (int i = rowFirst; i <= rowLast; ++i) {
        float w = r;
        if (i != boundary) {
            const bool above = i > boundary;
            const float edge = static_cast<float>(above ? i : i + 1) * _subCellSizeY;
            const float radicand = r * r - (edge - dy) * (edge - dy);
            w = radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
        }
        const int columnFirst = std::max({truncate((dx - w) / _subCellSizeX), 4 * (h - 1), 0});
        const int columnLast = std::min(truncate((dx + w) / _subCellSizeX), 4 * (h + 2) - 1);
        for (int j = columnFirst; j <= columnLast; ++j)
            q[positionCode(sign(j / 4 - h), sign(i / 4 - m))] |= subCellBit(i, j);
    }
}

void Grid::querySweptSphere(const QmSphereBV& sphere, const QmPoint3& velocity, float dt,
                            std::vector<CollisionTriangle*>& results, int& resultCount) const {
    resultCount = 0;
    QmPoint3 centre;
    float r = 0.0f;
    enclosingSphere(centre, r, sphere.GetCenter(), sphere.GetCenter() + velocity * dt, sphere.GetRadius());
    Neighbourhood around;
    if (!neighbourhood(centre.x - _originX, centre.y - _originY, r, around))
        return;
    auto visit = [&](int column, int row, unsigned int visitedFlags, unsigned int mask) {
        const Tile* tile = getTile(column, row);
        if (tile == nullptr)
            return;
        for (const auto& entry : tile->_aEntryPtrArray) {
            if ((entry->_neighbourFlags & visitedFlags) != 0 || (entry->_masks[0] & mask) == 0)
                continue;
            const CollisionTriangle* t = entry->_triangle;
            if (!TestSphereTriangle(sphere, velocity, dt, t->vertex(0), t->vertex(1), t->vertex(2), QmPoint3::Zero))
                continue;
            if (resultCount < static_cast<int>(results.size()))
                results[static_cast<std::size_t>(resultCount)] = entry->_triangle;
            else
                results.push_back(entry->_triangle);
            ++resultCount;
        }
    };
    visit(around.h, around.m, 0, around.q[0]);
    for (const NeighbourVisit& v : around.visits)
        if (v.go)
            visit(around.h + v.dc, around.m + v.dr, v.judgedFlags, around.q[v.code]);
}

} // namespace VykCollision::Detection
