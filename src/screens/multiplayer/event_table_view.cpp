/*
 * Turns the lobby's arena table into a filtered, sorted list of rows and shows a window of it on
 * the owner's screen 0. A rebuild copies the matching rows, repeats the remembered sorts and fills
 * the visible lines. Filling first selects the first event with room, which also writes its
 * session into the multiplayer settings, where the join code reads it. Selection and window are
 * linked by one sum: the top row plus the line on the screen gives the row index. Text and flags
 * travel by domain names, which the owner must have registered from the list given here.
 */
#include "screens/multiplayer/event_table_view.h"

#include "content/multiplayer_settings.h"
#include "online/lobby_tables.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/venue_table.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace VykVORNX {

namespace {

std::string lineNumber(int line) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", line + 1);
    return text;
}

const char* const kLineNames[] = {"LOCK", "EVENTNAME", "SKILL", "MODE", "TRACK", "CLASS", "OCCUPANCY"};

} // namespace

bool EventTableRow::isFull() const {
    // The numbers are compared, not the texts: "9" of "10" still has room, though "9" sorts after
    // "10" as text. Missing figures both read as 0, and 0 of 0 counts as full, so such an event
    // cannot be selected by preselect.
    return EventTableView::leadingNumber(occupancy) >= EventTableView::leadingNumber(maxCompetitors);
}

EventTableView::EventTableView(VykApplication::UseCase* owner) : _owner(owner) {}

std::vector<std::string> EventTableView::domainNames() {
    std::vector<std::string> names;
    // The names must match those that fill, highlight and showMarker put together, because an
    // unregistered name is skipped without any message.
    for (int line = 0; line < kVisibleLines; ++line) {
        const std::string nn = lineNumber(line);
        for (const char* name : kLineNames)
            names.push_back(name + nn);
        names.push_back("HIGHLIGHT" + nn + "_SENSITIZE");
        names.push_back("IMAGEBOX" + nn + "_VIS");
    }
    for (int marker = 1; marker <= 4; ++marker)
        names.push_back("GREEN" + std::to_string(marker) + "_VIS");
    return names;
}

std::string EventTableView::className(const std::string& code) {
    if (code == "4") return "TF Dragster";
    if (code == "5") return "TF Funny Car";
    if (code == "6") return "PS Car";
    if (code == "7") return "PS Truck";
    return "unknown class";
}

std::string EventTableView::modeName(const std::string& code) {
    // Codes 0 and 1 share one name, just as mode filter 1 in rebuild lets both through.
    if (code == "0" || code == "1") return "Match Race";
    if (code == "2") return "Single Event";
    return "unknown mode";
}

std::string EventTableView::skillName(const std::string& code) {
    if (code == "1") return "Professional";
    if (code == "2") return "Novice";
    if (code == "3") return "Arcade";
    return "unknown skill level";
}

std::string EventTableView::venueName(const std::string& trackId) {
    return VenueTable::get().lookup(trackId);
}

int EventTableView::leadingNumber(const std::string& text) {
    // Reads leading blanks, one sign and the digits after it, and stops at the first other
    // character: " -12x" gives -12, while "x12" and an empty text give 0. The casts to unsigned
    // char are needed because the character tests are undefined for negative values.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1000000000L);
    return int(negative ? -value : value);
}

void EventTableView::send(const std::string& name, const std::string& text) {
    // Id 0 stands for a name the owner does not know, and nothing is sent for it.
    if (const int id = _owner->getDomainEventId(name))
        FrontEnd::sendText(_owner, 0, id, text);
}

void EventTableView::sendVisible(const std::string& name, bool show) {
    if (const int id = _owner->getDomainEventId(name))
        Multiplayer::sendVisible(_owner, 0, id, show);
}

void EventTableView::sendSensitive(const std::string& name, bool sensitive) {
    if (const int id = _owner->getDomainEventId(name))
        Multiplayer::sendSensitive(_owner, 0, id, sensitive);
}

