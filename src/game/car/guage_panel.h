#pragma once
// GuagePanel: the cockpit's instrument cluster. Built on the car's dash model, it owns the gauges
// found in it and binds each to every value channel whose name its own name contains. The car
// writes its eleven channels every tick (0 RPM ... 10 SHIFT); each channel forwards the value to
// its gauges. The panel hangs under the car model's "Vyk_gauge_locator" node.

#include "engine/scene/qm_node.h"
#include "game/car/car_guage.h"
#include "game/car/game_object.h"

#include <map>
#include <memory>
#include <vector>

namespace VykVORNX {

class GuagePanel : public GameObject {
public:
    static constexpr int kChannelCount = 11;
    // Matched against the gauge names; "NUETRAL" is spelled as the dash models spell it.
    static const char* const kChannelNames[kChannelCount];

    explicit GuagePanel(QmAVObject* dashModel);
    explicit GuagePanel(const std::string& modelName);
    ~GuagePanel() override;

    // Takes the root off its present locator and hangs it under `locator` (none when null).
    void attachToLocator(QmNode* locator);
    QmNode* getLocator() const { return _locatorSPtr.Get(); }
    void setChannel(int channel, float value, float time);

    // The gauges bound to a channel, in binding order.
    std::vector<CarGuage*> gaugesOf(int channel) const;
    std::size_t gaugeCount() const { return _owned.size(); }

protected:
    bool prepareUnload() override;
    void onModelLoaded() override { _createGauges(); }

private:
    void _createGauges();
    void _bindGauges(const std::vector<CarGuage*>& gauges);
    void _enableAlphaTest(QmAVObject* object);

    QmRef<QmNode> _locatorSPtr;
    std::multimap<int, CarGuage*> _gauges;
    std::vector<std::unique_ptr<CarGuage>> _owned;  // each gauge once, whatever its channels
};

} // namespace VykVORNX
