#pragma once
// The event table of the event selection screen: the hub's arena list as rows with display
// names, 16 visible lines under a scroll bar, header sorts that remember the last three keys,
// and one selected row whose session the multiplayer settings publish for JOIN. Every domain
// event goes to the owner's screen 0 by the names the owner registers.
//
// Occupancy and maximum sort as numbers (a text sort put 10 before 9), and the row a fill
// selects by itself is the first event that is not full (a full event's line cannot be clicked,
// so preselecting one left the player on an event JOIN could not enter). The screen's filters
// list only the events of the chosen skill, mode and class.

#include "core/usecase/use_case.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace VykVORNX {

struct EventTableRow {
    bool locked = false;
    std::string sessionId;
    std::string trackName;
    std::string description;
    std::string skillName;
    std::string modeName;
    std::string eventName;
    std::string className;
    std::string occupancy;
    std::string maxCompetitors;
    std::string chatChannel;

    bool isFull() const;
};

class EventTableView {
public:
    enum Key { kLock = 0, kSession = 1, kTrack = 2, kDescription = 3, kSkill = 4, kMode = 5, kEventName = 6, kClass = 7,
               kOccupancy = 8, kMaximum = 9 };
    static constexpr int kVisibleLines = 16;

    explicit EventTableView(VykApplication::UseCase* owner);

    // The domain names the view sends, for the owner to register.
    static std::vector<std::string> domainNames();
    static std::string className(const std::string& code);
    static std::string modeName(const std::string& code);
    static std::string skillName(const std::string& code);
    static std::string venueName(const std::string& trackId);
    // The leading integer of a text, 0 when there is none.
    static int leadingNumber(const std::string& text);

    // Lobby codes a row must have to be listed (0: any): SKILL_LEVEL, EVENT_MODE (1 takes the
    // two match-race codes 0 and 1), CLASS_ID.
    void setFilters(int skill, int mode, int vehicleClass);
    void rebuild();
    void fill();
    void select(int line);
    void highlight(int line);
    void showMarker(int line);
    void followScrollBar();
    void sortByHeader(int key);
    void rememberSortKey(int key);
    void reapplySorts();
    void keepSelectionInView();
    // The first event that is not full selected, or the selection cleared when there is none.
    void preselect();

    const std::vector<EventTableRow>& rows() const { return _rows; }
    int selectedRow() const { return _selectedRow; }
    const EventTableRow* selected() const;
    int topRow() const { return _topRow; }
    void setTopRow(int row) { _topRow = row < 0 ? 0 : row; }
    const std::vector<int>& sortHistory() const { return _sortHistory; }
    // Run after a row is selected (the screen's channel and player-list steps).
    std::function<void()> onSelected;

private:
    void send(const std::string& name, const std::string& text);
    void sendVisible(const std::string& name, bool show);
    void sendSensitive(const std::string& name, bool sensitive);
    void sortBy(int key, bool ascending);
    void clearSelection();

    VykApplication::UseCase* _owner;
    std::vector<EventTableRow> _rows;
    int _selectedRow = -1;
    int _topRow = 0;
    int _lobbyRowCount = 0;
    int _skillFilter = 0;
    int _modeFilter = 0;
    int _classFilter = 0;
    std::vector<int> _sortHistory{kSkill, kMode, kClass};
    std::array<bool, 10> _nextAscending{true, true, true, true, false, false, true, false, true, true};
};

} // namespace VykVORNX
