/*
 * Builds the gauges found in a dash model, indexes them by channel and forwards each written value
 * to the gauges of that channel. Both ways of construction end in `_createGauges`: directly for a
 * given node, from `onModelLoaded` for a named model. `_owned` keeps the gauges alive while
 * `_gauges` holds bare pointers to the same objects, so the two are filled together and emptied
 * together. The locator reference outlives an unload, which lets the next model take the old one's
 * place.
 */
#include "game/car/guage_panel.h"

#include "engine/scene/qm_alpha_property.h"

namespace VykVORNX {

const char* const GuagePanel::kChannelNames[kChannelCount] = {"RPM", "BRAKE", "VAC",     "OIL",  "WATER", "MPH",
                                                               "FWD", "BWD",   "NUETRAL", "GEAR", "SHIFT"};

GuagePanel::GuagePanel(QmAVObject* dashModel) : GameObject(dashModel) {
    _createGauges();
    QmRef<QmAVObject> root = getRoot();
    if (root != nullptr)
        root->SetTranslate(QmPoint3(0.0f, -0.2f, 0.0f));
}

// No gauge exists yet after this; they are made when `onModelLoaded` runs.
GuagePanel::GuagePanel(const std::string& modelName) : GameObject(modelName) {}

GuagePanel::~GuagePanel() {
    // The bare pointers go before the gauges they point to.
    _gauges.clear();
    _owned.clear();
    _locatorSPtr = nullptr;
}

void GuagePanel::attachToLocator(QmNode* locator) {
    QmRef<QmAVObject> root = getRoot();
    // The old locator is released before the null test below, so passing null simply detaches the
    // panel.
    if (_locatorSPtr != nullptr) {
        if (root != nullptr)
            _locatorSPtr->RemoveChild(root.Get());
        _locatorSPtr = nullptr;
    }
    if (locator == nullptr)
        return;
    if (root != nullptr)
        locator->AddChild(root.Get());
    locator->UpdateBranch(0.0f, true);
    _locatorSPtr = locator;
}

void GuagePanel::setChannel(int channel, float value, float time) {
    // A channel without gauges gives an empty range and the value is dropped.
    auto range = _gauges.equal_range(channel);
    for (auto it = range.first; it != range.second; ++it)
        it->second->update(value, time);
}

std::vector<CarGuage*> GuagePanel::gaugesOf(int channel) const {
    std::vector<CarGuage*> out;
    auto range = _gauges.equal_range(channel);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    return out;
}

bool GuagePanel::prepareUnload() {
    QmRef<QmAVObject> root = getRoot();
    if (_locatorSPtr != nullptr && root != nullptr)
        _locatorSPtr->RemoveChild(root.Get());
    // `_locatorSPtr` is left set on purpose of reloading: `_createGauges` hangs the new root under
    // it.
    _gauges.clear();
    _owned.clear();
    return true;
}

void GuagePanel::_createGauges() {
    GaugeFactories factories = makeGaugeFactories();
    std::vector<CarGuage*> found;
    QmRef<QmAVObject> root = getRoot();
    if (auto* node = QmDynamicCast<QmNode>(root.Get()))
        collectGauges(factories, node, found);
    // Ownership is taken once per gauge here, before binding, because binding may enter the same
    // pointer under several channels.
    for (CarGuage* gauge : found)
        if (gauge != nullptr)
            _owned.emplace_back(gauge);
    _bindGauges(found);
    if (_locatorSPtr != nullptr && root != nullptr) {
        _locatorSPtr->AddChild(root.Get());
        _locatorSPtr->UpdateBranch(0.0f, true);
    }
    if (root != nullptr)
        _enableAlphaTest(root.Get());
}

void GuagePanel::_bindGauges(const std::vector<CarGuage*>& gauges) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const std::string name = GaugeText::upper(kChannelNames[channel]);
        // A substring match, so one gauge can serve several channels: "GEARSHIFT" is bound to both
        // 9 (GEAR) and 10 (SHIFT).
        for (CarGuage* gauge : gauges)
            if (gauge != nullptr && gauge->getName().find(name) != std::string::npos)
                _gauges.emplace(channel, gauge);
    }
}

void GuagePanel::_enableAlphaTest(QmAVObject* object) {
    // Pixels of blended textures with alpha 10 or less are not drawn at all.
    if (auto* alpha = dynamic_cast<QmAlphaProperty*>(object->FindPropertyOfKind(0)); alpha != nullptr && alpha->GetAlphaBlending()) {
        alpha->SetTestRef(10);
        alpha->SetAlphaTesting(true);
        alpha->SetTestMode(QmAlphaProperty::TEST_GREATER);
    }
    // Alpha properties are looked up object by object, so the whole branch is walked; empty child
    // slots are skipped.
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (QmAVObject* child = node->GetAt(i))
                _enableAlphaTest(child);
    }
}

} // namespace VykVORNX
