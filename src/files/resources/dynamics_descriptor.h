#pragma once
// The resource of the dynamics configuration Dynamics\Dynamics.ddf ("ddf"); owns its
// DynamicsData. Its own name, path and file name are empty: it is found by its registry key.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/dynamics_data.h"

#include <memory>

namespace VykResource {

class DynamicsDescriptor : public ResourceDescriptor {
public:
    explicit DynamicsDescriptor(std::unique_ptr<VykScript::DynamicsData> data)
        : ResourceDescriptor("", ""), _data(std::move(data)) {}

    const VykScript::DynamicsData& getDynamicsData() const { return *_data; }

private:
    std::unique_ptr<VykScript::DynamicsData> _data;
};

} // namespace VykResource