void EventTableView::setFilters(int skill, int mode, int vehicleClass) {
    // A filter of 0 lets everything through. New values take effect at the next rebuild, as the
    // rows already held are not filtered again.
    _skillFilter = skill;
    _modeFilter = mode;
    _classFilter = vehicleClass;
}

void EventTableView::rebuild() {
    VykOnline::ArenaListTable* arenas = VykOnline::ArenaListTable::getSingletonPtr();
    // This counts the whole arena table, including rows the filters reject. The scroll bar in fill
    // is set by it, not by the number of rows shown.
    _lobbyRowCount = arenas->count();
    _rows.clear();
    for (VykOnline::LobbyRow* lobby = arenas->first(); lobby != nullptr; lobby = arenas->next()) {
        const char* session = lobby->getString("SESSION_ID");
        const char* name = lobby->getString("ARENA_NAME");
        // An event without a session or a name can be neither joined nor given a chat channel, so
        // it is left out.
        if (session == nullptr || name == nullptr)
            continue;
        bool found = false;
        // The value is fetched first because that call sets `found`, which is tested after it. A
        // row lacking the field fails an active filter.
        if (_skillFilter != 0 && (lobby->getInt("SKILL_LEVEL", &found) != _skillFilter || !found))
            continue;
        if (_modeFilter != 0) {
            const int mode = lobby->getInt("EVENT_MODE", &found);
            // Filter 1 accepts modes 0 and 1, while another filter needs its exact mode: with
            // filter 2, mode 1 is skipped and mode 2 stays.
            if (!found || (_modeFilter == 1 ? mode > 1 || mode < 0 : mode != _modeFilter))
                continue;
        }
        if (_classFilter != 0 && (lobby->getInt("CLASS_ID", &found) != _classFilter || !found))
            continue;
        EventTableRow row;
        row.sessionId = session;
        row.eventName = name;
        row.chatChannel = std::string(name) + ":" + session;
        if (const char* v = lobby->getString("CLASS_ID")) row.className = className(v);
        if (const char* v = lobby->getString("TRACK_DBID")) row.trackName = venueName(v);
        if (const char* v = lobby->getString("EVENT_MODE")) row.modeName = modeName(v);
        if (const char* v = lobby->getString("SKILL_LEVEL")) row.skillName = skillName(v);
        if (const char* v = lobby->getString("OCCUPANCY")) row.occupancy = v;
        if (const char* v = lobby->getString("MAX_COMPETITORS")) row.maxCompetitors = v;
        if (const char* v = lobby->getString("EVENT_DESC")) row.description = v;
        const char* password = lobby->getString("PASSWORD");
        // A missing password and an empty one both mean an open event.
        row.locked = password != nullptr && *password != '\0';
        _rows.push_back(std::move(row));
    }
    // The fresh rows are in arena order, so the sorts chosen earlier are repeated before the final
    // fill.
    reapplySorts();
    fill();
}

void EventTableView::fill() {
    // The selection is settled before drawing, since the lines below are marked by `_selectedRow`.
    // It returns to the first event with room on each fill, so a line picked by hand lasts until
    // the next one.
    preselect();
    for (int line = 0; line < kVisibleLines; ++line) {
        const std::string nn = lineNumber(line);
        const int i = _topRow + line;
        if (i >= 0 && i < int(_rows.size())) {
            const EventTableRow& row = _rows[std::size_t(i)];
            sendVisible("LOCK" + nn, row.locked);
            send("EVENTNAME" + nn, row.eventName);
            send("SKILL" + nn, row.skillName);
            send("MODE" + nn, row.modeName);
            send("TRACK" + nn, row.trackName);
            send("CLASS" + nn, row.className);
            send("OCCUPANCY" + nn, row.occupancy + " of " + row.maxCompetitors);
            sendSensitive("HIGHLIGHT" + nn + "_SENSITIZE", !row.isFull());
            sendVisible("IMAGEBOX" + nn + "_VIS", i == _selectedRow);
        } else {
            sendVisible("LOCK" + nn, false);
            for (const char* name : {"EVENTNAME", "SKILL", "MODE", "TRACK", "CLASS", "OCCUPANCY"})
                send(name + nn, "");
            sendSensitive("HIGHLIGHT" + nn + "_SENSITIZE", false);
            sendVisible("IMAGEBOX" + nn + "_VIS", false);
        }
    }
    VykUi::Widget* root = _owner->getScreen(0);
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("EventList_ScrollBar", false)) : nullptr;
    if (bar != nullptr) {
        // The position is read before the counts change and set again afterwards, so a refill
        // leaves the bar where the player put it.
        const int value = bar->getSlider() ? int(bar->getSlider()->getValue()) : 0;
        if (_lobbyRowCount < 17) {
            bar->setVisibleItemCount(0);
            bar->setItemCount(0);
        } else {
            bar->setVisibleItemCount(kVisibleLines);
            bar->setItemCount(100);
        }
        bar->setValue(float(value));
    }
}

