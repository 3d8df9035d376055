// The chart suite's three shared libraries loaded into one program, as a program using them
// does: each loads with every symbol resolved, and the platform layer they share is defined
// once, in libmirrox.so (two copies abort a program under the sanitizers and split the
// layer's state between them).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

// VykPlatform::fileExists(const std::string&), one function of the platform layer.
constexpr const char* kPlatformSymbol =
    "_ZN11VykPlatform10fileExistsERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ChartSharedLibraries, LoadTogetherWithOneCopyOfThePlatformLayer) {
    for (const char* library : {"libmirrox.so", "libostrell.so", "libpellam.so"}) {
        const std::string path = VykTest::runDir() + "/" + library;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        // Looked up through the library, the symbol comes from the library itself when it
        // carries a copy, else from the one it links.
        void* function = ::dlsym(handle, kPlatformSymbol);
        ASSERT_NE(function, nullptr) << library;
        Dl_info info{};
        ASSERT_NE(::dladdr(function, &info), 0) << library;
        EXPECT_TRUE(endsWith(info.dli_fname, "/libmirrox.so")) << library << " takes it from " << info.dli_fname;
    }
}

} // namespace
