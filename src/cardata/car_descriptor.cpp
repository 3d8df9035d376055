/*
 * Turns a parsed car file into a shared resource and hands out the models and tires it names. Each
 * descriptor, loaded or copied, holds its own CarData plus a list of adjustments pointing into it,
 * so the two must be built together and the list rebuilt for a copy. Models and tires are fetched
 * through the resource registry when first asked for and kept in the member that the getter
 * returns. Tuning travels by step number: makeTuningDescriptor turns the adjustments into
 * parameters, and TunableCarDescriptor::tune writes chosen steps back through the adjustments'
 * bound pointers.
 */
#include "cardata/car_descriptor.h"

#include "cardata/cardata_local.h"
#include "core/error.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"

#include <cmath>
#include <cstdio>

namespace VykResource {

namespace {
void logProblem(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
} // namespace

// The data must not be null: it is dereferenced at once to collect the adjustments.
CarDescriptor::CarDescriptor(const std::string& folder, const std::string& name, std::unique_ptr<CarData> data)
    : ResourceDescriptor(folder, name), carData(std::move(data)) {
    carData->collectAllAdjustments(adjustments);
}

// Collecting again from the new CarData gives the copy its own adjustments. Copying the pointers
// instead would make a tune write into the source car and both destructors delete the same
// objects.
CarDescriptor::CarDescriptor(const CarDescriptor& other)
    : ResourceDescriptor(other.getPath(), other.getFileName()),
      carData(std::make_unique<CarData>(*other.carData)) {
    carData->collectAllAdjustments(adjustments);
}

CarDescriptor::~CarDescriptor() {
    for (CDFAdjustmentSet* adjustment : adjustments)
        delete adjustment;
    // A filled slot holds the reference that getTires acquired, so it is given back once here.
    for (TiresDescriptor*& tire : tires) {
        if (tire != nullptr)
            tire->release();
        tire = nullptr;
    }
}

Resource* CarDescriptor::load(const std::string& name) {
    VykFile::Xml document;
    // The result is not tested here: readCarFile gives null for a document without the root, and
    // the flag then goes into the failure note.
    const bool loaded = document.loadFile(name, true);
    std::unique_ptr<CarData> data;
    try {
        data = readCarFile(document);
    } catch (const VykError::Error& error) {
        logProblem("Car file " + name + " not loaded: " + error.getDescription());
        ResourceSubsystem::noteLoadError(error.getMessage());
        return nullptr;
    }
    if (!data) {
        ResourceSubsystem::noteDocumentFailure(loaded, document.getError(), "carFile");
        return nullptr;
    }
    // The folder keeps its trailing backslash because loadModel appends the model name directly:
    // "cars\abc\abc.car" gives "cars\abc\". A name without a backslash gives an empty folder.
    const std::size_t slash = name.rfind('\\');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    return new CarDescriptor(folder, name, std::move(data));
}

// Fills the caller's member once and returns it; later calls skip the registry. An empty name is
// not data-relative, so it leaves the member null, as does a resource that is not a scene.
QmRef<QmObject> CarDescriptor::loadModel(QmRef<QmObject>& member, const std::string& modelName) {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (member == nullptr && registry != nullptr && VykCarData::isDataRelativeName(modelName)) {
        if (Resource* resource = registry->acquire(getPath() + modelName + ".qmf")) {
            if (auto* scene = dynamic_cast<SceneObjectResource*>(resource))
                member = scene->getObject();
            // The acquired reference is dropped whether or not the cast succeeded; the member
            // holds the scene object itself, not the resource.
            resource->release();
        }
    }
    return member;
}

QmRef<QmObject> CarDescriptor::getCockpitModel() {
    if (carData->qmfSet.cockpitRenderQMF.empty())
        return cockpitModel;
    return loadModel(cockpitModel, carData->qmfSet.cockpitRenderQMF);
}
QmRef<QmObject> CarDescriptor::getDriverModel() { return loadModel(driverModel, carData->qmfSet.driverRenderQMF); }
QmRef<QmObject> CarDescriptor::getChassisModel() { return loadModel(chassisModel, carData->qmfSet.chassisRenderQMF); }
QmRef<QmObject> CarDescriptor::getGaugesModel() { return loadModel(gaugesModel, carData->qmfSet.gaugesRenderQMF); }
QmRef<QmObject> CarDescriptor::getChassisDynamicsModel() {
    return loadModel(chassisDynamicsModel, carData->qmfSet.chassisDynamicsQMF);
}

// The corner is not checked and must be 0 to 3, in the order LF, RF, LR, RR. The returned pointer
// is borrowed: the descriptor keeps the reference until it is destroyed.
TiresDescriptor* CarDescriptor::getTires(int corner) {
    TiresDescriptor*& member = tires[corner];
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    const std::string& name = carData->tireSet.tires[corner].tireFileName;
    if (member == nullptr && registry != nullptr && VykCarData::isDataRelativeName(name)) {
        Resource* resource = registry->acquire("tires\\" + name + ".tir");
        member = dynamic_cast<TiresDescriptor*>(resource);
        // A resource of another type is not stored, so the destructor would not release it; it
        // must be released here.
        if (member == nullptr && resource != nullptr)
            resource->release();
    }
    return member;
}

// Without a registry nothing can be loaded, so the check passes without looking at any name.
void CarDescriptor::requireRaceFiles() {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return;
    const auto refuse = [&](const std::string& text) { throw VykError::Error(text, "CarDescriptor", "requireRaceFiles"); };
    // Every scene the car file names: the body, and the cockpit, driver and gauges the cockpit
    // camera shows (a car whose cockpit scene is missing showed an empty cockpit without a word).
    const struct {
        const char* kind;
        const std::string& name;
        QmRef<QmObject> (CarDescriptor::*get)();
    } scenes[] = {{"car model", carData->qmfSet.chassisRenderQMF, &CarDescriptor::getChassisModel},
                  {"cockpit model", carData->qmfSet.cockpitRenderQMF, &CarDescriptor::getCockpitModel},
                  {"driver model", carData->qmfSet.driverRenderQMF, &CarDescriptor::getDriverModel},
                  {"gauges model", carData->qmfSet.gaugesRenderQMF, &CarDescriptor::getGaugesModel}};
    // A model the car file leaves unnamed is accepted, unlike a tire below. The getter is called
    // only for a named scene, and what it loads stays cached for later use.
    for (const auto& scene : scenes)
        if (!scene.name.empty() && (this->*scene.get)() == nullptr)
            refuse(registry->describeFailure(scene.kind, getPath() + scene.name + ".qmf"));
    // The order must match the tires array, since one index picks both the name and the corner.
    static const char* const kCorners[4] = {"left front", "right front", "left rear", "right rear"};
    for (int corner = 0; corner < 4; ++corner) {
        const std::string& name = carData->tireSet.tires[corner].tireFileName;
        if (name.empty())
            refuse("Car file " + getFileName() + " names no tire file for the " + kCorners[corner] + " wheel");
        const TiresDescriptor* tire = getTires(corner);
        if (tire == nullptr)
            refuse(registry->describeFailure("tire file", "tires\\" + name + ".tir"));
        // The refusal above throws, so the tire is not null here. A tire file may name no model,
        // but one it names must load.
        const std::string& model = tire->getData().qmfFileName;
        if (!model.empty() && tire->getModel() == nullptr)
            refuse(registry->describeFailure("tire model", "tires\\" + model + ".qmf"));
    }
}

std::unique_ptr<TuningDescriptor> CarDescriptor::makeTuningDescriptor() const {
    auto descriptor = std::make_unique<TuningDescriptor>();
    for (const CDFAdjustmentSet* a : adjustments) {
        if (a == nullptr)
            continue;
        // Step and value are the adjustment's current ones, so on a tuned copy a ranged parameter
        // starts from what tune stored.
        TuningParameter parameter(a->idName, a->labelName, a->step, a->steps, a->engrRangeMin, a->engrRangeMax,
                                  a->engrUnit, a->labelRangeMin, a->labelRangeMax, a->labelUnits, a->valueType,
                                  a->value, a->displayFormat);
        if (a->isDiscrete()) {
            // The count is commas plus one, so even an empty list yields one item, with empty
            // text.
            const int count = VykCarData::listItemCount(a->discreteData);
            int driving = 0;
            int driven = 0;
            for (int i = 0; i < count; ++i) {
                const std::string item = VykCarData::listItem(a->discreteData, i);
                VykCarData::parseTeethPair(item, driving, driven);
                // An item with no driving teeth has no ratio: it counts as 0 instead of an
                // infinite gear, and the file is named in the log.
                double ratio = 0.0;
                // The ratio is driven over driving: "10/31" gives 3.1. The cast prevents integer
                // division, which would give 3.
                if (driving != 0)
                    ratio = static_cast<double>(driven) / driving;
                else
                    logProblem("Car " + getFileName() + ": gear choice '" + item + "' of " + a->idName +
                               " has no driving teeth; its ratio counts as 0");
                parameter.addDiscreteValue(static_cast<float>(ratio));
                parameter.addDiscreteLabel(item);
            }
        }
        descriptor->addParameter(parameter);
    }
    return descriptor;
}

void TunableCarDescriptor::tune(const TuningDescriptor* descriptor) {
    if (descriptor == nullptr)
        return;
    const std::vector<std::string> names = descriptor->getNames();
    for (const std::string& name : names) {
        const TuningParameter* parameter = descriptor->getParameter(name);
        if (parameter == nullptr)
            continue;
        CDFAdjustmentSet* match = nullptr;
        // The first adjustment with the name wins; names the car does not have are skipped.
        for (CDFAdjustmentSet* a : adjustments) {
            if (a->idName == name) {
                match = a;
                break;
            }
        }
        if (match == nullptr)
            continue;
        if (match->type == CDFAdjustmentSet::kRanged) {
            if (match->boundValue == nullptr)
                continue;
            // The value is computed from the clamped step, not taken from the parameter, so the
            // car, step and value stay in agreement.
            const int k = match->clampStep(parameter->getStep());
            const float v = match->valueAtStep(k);
            *match->boundValue = v;
            match->step = k;
            match->value = v;
        } else if (match->type == CDFAdjustmentSet::kDiscrete) {
            // The step is the index of the chosen ratio. The cast is unchecked, so a discrete
            // adjustment must be bound to a CDFGear.
            if (match->boundTarget != nullptr)
                static_cast<CDFGear*>(match->boundTarget)->selectRatio(parameter->getStep());
        } else {
            // Parameters handled before the throw stay applied.
            throw VykError::Error("Adjustment type not known", "TunableCarDescriptor", "tune");
        }
    }
}

} // namespace VykResource
