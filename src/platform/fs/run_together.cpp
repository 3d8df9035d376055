#include "platform/fs/run_together.h"

#include <system_error>
#include <thread>
#include <vector>

namespace VykPlatform {

void runTogether(unsigned threads, const std::function<void()>& work) {
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running and this one do the rest
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace VykPlatform
