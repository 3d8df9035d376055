#pragma once
// The sample drag strips "Harbor Flats" and "Cinder Valley" (the two tracks the track-information
// files name), made in code: their course (the strip, paved through its shut-down area to the sand
// trap, and a turn-off and return road on its left, the side the description says the computer
// drivers exit to, leading back to the pits), their eleven drive paths (the main ring and ten
// branches, at the point indices the traffic control reads), their scene (the ground with
// surface tags, textured: two lanes of concrete launch pad and asphalt with their lines, the
// starting line and the chequered finish at the quarter mile, the shut-down area, sand trap and
// turn-off road; the concrete guard walls either side of the strip; a haze the ground fades into
// far off; beside the course the land out past the far plane, the distance boards, the timing
// tower and the grandstands; a sun
// and the pit camera), their sky box and vista ring, the light-tree model with its 28 lamp nodes
// and the first pit layout with its sponsor nodes, paved ground, furniture (kept out of the
// collision geometry) and pit camera around the player's pit spot. writeStripTrack writes them all, with the track description, through the game's own
// writers. Both strips share the course and paths; they differ in name, textures, sky, scenery
// layout, infield surface and nominal weather.
//
// Geometry in feet, z up, the strip running up +y from the start line at y = 0.

#include <cstddef>
#include <iterator>
#include <string>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_rgb.h"
#include "engine/scene/qm_rgba.h"
#include "files/scripts/driving_path_data.h"
#include "files/scripts/sectors_data.h"

