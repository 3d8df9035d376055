// The run folder's turntable sets and sample cars, opened the way the turntable displays load
// them: the scene classes registered, the run folder and its Data folder as file roots, a
// resource subsystem that loads scenes and car descriptors, and an empty spin configuration
// folder under the test's own folder (itself a file root of the test).
#pragma once

#include "cardata/car_descriptor.h"
#include "engine/scene/qm_geometry_classes.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "support/test_paths.h"

#include <filesystem>
#include <string>

namespace VykTest {

// Needs the file subsystem; returns the new resource subsystem for any further loaders.
inline VykResource::ResourceSubsystem* openTurntableContent(const std::filesystem::path& folder) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    files->addRoot(std::string(VYK_RUN_DIR) + "\\Data");
    files->addRoot(VYK_RUN_DIR);
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::createSingleton();
    resources->registerLoader(&VykQm::QmfResource::load, "qmf");
    resources->registerLoader(&VykResource::CarDescriptor::load, "car");
    std::filesystem::create_directories(folder / "Data" / "Screens" / "SpinConfig");
    return resources;
}

} // namespace VykTest
