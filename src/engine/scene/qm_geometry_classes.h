#pragma once
// Registration of the geometry and render-state classes with the scene-file class registry.
// Both run from QmRegisterEngineClasses; the render-state one also installs the default
// property of each kind, which a fresh property state holds.

void QmRegisterGeometryClasses();     // geometry, skinning, particles
void QmRegisterRenderStateClasses();  // properties, accumulators
// Installs the twelve default properties once (also done during static initialisation).
void QmInstallDefaultProperties();
