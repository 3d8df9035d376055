#pragma once
// What the track's course model shares between its files: the ground query to the collision
// subsystem's first analyzer.

#include "collision/collision_analyzer.h"
#include "collision/collision_subsystem.h"
#include "core/error.h"
#include "dynamics/core/dynamics_log.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_tri_shape.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace VykTrack {

// Replay and staging time resolution: ticks of 1/10000 s.
inline constexpr double kReplayTicksPerSecond = 10000.0;

// Ground query mode of the collision analyzer: the lowest surface on the vertical line.
inline constexpr int kGroundBelow = 2;

// The analyzer that answers ground heights; throws, naming the asking class and method, when the
// collision subsystem holds none (the track is not loaded yet).
inline VykCollision::CollisionAnalyzer* groundAnalyzer(const char* className, const char* method) {
    VykCollision::CollisionAnalyzer* analyzer = VykCollision::CollisionSubsystem::getSingletonPtr()->getFirstAnalyzer();
    if (analyzer == nullptr)
        throw VykError::Error("No collision analyzer for doing ground height checks", className, method);
    return analyzer;
}

// A debug dump: text gathered in the "C" locale and written, when the dump is closed, into the
// logs folder under the file-name part of the name it was opened with. The logs folder's helper
// never writes through a link, so a link planted there cannot redirect a dump.
class DumpFile : public std::ostringstream {
public:
    explicit DumpFile(const std::string& name) : _name(name.substr(name.find_last_of("\\/") + 1)) {
        imbue(std::locale::classic());
    }
    ~DumpFile() override { close(); }
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    // Writes the text once; false when the log cannot be written.
    bool close() {
        if (_closed)
            return _written;
        _closed = true;
        _written = VykDynamics::writeLogText(_name, str());
        return _written;
    }

private:
    std::string _name;
    bool _closed = false;
    bool _written = false;
};

// Updates a node and what hangs below it: transforms and controllers at time 0, then the
// property and effect states.
inline void updateBelow(QmAVObject* object) {
    object->UpdateBranch(0.0f, true);
    object->RebuildPropertyState();
    object->RebuildEffectState();
}

// The one material the track and pit scenes are lit with in place of the materials of their
// files; the changed bit is set after each value, as the renderer looks for it.
inline QmRef<QmMaterialProperty> makeSceneMaterial() {
    QmRef<QmMaterialProperty> material = new QmMaterialProperty;
    material->SetAmbientColor(QmRGB(0.5f, 0.5f, 0.5f));
    material->SetChanged(true);
    material->SetDiffuseColor(QmRGB(0.7f, 0.7f, 0.7f));
    material->SetChanged(true);
    material->SetEmittance(QmRGB(0.0f, 0.0f, 0.0f));
    material->SetChanged(true);
    material->SetSpecularColor(QmRGB(1.0f, 1.0f, 1.0f));
    material->SetChanged(true);
    material->SetShineness(4.0f);
    material->SetChanged(true);
    return material;
}

// A mesh of the given vertices with one colour each and the same normal at every vertex (up by
// default): the debug drawings of sectors, gates and paths.
inline QmRef<QmTriShape> makeColouredMesh(const std::vector<QmPoint3>& vertices, const std::vector<QmRGBA>& colours,
                                          const std::vector<std::uint16_t>& triangles,
                                          const QmPoint3& normal = QmPoint3(0.0f, 0.0f, 1.0f)) {
    const std::size_t n = vertices.size();
    auto* points = new QmPoint3[n];
    auto* normals = new QmPoint3[n];
    auto* tints = new QmRGBA[n];
    for (std::size_t i = 0; i < n; ++i) {
        points[i] = vertices[i];
        normals[i] = normal;
        tints[i] = colours[i];
    }
    auto* list = new std::uint16_t[triangles.size()];
    std::copy(triangles.begin(), triangles.end(), list);
    return new QmTriShape(static_cast<std::uint16_t>(n), points, normals, tints, nullptr,
                          static_cast<std::uint16_t>(triangles.size() / 3), list);
}

} // namespace VykTrack
