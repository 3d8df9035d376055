// The drive-line view and editor's drawing of a path: a line strip through its points and a
// square marker on each point.

#include "engine/scene/qm_lines.h"
#include "track/path.h"
#include "track/track_local.h"

#include <limits>

namespace VykTrack {

namespace {

// Half the edge length, so the marker squares built with it are 2 ft wide.
constexpr float kMarkerHalfSize = 1.0f;  // ft
const QmRGBA kMarkerYellow(1.0f, 1.0f, 0.0f, 0.75f);
const QmRGBA kLineGreen(0.0f, 1.0f, 0.0f, 0.5f);

void detachChildren(QmNode* node) {
    // Counting down keeps the indices still to visit valid, whether or not a removal shifts the
    // later children.
    for (std::uint32_t i = node->GetArrayCount(); i-- > 0;)
        node->RemoveChildAt(i);
}

// Hangs child under parent unless it already hangs there.
void hangUnder(QmNode* child, QmNode* parent) {
    if (child->GetParent() == parent)
        return;
    if (QmNode* old = child->GetParent()) {
        // The extra reference keeps the child alive between the two parents. Without it, a child
        // owned by the old parent alone would be destroyed before AddChild is reached.
        QmRef<QmNode> keep = child;
        old->RemoveChild(child);
    }
    parent->AddChild(child);
}

} // namespace

QmRef<QmTriShape> DriveLinePoint::makeMarkerMesh(const QmPoint3& position, const QmRGBA& colour, float halfSize) {
    const float x = position.x, y = position.y, z = position.z, h = halfSize;
    // The square lies flat at the point's own height. For position (10, 20, 3) and half size 1 the
    // corners are (9, 19, 3), (11, 19, 3), (11, 21, 3) and (9, 21, 3), and the two triangles share
    // the diagonal from corner 0 to corner 2.
    return makeColouredMesh({QmPoint3(x - h, y - h, z), QmPoint3(x + h, y - h, z), QmPoint3(x + h, y + h, z),
                             QmPoint3(x - h, y + h, z)},
                            std::vector<QmRGBA>(4, colour), {0, 1, 2, 0, 2, 3});
}

// Reuses the point's node and replaces what hangs under it, so repeated calls don't stack squares.
// The position is baked into the vertices, so a moved point needs another call before its marker
// follows.
void DriveLinePoint::buildMarker(const QmRGBA& colour, QmNode* parent) {
    _markerColor = colour;
    if (_markerNode == nullptr)
        _markerNode = new QmNode;
    else
        detachChildren(_markerNode);
    _markerNode->AddChild(makeMarkerMesh(_position, colour, kMarkerHalfSize));
    hangUnder(_markerNode, parent);
}

void Path::showGeometry(QmNode* parent) {
    // Must run before _parentNode changes, because it takes the old nodes off the parent they hang
    // under. A null parent therefore just hides the path.
    hideGeometry();
    _parentNode = parent;
    if (_parentNode == nullptr)
        return;
    buildLineStrip();
    buildMarkers();
    updateParent();
}

void Path::hideGeometry() {
    if (_parentNode == nullptr)
        return;
    if (_markersNode != nullptr)
        _parentNode->RemoveChild(_markersNode);
    if (_lineNode != nullptr)
        _parentNode->RemoveChild(_lineNode);
    _markersNode = nullptr;
    _lineNode = nullptr;
    updateParent();
}

// Refreshes a path that is being shown. After hideGeometry both nodes are null, so this does
// nothing, although _parentNode is still set.
void Path::rebuildGeometry() {
    if (_parentNode == nullptr || (_lineNode == nullptr && _markersNode == nullptr))
        return;
    buildLineStrip();
    buildMarkers();
    updateParent();
}

// Redraws one point in its own colour and updates just the markers' branch. The colour lasts until
// the next buildMarkers, which paints each point yellow again.
void Path::attachGeometry(DriveLinePoint* point, const QmRGBA& colour) {
    if (point == nullptr || _markersNode == nullptr)
        return;
    point->buildMarker(colour, _markersNode);
    updateBelow(_markersNode);
}

// The vertex count is held in 16 bits: a longer path draws its first 65535 points.
void Path::buildLineStrip() {
    if (_lineNode == nullptr)
        _lineNode = new QmNode;
    else
        detachChildren(_lineNode);
    const std::size_t count = std::min<std::size_t>(_points.size(), std::numeric_limits<std::uint16_t>::max());
    // An empty path still gets its line node, just without a strip under it, so rebuildGeometry
    // can fill it later.
    if (count > 0) {
        auto* vertices = new QmPoint3[count];
        auto* colours = new QmRGBA[count];
        auto* flags = new std::uint8_t[count];
        for (std::size_t i = 0; i < count; ++i) {
            vertices[i] = _points[i]->getPosition();
            colours[i] = kLineGreen;
            flags[i] = 1;
        }
        _lineNode->AddChild(new QmLines(static_cast<std::uint16_t>(count), vertices, colours, nullptr, flags));
    }
    hangUnder(_lineNode, _parentNode);
}

void Path::buildMarkers() {
    if (_markersNode == nullptr)
        _markersNode = new QmNode;
    else
        detachChildren(_markersNode);
    for (DriveLinePoint* point : _points)
        point->buildMarker(kMarkerYellow, _markersNode);
    hangUnder(_markersNode, _parentNode);
}

void Path::updateParent() {
    if (_parentNode != nullptr)
        updateBelow(_parentNode);
}

} // namespace VykTrack
