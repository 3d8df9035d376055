#pragma once
// Registration of every streamable engine class with the scene-file class registry.
//
// QmRegisterEngineClasses runs once, before the registry is first used (QmStream does that);
// each topic of the engine adds its classes through one function of its own, called from it.

void QmRegisterEngineClasses();

// Topic registrations (each enters its classes with QmStream::AddCreateFunction).
void QmRegisterObjectModelClasses();  // extra data
void QmRegisterNodeClasses();         // nodes, lights, effects
void QmRegisterAnimClasses();         // engine/anim
void QmRegisterRenderClasses();       // engine/render: palettes, pixel data, textures
