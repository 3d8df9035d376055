#pragma once
// The sample drag strip "Harbor Flats", made in code: its course (the strip and a return road
// joined by two turns), its eleven drive paths (the main ring and ten branches, at the point
// indices the traffic control reads), its scene (ground with surface tags, a sun, the pit camera),
// the light-tree model with its 28 lamp nodes and the first pit layout with its sponsor nodes.
// writeStripTrack writes them all, with the track description, through the game's own writers.
//
// Geometry in feet, z up, the strip running up +y from the start line at y = 0.

#include <string>

#include "engine/scene/qm_node.h"
#include "files/scripts/driving_path_data.h"
#include "files/scripts/sectors_data.h"

namespace VykTrackBuilder {

inline constexpr const char* kStripName = "HarborFlats";
inline constexpr const char* kStripDisplayName = "Harbor Flats";

VykScript::SectorsData makeStripSectors();
VykScript::DrivingPathData makeStripPaths();
// The track description (XML) naming the files below.
std::string makeStripDescription();
QmNode* makeStripScene();
QmNode* makeTreeModel();
QmNode* makePitLayout();

// Writes <root>\Tracks\HarborFlats\HarborFlats.{trk,sec,drp,qmf}, <root>\Tree\StartingLight2.qmf
// and <root>\Pits\Detail1_Layout.qmf (root is the run folder's Data folder, a POSIX path).
bool writeStripTrack(const std::string& root, std::string& error);

} // namespace VykTrackBuilder
