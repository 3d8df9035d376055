#include "screens/race/hud_overhead_tree_use_case.h"

#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "ui/widgets/image_box.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace VykVORNX {

namespace {

const char* const kHudTreeLampWords[7] = {"PreStage", "Stage", "Amber1", "Amber2", "Amber3", "Green", "Red"};

// "PreStage_L_On" and the like for lamp 0..13.
std::string hudTreeImageName(int lamp, bool on) {
    return std::string(kHudTreeLampWords[lamp % 7]) + (lamp < 7 ? "_L_" : "_R_") + (on ? "On" : "Off");
}

bool readTrackTree(std::uint32_t& lit) {
    const Track* track = Track::getSingletonPtr();
    const VORNXMassTree* tree = track != nullptr ? track->getTreeModel() : nullptr;
    if (tree == nullptr)
        return false;
    lit = 0;
    for (int lamp = 0; lamp < HUDOverheadTreeUseCase::kLamps; ++lamp) {
        const TreeLampSet& lane = lamp < 7 ? tree->frontLeft : tree->frontRight;
        if (lane.lamps[std::size_t(lamp % 7)].isLit())
            lit |= 1u << lamp;
    }
    return true;
}

void setHudTreeLampShown(VykUi::ImageBox* image, bool shown) {
    if (image == nullptr)
        return;
    if (shown)
        image->show();
    else
        image->hide();
}

} // namespace

HUDOverheadTreeUseCase::LampReader& HUDOverheadTreeUseCase::lampReader() {
    static LampReader reader = &readTrackTree;
    return reader;
}

HUDOverheadTreeUseCase::HUDOverheadTreeUseCase() : HudPage("HUDOverheadTreeUseCase") {
    // All left "ON" names, all left "OFF", all right "ON", all right "OFF": ids 1 to 28.
    int id = 1;
    for (int lane = 0; lane < 2; ++lane)
        for (bool on : {true, false})
            for (int lamp = 0; lamp < 7; ++lamp) {
                std::string name = hudTreeImageName(lane * 7 + lamp, on);
                for (char& c : name)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                registerDomainEvent(name, id++);
            }
    if (!buildScreen("HUDOverheadTree.sdf"))
        return;
    std::string missing;
    for (int lamp = 0; lamp < kLamps; ++lamp)
        for (bool on : {true, false}) {
            const std::string name = hudTreeImageName(lamp, on);
            VykUi::ImageBox* image = find<VykUi::ImageBox>(name.c_str());
            (on ? _onImages : _offImages)[std::size_t(lamp)] = image;
            if (image == nullptr)
                missing += (missing.empty() ? "" : ", ") + name;
        }
    // A lamp without its images is skipped; the layout's fault is told once.
    if (!missing.empty())
        std::fprintf(stderr, "HUDOverheadTreeUseCase: the layout has no image %s\n", missing.c_str());
}

HUDOverheadTreeUseCase::~HUDOverheadTreeUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDOverheadTreeUseCase::onStart() {
    HudPage::onStart();
    // An image is drawn once it has been shown: without this the lamps of a track without a
    // tree model would never appear, not even dark.
    showLamps(0);
}

void HUDOverheadTreeUseCase::tick() {
    std::uint32_t lit = 0;
    if (lampReader() && lampReader()(lit))
        showLamps(lit);
}

void HUDOverheadTreeUseCase::showLamps(std::uint32_t lit) {
    for (int lamp = 0; lamp < kLamps; ++lamp) {
        const bool on = (lit >> lamp & 1u) != 0;
        setHudTreeLampShown(_onImages[std::size_t(lamp)], on);
        setHudTreeLampShown(_offImages[std::size_t(lamp)], !on);
    }
}

} // namespace VykVORNX
