/*
 * Turns a tire file into a TiresData record and wraps it in a resource that can also fetch the
 * tire's drawn model. The load opens the document and passes it to readTireFile, which walks the
 * sections with one SectionReader. A refused number comes back as an exception and a wrong
 * document as null; both are noted with ResourceSubsystem and end in a null resource. The model is
 * not loaded with the file: getModel asks the registry for it by the stored name when called.
 */
#include "cardata/tires_descriptor.h"

#include "cardata/cardata_local.h"
#include "core/error.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"

using VykCarData::SectionReader;

namespace {

// Elements are looked up from the first child; an absent or empty element keeps the default,
// which must then lie within the field's range as a written number must.
void readFloats(SectionReader& in, std::initializer_list<std::pair<const char*, float*>> entries) {
    for (const auto& [name, field] : entries)
        in.number(name, *field);
}

// The enter calls nest, and each that succeeds has its own leave, so a model without thermalSpec
// still steps back out of its own element. The path matters to the ranges too: thermalSpec/mass
// may run from 0.001 to 1000, while the tire's own mass is held to 0.01 to 10.
void readThermal(SectionReader& in, const char* name, TDFThermalModel& model) {
    if (!in.enter(name))
        return;
    if (in.enter("thermalSpec")) {
        readFloats(in, {{"specificHeat", &model.specificHeat},
                        {"mass", &model.mass},
                        {"convectionCoef", &model.convectionCoef},
                        {"convectionCoef200", &model.convectionCoef200},
                        {"convectionArea", &model.convectionArea}});
        in.leave();
    }
    in.leave();
}

} // namespace

// Returns null when there is no root element or no tireFile. A refused number leaves by exception
// instead, and the unique_ptr frees the half-filled record.
std::unique_ptr<TiresData> readTireFile(VykFile::Xml& document) {
    if (!document.hasRootElement())
        return nullptr;
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("tireFile"))
        return nullptr;
    auto data = std::make_unique<TiresData>();
    SectionReader in(document);
    // The four dampingSpeedFader values have no entry in the tire range table, so they are held
    // only to a million in size.
    readFloats(in, {{"stiffness", &data->stiffness},
                    {"damping", &data->damping},
                    {"dampingSpeedFaderX0", &data->dampingSpeedFaderX0},
                    {"dampingSpeedFaderX1", &data->dampingSpeedFaderX1},
                    {"dampingSpeedFaderY0", &data->dampingSpeedFaderY0},
                    {"dampingSpeedFaderY1", &data->dampingSpeedFaderY1},
                    {"compressionLimit", &data->compressionLimit},
                    {"rotaryInertia", &data->rotaryInertia},
                    {"mass", &data->mass}});
    if (in.enter("header")) {
        in.text("time", data->time);
        in.text("date", data->date);
        in.text("version", data->version);
        in.leave();
    }
    if (in.enter("qmf")) {
        in.text("qmfFileName", data->qmfFileName);
        in.text("displayName", data->displayName);
        in.leave();
    }
    if (in.enter("size")) {
        in.integer("width", data->size.width);
        in.integer("sidewallPercentage", data->size.sidewallPercentage);
        in.integer("rimDiameter", data->size.rimDiameter);
        in.leave();
    }
    if (in.enter("forceModel")) {
        TDFForceModel& f = data->forceModel;
        // Set before the read so that a forceModel without this field keeps 1, the top of its 0 to
        // 1 range. A file with no forceModel at all keeps what TiresData was constructed with.
        f.burnoutWaterFrictionReduction = 1.0f;
        // A field left out must have a default inside its range: alpha0Star, for one, is held to
        // 0.1 to 90 degrees because the force model divides by it.
        readFloats(in, {{"mu0Star_X_Accel", &f.mu0Star_X_Accel}, {"mu0Star_X_Braking", &f.mu0Star_X_Braking},
                        {"mu0Star_Y", &f.mu0Star_Y}, {"alpha0Star", &f.alpha0Star},
                        {"sigma0Star", &f.sigma0Star}, {"fAlpha", &f.fAlpha}, {"fSigma", &f.fSigma},
                        {"fMuX", &f.fMuX}, {"fMuY", &f.fMuY}, {"cX0", &f.cX0}, {"cY0", &f.cY0},
                        {"cX1", &f.cX1}, {"cY1", &f.cY1}, {"gammaMu", &f.gammaMu},
                        {"gammaAlpha", &f.gammaAlpha}, {"cS", &f.cS}, {"aOff", &f.aOff},
                        {"deltaPoMu", &f.deltaPoMu}, {"deltaPoAlpha", &f.deltaPoAlpha},
                        {"deltaToMuPlus", &f.deltaToMuPlus}, {"deltaToMuMinus", &f.deltaToMuMinus},
                        {"referencePressure", &f.referencePressure}, {"referenceTemp", &f.referenceTemp},
                        {"alphaMax", &f.alphaMax}, {"alphaScale", &f.alphaScale},
                        {"sigmaMax", &f.sigmaMax}, {"sigmaScale", &f.sigmaScale}, {"muXmin", &f.muXmin},
                        {"muYmin", &f.muYmin},
                        {"burnoutWaterFrictionReduction", &f.burnoutWaterFrictionReduction}});
        in.leave();
    }
    if (in.enter("thermal")) {
        readThermal(in, "tread", data->thermalSets.tread);
        readThermal(in, "gas", data->thermalSets.gas);
        in.leave();
    }
    return data;
}

namespace VykResource {

// Takes ownership of the record, which must not be null if getModel is to be called, since that
// reads the file name through it.
TiresDescriptor::TiresDescriptor(const std::string& name, std::unique_ptr<TiresData> record)
    : ResourceDescriptor("", name), data(std::move(record)) {}

Resource* TiresDescriptor::load(const std::string& name) {
    VykFile::Xml document;
    // The result is not tested here but kept for noteDocumentFailure, which gets it with the
    // parser's error when readTireFile returns null.
    const bool loaded = document.loadFile(name, true);
    std::unique_ptr<TiresData> data;
    // Only VykError::Error is turned into a noted failure; another kind of exception passes on to
    // the caller.
    try {
        data = readTireFile(document);
    } catch (const VykError::Error& error) {
        // A number the tire cannot use: the file is refused by name with the field.
        ResourceSubsystem::noteLoadError(error.getMessage());
        return nullptr;
    }
    if (!data) {
        // "Bad TiresDescriptor": the registry's caller sees no resource, and why.
        ResourceSubsystem::noteDocumentFailure(loaded, document.getError(), "tireFile");
        return nullptr;
    }
    return new TiresDescriptor(name, std::move(data));
}

// Gives an empty reference when there is no registry, no such resource, or a resource that is not
// a scene object. A qmfFileName of slick is asked for as tires\slick.qmf, so the name in the file
// carries neither folder nor extension.
QmRef<QmObject> TiresDescriptor::getModel() const {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return QmRef<QmObject>();
    Resource* resource = registry->acquire("tires\\" + data->qmfFileName + ".qmf");
    if (resource == nullptr)
        return QmRef<QmObject>();
    QmRef<QmObject> root;
    // The object is taken while the resource is still held; root then keeps its own reference past
    // the release.
    if (auto* scene = dynamic_cast<SceneObjectResource*>(resource))
        root = scene->getObject();
    // Pairs with the acquire above and must also run when the cast fails, or the resource would
    // stay held.
    resource->release();
    return root;
}

} // namespace VykResource
