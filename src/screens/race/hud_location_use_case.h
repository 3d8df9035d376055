#pragma once
// Where the competitors of the current event are: the two racing now, those waiting in the left
// and right staging lanes (one scroll bar scrolls both lists, three names at a time) and those in
// the pits. Everything is refreshed at start and then every 60th tick; a scroll shows at the next
// refresh.
//
// The scroll bar follows the longer staging list: the left list sets it when it is at least as
// long as the right list was at the previous refresh, the right list when it is at least as long
// as the left list is now.

#include "screens/race/hud_page.h"

#include <functional>
#include <string>
#include <vector>

namespace VykUi {
class ScrollBar;
}

namespace VykVORNX {

class HUDLocationUseCase : public HudPage {
public:
    enum Events { kStagingScroll = 3 };
    static constexpr int kRefreshTicks = 60;
    static constexpr int kVisibleStagingNames = 3;

    // What a refresh shows of the current event.
    struct Snapshot {
        bool hasSeason = false;
        std::string racingLeft, racingRight;  // empty for none
        bool hasEvent = false;
        std::vector<std::string> stagingLeft, stagingRight, pits;
    };

    static HUDLocationUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDLocationUseCase* findInstance() { return s_instance; }
    HUDLocationUseCase();
    ~HUDLocationUseCase() override;

    void onStart() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;
    void setScreenSensitive(bool sensitive);
    // A full refresh from the snapshot.
    void refresh(const Snapshot& snapshot);

    // Fills the snapshot from the current season; by default the race-control season.
    using Reader = std::function<void(Snapshot&)>;
    static Reader& reader();

    int getScrollOffset() const { return _scrollOffset; }
    VykUi::ScrollBar* getScrollBar() const { return _scrollBar; }

private:
    void refreshNow();
    void sendStagingList(int id, const std::vector<std::string>& names, int& count, int otherCount);

    inline static HUDLocationUseCase* s_instance = nullptr;
    inline static int s_refreshCounter = 0;  // counts ticks for the whole program
    VykUi::ScrollBar* _scrollBar = nullptr;
    int _scrollOffset = 0;
    int _leftStagingCount = 0;
    int _rightStagingCount = 0;
};

} // namespace VykVORNX
