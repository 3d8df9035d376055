#include "screens/career/ui_spinning_car.h"

#include "cardata/car_descriptor.h"
#include "content/single_player_settings.h"
#include "content/video_settings.h"
#include "content/xml_value.h"
#include "core/time/master_clock.h"
#include "core/time/timeout_timer_factory.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "files/file_subsystem.h"
#include "files/resources/resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/xml.h"
#include "game/car/scene_copy.h"
#include "game/car/vorn_car.h"
#include "graphics/camera.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/qm_resources.h"
#include "screens/career/vehicle_class_use_case.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <sstream>
#include <vector>

namespace VykVORNX {

namespace {

constexpr const char* kConfigListFolder = "\\Data\\Screens\\SpinConfig";
constexpr const char* kConfigExtension = "sccf";
constexpr const char* kCarPositionNode = "Vyk_CarPosition";
constexpr const char* kShadowReceiverNode = "nurbsToPoly1";
constexpr const char* kSceneCameraNode = "Vyk_CameraUi1";
constexpr const char* kCameraMountNode = "Vyk_CameraUi";
constexpr const char* kDriverNode = "Vyk_Driver";
constexpr const char* kFaceSuffixes[6] = {"_L", "_R", "_U", "_D", "_F", "_B"};  // cube-map order
constexpr float kPictureAspect = 0.75f;      // height over width of the camera's picture (4:3)
constexpr float kNearOfFar = 1.0f / 10000.0f;  // the nearest near plane, as a share of far
constexpr float kNearestNear = 0.1f;         // ft
constexpr QmPoint3 kConfiguredCarLocation{0.0f, 0.0f, 0.25f};  // ft, when a configuration holds none

// The 15 number elements of a spin configuration, in file order, and the values they hold.
std::vector<std::pair<const char*, float*>> numberFields(UISpinningCar& car) {
    return {{"CARXLOCATION", &car.carLocation.x},       {"CARYLOCATION", &car.carLocation.y},
            {"CARZLOCATION", &car.carLocation.z},       {"CARXROTATION", &car.carRotation.x},
            {"CARYROTATION", &car.carRotation.y},       {"CARZROTATION", &car.carRotation.z},
            {"CAMERAXLOCATION", &car.cameraLocation.x}, {"CAMERAYLOCATION", &car.cameraLocation.y},
            {"CAMERAZLOCATION", &car.cameraLocation.z}, {"CAMERAXROTATION", &car.cameraRotation.x},
            {"CAMERAYROTATION", &car.cameraRotation.y}, {"CAMERAZROTATION", &car.cameraRotation.z},
            {"ROTATIONRATE", &car.rotationRate},        {"ROTATIONSPEED", &car.rotationSpeed},
            {"FIELDOFVIEW", &car.fieldOfView}};
}

// The class chosen on the class screen: its own value once it has started in this run, else the
// stored one. The screen is only asked, never made, so a display needs no class screen.
int chosenVehicleClass() {
    if (const VehicleClassUseCase* screen = VehicleClassUseCase::findInstance())
        return screen->getVehicleClass();
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : 1;
}

QmRef<QmObject> loadSceneRoot(const std::string& name) {
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = resources != nullptr ? resources->acquire(name) : nullptr;
    if (resource == nullptr) return nullptr;
    QmRef<QmObject> root;
    if (auto* scene = dynamic_cast<VykQm::QmfResource*>(resource)) root = scene->getObject();
    resource->release();
    return root;
}

template <class T>
T* findOfKind(QmNode* root, const char* name) {
    return root != nullptr ? QmDynamicCast<T>(root->FindObjectByName(name)) : nullptr;
}

QmRenderer* renderer() {
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    return graphics != nullptr ? graphics->getRenderer() : nullptr;
}

std::string faceFile(const char* suffix) { return std::string("uiobjects\\envmapUI") + suffix + ".bmp"; }

std::string fileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    return dot == std::string::npos ? stem : stem.substr(0, dot);
}

} // namespace

// ---- UISpinningCar ----------------------------------------------------------------------------

UISpinningCar::UISpinningCar(const std::string& name) : _name(name) {
    if (!loadSpinConfig(name)) _buildScene();
    try {
        VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        _spinTimerPtr = VykTime::TimeoutTimerFactory::createPeriodicTimer(&UISpinningCar::_onSpinTimer, clock, this, 0);
    } catch (...) {
        _release();  // no destructor runs for a display that was never made
        throw;
    }
}

