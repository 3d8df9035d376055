#pragma once
// Display geometry of bounding volumes: each kind becomes an indexed triangle mesh in the
// volume's own space, and a volume as a whole a node that draws its mesh as a coloured
// wireframe, so collision volumes can be shown over the scene while content is examined.
// Every function returns a new object (reference count 0) that the caller takes over; nothing
// in the game calls them.

#include "engine/bounds/qm_surface_mesh.h"
#include "engine/scene/qm_rgb.h"

class QmAVObject;
class QmBoundingVolume;
class QmCapsuleBV;
class QmHalfSpaceBV;
class QmLozengeBV;
class QmNode;
class QmTriShape;
class QmUnionBV;

// Mesh builders (vertex and triangle counts in brackets).
QmSurfaceMesh QmSphereDisplayMesh(const QmPoint3& kCenter, float fRadius, float fScale);      // 72, 80
QmSurfaceMesh QmBoxDisplayMesh(const QmBox& kBox, float fScale);                              // 8, 12
QmSurfaceMesh QmCapsuleDisplayMesh(const QmCapsule& kCapsule, float fScale);                  // 66, 128
QmSurfaceMesh QmCapsuleTubeDisplayMesh(const QmCapsule& kCapsule, int iRings, float fScale);  // 2N, 2N
QmSurfaceMesh QmLozengeDisplayMesh(const QmLozengeBV& kLozenge, float fScale);                // 44, 84
// Sized from the object's world-bound radius.
QmSurfaceMesh QmHalfSpaceDisplayMesh(const QmHalfSpaceBV& kHalfSpace, const QmAVObject& kObject,
                                     float fScale);                                           // 12, 6

// A triangle shape owning copies of the mesh's arrays; null for an empty mesh.
QmTriShape* QmMakeTriShape(const QmSurfaceMesh& kMesh);

// A node carrying the volume's mesh with wireframe, vertex-colour and material properties
// (emissive colour kColour), excluded from collision (propagate mode 4). Sphere, box, capsule
// and half-space (sized from pkObject) have a display; a lozenge, a union, an unknown kind or a
// null volume give null.
QmNode* CreateVolumeDisplayNode(const QmBoundingVolume* pkVolume, const QmRGB& kColour,
                                float fScale, const QmAVObject* pkObject);
// Attaches to the node, child by child, the sphere, box or capsule mesh, or for a child union a
// new node filled the same way; lozenges and half-spaces are skipped.
void AttachUnionMeshes(const QmUnionBV& kUnion, QmNode* pkNode, float fScale);
