#pragma once
// Path: one drive line, a closed ring of drive-line points built from one path record of the
// track's driving-path file. It binds its points to the course's sectors, writes itself back as
// a record, offers the drive-line editor's moves, insertions and removals, and writes its
// debug drawing. A drive line; a file path is VykFile::Path (both names are the system's own).

#include "files/scripts/driving_path_data.h"
#include "track/drive_line_point.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VykTrack {

class Course;

class Path {
public:
    // Throws when the record holds no segment (a ring needs at least one point).
    explicit Path(const VykScript::DRPPath& record);
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Binds every point to the sector holding it; points outside the course stay unbound.
    void assignSectors(const Course& course);
    bool verify() const;
    VykScript::DRPPath& toDrivingPath(VykScript::DRPPath& record) const;
    void translate(float dx, float dy, float dz);
    // 0 for a null point.
    int movePoint(DriveLinePoint* point, float dx, float dy);
    // Returns the point that followed; refuses to remove the last point of the path.
    DriveLinePoint* removePoint(DriveLinePoint* point);
    void insertPointAfter(DriveLinePoint* point, DriveLinePoint* newPoint);
    // Takes the point to the end of the list, between the last point and the first.
    DriveLinePoint* appendPoint(std::unique_ptr<DriveLinePoint> point);
    // The drawing: a line strip through the points in list order and a yellow marker per point,
    // hung under the parent. Editing operations rebuild it while it is shown.
    void showGeometry(QmNode* parent);
    void hideGeometry();
    void rebuildGeometry();
    // Rebuilds one point's marker in the colour.
    void attachGeometry(DriveLinePoint* point, const QmRGBA& colour);
    QmRef<QmNode> getLineNode() const { return _lineNode; }
    QmRef<QmNode> getMarkersNode() const { return _markersNode; }
    // Nothing for a path of fewer than two points.
    void fcadPath(const std::string& fileName, bool closed) const;
    void fcadPathToStream(std::ostream& stream, bool writeHeader, bool writeEnd, bool closed) const;

    const std::string& getName() const { return _name; }
    std::int32_t getId() const { return _id; }
    std::int32_t getNextId() const { return _nextId; }
    const std::vector<DriveLinePoint*>& getPoints() const { return _points; }
    // Points built where no ground lay under one of their six points (their z is -200).
    std::vector<const DriveLinePoint*> getUngroundedPoints() const;

private:
    std::string _name;
    std::int32_t _id = 0;
    std::int32_t _nextId = 0;
    void buildLineStrip();
    void buildMarkers();
    void updateParent();

    std::vector<DriveLinePoint*> _points;
    QmRef<QmNode> _parentNode;
    QmRef<QmNode> _lineNode;
    QmRef<QmNode> _markersNode;
};

} // namespace VykTrack