UISpinningCar::~UISpinningCar() { _release(); }

void UISpinningCar::_release() {
    if (_spinTimerPtr != nullptr) {
        _spinTimerPtr->stop();
        VykTime::TimerFactory::destroyTimer(_spinTimerPtr);
        _spinTimerPtr = nullptr;
    }
    _releaseScene();
}

void UISpinningCar::_releaseScene() {
    if (_cameraPtr != nullptr) {
        QmCamera* engineCamera = _cameraPtr->getQmCamera();
        if (QmNode* parent = engineCamera->GetParent()) parent->RemoveChild(engineCamera);
    }
    if (_rootNodeSPtr != nullptr && _carNodeSPtr != nullptr) _rootNodeSPtr->RemoveChild(_carNodeSPtr);
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        graphics->destroyCamera(_cameraPtr);
    else
        delete _cameraPtr;
    _cameraPtr = nullptr;
    if (_carPtr != nullptr) {
        if (_carNodeSPtr != nullptr) _carNodeSPtr->RemoveChild(_carPtr->getRootNode());
        _carPtr.reset();
    }
    _descriptorPtr.reset();
    _rootNodeSPtr = nullptr;
    _envMapSPtr = nullptr;
    _carNodeSPtr = nullptr;
}

bool UISpinningCar::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

const char* UISpinningCar::backdropFor(int vehicleClass) {
    switch (vehicleClass) {
    case 1: return "data\\uiobjects\\UIvehicleSelectDragster.qmf";
    case 2: return "data\\uiobjects\\UIvehicleSelectFC.qmf";
    case 3: return "data\\uiobjects\\UIvehicleSelectPSC.qmf";
    default: return kPlainBackdrop;
    }
}

void UISpinningCar::start() {
    if (_spinTimerPtr != nullptr) _spinTimerPtr->start();
}

void UISpinningCar::stop() {
    if (_spinTimerPtr != nullptr) _spinTimerPtr->stop();
}

bool UISpinningCar::isRunning() const { return _spinTimerPtr != nullptr && _spinTimerPtr->isRunning(); }

void UISpinningCar::setCarLocation(float x, float y, float z) {
    carLocation = {x, y, z};
    _placeCarNode();
}

void UISpinningCar::_placeCarNode() {
    if (_carNodeSPtr == nullptr) return;
    _carNodeSPtr->SetTranslate(QmPoint3(carLocation.x, carLocation.y, carLocation.z));
    _carNodeSPtr->UpdateBranch(0.0f, true);
}

void UISpinningCar::setSkin(const std::string& skinPath) {
    if (_carPtr == nullptr) return;
    _carPtr->applySkin(skinPath);
    _carPtr->applyGlossMaps(skinPath);
    const VideoSettings* video = VideoSettings::getSingletonPtr();
    _carPtr->setEnvironmentMapEnabled(video == nullptr || video->environmentMaps);
    _carPtr->setShadowsEnabled(video == nullptr || video->shadows);
}

// ---- spin configuration -------------------------------------------------------------------------

bool UISpinningCar::loadSpinConfig(const std::string& name) {
    // 1. The configuration whose file name (without folder and extension) is the name.
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    if (files == nullptr || !isPlainName(name)) return false;
    const std::unique_ptr<std::list<std::string>> paths(files->listFiles(kConfigListFolder, kConfigExtension, false));
    const bool listed = paths != nullptr && std::any_of(paths->begin(), paths->end(),
                                                         [&name](const std::string& path) { return fileStem(path) == name; });
    if (!listed) return false;
    const std::string found = kConfigFolder + name + "." + kConfigExtension;  // the listed file, as a content name

    // 2. Its values; a number that does not read keeps what it had. The car's place keeps the
    // file's values, and stands at (0, 0, 0.25) where the file gives none.
    carLocation = {kConfiguredCarLocation.x, kConfiguredCarLocation.y, kConfiguredCarLocation.z};
    VykFile::Xml document;
    if (document.loadFile(found, false) && document.hasRootElement() && document.findSibling("SPINCONFIG") &&
        document.descend()) {
        _name = XmlValue::readText(document, "MODEL");
        for (const auto& [element, value] : numberFields(*this)) {
            std::istringstream in(XmlValue::readText(document, element));
            float read = 0.0f;
            if (in >> read && std::isfinite(read)) *value = read;
        }
    }
    // 3. The scene of the model it names, in place of the one the display shows (its camera,
    // car and set go first, so that loading again on a built display leaks none of them).
    const bool built = !_name.empty();
    if (built) {
        _releaseScene();
        _buildScene();
    }
    _placeCarNode();
    return built;
}

