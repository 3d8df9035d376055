#pragma once
// The broad phase for the static world: a regular grid of cells over the x-y extent of the
// static scene. Each triangle is listed in every cell its x-y projection overlaps, with a
// 16-bit coverage mask over the cell's 4 x 4 sub-cells and its masks in the eight neighbouring
// cells, so a query visits at most the centre cell and its eight neighbours, skips triangles
// whose sub-cells it does not touch and reports each triangle once without a set of seen ones.
//
// The grid never owns triangles and never removes an entry; the triangles must outlive it.
// Result sequences are the caller's and are reused: slots are overwritten, never released.

#include "collision/collision_triangle.h"

#include <memory>
#include <vector>

class QmSphereBV;

namespace VykCollision::Detection {

struct TileEntry {
    unsigned int _neighbourFlags = 0;  // 0x01 (0,+1) 0x02 (0,-1) 0x04 (+1,0) 0x08 (-1,0) 0x10 (+1,+1) 0x20 (+1,-1) 0x40 (-1,+1) 0x80 (-1,-1)
    unsigned int _masks[9] = {};        // coverage in the cell at each position code
    CollisionTriangle* _triangle = nullptr;
};

struct Tile {
    int _column = 0;
    int _row = 0;
    std::vector<std::unique_ptr<TileEntry>> _aEntryPtrArray;
};

class Grid {
public:
    static constexpr int kMaxCellsPerAxis = 4096;  // a larger scene gets larger cells

    // Covers [minX, maxX] x [minY, maxY] with cells of about cellSize (ft), widened to whole
    // cells; at least one cell each way for a non-empty area, none when min is above max.
    Grid(float minX, float maxX, float minY, float maxY, float cellSize);
    virtual ~Grid() = default;
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    void insertTriangles(const CollisionTriangleList& list);
    // Triangles whose x-y projection contains (x, y) or passes within radius of it.
    void queryCircle(float x, float y, float radius, std::vector<CollisionTriangle*>& results,
                     int& resultCount) const;

    // Triangles that the sphere, moving with velocity (ft/s) for dt (s), comes within its radius
    // of. Cells are visited as for the circle of the whole move; a triangle that also lies in a
    // cell visited before is skipped there, whether or not it was reported (so a triangle
    // judged out in an earlier cell by its coverage can be missed).
    void querySweptSphere(const QmSphereBV& sphere, const QmPoint3& velocity, float dt,
                          std::vector<CollisionTriangle*>& results, int& resultCount) const;

    int getCellCountX() const { return _cellCountX; }
    int getCellCountY() const { return _cellCountY; }
    float getCellSizeX() const { return _cellSizeX; }
    float getCellSizeY() const { return _cellSizeY; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    const Tile* getTile(int column, int row) const;

private:
    struct Scan;
    void insertTriangle(CollisionTriangle& triangle, std::vector<TileEntry*>& scratch);
    // The query's sub-cell coverage per position code around the centre cell (h, m).
    void queryMasks(float dx, float dy, float r, int h, int m, unsigned int (&q)[9]) const;
    // A neighbour of the centre cell that a query visits: its offset, its query mask's position
    // code, and the neighbour flags of entries already judged in an earlier visited cell.
    struct NeighbourVisit {
        bool go;
        int dc, dr;
        int code;
        unsigned int judgedFlags;
    };
    // What a circle of radius r about (dx, dy), in grid coordinates, covers: the centre cell
    // (h, m), the query masks, and the eight neighbours in the order they are visited (left,
    // lower, lower-left, right, upper, upper-right, upper-left, lower-right), a neighbour only
    // when the circle crosses into it (a corner only when its corner point lies inside too).
    struct Neighbourhood {
        int h = 0, m = 0;
        unsigned int q[9] = {};
        NeighbourVisit visits[8] = {};
    };
    // False when the circle misses the grid.
    bool neighbourhood(float dx, float dy, float r, Neighbourhood& around) const;
    void collect(int column, int row, const unsigned int* masks, const int* codes, int n, float x, float y,
                 float radius, std::vector<CollisionTriangle*>& results, int& resultCount) const;

    int _cellCountX = 0;
    int _cellCountY = 0;
    float _originX = 0.0f;
    float _originY = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    float _cellSizeX = 0.0f;
    float _cellSizeY = 0.0f;
    float _subCellSizeX = 0.0f;
    float _subCellSizeY = 0.0f;
    std::vector<std::unique_ptr<Tile>> _aTilePtrArray;  // column-major: column * _cellCountY + row
};

// The sphere around a move: centre midway, radius half the distance plus radius.
void enclosingSphere(QmPoint3& centre, float& outRadius, const QmPoint3& start, const QmPoint3& end, float radius);

} // namespace VykCollision::Detection
