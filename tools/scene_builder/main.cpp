// scene_builder: writes a content scene made in code as a .qmf file.
// Usage: scene_builder <scene> <output.qmf>     scene_builder --list   (scenes: demo, animsample, samples, quality)
//        scene_builder photographer <folder>   (the photographer actor's four files)
//        scene_builder car <folder> <base> <half x> <half y> <half z> <car file> <tire folder>
//                                                  (a car's five scenes; the half extents size its collision box)
//        scene_builder tire <output.qmf> <tire file>
//        scene_builder pictures <source.txt> <data folder>
//        scene_builder <uivehicleselect...> <output.qmf> <car file> <tire folder>
//                                                  (a turntable set, its car's place at that car's ride height)
//                                                  (pictures of the cars drawn from their scenes)

#include <cstdio>
#include <exception>
#include <string>

#include "engine/scene/qm_geometry_classes.h"
#include "scene_builder/car_pictures.h"
#include "scene_builder/scene_builder.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const std::string& kName : VykSceneBuilder::SceneNames()) std::printf("%s\n", kName.c_str());
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "photographer") {
        std::string kError;
        if (!VykSceneBuilder::WritePhotographer(argv[2], kError)) {
            std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "pictures") {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        std::string kError;
        if (!VykSceneBuilder::BuildCarPictures(argv[2], argv[3], kError)) {
            std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
            return 1;
        }
        return 0;
    }
    if ((argc == 9 && std::string(argv[1]) == "car") || (argc == 4 && std::string(argv[1]) == "tire")) {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        std::string kError;
        const bool bCar = argc == 9;
        bool bWritten = false;
        try {
            float fRadius = 0.0f, fWidth = 0.0f;
            bWritten = bCar ? VykSceneBuilder::WriteCarModels(argv[2], argv[3],
                                                              {std::stof(argv[4]), std::stof(argv[5]), std::stof(argv[6])},
                                                              argv[7], argv[8], kError)
                            : VykSceneBuilder::ReadTireSize(argv[3], fRadius, fWidth, kError) &&
                                  VykSceneBuilder::WriteTireModel(argv[2], fRadius, fWidth, kError);
        } catch (const std::exception&) {
            kError = "sizes must be numbers";
        }
        if (!bWritten) {
            std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 5) {
        // A turntable set with its car's place at the ride height of the car file's car.
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        std::string kError;
        float fRideHeight = 0.0f;
        if (!VykSceneBuilder::ReadRideHeight(argv[3], argv[4], fRideHeight, kError)) {
            std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
            return 1;
        }
        QmRef<QmNode> spSet = VykSceneBuilder::MakeVehicleSelectSet(argv[1], fRideHeight);
        if (!spSet) {
            std::fprintf(stderr, "scene_builder: '%s' is not a turntable set\n", argv[1]);
            return 2;
        }
        if (!VykSceneBuilder::SaveScene(spSet, argv[2], kError)) {
            std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: scene_builder <scene> <output.qmf> | --list\n");
        return 2;
    }
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    QmRef<QmNode> spScene = VykSceneBuilder::MakeScene(argv[1]);
    if (!spScene) {
        std::fprintf(stderr, "scene_builder: unknown scene '%s' (see --list)\n", argv[1]);
        return 2;
    }
    std::string kError;
    if (!VykSceneBuilder::SaveScene(spScene, argv[2], kError)) {
        std::fprintf(stderr, "scene_builder: %s\n", kError.c_str());
        return 1;
    }
    return 0;
}