bool UISpinningCar::saveSpinConfig(const std::string& name) {
    if (!isPlainName(name)) return false;
    VykFile::Xml document;
    if (!document.insertElement("SPINCONFIG", "", false, false) || !document.descend()) return false;
    document.insertElement("MODEL", _name.c_str(), false, false);
    for (const auto& [element, value] : numberFields(*this)) {
        std::ostringstream out;
        out << *value;
        document.insertElement(element, out.str().c_str(), false, false);
    }
    return document.saveFile(kConfigFolder + name + "." + kConfigExtension, false, false);
}

// ---- scene ----------------------------------------------------------------------------------------

void UISpinningCar::_buildScene() {
    // 1-2. A new car node and root, the root blending by alpha without the depth sorter.
    _carNodeSPtr = new QmNode();
    _carNodeSPtr->AssignName("UISpinningCar::_carNodeSPtr");
    _rootNodeSPtr = new QmNode();
    _rootNodeSPtr->AssignName("UISpinningCar::_rootNodeSPtr");
    QmAlphaProperty* alpha = new QmAlphaProperty();
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(false);
    alpha->SetNoSorter(true);
    _rootNodeSPtr->AddProperty(alpha);

    // 3-4. The class's backdrop (a copy of its own, names kept), the car node on its car position; without
    // a car position the car stands at the root's origin.
    _attachBackdrop();
    QmNode* root = _rootNodeSPtr;
    if (QmNode* position = findOfKind<QmNode>(root, kCarPositionNode)) {
        for (std::uint32_t i = position->GetArrayCount(); i-- > 0;) position->RemoveChildAt(i);
        position->AddChild(_carNodeSPtr);
    } else {
        root->AddChild(_carNodeSPtr);
    }

    // 5-6. The lock model or the car.
    _attachCar(root);

    // 7. The car node's state.
    _carNodeSPtr->UpdateBranch(0.0f, true);
    _carNodeSPtr->RebuildPropertyState();
    _carNodeSPtr->RebuildEffectState();

    // 8-9. The set's camera, drawing the root.
    _makeCamera(root);

    // 10-12. The driver hidden, vertex colours ignored, the whole set brought up to date.
    if (QmAVObject* driver = root->FindObjectByName(kDriverNode)) driver->SetAppCulled(true);
    QmVertexColorProperty* vertexColor = new QmVertexColorProperty();
    vertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
    vertexColor->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    root->AddProperty(vertexColor);
    root->UpdateBranch(0.0f, true);
    root->RebuildPropertyState();
    root->RebuildEffectState();
    root->UpdateBranch(0.0f, true);
}

void UISpinningCar::_attachBackdrop() {
    QmRef<QmObject> scene = loadSceneRoot(backdropFor(chosenVehicleClass()));
    if (scene == nullptr) scene = loadSceneRoot(kPlainBackdrop);
    if (scene == nullptr) return;
    QmRef<QmObject> copy = copyWithNames(scene.Get());
    if (auto* node = QmDynamicCast<QmNode>(copy.Get())) _rootNodeSPtr->AddChild(node);
    _rootNodeSPtr->UpdateBranch(0.0f, true);
}

void UISpinningCar::_attachCar(QmNode* root) {
    if (_name == kLockName) {
        // A copy of the lock model, so that displays never share (and move) one loaded scene.
        QmRef<QmObject> lock = loadSceneRoot(kLockModel);
        QmRef<QmObject> copy = lock != nullptr ? copyWithNames(lock.Get()) : nullptr;
        if (auto* node = QmDynamicCast<QmAVObject>(copy.Get())) _carNodeSPtr->AddChild(node);
        return;
    }
    if (!isPlainName(_name)) return;
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource =
        resources != nullptr ? resources->acquire("cars\\" + _name + "\\" + _name + ".car") : nullptr;
    if (resource == nullptr) return;
    // The car keeps a tunable copy of its own; the shared descriptor goes back at once, found or not.
    if (auto* descriptor = dynamic_cast<VykResource::CarDescriptor*>(resource))
        _descriptorPtr = std::make_unique<VykResource::TunableCarDescriptor>(*descriptor);
    resource->release();
    if (_descriptorPtr == nullptr) return;
    _carPtr = std::make_unique<VORNCar>(_descriptorPtr.get(), std::string(), 0, nullptr);
    _carPtr->findSceneNodes();
    if (QmRef<QmNode> carRoot = _carPtr->getRootNode()) _carNodeSPtr->AddChild(carRoot);
    QmRenderer* render = renderer();
    if (render != nullptr) {
        _envMapSPtr = QmSourceCubeMap::Create(faceFile(kFaceSuffixes[0]).c_str(), faceFile(kFaceSuffixes[1]).c_str(),
                                              faceFile(kFaceSuffixes[2]).c_str(), faceFile(kFaceSuffixes[3]).c_str(),
                                              faceFile(kFaceSuffixes[4]).c_str(), faceFile(kFaceSuffixes[5]).c_str(),
                                              render);
        _carPtr->createEnvironmentMap(_envMapSPtr);
    }
    _carPtr->createShadow(findOfKind<QmNode>(root, kShadowReceiverNode));
    // The car stands still on its place, turning with the stand that carries the receiver too:
    // its shadow is aimed once, its square laid under it on the stand.
    _carPtr->projectShadowQuad();
}

