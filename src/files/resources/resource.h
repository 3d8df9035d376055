#pragma once
// Base of every resource that the registry hands out (fonts, layouts, descriptors, scenes, ...).
//
// A holder owns one reference, taken by ResourceSubsystem::acquire or addRef and given back by
// release; a holder never deletes a resource. A release that leaves the count at zero parks the
// resource on the registry's idle list; only the registry deletes resources.

#include <string>

namespace VykResource {

class Resource {
public:
    explicit Resource(std::string name);
    virtual ~Resource();

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // True while an unreferenced resource must not be purged yet (something else still uses
    // the engine object it wraps). Data descriptors keep this answer.
    virtual bool keepLoaded() const { return false; }

    // Shutdown only: a resource still kept gives up the reference it holds on the engine object
    // it wraps. Engine-object wrappers override it; plain resources hold none.
    virtual void releaseHeldObject() {}

    void addRef() { ++_refCount; }

    // Gives back one reference and stamps the release time. Reaching zero parks the resource
    // on the registry's idle list. A release with no reference left is a caller error and is
    // ignored, so the resource is never parked (and later deleted) twice.
    void release();

    const std::string& getName() const { return _name; }
    int getRefCount() const { return _refCount; }
    float getLastReleaseTime() const { return _lastReleaseTime; }  // s, master-clock time

private:
    friend class ResourceSubsystem;

    std::string _name;
    int _refCount = 0;
    float _lastReleaseTime = 0.0f;  // s
};

} // namespace VykResource
