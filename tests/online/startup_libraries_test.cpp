// The on-line service's HTTPS (libcurl) and the desktop's secret store (libsecret) are loaded
// when first used: linked into the program, they and the forty libraries they bring would be
// loaded and relocated on every start of the game, most of which never go on line.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

bool systemLibraryLoaded(const char* fileName) {
    void* handle = ::dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose(handle);
    return handle != nullptr;
}

// Read before main, while only what the program links is loaded: this program links the
// on-line client whole, as the game does.
const bool kCurlAtStart = systemLibraryLoaded("libcurl.so.4");
const bool kSecretAtStart = systemLibraryLoaded("libsecret-1.so.0");
const bool kGlibAtStart = systemLibraryLoaded("libglib-2.0.so.0");

TEST(StartUpLibraries, TheOnLineClientLoadsNeitherHttpsNorTheSecretStoreAtStart) {
    EXPECT_FALSE(kCurlAtStart);
    EXPECT_FALSE(kSecretAtStart);
    EXPECT_FALSE(kGlibAtStart);
}

} // namespace
