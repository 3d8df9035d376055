#pragma once
// The content pictures' renderer: a small software rasteriser that draws a scene's triangles
// (vertex colours, one paint picture, smooth normals) lit by a key, a fill and a sky light,
// through a perspective or an orthographic camera that frames the whole scene, onto a studio
// backdrop (a floor with the scene's soft shadow under a darkening wall) or onto nothing (a
// clear picture whose alpha is the scene's coverage). Edges are smoothed by drawing every pixel
// from SUPERSAMPLE x SUPERSAMPLE samples. Frames: x right, y forward, z up (ft); the pictures'
// rows run from the top.

#include <cstdint>
#include <vector>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"
#include "texture_builder/texture_writers.h"

namespace VykSceneBuilder {

constexpr int SUPERSAMPLE = 4;  // samples a pixel, each way

struct PictureTriangle {
    QmPoint3 akP[3];    // ft, world
    QmPoint3 akN[3];    // unit, world
    QmRGBA akC[3];      // vertex colours, 0-1
    QmPoint2D akT[3];   // paint coordinates (0,0 the paint's top left)
    bool bPainted = false;  // the colour is multiplied by the paint picture
};

enum class PictureBackdrop { Studio, Clear };

struct PictureView {
    std::uint32_t uiWidth = 128, uiHeight = 64;  // pixels
    QmPoint3 kToCamera{-1.0f, 1.0f, 0.4f};       // from the scene towards the camera (any length)
    QmPoint3 kUp{0.0f, 0.0f, 1.0f};              // the picture's up, world
    bool bOrthographic = false;
    float fFieldOfView = 28.0f;  // degrees across the picture's height (perspective)
    float fOrthoWidth = 0.0f;    // ft across the picture (orthographic; 0 frames the scene)
    bool bCentreGiven = false;   // an orthographic picture of a given width centred on kCentre
    QmPoint3 kCentre;            //   (ft, world) instead of on the scene's bounds
    float fMargin = 0.06f;       // share of the picture's half size left round the scene
    PictureBackdrop eBackdrop = PictureBackdrop::Studio;
    QmRGBA kWallTop{0.10f, 0.12f, 0.20f, 1.0f}, kWallLow{0.34f, 0.36f, 0.44f, 1.0f};
    QmRGBA kFloor{0.46f, 0.46f, 0.48f, 1.0f};
};

// The triangles of the branch's geometry (triangle shapes, by their world transforms: update the
// branch first) appended to the list. App-culled objects and the inactive children of switch
// nodes are left out; a shape with a texturing property is painted.
void CollectTriangles(QmAVObject* pkObject, std::vector<PictureTriangle>& kTriangles);

// Softens a coverage grid (w x h cells, rows in order, 0 to 1) into a penumbra: three box passes
// of the radius (cells) each way make a nearly round blur; cells beyond the grid count as 0.
void SoftenCover(std::vector<float>& kCover, int iW, int iH, int iRadius);

// The picture of the triangles; the paint (RGBA, rows from the top) colours the painted ones
// (white when it is empty). Pixels are the mean of their samples; a clear backdrop leaves alpha
// the share of samples the scene covers. An empty list gives the bare backdrop.
VykTextureBuilder::Image RenderPicture(const std::vector<PictureTriangle>& kTriangles,
                                       const VykTextureBuilder::Image& kPaint, const PictureView& kView);

}  // namespace VykSceneBuilder
