/*
 * Tests the registry that loads resources by name, shares them by reference count and deletes them
 * after an idle delay. The fixture creates a new registry for each test, with a loader that counts
 * its calls and a clock that reads _now, so a test moves time by assigning to it. Releasing the
 * last reference parks a resource; update or purgeUnused later deletes it, and gTally shows how
 * often that happened. The last test covers the descriptor, which only splits a file name.
 */
#include "files/resources/resource_subsystem.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_descriptor.h"

#include <gtest/gtest.h>

namespace {

using VykResource::Resource;
using VykResource::ResourceDescriptor;
using VykResource::ResourceSubsystem;

// Counts loads and deletions of the test resources.
struct Tally {
    int loads = 0;
    int deletions = 0;
    std::string lastName;
};
// Global because loadTest receives nothing but a name and the destructor nothing at all. SetUp
// clears it so that counts do not carry over between tests.
Tally gTally;

class TestResource : public Resource {
public:
    explicit TestResource(const std::string& name) : Resource(name) {}
    ~TestResource() override { ++gTally.deletions; }
    bool keepLoaded() const override { return keep; }
    void releaseHeldObject() override { ++heldReleases; }
    bool keep = false;
    // Static so that it can still be read after the registry has deleted the resource.
    static inline int heldReleases = 0;
};

// The registry takes over the new object and deletes it, so tests never delete a resource
// themselves.
Resource* loadTest(const std::string& name) {
    ++gTally.loads;
    gTally.lastName = name;
    return new TestResource(name);
}

class ResourceSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTally = Tally{};
        TestResource::heldReleases = 0;
        _registry = ResourceSubsystem::createSingleton();
        // The clock reads _now through this, so the registry may not outlive the fixture; TearDown
        // sees to that.
        _registry->setClock([this] { return _now; });
        _registry->registerLoader(&loadTest, "TST");
    }
    void TearDown() override { ResourceSubsystem::destroySingleton(); }

    ResourceSubsystem* _registry = nullptr;
    float _now = 0.0f;  // s
};

TEST_F(ResourceSubsystemTest, NormalisationTable) {
    struct Case { const char* name; const char* normalised; };
    // Letters become lower case, and at most one leading dot and then one backslash come off:
    // "..\\a.tst" loses a single dot, and "\\.a.tst" keeps the dot behind its backslash. Forward
    // slashes are left as they are.
    const Case cases[] = {
        {"Cars\\A.TST", "cars\\a.tst"}, {"\\cars\\a.tst", "cars\\a.tst"},
        {".\\cars\\a.tst", "cars\\a.tst"}, {"..\\a.tst", ".\\a.tst"},
        {"\\.a.tst", ".a.tst"}, {"x/y.TST", "x/y.tst"}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceSubsystem::normaliseName(c.name), c.normalised) << c.name;
    }
}

TEST_F(ResourceSubsystemTest, SpellingsOfOneNameShareOneResource) {
    Resource* first = _registry->acquire("CARS\\A.TST");
    ASSERT_NE(first, nullptr);
    // The loader gets the normalised name, not the spelling the caller used.
    EXPECT_EQ(gTally.lastName, "cars\\a.tst");
    for (const char* name : {"cars\\a.tst", "\\cars\\a.tst", ".\\Cars\\A.tst"}) {
        EXPECT_EQ(_registry->acquire(name), first) << name;
    }
    EXPECT_EQ(gTally.loads, 1);
    // One reference for the first acquire and one for each of the three in the loop.
    EXPECT_EQ(first->getRefCount(), 4);
}

// A name that climbs out of the data roots never reaches a load function.
TEST_F(ResourceSubsystemTest, NamesWithAParentFolderComponentAreRefused) {
    const int loads = gTally.loads;
    // A parent component counts wherever it stands, at the start, in the middle or at the end, and
    // with either kind of slash.
    for (const char* name : {"cars\\..\\..\\secret.tst", "..\\..\\a.tst", "a/../../b.tst", "cars\\.."}) {
        EXPECT_EQ(_registry->acquire(name), nullptr) << name;
    }
    EXPECT_EQ(gTally.loads, loads);
    // Dots inside a name are no parent folder.
    EXPECT_NE(_registry->acquire("cars\\a..b.tst"), nullptr);
    EXPECT_NE(_registry->acquire("..a.tst"), nullptr);
}