namespace VykTrackBuilder {

inline constexpr const char* kStripName = "HarborFlats";
inline constexpr const char* kStripDisplayName = "Harbor Flats";

// Where the timing tower and the grandstands stand: side +1 right of the strip, -1 left; the
// tower's middle and each stand's run down the strip in feet.
struct StripLayout {
    float towerSide, towerY;
    struct Stand {
        float side, y0, y1;
    } stands[2];
};

// What sets one sample strip apart from the other. The colours of its surfaces and buildings are
// its textures', in its track folder (the texture builder draws them from
// data/sources/tracks/<name>.txt); its sky's are the sky-box faces'.
struct StripStyle {
    const char* name;         // file names: track folder, scene, sector and path files, sky faces
    const char* displayName;  // as its track-information file names it
    const char* infieldSurface;
    QmRGBA vistaLow, vistaHigh;  // the vista hills' colour at their feet and at their tops
    float vistaHeight;           // ft, the tallest hill
    QmRGB haze;                  // the sky at the horizon, which the ground fades into far off
    StripLayout layout;
    // Nominal weather of the description.
    float airTempF;
    float correctedAltitudeFt;
    float humidity;  // 0 to 1
    float sun;       // 0 to 1
};
const StripStyle& harborFlats();
const StripStyle& cinderValley();
// Both strips, in the order of their track-information files.
const StripStyle* const* stripStyles(std::size_t& count);

// The sky box and vista models' file names below enviros, without extension.
std::string skyModelName(const StripStyle& style);
std::string vistaModelName(const StripStyle& style);

inline constexpr float kSkyHalfSize = 2000.0f;    // ft, half the sky box's edge
// Where the sky box's sides stop below eye level, as a share of its half edge: some 6 degrees
// down, under the land's horizon seen from any camera lower than 500 ft (the land runs on past
// the 5,000 ft far plane).
inline constexpr float kSkyBottom = -0.1f;
inline constexpr float kVistaRadius = 3500.0f;    // ft, from the ring's centre
inline constexpr int kVistaSegments = 24;
inline constexpr float kVistaCentreX = 300.0f;    // ft, the ring's centre, the whole course well inside it
inline constexpr float kVistaCentreY = 700.0f;    // ft

VykScript::SectorsData makeStripSectors();
VykScript::DrivingPathData makeStripPaths();
// The track description (XML) naming the files below.
std::string makeStripDescription(const StripStyle& style = harborFlats());
QmNode* makeStripScene(const StripStyle& style = harborFlats());
// The sky box: its four sides and top seen from inside, each drawn with the sky-box face of that
// side ("<name>_L.bmp" and the rest, the faces the environment map is made from); no floor.
QmNode* makeSkyModel(const StripStyle& style);
// The vista: a ring of hills around the course, facing in, drawn in their own colours.
QmNode* makeVistaModel(const StripStyle& style);
// The light tree: a post and a housing with the lamps' dark lenses, and on each of its four
// faces (front left and right toward the drivers, rear left and right toward the shut-down
// area) the seven lit lamps of a lane, each a node "<lamp>_<face>_On" that race control shows
// while the lamp is lit. Standing between the lanes, it is scenery, not a collision surface.
QmNode* makeTreeModel();

// The guard walls' inner faces, either side of the strip's centre line: the lines the cars'
// track limits hold them inside (ft).
inline constexpr float kGuardWallX = 70.0f;
inline constexpr float kGuardWallThickness = 1.0f;  // ft, the concrete outside those faces
// The guard walls' stretches down the strip (ft from the start line): the right wall runs
// unbroken from behind the launch pad to the sand trap's end, where a barrier crosses the strip;
// the left one opens where the pit lanes, the crossovers and the turn-off road cross its line
// (about y = 65, 155, 1,670, 2,040 and 2,420 to 2,600).
// The sand trap: from the end of the shut-down area's pavement to the barrier (ft). Its sand drags
// a car down at some 2.8 g: a nitro car kept on the throttle past the finish, reaching it at 360
// to 380 mph, comes to rest 1,200 to 1,350 ft in (a funny car, whose wing drags less, the
// furthest); the trap ends some 50 ft short of the vista's hills.
inline constexpr float kSandTrapStart = 2640.0f;
inline constexpr float kSandTrapEnd = 4100.0f;
inline constexpr float kRightWall[2] = {-100.0f, kSandTrapEnd};
// The infield, the ground the course lies in (ft): its west, south, east and north edges, the
// north one a little past the sand trap's barrier. The land beyond runs on at the infield's
// height and with its surface, some 6,500 ft out past the far plane.
inline constexpr float kGroundBounds[4] = {-700.0f, -800.0f, 400.0f, kSandTrapEnd + 100.0f};
inline constexpr float kLeftWalls[][2] = {{-100.0f, 40.0f}, {200.0f, 1600.0f}, {1720.0f, 2000.0f}, {2605.0f, kSandTrapEnd}};
// The left wall stretches' starts, each flared or blunt: a flared start's inner face begins
// `setback` out past the line and runs in to it over `length`, a shallow wedge (1:15), then on
// along the line. A car that slid along the wall past the finish runs on through the opening
// before such a stretch at 200 to 375 mph, drifting out past the line nose in; met by a blunt
// start face there, its corner was stopped in one tick (500 to 1,000 g) and the car spun and
// rolled. The wedge meets such a corner at a few degrees and turns the car back along the wall.
// The cars that meet a stretch's start so run at most some 6 ft out; the wedge's tip stands
// beyond them, its outer face running in too, away from a car that passes outside it. (Set back 30 ft, the wedge also caught cars drifting 10 to 30 ft out that
// pass outside the wall, and turned them in across the sand trap into the barrier at its end at
// 280 mph.) The stretch at 200 ft is left blunt: before the finish the cars' track limits hold
// them inside the line, and only the pit lanes cross it, below its start.
struct WallFlare {
    float setback;  // ft past the line the flared face begins (0: a blunt start on the line)
    float length;   // ft down the strip it runs in to the line
};
inline constexpr WallFlare kLeftWallFlares[] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 150.0f}, {10.0f, 150.0f}};
static_assert(std::size(kLeftWallFlares) == std::size(kLeftWalls));
// How far out past the line (ft, toward -x) the left wall's inner face stands at y: 0 along a
// stretch, a flared start's setback narrowing to 0 along it, and 0 where there is no wall.
constexpr float leftWallSetback(float y) {
    for (std::size_t i = 0; i < std::size(kLeftWalls); ++i) {
        const WallFlare& flare = kLeftWallFlares[i];
        if (flare.length > 0.0f && y >= kLeftWalls[i][0] && y < kLeftWalls[i][0] + flare.length)
            return flare.setback * (1.0f - (y - kLeftWalls[i][0]) / flare.length);
    }
    return 0.0f;
}
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kLeftWalls); ++i)
            if (!(kLeftWalls[i][1] - kLeftWalls[i][0] > kLeftWallFlares[i].length) ||
                !(kLeftWallFlares[i].setback <= kLeftWallFlares[i].length / 15.0f))
                return false;
        return true;
    }(),
    "each flared start runs in to the line within its stretch, no steeper than 1:15");
// The strip's scenery in feet: the distance boards stand at these distances from the start
// line, either side of the strip, beyond the guard walls.
inline constexpr float kBoardDistances[] = {60.0f, 330.0f, 660.0f, 1000.0f, 1320.0f};
inline constexpr float kFinishLineY = 1320.0f;  // ft, the quarter mile
// The string tag that keeps a scene branch out of the collision geometry: the scenery beside the
// course (stands, tower, boards, the ground beyond the infield) is looked at, not driven on.
inline constexpr const char* kNoCollisionTag = "QmData_VykCollision_Exclude=1";
QmNode* makePitLayout();

// Writes, for each strip, <root>\Tracks\<name>\<name>.{trk,sec,drp,qmf} and
// <root>\enviros\<name>_Sky.qmf and <name>_Vista.qmf; then <root>\Tree\StartingLight2.qmf and
// <root>\Pits\Detail1_Layout.qmf (root is the run folder's Data folder, a POSIX path).
bool writeStripTrack(const std::string& root, std::string& error);

} // namespace VykTrackBuilder
