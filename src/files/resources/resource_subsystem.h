#pragma once
// The resource registry: every loaded data resource of the game, by name.
//
// A component acquires a resource by file name; the first request loads it with the load
// function registered for the name's extension, later requests share the one loaded copy and
// count holders. A resource whose count falls to zero is parked on the idle list. update()
// deletes resources idle for longer than the purge delay (10 s) unless they keepLoaded(); the
// game's tick does not run it, so during play parked resources stay loaded (holders may keep
// their pointers after release) and everything left is deleted when the registry is destroyed.
//
// Load functions live with the descriptor types they build and are registered at start-up, one
// registerLoader line each:  registry->registerLoader(&getSectorsDescriptorPtr, "sec");
// A load function takes the normalised name and returns a new resource with a count of 0, or
// null when the resource cannot be made; an Error it throws reaches acquire's caller unchanged.
//
// Main thread only. No lookup throws; a name nobody can load yields null.

#include "core/subsystem.h"
#include "files/resources/resource.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VykResource {

class ResourceSubsystem : public VykApplication::Subsystem {
public:
    using LoadFunction = std::function<Resource*(const std::string& normalisedName)>;
    using Clock = std::function<float()>;  // s, elapsed time of the game's master clock

    // Creates the registry (empty maps, purge delay 10 s) and makes it the instance.
    static ResourceSubsystem* createSingleton();
    // The instance; null before creation and after destruction. No check.
    static ResourceSubsystem* getSingletonPtr() { return _instance; }
    // Deletes the instance when there is one.
    static void destroySingleton();

    ResourceSubsystem();
    ~ResourceSubsystem() override;
    ResourceSubsystem(const ResourceSubsystem&) = delete;
    ResourceSubsystem& operator=(const ResourceSubsystem&) = delete;

    // The extension is given without a dot and lower-cased; the first registration wins.
    void registerLoader(LoadFunction load, const std::string& extension);

    // The resource for the name with one reference added for the caller, or null; null for a
    // name with a ".." folder component, which could leave the data roots.
    Resource* acquire(const std::string& name);

    // Why the content a caller needs is not there, for the message that refuses it: the kind of
    // file (lower case, as "tire file") and the name it was acquired under. A name no data root
    // holds gives "No <kind> <name>"; one that exists but gave no resource gives
    // "<Kind> <name> is damaged", followed by ": <why>" when its loader said why (noteLoadError).
    std::string describeFailure(const std::string& kind, const std::string& name) const;
    // Whether a data root holds the file (or its enciphered form): a failed acquire of a name
    // that exists is a damaged file.
    static bool contentExists(const std::string& name);
    // acquire(name), or VykError::Error(describeFailure(kind, name), className, method).
    Resource* acquireRequired(const std::string& kind, const std::string& name, const char* className,
                              const char* method);
    // A load function tells why its file gives no resource (a parse error, a file of another
    // kind); kept for the name being loaded until the next load. Nothing happens without a
    // registry.
    static void noteLoadError(const std::string& text);
    // The note of an XML descriptor that gave nothing: "not a whole XML document" (with the
    // parse error when there is one) when the document did not load, else that it lacks its
    // root element.
    static void noteDocumentFailure(bool loaded, const std::string& parseError, const std::string& rootElement);

    // Runs purgeUnused; repaintOnly is not looked at.
    void update(bool repaintOnly) override;
    void purgeUnused();

    // Marks the loaded resource of a name stale, so that its next acquire reads the file again;
    // used after a managed file has been saved. The stale copy is never freed early: holders
    // (and callers that kept their pointer after release) still reach it, and it is deleted
    // under the same rules as any other resource (purged once idle, or with the registry).
    // False when the name is not loaded.
    bool markStale(const std::string& name);

    float getPurgeDelay() const { return _purgeDelay; }
    void setPurgeDelay(float seconds) { _purgeDelay = seconds; }

    // The time source of release stamps and purges: by default the master clock's elapsed time
    // (a steady clock while no master clock exists); tests install their own.
    void setClock(Clock clock);
    float getTime() const;  // s

    // Lower-cases the name (C tolower), then drops one leading '.', then one leading '\'.
    static std::string normaliseName(const std::string& name);

    // Registered loaders, resources and idle list, for inspection.
    bool isLoaded(const std::string& name) const;
    std::size_t getIdleCount() const { return _idle.size(); }

    // The load functions of this subsystem's descriptors, each defined in the source of the
    // descriptor it builds (resources/<kind>_descriptor.cpp).
    static Resource* loadTrackDescriptor(const std::string& name);          // "trk"
    static Resource* getAiPersDescriptorPtr(const std::string& name);       // "aip"
    static Resource* getDrivingPathDescriptorPtr(const std::string& name);  // "drp"
    static Resource* getDynamicsDescriptor(const std::string& name);        // "ddf"
    static Resource* getSectorsDescriptorPtr(const std::string& name);      // "sec"
    static Resource* getVIDMappingDescriptorPtr(const std::string& name);   // "vmp"
    static Resource* getTeamList(const std::string& name);                  // "team"
    static Resource* getProfileList(const std::string& name);               // "cfg"

private:
    friend class Resource;
    void park(Resource* resource);
    void deleteEntry(Resource* resource);

    static ResourceSubsystem* _instance;

    std::map<std::string, LoadFunction> _loaders;  // by lower-case extension
    std::map<std::string, Resource*> _resources;   // by normalised name; owned
    std::vector<Resource*> _idle;                  // parked, in parking order
    std::vector<Resource*> _stale;                 // replaced by a newer load; owned
    float _purgeDelay = 10.0f;                     // s
    Clock _clock;
    std::string _loadingName;  // normalised name of the load under way or last done
    std::string _loadError;    // what its load function noted, "" for nothing
};

} // namespace VykResource