TEST_F(ResourceSubsystemTest, ExtensionsPickTheLoader) {
    // Extensions compare without regard to case, so this is a second registration for "TST" and is
    // ignored.
    _registry->registerLoader([](const std::string&) -> Resource* { return nullptr; }, "tst");
    // The extension is looked up without its dot, so a loader registered as ".font" does not serve
    // "a.font".
    _registry->registerLoader(&loadTest, ".font");
    // A name without a dot is looked up as a whole, in lower case, which is how "NOEXT" finds this
    // loader.
    _registry->registerLoader(&loadTest, "noext");
    EXPECT_NE(_registry->acquire("a.tst"), nullptr);  // the first registration stays
    EXPECT_EQ(_registry->acquire("a.font"), nullptr);
    EXPECT_NE(_registry->acquire("NOEXT"), nullptr);
    // The text after the last dot is "old\\file", which has no loader, so the result is null.
    EXPECT_EQ(_registry->acquire("data.old\\file"), nullptr);
    EXPECT_EQ(_registry->acquire("a.unknown"), nullptr);
    EXPECT_FALSE(_registry->isLoaded("a.unknown"));
}

TEST_F(ResourceSubsystemTest, NullAndThrowingLoadersStoreNothing) {
    _registry->registerLoader([](const std::string&) -> Resource* { return nullptr; }, "nul");
    _registry->registerLoader([](const std::string&) -> Resource* {
        throw VykError::Error("bad", "Loader", "load");
    }, "bad");
    EXPECT_EQ(_registry->acquire("x.nul"), nullptr);
    // The loader's exception passes through acquire to the caller and, like a null result, leaves
    // no entry behind.
    EXPECT_THROW(_registry->acquire("x.bad"), VykError::Error);
    EXPECT_FALSE(_registry->isLoaded("x.nul"));
    EXPECT_FALSE(_registry->isLoaded("x.bad"));
}

TEST_F(ResourceSubsystemTest, PurgeAfterMoreThanTheDelay) {
    Resource* resource = _registry->acquire("a.tst");
    _now = 5.0f;
    resource->release();
    EXPECT_FLOAT_EQ(resource->getLastReleaseTime(), 5.0f);
    EXPECT_EQ(_registry->getIdleCount(), 1u);
    // Exactly 10 s after the release at 5 the resource is still kept; it goes only once more than
    // 10 s have passed, at 15.01.
    _now = 15.0f;
    _registry->update(false);
    EXPECT_TRUE(_registry->isLoaded("a.tst"));
    _now = 15.01f;
    _registry->update(false);
    EXPECT_FALSE(_registry->isLoaded("a.tst"));
    EXPECT_EQ(gTally.deletions, 1);
    EXPECT_EQ(_registry->getIdleCount(), 0u);
}

TEST_F(ResourceSubsystemTest, ReacquiredResourceLeavesTheIdleList) {
    Resource* resource = _registry->acquire("a.tst");
    resource->release();
    _now = 3.0f;
    EXPECT_EQ(_registry->acquire("a.tst"), resource);
    EXPECT_EQ(_registry->getIdleCount(), 0u);
    // Far past the delay, but a resource in use is no longer on the idle list and so cannot be
    // purged.
    _now = 100.0f;
    _registry->update(false);
    EXPECT_TRUE(_registry->isLoaded("a.tst"));

    // Two more holders and two releases park it once more, from the last release on.
    EXPECT_EQ(_registry->acquire("a.tst"), resource);
    resource->release();
    resource->release();
    EXPECT_EQ(_registry->getIdleCount(), 1u);
    _now = 110.0f;
    _registry->update(false);
    EXPECT_TRUE(_registry->isLoaded("a.tst"));
    _now = 110.5f;
    _registry->update(false);
    EXPECT_FALSE(_registry->isLoaded("a.tst"));
    EXPECT_EQ(gTally.loads, 1);
}

TEST_F(ResourceSubsystemTest, KeptResourceStaysIdleUntilReleasedByItsUsers) {
    auto* resource = static_cast<TestResource*>(_registry->acquire("a.tst"));
    resource->keep = true;
    resource->release();
    _now = 50.0f;
    // keepLoaded overrules the delay, but the resource stays on the idle list, so the next update
    // can delete it as soon as keep is off.
    _registry->update(false);
    EXPECT_TRUE(_registry->isLoaded("a.tst"));
    resource->keep = false;
    _registry->update(false);
    EXPECT_FALSE(_registry->isLoaded("a.tst"));
}

TEST_F(ResourceSubsystemTest, ReleasedOnceTooOftenIsParkedOnceAndDeletedOnce) {
    Resource* resource = _registry->acquire("a.tst");
    resource->release();
    resource->release();  // a caller error: no reference left
    // The count stops at 0 and the resource is not parked a second time; a second idle entry would
    // lead to a second deletion.
    EXPECT_EQ(resource->getRefCount(), 0);
    EXPECT_EQ(_registry->getIdleCount(), 1u);
    _now = 20.0f;
    _registry->update(false);
    EXPECT_EQ(gTally.deletions, 1);
    EXPECT_EQ(_registry->getIdleCount(), 0u);
}

