// track_builder: writes the sample drag strip (track description, sector and driving-path files,
// scene), the light-tree model and the first pit layout below a Data folder.
// Usage: track_builder <Data folder>

#include <cstdio>
#include <string>

#include "engine/scene/qm_geometry_classes.h"
#include "track_builder/strip_content.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: track_builder <Data folder>\n");
        return 2;
    }
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    std::string error;
    if (!VykTrackBuilder::writeStripTrack(argv[1], error)) {
        std::fprintf(stderr, "track_builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
