/*
 * Cuts the base name from the file name once, at construction.
 */
#include "files/resources/resource_descriptor.h"

namespace VykResource {

namespace {

std::string baseNameOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

} // namespace

// fileName is moved from last, after the base class and _baseName have read it.
ResourceDescriptor::ResourceDescriptor(std::string path, std::string fileName)
    : Resource(fileName), _baseName(baseNameOf(fileName)), _path(std::move(path)),
      _fileName(std::move(fileName)) {}

} // namespace VykResource
