// The streamable classes of the renderer and texture folder, entered in the class registry.

#include "engine/render/qm_blt_source.h"
#include "engine/render/qm_palette.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_engine_classes.h"
#include "engine/scene/qm_stream.h"

// Hands QmStream a class name and the matching CreateObject function for each class. The names are
// plain strings that the compiler does not compare with the class beside them, so adding or
// renaming a class means editing its line here by hand.
void QmRegisterRenderClasses() {
    QmStream::AddCreateFunction("QmBltSource", QmBltSource::CreateObject);
    QmStream::AddCreateFunction("QmPalette", QmPalette::CreateObject);
    QmStream::AddCreateFunction("QmPixelData", QmPixelData::CreateObject);
    QmStream::AddCreateFunction("QmScreenPolygon", QmScreenPolygon::CreateObject);
    QmStream::AddCreateFunction("QmScreenTexture", QmScreenTexture::CreateObject);
    QmStream::AddCreateFunction("QmSourceTexture", QmSourceTexture::CreateObject);
}