void UISpinningCar::_makeCamera(QmNode* root) {
    if (QmCamera* sceneCamera = findOfKind<QmCamera>(root, kSceneCameraNode)) {
        // The backdrop's camera with the configured opening over a 4:3 picture.
        const float t = std::tan(fieldOfView * float(M_PI) / 180.0f * 0.5f);
        QmCamera::Frustum frustum = sceneCamera->GetFrustum();
        frustum.m_fLeft = -t;
        frustum.m_fRight = t;
        frustum.m_fTop = kPictureAspect * t;
        frustum.m_fBottom = -kPictureAspect * t;
        frustum.m_fNear = std::max({frustum.m_fNear, frustum.m_fFar * kNearOfFar, kNearestNear});
        sceneCamera->SetFrustum(frustum);
        sceneCamera->SetRenderer(renderer());
        _cameraPtr = new VykGraphics::Camera(sceneCamera);
    } else if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) {
        _cameraPtr = graphics->createCamera(VykGraphics::GraphicsSubsystem::kCamera);
    }
    if (_cameraPtr == nullptr) return;
    QmCamera* engineCamera = _cameraPtr->getQmCamera();
    QmRef<QmAVObject> keep = engineCamera;
    if (QmNode* parent = engineCamera->GetParent()) parent->RemoveChild(engineCamera);
    root->AddChild(engineCamera);
    engineCamera->SetScene(root);
    _cameraPtr->update(0.0f);
}

void UISpinningCar::_onSpinTimer(float time, std::uint32_t) {
    if (_rootNodeSPtr == nullptr) return;
    // The camera rides on the backdrop's animated mount from the first step on.
    QmNode* mount = findOfKind<QmNode>(_rootNodeSPtr, kCameraMountNode);
    if (_cameraPtr != nullptr && mount != nullptr) {
        QmCamera* engineCamera = _cameraPtr->getQmCamera();
        if (engineCamera->GetParent() != mount) {
            QmRef<QmAVObject> keep = engineCamera;
            if (QmNode* parent = engineCamera->GetParent()) parent->RemoveChild(engineCamera);
            mount->AddChild(engineCamera);
        }
    }
    _rootNodeSPtr->UpdateBranch(time, true);
}

// ---- UISpinningCarRegistry -------------------------------------------------------------------

UISpinningCarRegistry* UISpinningCarRegistry::s_instance = nullptr;

UISpinningCarRegistry* UISpinningCarRegistry::getInstance() {
    if (s_instance == nullptr) s_instance = new UISpinningCarRegistry();
    return s_instance;
}

void UISpinningCarRegistry::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

UISpinningCarRegistry::~UISpinningCarRegistry() {
    for (auto& entry : _cars) entry.second.reset();
}

UISpinningCar* UISpinningCarRegistry::getCar(const std::string& name) {
    _createCar(name);
    const auto found = _cars.find(name);
    return found != _cars.end() ? found->second.get() : nullptr;
}

bool UISpinningCarRegistry::holds(const UISpinningCar* car) const {
    for (const auto& [name, held] : _cars)
        if (held.get() == car)
            return car != nullptr;
    return false;
}

void UISpinningCarRegistry::_createCar(const std::string& name) {
    _cars.erase(name);
    auto car = std::make_unique<UISpinningCar>(name);
    _cars[name] = std::move(car);
}

} // namespace VykVORNX
