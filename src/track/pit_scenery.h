#pragma once
// PitScenery: the pit area shown instead of the track model when the race view switches to the
// pits. It loads one of the pit layout scenes ("Pits\Detail<c>_Layout.qmf", c the layout code of
// the vehicle's trailer value), dresses the trailer, tents, truck and driver stand with the
// vehicle's sponsor textures, and runs or freezes the layout's animations.
//
// The track owns it. A missing layout leaves the root null: nothing is shown, nothing reported.
// A layout file that is there but cannot be read (damaged, not a scene) throws VykError::Error
// naming it: the pits would otherwise be raced without a word.
// Sponsor texture names come from the vehicle file and are taken as plain file names only.

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_node.h"

#include <string>

class QmObjectNET;

namespace VykVORNX {

class PitScenery {
public:
    // The vehicle values that choose and dress the layout.
    struct Vehicle {
        std::string trailer = "D_1";
        std::string truck;
        std::string stand;
    };
    // The values of the vehicle list's current vehicle, or the defaults when there is none.
    static Vehicle currentVehicle();

    PitScenery(const Vehicle& vehicle, bool animationsEnabled);
    PitScenery(const PitScenery&) = delete;
    PitScenery& operator=(const PitScenery&) = delete;

    QmRef<QmAVObject> getRootNode() const { return _rootNode; }
    // False for layouts 1 to 3, true for 4 and 5: which zone-9 entry a car reset to the pits
    // takes (traffic control).
    bool getPitLaneFlag() const { return _pitLaneFlag; }
    const std::string& getTrailerName() const { return _trailerName; }
    // The layout code: the third character of the trailer value, "1" for values shorter than
    // three characters.
    std::string layoutCode() const;
    static std::string layoutCode(const std::string& trailer);

    // "Pits\Detail<code>_Layout.qmf" for the vehicle's layout code.
    static std::string layoutFileName(const Vehicle& vehicle);
    // Throws VykError::Error naming the vehicle's layout file when it is there but damaged.
    static void requireLayout(const Vehicle& vehicle);

    void loadLayout();
    void applySponsorTextures();
    // Puts the texture file on the first node found under the name or one of its prefixed
    // variants; false when the name, the texture or the node is missing.
    bool applyTexture(const std::string& fileName, const std::string& nodeName);
    void setAnimationsEnabled(bool enabled);
    static void setControllersEnabled(QmObjectNET* object, bool enabled);

private:
    QmRef<QmAVObject> _rootNode;
    bool _pitLaneFlag = false;
    std::string _trailerName = "D_1";
    std::string _truckName;
    std::string _standName;
};

} // namespace VykVORNX