void EventTableView::preselect() {
    const auto open = std::find_if(_rows.begin(), _rows.end(), [](const EventTableRow& row) { return !row.isFull(); });
    if (open == _rows.end()) {
        clearSelection();
        return;
    }
    // The row index is turned into a line because select adds the top row again. The line may lie
    // outside the window: row 2 with the top row at 5 becomes line -3.
    select(int(open - _rows.begin()) - _topRow);
}

void EventTableView::clearSelection() {
    _selectedRow = -1;
    highlight(-1);
    // "0" is the value reserveChosenEvent takes as no event chosen.
    if (MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr())
        settings->selectedSessionId = "0";
}

const EventTableRow* EventTableView::selected() const {
    // The pointer leads into the row vector, so a rebuild invalidates it and a sort can put
    // another event behind it. It should be used at once and not kept.
    return _selectedRow >= 0 && _selectedRow < int(_rows.size()) ? &_rows[std::size_t(_selectedRow)] : nullptr;
}

void EventTableView::select(int line) {
    // A negative line is valid as long as the sum is not: line -3 with the top row at 5 selects
    // row 2, scrolled out above. Line -1 with the top row at 0 would give -1, so the first row is
    // taken instead, if there is one.
    if (line < 0 && _topRow + line < 0) {
        if (_rows.empty()) {
            _selectedRow = -1;
        } else {
            _selectedRow = 0;
            _topRow = 0;
            line = 0;
        }
    } else {
        _selectedRow = _topRow + line;
    }
    if (_selectedRow >= 0 && _selectedRow < int(_rows.size())) {
        highlight(line);
        MultiplayerSettings::getSingletonPtr()->selectedSessionId = _rows[std::size_t(_selectedRow)].sessionId;
        // Fill reaches this through preselect, so a handler that called fill itself would recurse
        // without end.
        if (onSelected)
            onSelected();
    } else {
        // A line beyond the last row drops the selection and moves the window back to the start.
        _topRow = 0;
        clearSelection();
    }
}

void EventTableView::highlight(int line) {
    for (int n = 0; n < kVisibleLines; ++n) {
        const std::string nn = lineNumber(n);
        const int i = _topRow + n;
        if (i < 0 || i >= int(_rows.size())) {
            sendSensitive("HIGHLIGHT" + nn + "_SENSITIZE", false);
            sendVisible("IMAGEBOX" + nn + "_VIS", false);
        } else {
            sendSensitive("HIGHLIGHT" + nn + "_SENSITIZE", !_rows[std::size_t(i)].isFull());
            // A line outside the window, such as -1, equals no `n`, so no box is lit.
            sendVisible("IMAGEBOX" + nn + "_VIS", n == line);
        }
    }
}

void EventTableView::showMarker(int line) {
    for (int k = 0; k < 4; ++k)
        sendVisible("GREEN" + std::to_string(k + 1) + "_VIS", line == k);
}

