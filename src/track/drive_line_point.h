#pragma once
// DriveLinePoint: one point of a drive line (Path), with the track boundaries abreast of it, its
// course sector, a target velocity, the curve segments arriving from its main and alternate
// predecessors (owned here), and its own authority-to-proceed token.

#include "core/math/hermite3_bspline.h"
#include "dynamics/core/car_path_point.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/scripts/driving_path_data.h"
#include "track/authority_to_proceed_token.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace VykTrack {

class Sector;

class DriveLinePoint : public VykDynamics::CarPathPoint {
public:
    using Requester = AuthorityToProceedToken::Requester;

    DriveLinePoint(float x, float y, float z);
    explicit DriveLinePoint(const QmPoint3& position);
    DriveLinePoint(std::uint32_t id, const QmPoint3& position);
    // A point of a path record: the six points take x and y from the record and z from the
    // ground under them (-200 where there is none, which isGrounded() then reports). Throws
    // without a collision analyzer.
    DriveLinePoint(std::uint32_t index, const VykScript::DRPSegment& segment);
    virtual ~DriveLinePoint() = default;
    DriveLinePoint(const DriveLinePoint&) = delete;
    DriveLinePoint& operator=(const DriveLinePoint&) = delete;

    VykScript::DRPSegment& toSegment(VykScript::DRPSegment& segment) const;
    // Binds the sector and takes the five boundary points from it; nothing for null.
    void setSector(Sector* sector);
    void setCenterPoint(float x, float y, float z) { _center = QmPoint3(x, y, z); }
    bool isOnMainSpline(const DriveLinePoint* previous) const;
    // Sets the spline up as the segment from start to this point.
    void fitSpline(const DriveLinePoint& start, VykMath::Hermite3BSpline& spline, const QmPoint3& startTangent,
                   const QmPoint3& endTangent) const;
    // The same with tangents from the neighbours: start's previous point and following.
    void fitSpline(const DriveLinePoint& start, const DriveLinePoint& following, VykMath::Hermite3BSpline& spline) const;

    void fcad(std::ostream& stream) const;
    void writeSpeedTable(std::ostream& stream, bool main, VykMath::Hermite3BSpline& spline) const;
    static void fcadSpline(std::ostream& stream, VykMath::Hermite3BSpline& spline);
    // Ground height under the point (mode 2) into its z; z kept when none. Throws without an
    // analyzer.
    // The point's marker (a square of half-size 1 ft on its position) in the colour, hung under
    // the parent; rebuilt in place when it exists.
    void buildMarker(const QmRGBA& colour, QmNode* parent);
    QmRef<QmNode> getMarkerNode() const { return _markerNode; }
    const QmRGBA& getMarkerColor() const { return _markerColor; }
    static QmRef<QmTriShape> makeMarkerMesh(const QmPoint3& position, const QmRGBA& colour, float halfSize);
    static bool _getGroundHeight(QmPoint3& point);
    static QmPoint3 groundPoint(const QmPoint3& point);
    static QmPoint3 pointToward(const QmPoint3& from, const QmPoint3& to, float distance);
    static float blendWeight(const QmPoint3& a, const QmPoint3& b);
    static QmPoint3 blendDirections(const QmPoint3& a, const QmPoint3& b);

    // The token's operations.
    bool requestToken(Requester requester, const TokenKey& key) { return token.requestToken(requester, key); }
    TokenKey getToken(Requester requester) { return token.getToken(requester); }
    bool releaseToken(TokenKey& key) { return token.releaseToken(key); }
    bool cancelRequestToken(Requester requester) { return token.cancelRequestToken(requester); }
    bool isValidKey(const TokenKey& key) const { return token.isValidKey(key); }
    bool isAssociated(const DriveLinePoint* point) const { return token.isAssociated(point); }
    void associatedDLP_push_back(DriveLinePoint* point) { token.associatedDLP_push_back(point); }
    std::string associatedIdsText() const { return token.associatedIdsText(); }
    bool checkAssociations() const { return token.checkAssociations(); }
    bool isTokenOutToOther(Requester requester) const { return token.isOutToOther(requester); }
    bool isTokenHeldBy(Requester requester) const { return token.isHeldBy(requester); }
    void setTokenClosed(bool closed) { token.setClosed(closed); }
    bool isTokenClosed() const { return token.isClosed(); }
    bool isTokenOut() const { return token.isOut(); }

    std::uint32_t getId() const { return _id; }
    void setId(std::uint32_t id) { _id = id; }
    std::int32_t getAlternatePathId() const { return _alternatePathId; }
    Sector* getSector() const { return _sector; }
    const QmPoint3& getPosition() const { return _position; }
    QmPoint3& position() { return _position; }
    const QmPoint3& getCenter() const { return _center; }
    const QmPoint3& getLeftWall() const { return _leftWall; }
    const QmPoint3& getLeftTrackEdge() const { return _leftTrackEdge; }
    const QmPoint3& getRightWall() const { return _rightWall; }
    const QmPoint3& getRightTrackEdge() const { return _rightTrackEdge; }
    float getTargetVelocity() const { return _targetVelocity; }
    void setTargetVelocity(float velocity) { _targetVelocity = velocity; }
    bool isGrounded() const { return _grounded; }

    // The links, as drive-line points (the base class holds them for the cars).
    DriveLinePoint* getNext() const { return static_cast<DriveLinePoint*>(_next); }
    DriveLinePoint* getPrevious() const { return static_cast<DriveLinePoint*>(_previous); }
    DriveLinePoint* getAlternateNext() const { return static_cast<DriveLinePoint*>(_alternateNext); }
    DriveLinePoint* getAlternatePrevious() const { return static_cast<DriveLinePoint*>(_alternatePrevious); }
    void setNext(DriveLinePoint* point) { _next = point; }
    void setPrevious(DriveLinePoint* point) { _previous = point; }
    void setAlternateNext(DriveLinePoint* point) { _alternateNext = point; }
    void setAlternatePrevious(DriveLinePoint* point) { _alternatePrevious = point; }
    VykMath::Hermite3BSpline* getMainSpline() const { return _mainSpline.get(); }
    VykMath::Hermite3BSpline* getAlternateSpline() const { return _alternateSpline.get(); }
    void setMainSpline(std::unique_ptr<VykMath::Hermite3BSpline> spline) { _mainSpline = std::move(spline); }
    void setAlternateSpline(std::unique_ptr<VykMath::Hermite3BSpline> spline) { _alternateSpline = std::move(spline); }

    AuthorityToProceedToken token{this, false};

private:
    static std::uint32_t nextId();

    std::uint32_t _id = 0;
    std::int32_t _alternatePathId = 0;
    Sector* _sector = nullptr;
    QmPoint3 _position;
    QmPoint3 _center;
    QmPoint3 _leftWall;
    QmPoint3 _leftTrackEdge;
    QmPoint3 _rightWall;
    QmPoint3 _rightTrackEdge;
    float _targetVelocity = 0.0f;
    // The curve segments arriving here; the point owns them so that rebuilding the drive lines
    // replaces them instead of leaking the old ones.
    std::unique_ptr<VykMath::Hermite3BSpline> _mainSpline;
    std::unique_ptr<VykMath::Hermite3BSpline> _alternateSpline;
    bool _grounded = true;
    QmRGBA _markerColor{0.0f, 0.0f, 0.0f, 0.0f};
    QmRef<QmNode> _markerNode;
};

} // namespace VykTrack
