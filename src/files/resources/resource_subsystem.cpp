/*
 * Answers a request for a name from the name map or, failing that, through the load function of
 * its extension, and counts one reference for the caller. The last release comes back through park
 * onto the idle list, from which acquire takes the resource off again or purgeUnused deletes it. A
 * registered resource sits in either the name map or the stale list, not both; the idle list only
 * points at resources owned by those two.
 */
#include "files/resources/resource_subsystem.h"

#include "core/error.h"
#include "core/time/master_clock.h"
#include "files/file_subsystem.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace VykResource {

ResourceSubsystem* ResourceSubsystem::_instance = nullptr;

namespace {

std::string lowerCased(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// The master clock's elapsed time; a steady clock counting from the first call while there is
// no master clock (tools and tests).
float masterSeconds() {
    try {
        return VykTime::MasterClock::getSingletonPtr()->getSystemTime();
    } catch (const VykError::Error&) {
        using Clock = std::chrono::steady_clock;
        static const Clock::time_point origin = Clock::now();
        return std::chrono::duration<float>(Clock::now() - origin).count();
    }
}

// True when a folder component of the name is "..": such a name could reach a file outside the
// data roots, so no loader ever sees it.
bool climbsOut(const std::string& name) {
    // Compares whole components between separators of either kind: "data\..\main.cfg" is caught at
    // its second component, while "a..b" passes.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

ResourceSubsystem* ResourceSubsystem::createSingleton() {
    // The factory's create replaces the registration without a check.
    _instance = new ResourceSubsystem();
    return _instance;
}

void ResourceSubsystem::destroySingleton() {
    delete _instance;
    _instance = nullptr;
}

ResourceSubsystem::ResourceSubsystem() : _clock(&masterSeconds) {}

ResourceSubsystem::~ResourceSubsystem() {
    // The stale list and the name map together hold each resource once, since markStale moves it
    // from one to the other; the idle list would only repeat them.
    std::vector<Resource*> owned = _stale;
    for (auto& [name, resource] : _resources) {
        owned.push_back(resource);
    }
    // Unreferenced resources nobody else uses go first, whatever their release time.
    std::vector<Resource*> rest;
    for (Resource* resource : owned) {
        if (resource->getRefCount() == 0 && !resource->keepLoaded()) {
            std::erase(_idle, resource);
            delete resource;
        } else {
            rest.push_back(resource);
        }
    }
    // Then the rest: a kept resource first drops its hold on the engine object it wraps.
    for (Resource* resource : rest) {
        // Being on the idle list means that no holder is left.
        if (std::find(_idle.begin(), _idle.end(), resource) != _idle.end()) {
            resource->releaseHeldObject();
        }
        delete resource;
    }
    _stale.clear();
    _resources.clear();
    _idle.clear();
    _loaders.clear();
    // Cleared last, so that a release made by a destructor run above still finds the registry.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ResourceSubsystem::registerLoader(LoadFunction load, const std::string& extension) {
    // emplace keeps the first registration of an extension.
    _loaders.emplace(lowerCased(extension), std::move(load));
}

// The dot goes before the backslash so that both parts of a leading ".\" are dropped:
// ".\Data\Main.CFG" becomes "data\main.cfg". Forward slashes stay, so "data/main.cfg" is a
// different key.
std::string ResourceSubsystem::normaliseName(const std::string& name) {
    std::string result = lowerCased(name);
    if (!result.empty() && result.front() == '.') {
        result.erase(0, 1);
    }
    if (!result.empty() && result.front() == '\\') {
        result.erase(0, 1);
    }
    return result;
}

Resource* ResourceSubsystem::acquire(const std::string& name) {
    const std::string key = normaliseName(name);
    if (auto found = _resources.find(key); found != _resources.end()) {
        Resource* resource = found->second;
        // A resource taken up again must leave the idle list, or a later purge could delete it
        // while it is held.
        if (resource->getRefCount() == 0) {
            if (auto parked = std::find(_idle.begin(), _idle.end(), resource); parked != _idle.end()) {
                _idle.erase(parked);
            }
        }
        resource->addRef();
        return resource;
    }
    if (climbsOut(key)) {
        return nullptr;
    }
    const std::size_t dot = key.rfind('.');
    // A name without a dot serves whole as its own extension, so "team" looks for the "team"
    // loader.
    const std::string extension = dot == std::string::npos ? key : key.substr(dot + 1);
    auto loader = _loaders.find(extension);
    if (loader == _loaders.end()) {
        return nullptr;
    }
    // Set before the loader runs, so that whatever it notes belongs to this name and an older note
    // is gone.
    _loadingName = key;
    _loadError.clear();
    Resource* resource = loader->second(key);
    if (resource == nullptr) {
        return nullptr;
    }
    // Entered only after the loader has returned a resource: a null or a thrown Error leaves the
    // map as it was, and the next acquire tries the file again.
    _resources.emplace(key, resource);
    resource->addRef();
    return resource;
}

void ResourceSubsystem::noteLoadError(const std::string& text) {
    if (_instance != nullptr) {
        _instance->_loadError = text;
    }
}

void ResourceSubsystem::noteDocumentFailure(bool loaded, const std::string& parseError, const std::string& rootElement) {
    if (!loaded) {
        // Both a file cut short and one that cannot be read end here.
        noteLoadError(parseError.empty() ? "not a whole XML document" : "not a whole XML document (" + parseError + ")");
    } else {
        noteLoadError("no " + rootElement + " element");
    }
}

bool ResourceSubsystem::contentExists(const std::string& name) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    return files != nullptr && (files->fileExists(name) || files->fileExists(name + ".e"));
}

std::string ResourceSubsystem::describeFailure(const std::string& kind, const std::string& name) const {
    if (!contentExists(name)) {
        return "No " + kind + " " + name;
    }
    std::string text = kind + " " + name + " is damaged";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // The note is used only if the last load was for this very name; otherwise another file's
    // reason would be told.
    if (_loadingName == normaliseName(name) && !_loadError.empty()) {
        text += ": " + _loadError;
    }
    return text;
}

Resource* ResourceSubsystem::acquireRequired(const std::string& kind, const std::string& name, const char* className,
                                             const char* method) {
    // Only a null result becomes the message below; an Error thrown by the load function passes
    // straight through.
    if (Resource* resource = acquire(name)) {
        return resource;
    }
    throw VykError::Error(describeFailure(kind, name), className, method);
}

void ResourceSubsystem::update(bool /*repaintOnly*/) {
    purgeUnused();
}

void ResourceSubsystem::purgeUnused() {
    const float now = getTime();
    // Erasing moves the next entry to index i, so i advances only past entries that stay. The size
    // is read again each round, which also covers resources parked by a destructor during the
    // loop.
    for (std::size_t i = 0; i < _idle.size();) {
        Resource* resource = _idle[i];
        // The delay must be exceeded: with 10 s, a resource released at 5 s stays at 15 s and goes
        // at the first purge after that.
        if (now - resource->getLastReleaseTime() > _purgeDelay && !resource->keepLoaded()) {
            _idle.erase(_idle.begin() + static_cast<std::ptrdiff_t>(i));
            deleteEntry(resource);
        } else {
            ++i;
        }
    }
}

bool ResourceSubsystem::markStale(const std::string& name) {
    auto found = _resources.find(normaliseName(name));
    if (found == _resources.end()) {
        return false;
    }
    // Out of the name map, so the next acquire loads afresh; still on the idle list when parked.
    _stale.push_back(found->second);
    // The pointer is copied to the stale list first, because erasing invalidates found.
    _resources.erase(found);
    return true;
}

// Expects the resource to be off the idle list already. The search goes by pointer because a stale
// resource's name may now lead to its newer copy, and a resource's own name need not be its key.
void ResourceSubsystem::deleteEntry(Resource* resource) {
    auto entry = std::find_if(_resources.begin(), _resources.end(),
                              [resource](const auto& item) { return item.second == resource; });
    if (entry != _resources.end()) {
        _resources.erase(entry);
    }
    std::erase(_stale, resource);
    delete resource;
}

void ResourceSubsystem::setClock(Clock clock) {
    // An empty function selects the default, since calling an empty std::function in getTime would
    // throw.
    _clock = clock ? std::move(clock) : Clock(&masterSeconds);
}

float ResourceSubsystem::getTime() const {
    return _clock();
}

bool ResourceSubsystem::isLoaded(const std::string& name) const {
    return _resources.count(normaliseName(name)) != 0;
}

// Called by release when the count reaches zero; as acquire removes the entry before counting up
// again, a resource is listed once at most.
void ResourceSubsystem::park(Resource* resource) {
    _idle.push_back(resource);
}

} // namespace VykResource
