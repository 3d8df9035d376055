#pragma once
// Stand-in for the file subsystem and the resource registry until the real ones are swapped in:
// the file subsystem keeps its search roots, the registry its load functions by extension and
// loads nothing (every acquire answers null, as for a file that cannot be read). Replace with
// the real headers.

#include "core/subsystem.h"

#include <string>
#include <utility>
#include <vector>

namespace VykVORNX::Placeholder {

class FileSubsystem {
public:
    static void createSingleton() {
        delete s_instance;
        s_instance = new FileSubsystem();
    }
    static void destroySingleton() {
        delete s_instance;
        s_instance = nullptr;
    }
    static FileSubsystem* getSingletonPtr() { return s_instance; }
    void addRoot(const std::string& path) { roots.push_back(path); }

    std::vector<std::string> roots;  // in search order

private:
    inline static FileSubsystem* s_instance = nullptr;
};

struct Resource {};
using LoadFunction = Resource* (*)(const std::string& name);

class ResourceSubsystem : public VykApplication::Subsystem {
public:
    // A second create replaces the registration without a check.
    static void createSingleton() { s_instance = new ResourceSubsystem(); }
    static void destroySingleton() {
        delete s_instance;
        s_instance = nullptr;
    }
    static ResourceSubsystem* getSingletonPtr() { return s_instance; }

    void registerLoader(LoadFunction load, const std::string& extension) { loaders.emplace_back(extension, load); }
    // Null: the placeholder reads no files.
    Resource* acquire(const std::string& name) {
        acquired.push_back(name);
        return nullptr;
    }
    void release(Resource* resource) { (void)resource; }
    void update(bool repaintOnly) override { (void)repaintOnly; }

    std::vector<std::pair<std::string, LoadFunction>> loaders;  // in registration order
    std::vector<std::string> acquired;

private:
    inline static ResourceSubsystem* s_instance = nullptr;
};

// The load function of every extension until the real loaders exist.
inline Resource* loadNothing(const std::string& name) {
    (void)name;
    return nullptr;
}

} // namespace VykVORNX::Placeholder
