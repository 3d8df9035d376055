#pragma once
// The sample dynamics configuration (data/run/Data/Dynamics/Dynamics.ddf) reachable through the
// resource registry for the lifetime of the object, as the game reads it. With a text given,
// that text is the configuration instead (written to a temporary data folder).

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace VykDynamicsTest {

class SampleDynamics {
public:
    SampleDynamics() { open(sampleData()); }
    explicit SampleDynamics(const std::string& text) {
        _temporary = std::filesystem::temp_directory_path() / ("vyk_ddf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_temporary / "Dynamics");
        std::ofstream(_temporary / "Dynamics" / "Dynamics.ddf") << text;
        open(_temporary);
    }
    ~SampleDynamics() {
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        if (!_temporary.empty())
            std::filesystem::remove_all(_temporary);
    }
    SampleDynamics(const SampleDynamics&) = delete;
    SampleDynamics& operator=(const SampleDynamics&) = delete;

    static std::filesystem::path sampleData() {
        return std::filesystem::canonical(std::filesystem::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run" / "Data");
    }
    static std::string sampleText() {
        std::ifstream in(sampleData() / "Dynamics" / "Dynamics.ddf");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void open(const std::filesystem::path& root) {
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(root.string());
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykResource::ResourceSubsystem::getDynamicsDescriptor, "ddf");
    }

    std::filesystem::path _temporary;
};

} // namespace VykDynamicsTest