void EventTableView::followScrollBar() {
    VykUi::Widget* root = _owner->getScreen(0);
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("EventList_ScrollBar", false)) : nullptr;
    if (bar == nullptr)
        return;
    // The slider's value is used directly as the index of the top row, with negative values raised
    // to 0. The marker comes after fill because fill may change the selected row.
    _topRow = std::max(0, bar->getSlider() ? int(bar->getSlider()->getValue()) : 0);
    fill();
    showMarker(_selectedRow - _topRow);
}

void EventTableView::sortBy(int key, bool ascending) {
    auto field = [key](const EventTableRow& row) -> const std::string& {
        switch (key) {
        case kSession: return row.sessionId;
        case kTrack: return row.trackName;
        case kDescription: return row.description;
        case kSkill: return row.skillName;
        case kMode: return row.modeName;
        case kEventName: return row.eventName;
        case kClass: return row.className;
        case kOccupancy: return row.occupancy;
        default: return row.maxCompetitors;
        }
    };
    auto less = [key, &field](const EventTableRow& a, const EventTableRow& b) {
        if (key == kLock)
            return int(a.locked) < int(b.locked);
        // The two counts sort as numbers, so "9" comes before "10"; the other keys compare as
        // text. The lock has no text field and is handled first, with open events before locked
        // ones.
        if (key == kOccupancy || key == kMaximum)
            return leadingNumber(field(a)) < leadingNumber(field(b));
        return field(a) < field(b);
    };
    // A stable sort keeps the previous order among equal rows, which makes an earlier key the
    // second criterion. Descending order swaps the arguments instead of negating the result, since
    // a negated test would call equal rows less than each other and break the rule the sort relies
    // on.
    if (ascending)
        std::stable_sort(_rows.begin(), _rows.end(), less);
    else
        std::stable_sort(_rows.begin(), _rows.end(), [&less](const EventTableRow& a, const EventTableRow& b) { return less(b, a); });
}

void EventTableView::sortByHeader(int key) {
    // The key indexes `_nextAscending`, so it is checked before use.
    if (key < 0 || key > kMaximum)
        return;
    sortBy(key, _nextAscending[std::size_t(key)]);
    rememberSortKey(key);
    if (key != kOccupancy)
        keepSelectionInView();
    fill();
    // The direction is turned over for the next click on the same header. The one just used is
    // therefore always the opposite of what is stored, and reapplySorts depends on that.
    _nextAscending[std::size_t(key)] = !_nextAscending[std::size_t(key)];
}

void EventTableView::rememberSortKey(int key) {
    // Repeated clicks on one header take a single place. The last three keys are kept: 2, 5, 2, 7
    // becomes 5, 2, 7.
    if (!_sortHistory.empty() && _sortHistory.back() == key)
        return;
    _sortHistory.push_back(key);
    while (_sortHistory.size() > 3)
        _sortHistory.erase(_sortHistory.begin());
}

void EventTableView::reapplySorts() {
    // A copy is walked because rememberSortKey changes the history inside the loop, which would
    // invalidate the iteration. The oldest key is sorted first, so the newest decides and the
    // older ones order its ties. The history is put back at the end.
    const std::vector<int> history = _sortHistory;
    for (int key : history) {
        sortBy(key, !_nextAscending[std::size_t(key)]);
        rememberSortKey(key);
        if (key != kOccupancy)
            keepSelectionInView();
        fill();
    }
    _sortHistory = history;
}

void EventTableView::keepSelectionInView() {
    // The session is read before preselect can overwrite it in the settings. If its row now lies
    // outside the window, that row becomes the top one: with ten visible lines and the top row at
    // 0, row 9 moves nothing and row 10 does.
    const std::string session = MultiplayerSettings::getSingletonPtr()->selectedSessionId;
    const auto found = std::find_if(_rows.begin(), _rows.end(), [&](const EventTableRow& row) { return row.sessionId == session; });
    if (found != _rows.end()) {
        const int a = int(found - _rows.begin());
        if (a < _topRow || a > _topRow + kVisibleLines - 1)
            _topRow = a;
    }
    preselect();
}

} // namespace VykVORNX
