#pragma once
// The scene builder: content scenes made in code and written as .qmf files by the engine's own
// writer, so that the game's generated content always matches its reader.
//
// The Make functions return new objects with count 0 (the caller's first QmRef owns them).
// Their triangles run counter-clockwise seen from the side they face, the front faces the
// renderer keeps (it culls clockwise ones).
// SaveScene writes to "<path>.tmp" and renames it over the path, so a failed write never leaves
// a half-written scene behind; it reports failure through the error text instead of throwing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/qm_keyframe_controller.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

namespace VykSceneBuilder {

// An axis-aligned box centred on the origin, half extents in model units (ft), one colour, with
// flat normals (each face has its own four vertices).
QmTriShape* MakeBox(const char* pcName, const QmPoint3& kHalfExtents, const QmRGBA& kColor);

// A ring of round section lying in the x-z plane around the y axis, centred on the origin (a
// steering wheel's rim): the radius to the middle of the section and the section's own radius
// in model units (ft), one colour, with smooth normals.
QmTriShape* MakeRing(const char* pcName, float fRadius, float fSectionRadius, const QmRGBA& kColor);

// The same box white, with texture coordinates and a texturing property on the texture file;
// a texture name, when given, goes on the texture as its name (string extra data), the name
// the skin and gloss-map searches look for.
QmTriShape* MakeTexturedBox(const char* pcName, const QmPoint3& kHalfExtents, const char* pcTexture,
                            const char* pcTextureName);

// A flat rectangle in the x-z plane, facing +y, with texture coordinates 0-1 and, when a texture
// file is named, a texturing property on it.
QmTriShape* MakeQuad(const char* pcName, float fWidth, float fDepth, const char* pcTexture);

// Line segments through the points, closed back to the first when asked.
QmLines* MakePolyline(const char* pcName, const std::vector<QmPoint3>& kPoints, const QmRGBA& kColor, bool bClosed);

// A scene by name (see SceneNames), or null for an unknown name.
QmNode* MakeScene(const std::string& kName);
std::vector<std::string> SceneNames();

// The trackside photographer actor in a folder: photoguy.qmf (model, animated root "Bip01"),
// photoguy_idle.qmf and photoguy_shoot.qmf (one sequence each) and photoguy.kfm joining them
// with blend transitions under the event codes below. The photographer starts the sequence of
// event code 0, so the idle pose carries it. False with a text on failure.
constexpr int PHOTOGRAPHER_IDLE = 0;
constexpr int PHOTOGRAPHER_SHOOT = 1;
bool WritePhotographer(const std::string& kFolder, std::string& kError);

// The animated sample scene "animsample": a keyframed spinner, a sign with a flip-book texture
// and a fountain of particles (FOUNTAIN_PARTICLES slots, FOUNTAIN_BIRTH_RATE a second) under
// gravity that bounce on a planar collider, the pad.
constexpr std::uint16_t FOUNTAIN_PARTICLES = 64;
constexpr float FOUNTAIN_BIRTH_RATE = 20.0f;  // particles/s
QmNode* MakeAnimatedSample();

// The texture sample scene "samples": a lit wall of quads, one for each sample texture in
// Data\Textures\Samples, every image-file form and variant the engine reads.
QmNode* MakeTextureSamples();

// A sample car's five scenes in a folder, named from its base name as its car file names them:
// <base>.qmf (body, with the race car's locators), <base>Cockpit, <base>Driver, <base>Gauges and
// <base>Dynamics (collision). The drawn scenes take their shape from the car file and the tire
// files it names (in the tire folder), the base name saying the class ("Dragster", "FunnyCar",
// "ProStockCar", "ProStockTruck"; anything else a door car); the collision box keeps the half
// extents given (ft; x right, y forward, z up). False with a text on a bad or missing file.
bool WriteCarModels(const std::string& kFolder, const std::string& kBase, const QmPoint3& kBody,
                    const std::string& kCarFile, const std::string& kTireFolder, std::string& kError);
// A car's four wheels as its car file places them: left front, right front, left rear, right
// rear, each its place (ft, car frame) and its tire's name (a bare file name of the tire folder,
// without extension). False with a text on a missing wheel, place or a tire name that is a path.
struct CarWheels {
    QmPoint3 akPlace[4];
    std::string akTire[4];
};
bool ReadCarWheels(const std::string& kCarFile, CarWheels& kWheels, std::string& kError);
// A tire's radius and width (ft) from its tire file's size (width mm, sidewall %, rim inches).
bool ReadTireSize(const std::string& kTireFile, float& fRadius, float& fWidth, std::string& kError);
// How high a car's origin rides above level ground: how far below it its lowest tire reaches
// (ft), from its car file's wheel places and the sizes of the tires it names (in the tire folder).
bool ReadRideHeight(const std::string& kCarFile, const std::string& kTireFolder, float& fHeight, std::string& kError);
// The drag cars' double parachute: "Vyk_ChuteRoot" switching between the collapsed chutes
// (child 0, with "Vyk_CollapseSkin") and the open canopies (child 1, whose
// "Vyk_ChuteAnimation" switches between streaming, child 0, and opening, child 1).
QmNode* MakeDoubleChute();
// A tire's scene: a round wheel of the tire's radius and width (ft), the axle along x, as one
// shape "Tread" (the tread, the sidewalls and the rim) under "Tire".
bool WriteTireModel(const std::string& kPath, float fRadius, float fWidth, std::string& kError);

// A keyframe controller over linear position keys and linear rotation keys about x (angles in
// radians), one of each per time.
QmKeyframeController* MakeKeyframeController(const std::vector<float>& kTimes, const std::vector<QmPoint3>& kPositions,
                                             const std::vector<float>& kAngles, QmTimeController::CycleType eCycle);
// The driver's hands beside a car's scenes: "steering" (arms "lArm" and "rArm", the "Wheel"),
// "steering_external" (the arm "railDriver") and one sequence file (".kf") for each movement.
bool WriteDriverHands(const std::string& kFolder, const QmPoint3& kEyes, std::string& kError);

// The vehicle screens' turntable set of a class ("dragster", "fc", "psc", anything else the
// plain one) and the lock model shown for a locked vehicle; see ui_content.cpp for their nodes.
// The car's place stands the ride height (ft) above the stand's top, where the origin of a car
// of that height stands with its tires on the stand.
QmNode* MakeVehicleSelectBackdrop(const std::string& kClass, float fRideHeight);
// The set of a scene name ("uivehicleselect", "uivehicleselectdragster", "uivehicleselectfc",
// "uivehicleselectpsc") for a car of the ride height, or null for any other name.
QmNode* MakeVehicleSelectSet(const std::string& kName, float fRideHeight);
QmNode* MakeCarLock();

// Writes the root as the only top object. False with a text on failure.
bool SaveScene(QmObject* pkRoot, const std::string& kPath, std::string& kError);

}  // namespace VykSceneBuilder
