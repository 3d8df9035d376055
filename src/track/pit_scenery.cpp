/*
 * Turns the vehicle's three values into a dressed pit scene: the trailer value picks the layout
 * file, and all three name the textures put on its nodes. The constructor loads first, then
 * textures, then sets the animations, because the later steps work on _rootNode and do nothing
 * while it is null. Nodes are found by name, so the spellings used here have to match those inside
 * the layout scenes. The enabled flag is pushed into the controllers below the chosen nodes and is
 * not stored.
 */
#include "track/pit_scenery.h"

#include "content/vehicle_list.h"
#include "core/error.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_object_walk.h"
#include "track/track_local.h"

#include <cfloat>

namespace VykVORNX {

namespace {

constexpr const char* kSponsorFolder = ".\\DATA\\Pits\\Sponsor Pit TGAS\\";
constexpr const char* kPitRootName = "Track::_pitsDetailGeometryNodeSPtr";
constexpr const char* kNamePrefixes[] = {"Vyk_", "VYK_", "Vyk", "VYK", "vyk_", "vyk"};
constexpr std::uint16_t kAnimInitBit = 0x0001;

// A sponsor texture is named by the vehicle file: a plain file name, never a path that could
// leave the sponsor folder.
bool isPlainFileName(const std::string& name) {
    // "team.tga" passes, while "..\team.tga", "sub/team.tga" and "C:team.tga" are refused. The
    // test for two dots also refuses a name such as "a..b.tga".
    return !name.empty() && name != "." && name.find_first_of("\\/:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Clearing comes after setting, so a bit given in both masks ends up cleared. Flags 0x0008 with
// set 0x0001 and clear 0x0008 give 0x0001.
std::uint16_t withBits(std::uint16_t flags, std::uint16_t set, std::uint16_t clear) {
    return static_cast<std::uint16_t>((flags | set) & ~clear);
}

} // namespace

PitScenery::Vehicle PitScenery::currentVehicle() {
    Vehicle vehicle;
    const VehicleList* list = VehicleList::findSingletonPtr();
    if (list != nullptr && list->playerVehicle != nullptr) {
        vehicle.trailer = list->playerVehicle->trailer;
        vehicle.truck = list->playerVehicle->truck;
        vehicle.stand = list->playerVehicle->stand;
    }
    return vehicle;
}

PitScenery::PitScenery(const Vehicle& vehicle, bool animationsEnabled)
    : _trailerName(vehicle.trailer), _truckName(vehicle.truck), _standName(vehicle.stand) {
    loadLayout();
    applySponsorTextures();
    setAnimationsEnabled(animationsEnabled);
}

// Values shorter than three characters carry no code of their own and take layout 1 instead
// of reading past their end.
std::string PitScenery::layoutCode(const std::string& trailer) { return trailer.size() >= 3 ? trailer.substr(2, 1) : "1"; }

std::string PitScenery::layoutCode() const { return layoutCode(_trailerName); }

std::string PitScenery::layoutFileName(const Vehicle& vehicle) {
    // A trailer value of "D_4" has the code "4" and gives "Pits\Detail4_Layout.qmf".
    return "Pits\\Detail" + layoutCode(vehicle.trailer) + "_Layout.qmf";
}

// Tries to acquire the layout and gives it straight back, so the caller holds nothing afterwards.
// Only when that fails does contentExists separate a missing file, which is accepted quietly, from
// one that is there but can't be read, which throws. Without a registry nothing is checked.
void PitScenery::requireLayout(const Vehicle& vehicle) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    const std::string name = layoutFileName(vehicle);
    if (registry == nullptr)
        return;
    if (VykResource::Resource* resource = registry->acquire(name)) {
        resource->release();
        return;
    }
    if (VykResource::ResourceSubsystem::contentExists(name))
        throw VykError::Error(registry->describeFailure("pit layout scene", name), "PitScenery", "loadLayout");
}

void PitScenery::loadLayout() {
    const std::string code = layoutCode();
    const Vehicle vehicle{_trailerName, _truckName, _standName};
    // Comes before any member is touched. In the constructor a throw here means that no PitScenery
    // comes into being.
    requireLayout(vehicle);
    if (VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr()) {
        if (VykResource::Resource* resource = registry->acquire(layoutFileName(vehicle))) {
            // A resource of another kind fails the cast and leaves the root null. _rootNode takes
            // its own reference to the scene before the resource is released below, so the order
            // of the two matters.
            if (const auto* scene = dynamic_cast<const VykResource::SceneObjectResource*>(resource))
                _rootNode = QmDynamicCast<QmAVObject>(scene->getObject().Get());
            resource->release();
        }
    }
    if (_rootNode != nullptr) {
        // The layout's own vertex colour and material properties go first, so that they don't
        // compete with the single scene material put on the root.
        VykQm::removeProperties(_rootNode, QmProperty::VERTEX_COLOR);
        VykQm::removeProperties(_rootNode, QmProperty::MATERIAL);
        _rootNode->AddProperty(VykTrack::makeSceneMaterial());
        const ApplyModeSetter modulate{QmTexturingProperty::APPLY_MODULATE};
        for (SceneTreeIterator it(_rootNode); it != SceneTreeIterator(); ++it)
            modulate(*it);
        _rootNode->SetScale(1.0f);
        _rootNode->UpdateBranch(0.0f, true);
        _rootNode->AssignName(kPitRootName);
    }
    // Any other code, such as the "7" of "D_7", leaves the flag at the value it already has, which
    // is false on a first load.
    if (code == "1" || code == "2" || code == "3")
        _pitLaneFlag = false;
    else if (code == "4" || code == "5")
        _pitLaneFlag = true;
}

void PitScenery::applySponsorTextures() {
    const std::string c = layoutCode();
    // Layouts spell their node names differently, so each spelling is tried and the ones without a
    // match are ignored. For code "2" the trailer goes to "TrailerHigh02", "TrailerHigh0Shape2"
    // and "TrailerHigh02Shape". The driver stand's name carries no code.
    for (const std::string& node : {"TrailerHigh0" + c, "TrailerHigh0Shape" + c, "TrailerHigh0" + c + "Shape",
                                    "TentHigh0" + c, "TentHigh0Shape" + c, "TentHigh0" + c + "Shape",
                                    "TentSupport0" + c, "TentSupport0Shape" + c, "TentSupport0" + c + "Shape"})
        applyTexture(_trailerName, node);
    for (const std::string& node : {"TruckHigh0Shape" + c + ":0", "TruckHigh0" + c + "Shape:0",
                                    "TruckHigh0Shape" + c, "TruckHigh0" + c + "Shape"})
        applyTexture(_truckName, node);
    applyTexture(_standName, "DriverStand");
}

bool PitScenery::applyTexture(const std::string& fileName, const std::string& nodeName) {
    if (_rootNode == nullptr || !isPlainFileName(fileName))
        return false;
    // The bare name is tried first, then the prefixes in table order, as in "Vyk_DriverStand". The
    // first hit wins and later variants aren't looked up.
    QmAVObject* node = _rootNode->FindObjectByName(nodeName.c_str());
    for (const char* prefix : kNamePrefixes) {
        if (node != nullptr)
            break;
        node = _rootNode->FindObjectByName((prefix + nodeName).c_str());
    }
    // Checked before the texture is created, so no texture is asked for on behalf of a node this
    // layout lacks.
    if (node == nullptr)
        return false;
    QmRef<QmSourceTexture> texture = QmSourceTexture::Create((kSponsorFolder + fileName).c_str());
    if (texture == nullptr)
        return false;
    auto* texturing = new QmTexturingProperty;
    if (texturing->GetMap(QmTexturingProperty::BASE_INDEX) == nullptr)
        texturing->SetMap(QmTexturingProperty::BASE_INDEX, new QmTexturingProperty::Map);
    texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture = texture.Get();
    texturing->SetApplyMode(QmTexturingProperty::APPLY_MODULATE);
    // The old texturing property is taken off only once the new one is complete. Each early return
    // above therefore leaves the node looking as it did.
    node->DetachPropertyOfKind(QmProperty::TEXTURING);
    node->AddProperty(texturing);
    return true;
}

void PitScenery::setAnimationsEnabled(bool enabled) {
    if (_rootNode == nullptr)
        return;
    VykQm::QmObjectFinder<QmNode> nodes;
    nodes.forEach(_rootNode, [enabled](QmNode* node) {
        const std::string name = node->NameString() != nullptr ? node->NameString() : "";
        // The name test picks only the starting nodes. setControllersEnabled then goes through
        // everything below them without looking at names, and a "Root" node nested in another is
        // handled more than once.
        if (name.find("Root") != std::string::npos && name.find("Camera") == std::string::npos)
            setControllersEnabled(node, enabled);
    });
}

void PitScenery::setControllersEnabled(QmObjectNET* object, bool enabled) {
    for (QmTimeController* controller = object->FirstController(); controller != nullptr;
         controller = controller->GetNext()) {
        // Both cases start from the same state, with the init bit set and the controller inactive.
        // When enabling, the init bit stays up while Start runs and is cleared afterwards; when
        // freezing, it stays set.
        controller->SetFlags(withBits(controller->GetFlags(), kAnimInitBit, QmTimeController::ACTIVE_MASK));
        if (enabled) {
            controller->SetFlags(withBits(controller->GetFlags(), QmTimeController::ACTIVE_MASK, 0));
            controller->Start(-FLT_MAX);
            controller->SetFlags(withBits(controller->GetFlags(), QmTimeController::ACTIVE_MASK, kAnimInitBit));
        } else {
            controller->SetFlags(withBits(controller->GetFlags(), 0, QmTimeController::ACTIVE_MASK));
            // Shrinking the key range to its first key holds the animation at its opening pose: a
            // range of 2 to 6 becomes 2 to 2.
            controller->SetKeyRange(controller->GetBeginKeyTime(), controller->GetBeginKeyTime());
            controller->Stop();
        }
    }
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
            // A node's child array can have empty slots, so the index runs over all of them and
            // null entries are passed over.
            if (QmAVObject* child = node->GetAt(i))
                setControllersEnabled(child, enabled);
        }
    }
}

} // namespace VykVORNX
