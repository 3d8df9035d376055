#pragma once
// The resource of the AI personality file Ai\AiPers.aip ("aip"); owns its AiPersData.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/ai_pers_data.h"

#include <memory>

namespace VykResource {

class AiPersDescriptor : public ResourceDescriptor {
public:
    AiPersDescriptor(std::string path, std::string fileName,
                     std::unique_ptr<VykScript::AiPersData> data)
        : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

    const VykScript::AiPersData& getAiPersData() const { return *_data; }

private:
    std::unique_ptr<VykScript::AiPersData> _data;
};

} // namespace VykResource