TEST_F(ResourceSubsystemTest, DestructionDeletesEverything) {
    // Sets up three states for the registry's end: idle, still referenced, and idle but kept
    // loaded. All three must be deleted.
    Resource* idle = _registry->acquire("idle.tst");
    idle->release();
    _registry->acquire("held.tst");
    auto* kept = static_cast<TestResource*>(_registry->acquire("kept.tst"));
    kept->keep = true;
    kept->release();
    ResourceSubsystem::destroySingleton();
    EXPECT_EQ(ResourceSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(gTally.deletions, 3);
    EXPECT_EQ(TestResource::heldReleases, 1);  // only the kept one gives up its engine object
    // Puts a registry back for TearDown to destroy. It has neither the test loader nor the test
    // clock.
    _registry = ResourceSubsystem::createSingleton();
}

// A save used to delete the parked copy of the file's resource while a caller that kept its
// pointer after release could still read it. The copy is now only marked stale: the next
// acquire loads afresh, and the old copy lives until a purge or the registry's end.
TEST_F(ResourceSubsystemTest, SavedResourceFreedWhileAHolderStillReachesIt) {
    EXPECT_FALSE(_registry->markStale("a.tst"));  // not loaded
    struct Case { const char* name; bool releasedBeforeSave; };
    const Case cases[] = {{"held.tst", false}, {"parked.tst", true}};
    for (const Case& c : cases) {
        gTally = Tally{};
        auto* old = static_cast<TestResource*>(_registry->acquire(c.name));
        if (c.releasedBeforeSave) old->release();
        EXPECT_TRUE(_registry->markStale(c.name)) << c.name;
        EXPECT_EQ(gTally.deletions, 0) << c.name;
        EXPECT_EQ(old->getName(), c.name);  // still reachable (ASan would report a freed one)
        Resource* fresh = _registry->acquire(c.name);
        // The two addresses can be compared because the old copy is still alive, so its memory
        // cannot have been reused for the new one.
        EXPECT_NE(fresh, old) << c.name;
        EXPECT_EQ(gTally.loads, 2) << c.name;
        EXPECT_EQ(_registry->acquire(c.name), fresh) << c.name;  // the fresh copy is shared
        // The fresh copy has two references, from the load and from the shared acquire, so it
        // takes two releases to park it.
        fresh->release();
        fresh->release();
        if (!c.releasedBeforeSave) old->release();
        // Idle past the delay: both copies are purged, once each.
        _now += 11.0f;
        _registry->purgeUnused();
        // One deletion for the old copy and one for the fresh one, whether the old one was held or
        // parked when it was marked.
        EXPECT_EQ(gTally.deletions, 2) << c.name;
        EXPECT_EQ(_registry->getIdleCount(), 0u) << c.name;
    }
    // A stale copy still held when the registry ends is deleted with it.
    gTally = Tally{};
    _registry->acquire("late.tst");
    _registry->markStale("late.tst");
    ResourceSubsystem::destroySingleton();
    EXPECT_EQ(gTally.deletions, 1);
    _registry = ResourceSubsystem::createSingleton();
}

TEST_F(ResourceSubsystemTest, SavingAManagedFileMarksItsResourceStale) {
    // Created before the file subsystem, so that the scratch folder is already the current
    // directory when the subsystem starts up.
    VykFilesTest::TempFolder folder;
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    files->addRoot(files->getStartDirectory());
    // Loads and parks the resource at once. loadTest does not open a file, so none has to exist
    // yet.
    _registry->acquire("saved.tst")->release();
    ASSERT_TRUE(files->writeFile("saved.tst", "new", false));
    // isLoaded no longer reports a stale copy, so the next acquire would load the new contents.
    EXPECT_FALSE(_registry->isLoaded("saved.tst"));
    VykFile::FileSubsystem::destroySingleton();
}

TEST(ResourceDescriptor, BaseNameCutsTheLastExtension) {
    struct Case { const char* fileName; const char* baseName; };
    // The cut is at the last dot of the whole string, folders included: "a.b.c" gives "a.b", and
    // "data.old\\file" gives "data".
    const Case cases[] = {{"settings.cfg", "settings"}, {"a.b.c", "a.b"},
                          {"noext", "noext"}, {"data.old\\file", "data"},
                          {"tracks\\strip\\strip.trk", "tracks\\strip\\strip"}};
    for (const Case& c : cases) {
        ResourceDescriptor descriptor("path\\", c.fileName);
        EXPECT_EQ(descriptor.getBaseName(), c.baseName) << c.fileName;
        EXPECT_EQ(descriptor.getName(), c.fileName);
        EXPECT_EQ(descriptor.getPath(), "path\\");
    }
}

} // namespace
