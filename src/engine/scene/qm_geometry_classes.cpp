// The geometry classes of the scene-file class registry.

#include "engine/scene/qm_geometry_classes.h"

#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_strip.h"
#include "engine/scene/qm_tri_strips.h"
#include "engine/scene/qm_triangles.h"

// Each entry pairs a class name with that class's static create function. The string is the lookup
// key, so it must stay the same even if the C++ class is renamed, or a lookup by the old name
// finds nothing. The base classes QmGeometry and QmGeometryData have no entry.
void QmRegisterGeometryClasses() {
    QmStream::AddCreateFunction("QmTriShapeData", QmTriShapeData::CreateObject);
    // This data class has no geometry class of the same name in the list.
    QmStream::AddCreateFunction("QmTriShapeDynamicData", QmTriShapeDynamicData::CreateObject);
    QmStream::AddCreateFunction("QmTriShape", QmTriShape::CreateObject);
    QmStream::AddCreateFunction("QmTrianglesData", QmTrianglesData::CreateObject);
    QmStream::AddCreateFunction("QmTriangles", QmTriangles::CreateObject);
    QmStream::AddCreateFunction("QmTriStripData", QmTriStripData::CreateObject);
    QmStream::AddCreateFunction("QmTriStrip", QmTriStrip::CreateObject);
    QmStream::AddCreateFunction("QmTriStripsData", QmTriStripsData::CreateObject);
    QmStream::AddCreateFunction("QmTriStrips", QmTriStrips::CreateObject);
    QmStream::AddCreateFunction("QmLinesData", QmLinesData::CreateObject);
    QmStream::AddCreateFunction("QmLines", QmLines::CreateObject);
    // QmGeometry::LinkRefs resolves a skin instance as its second reference, so the skinning
    // classes must be creatable as well as the shapes.
    QmStream::AddCreateFunction("QmSkinData", QmSkinData::CreateObject);
    QmStream::AddCreateFunction("QmSkinInstance", QmSkinInstance::CreateObject);
    QmStream::AddCreateFunction("QmSkinPartition", QmSkinPartition::CreateObject);
    // The particle kinds list their data classes first and their geometries after. A new kind
    // needs both entries, as a geometry and its block are separate stream objects joined by a
    // reference.
    QmStream::AddCreateFunction("QmParticlesData", QmParticlesData::CreateObject);
    QmStream::AddCreateFunction("QmAutoNormalParticlesData", QmAutoNormalParticlesData::CreateObject);
    QmStream::AddCreateFunction("QmRotatingParticlesData", QmRotatingParticlesData::CreateObject);
    QmStream::AddCreateFunction("QmParticleMeshesData", QmParticleMeshesData::CreateObject);
    QmStream::AddCreateFunction("QmParticles", QmParticles::CreateObject);
    QmStream::AddCreateFunction("QmAutoNormalParticles", QmAutoNormalParticles::CreateObject);
    QmStream::AddCreateFunction("QmRotatingParticles", QmRotatingParticles::CreateObject);
    QmStream::AddCreateFunction("QmParticleMeshes", QmParticleMeshes::CreateObject);
}
