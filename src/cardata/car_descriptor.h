#pragma once
// The shared resource that stands for one car ("cars\<car>\<car>.car"), and the private
// tunable copy that a game car reads.
//
// CarDescriptor owns the CarData read from the file and an index of every adjustment of it
// (copies bound to the car data's numbers and gears). Scene models and tire descriptions load
// on first request through the resource registry; a failed load is tried again on the next
// call. TunableCarDescriptor is a copy with its own CarData; tune() writes a tuning
// descriptor's steps into it by adjustment idName.

#include "cardata/car_data.h"
#include "cardata/tires_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "engine/scene/qm_object.h"
#include "files/resources/resource_descriptor.h"

#include <memory>
#include <vector>

namespace VykResource {

class CarDescriptor : public ResourceDescriptor {
public:
    CarDescriptor(const std::string& folder, const std::string& name, std::unique_ptr<CarData> carData);
    // A new CarData copied from the source's and a new adjustment list; no models, no tires.
    CarDescriptor(const CarDescriptor& other);
    CarDescriptor& operator=(const CarDescriptor&) = delete;
    ~CarDescriptor() override;

    // The load function for "car": reads the file (enciphered form preferred); null when it
    // cannot be read or is not a car file. A gear with a ranged teeth adjustment makes the car
    // fail to load: the error is logged and null returned.
    static Resource* load(const std::string& name);

    virtual bool isTunable() const { return false; }
    virtual void tune(const TuningDescriptor* descriptor) { (void)descriptor; }

    const CarData& getCarData() const { return *carData; }
    CarData& getCarData() { return *carData; }
    const std::vector<CDFAdjustmentSet*>& getAdjustments() const { return adjustments; }

    QmRef<QmObject> getCockpitModel();
    QmRef<QmObject> getDriverModel();
    QmRef<QmObject> getChassisModel();
    QmRef<QmObject> getGaugesModel();
    QmRef<QmObject> getChassisDynamicsModel();

    TiresDescriptor* getTiresDescriptorLF() { return getTires(0); }
    TiresDescriptor* getTiresDescriptorRF() { return getTires(1); }
    TiresDescriptor* getTiresDescriptorLR() { return getTires(2); }
    TiresDescriptor* getTiresDescriptorRR() { return getTires(3); }

    // Loads what a race cannot do without: the body, cockpit, driver and gauges models the car
    // file names and the four tire files with their models. Throws VykError::Error naming the
    // first that is missing or damaged (a car without its rear tires never moves; one without
    // its body races unseen).
    void requireRaceFiles();

    // The car's default tune, owned by the caller: one parameter per adjustment idName.
    std::unique_ptr<TuningDescriptor> makeTuningDescriptor() const;

protected:
    std::unique_ptr<CarData> carData;
    std::vector<CDFAdjustmentSet*> adjustments;  // owned copies bound to carData

private:
    QmRef<QmObject> loadModel(QmRef<QmObject>& member, const std::string& modelName);
    TiresDescriptor* getTires(int corner);

    QmRef<QmObject> cockpitModel, driverModel, chassisModel, gaugesModel, chassisDynamicsModel;
    TiresDescriptor* tires[4] = {nullptr, nullptr, nullptr, nullptr};
};

class TunableCarDescriptor : public CarDescriptor {
public:
    explicit TunableCarDescriptor(const CarDescriptor& source) : CarDescriptor(source) {}

    bool isTunable() const override { return true; }
    // Applies each named parameter's step to the first adjustment of that idName; a null
    // descriptor is ignored. Throws VykError::Error for an adjustment of unknown type.
    void tune(const TuningDescriptor* descriptor) override;
};

} // namespace VykResource
