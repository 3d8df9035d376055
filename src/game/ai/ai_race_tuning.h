#pragma once
// AiRaceTuning: the model behind computer opponents' results and crew-chief tunes. One global
// object (getRaceTuning) predicts a computer opponent's ET (s) and trap speed (mph) from per-class
// fits in the track's traction deviation and the air's deviation, with random spread, slow runs
// and big mistakes (predictRun); builds a tune for a car of a race class from its current tune,
// the weather and the crew chief's numbers (buildTuning; the caller owns the result); and writes
// a developer table of predicted runs (writeFitTable).
//
// Race classes: 0 top-fuel dragster, 1 top-fuel funny car, 2 pro stock car, 3 pro stock truck.
// A class outside 0 to 3 throws VykError::Error "Unrecognized race class". Every random draw
// comes from the shared PseudoRandomNumber generator in the order documented in the sources.
//
// The pro-stock head-gear and first-gear pairs are tabled per pair of gear lists, so a car with
// other gear lists gets its own table instead of the first car's.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VykVORNX {
class VORNCar;
}
namespace VykResource {
class TuningDescriptor;
class TuningParameter;
} // namespace VykResource

namespace VykAi {

class AiRaceTuning {
public:
    // value = c0 + h (c1 + h c2) + l (c3 + l c4).
    struct RaceFit {
        float c[5] = {};
        float evaluate(float h, float l) const { return c[0] + h * (c[1] + h * c[2]) + l * (c[3] + l * c[4]); }
    };
    struct GearPair {
        float product = 0.0f;  // head-gear ratio times first-gear ratio
        int headIndex = 0;
        int firstIndex = 0;
    };

    AiRaceTuning(float spreadScale, float slowRunChance, float slowRunChanceFactor, float slowRunSize, float mistakeMin,
                 float mistakeMax, float speedLossPerSecond, float speedNoiseMin, float speedNoiseMax, float chiefWeight,
                 bool randomise);
    virtual ~AiRaceTuning() = default;

    void setParameters(float spreadScale, float slowRunChance, float slowRunChanceFactor, float slowRunSize,
                       float mistakeMin, float mistakeMax, float speedLossPerSecond, float speedNoiseMin,
                       float speedNoiseMax, float chiefWeight, bool randomise);

    // et in s, speed in mph.
    void predictRun(float& et, float& speed, float efficiency, float mistakeChance, int raceClass, bool slowRunBoost,
                    float chiefWeight, bool randomise);
    // A new tune (caller owns) or null: class 3, a null car. The flag is not read.
    VykResource::TuningDescriptor* buildTuning(const VykVORNX::VORNCar* car, float efficiency, float mistakeChance,
                                               int raceClass, bool flag, float chiefWeight, bool randomise);
    // The same from a car's current tune.
    VykResource::TuningDescriptor* buildTuningFrom(const VykResource::TuningDescriptor& current, float efficiency,
                                                   float mistakeChance, int raceClass, float chiefWeight,
                                                   bool randomise);
    // The developer table; false when the file cannot be written.
    bool writeFitTable(const std::string& path);

    float getWeatherFactor() const { return _weatherFactor; }
    float getTractionFactor() const { return _tractionFactor; }
    float getDesiredPowerFactor() const { return _desiredPowerFactor; }
    float getChiefWeight() const { return _chiefWeight; }
    bool getRandomise() const { return _randomise; }
    std::size_t getGearPairTableCount() const { return _gearPairs.size(); }

    const RaceFit& _getEtFit(int raceClass) const;
    const RaceFit& _getSpeedFit(int raceClass) const;

private:
    using GearLists = std::pair<std::vector<float>, std::vector<float>>;

    void _buildTopFuel(VykResource::TuningDescriptor& tune, float efficiency, float mistakeChance, int raceClass,
                       float chiefWeight, bool randomise);
    void _buildProStock(VykResource::TuningDescriptor& tune, float efficiency, float mistakeChance, float chiefWeight,
                        bool randomise);
    void _chooseGearPair(float x, VykResource::TuningParameter& head, VykResource::TuningParameter& first);
    bool _readWeather();  // the factors of the day; false without a track surface profile

    float _spreadScale, _slowRunChance, _slowRunChanceFactor, _slowRunSize, _mistakeMin, _mistakeMax;
    float _speedLossPerSecond, _speedNoiseMin, _speedNoiseMax, _chiefWeight;
    bool _randomise;
    RaceFit _proStockEtFit, _truckEtFit, _topFuelEtFit, _funnyCarEtFit;
    RaceFit _proStockSpeedFit, _truckSpeedFit, _topFuelSpeedFit, _funnyCarSpeedFit;
    float _weatherFactor = 1.0f;
    float _tractionFactor = 1.0f;
    float _desiredPowerFactor = 1.0f;
    std::map<GearLists, std::vector<GearPair>> _gearPairs;  // by (head-gear list, first-gear list)
    float _gearCostFit[3] = {3.04908848f, -5.68287992f, 2.63504004f};
};

// The global object, built with 0.1, 0.08, 1.5, 1.0, 1.0, 2.0, 20.0, -0.5, 0.5, 1.0, true.
AiRaceTuning& getRaceTuning();

} // namespace VykAi
