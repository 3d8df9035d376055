/*
 * Turns the hub's text lines into rows that screens can look up or walk. LobbyTable::update splits
 * a line into a new LobbyRow, with the column kinds deciding how each value is stored, then adds
 * that row, merges it into the one with the same key, or deletes that one. Lookups compare the
 * text form of values, so each setter of LobbyValue refreshes text, integer and float together.
 * Rows and tables each keep one cursor, shared by all who walk them, and both own their entries,
 * so a pointer handed out dies with its entry.
 */
#include "online/lobby_table.h"

#include "online/client_log.h"

#include <cstdio>
#include <cstdlib>

namespace VykOnline {

// The float form is rounded for large numbers: 16777217 reads back as 16777216.0. The text is the
// plain decimal form, whatever the hub wrote.
void LobbyValue::setInt(std::int32_t value) {
    _kind = kInt;
    _int = value;
    _float = static_cast<float>(value);
    char text[260];
    std::snprintf(text, sizeof text, "%d", value);
    _text = text;
}

// -2.7 is kept as float -2.7, integer -2 and text "-2.700"; a NaN gives integer 0.
void LobbyValue::setFloat(float value) {
    _kind = kFloat;
    _float = value;
    // Truncated toward zero, kept inside the integer's range.
    const double bounded = value != value ? 0.0 : value > 2147483647.0f ? 2147483647.0 : value < -2147483648.0f ? -2147483648.0 : value;
    _int = static_cast<std::int32_t>(bounded);
    char text[260];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    _text = text;
}

void LobbyValue::setString(const char* value) {
    // A std::string can't be assigned from null, so null resets all three forms here instead.
    if (!value) {
        _kind = kNone;
        _text.clear();
        _int = 0;
        _float = 0.0f;
        return;
    }
    _kind = kString;
    _text = value;
    // Both parsers read the leading number and ignore the rest: "12abc" gives 12 and 12.0, "abc"
    // gives 0.
    _int = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
    _float = static_cast<float>(std::atof(value));
}

// Appends without looking for the name, so a row can hold it twice; findValue then returns the
// earlier one. The pointer survives later appends, because the vector moves the owning pointers
// and not the values.
LobbyValue* LobbyRow::add(const std::string& name) {
    _values.push_back(std::make_unique<LobbyValue>(name));
    return _values.back().get();
}

bool LobbyRow::addInt(const std::string& name, std::int32_t value) {
    add(name)->setInt(value);
    return true;
}
bool LobbyRow::addFloat(const std::string& name, float value) {
    add(name)->setFloat(value);
    return true;
}
bool LobbyRow::addString(const std::string& name, const std::string& value) {
    add(name)->setString(value.c_str());
    return true;
}
// Overwrites the first value of that name in place, or appends one. The value takes the kind of
// the last setter used on it.
bool LobbyRow::setInt(const std::string& name, std::int32_t value) {
    LobbyValue* found = findValue(name);
    (found ? found : add(name))->setInt(value);
    return true;
}
bool LobbyRow::setFloat(const std::string& name, float value) {
    LobbyValue* found = findValue(name);
    (found ? found : add(name))->setFloat(value);
    return true;
}
bool LobbyRow::setString(const std::string& name, const std::string& value) {
    LobbyValue* found = findValue(name);
    (found ? found : add(name))->setString(value.c_str());
    return true;
}

LobbyValue* LobbyRow::findValue(const std::string& name) const {
    for (const auto& value : _values)
        if (value->name() == name)
            return value.get();
    return nullptr;
}

LobbyValue* LobbyRow::findValue(const std::string& name, int* position) const {
    for (std::size_t i = 0; i < _values.size(); ++i) {
        if (_values[i]->name() == name) {
            if (position)
                *position = static_cast<int>(i);
            return _values[i].get();
        }
    }
    return nullptr;
}

// An absent value reads as 0, the same as a stored zero; pass `found` to tell them apart.
std::int32_t LobbyRow::getInt(const std::string& name, bool* found) const {
    const LobbyValue* value = findValue(name);
    if (found)
        *found = value != nullptr;
    return value ? value->intValue() : 0;
}
float LobbyRow::getFloat(const std::string& name, bool* found) const {
    const LobbyValue* value = findValue(name);
    if (found)
        *found = value != nullptr;
    return value ? value->floatValue() : 0.0f;
}
// The pointer leads into the value's own text, so copy it before the value is set again or
// removed. A value that was set to null gives "" here, not null.
const char* LobbyRow::getString(const std::string& name, bool* found) const {
    const LobbyValue* value = findValue(name);
    if (found)
        *found = value != nullptr;
    return value ? value->text().c_str() : nullptr;
}
LobbyValue::Kind LobbyRow::getKind(const std::string& name, bool* found) const {
    const LobbyValue* value = findValue(name);
    if (found)
        *found = value != nullptr;
    return value ? value->kind() : LobbyValue::kNone;
}

bool LobbyRow::removeValue(const std::string& name) {
    for (auto it = _values.begin(); it != _values.end(); ++it) {
        if ((*it)->name() == name) {
            _values.erase(it);
            // The values behind the removed one move down a place. With three values and the
            // cursor at 2, removing one leaves the cursor at 2, now past the end, and current()
            // returns null.
            _cursor = std::min(_cursor, _values.size());
            return true;
        }
    }
    return false;
}

// The row takes ownership; null is refused, since the searches dereference every entry.
bool LobbyRow::appendValue(std::unique_ptr<LobbyValue> value) {
    if (!value)
        return false;
    _values.push_back(std::move(value));
    return true;
}

LobbyValue* LobbyRow::first() {
    _cursor = 0;
    return current();
}
LobbyValue* LobbyRow::next() {
    // The cursor stops one past the last value, where current() returns null; prev() from there
    // gives the last value again.
    if (_cursor < _values.size())
        ++_cursor;
    return current();
}
LobbyValue* LobbyRow::last() {
    _cursor = _values.empty() ? 0 : _values.size() - 1;
    return current();
}
LobbyValue* LobbyRow::prev() {
    // At the first value null is returned but the cursor stays, so current() still gives the first
    // value.
    if (_cursor == 0)
        return nullptr;
    --_cursor;
    return current();
}
LobbyValue* LobbyRow::current() { return _cursor < _values.size() ? _values[_cursor].get() : nullptr; }
void LobbyRow::clear() {
    _values.clear();
    _cursor = 0;
}

LobbyTable::LobbyTable(const Column* columns, std::string keyColumn, bool keywordForm, std::string deletingCommand)
    : _keyColumn(std::move(keyColumn)), _keywordForm(keywordForm), _deletingCommand(std::move(deletingCommand)) {
    // The list ends at an entry with a null or empty name or with kind 0; a null list gives a
    // table without columns. The names are copied.
    for (const Column* c = columns; c && c->name && *c->name && c->kind != 0; ++c)
        _columns.emplace_back(c->name, c->kind);
}

// Kind 0 means an unknown name, which update stores as a string.
int LobbyTable::columnKind(const std::string& name, bool* found) const {
    for (const auto& [column, kind] : _columns) {
        if (column == name) {
            if (found)
                *found = true;
            return kind;
        }
    }
    if (found)
        *found = false;
    return 0;
}

bool LobbyTable::update(const std::string& line) {
    if (line.size() > kMaxLine)
        return false;
    std::string buffer = line;
    auto incoming = std::make_unique<LobbyRow>();
    // Split from the right: the value after the last colon, the name after the blank before it.
    while (true) {
        // "ID:12 NAME:Fast Lane" first yields NAME = "Fast Lane" and leaves "ID:12", then yields
        // ID = "12". Values therefore enter the row in reverse order of the line.
        const std::size_t colon = buffer.rfind(':');
        if (colon == std::string::npos) {
            // Reached when no colon is left: what remains is a word before the first pair, or the
            // whole line if it had no pairs.
            takeLeadingWord(*incoming, buffer);
            break;
        }
        const std::string value = buffer.substr(colon + 1);
        buffer.resize(colon);
        const std::size_t blank = buffer.rfind(' ');
        std::string name;
        if (blank == std::string::npos) {
            name = buffer;
            buffer.clear();
        } else {
            name = buffer.substr(blank + 1);
            buffer.resize(blank);
        }
        switch (columnKind(name)) {
        case kInt: incoming->addInt(name, static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10))); break;
        case kFloat: incoming->addFloat(name, static_cast<float>(std::atof(value.c_str()))); break;
        case kKeyword:
            // In this form one pair carries both command and key: with a keyword column DROP,
            // "DROP:12" becomes COMMAND = "DROP" and the key column = "12".
            if (_keywordForm) {
                incoming->addString("COMMAND", name);
                incoming->addString(_keyColumn, value);
                break;
            }
            [[fallthrough]];
        default: incoming->addString(name, value); break;
        }
        // Without a blank the name reached back to the start of the line, so nothing is left to
        // split.
        if (blank == std::string::npos)
            break;
    }
    if (incoming->values().empty())
        return true;
    // `key` points into `incoming`, so it must not be used once that row has been moved into the
    // table. For an integer key column it is the rewritten number: "007" and "7" mean the same
    // row.
    const char* key = incoming->getString(_keyColumn);
    const char* command = incoming->getString("COMMAND");
    const bool deleting = command && _deletingCommand == command;
    LobbyRow* existing = key ? findRow(_keyColumn, key) : nullptr;
    if (!existing) {
        // A delete of a row the table does not hold has nothing to delete.
        if (deleting)
            return true;
        // Only new keys are held to the cap; a full table still updates and deletes the rows it
        // has.
        if (count() >= _maxRows) {
            if (!_refusing)
                LogStampedMessage(formatText("Lobby table full (%d rows): new rows are not taken", _maxRows),
                                  LogLevel::kError);
            _refusing = true;
            return false;
        }
        // A successful add ends the run of refusals, so the next one is logged again.
        _refusing = false;
        // trackPosition gets (new, null) for an add, (null, old) for a delete and (new, old) for
        // an update, each time before the rows change, so an override still sees the old values.
        trackPosition(incoming.get(), nullptr);
        _rows.push_back(std::move(incoming));
        return true;
    }
    if (deleting) {
        trackPosition(nullptr, existing);
        int position = 0;
        if (!findRowPosition(_keyColumn, key, &position))
            return false;
        _rows.erase(_rows.begin() + position);
        // Erasing shifts the later rows, so a walk under way has to start again from the first
        // row.
        _cursor = 0;
        return true;
    }
    // A merge: columns the line doesn't name keep their old values.
    trackPosition(incoming.get(), existing);
    for (const auto& value : incoming->values()) {
        const std::string& text = value->text();
        switch (columnKind(value->name())) {
        case kInt: existing->setInt(value->name(), static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10))); break;
        case kFloat: existing->setFloat(value->name(), static_cast<float>(std::atof(text.c_str()))); break;
        default: existing->setString(value->name(), text); break;
        }
    }
    return true;
}

LobbyRow* LobbyTable::first() {
    _cursor = 0;
    return current();
}
LobbyRow* LobbyTable::next() {
    if (_cursor < _rows.size())
        ++_cursor;
    return current();
}
LobbyRow* LobbyTable::last() {
    _cursor = _rows.empty() ? 0 : _rows.size() - 1;
    return current();
}
LobbyRow* LobbyTable::prev() {
    if (_cursor == 0)
        return nullptr;
    --_cursor;
    return current();
}
LobbyRow* LobbyTable::current() { return _cursor < _rows.size() ? _rows[_cursor].get() : nullptr; }

// Exact comparison with the text form: searching an integer column for "007" doesn't find 7. Rows
// without the value are passed over, and the first match wins.
LobbyRow* LobbyTable::findRowPosition(const std::string& name, const std::string& text, int* position) {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const char* value = _rows[i]->getString(name);
        if (value && text == value) {
            if (position)
                *position = static_cast<int>(i);
            return _rows[i].get();
        }
    }
    return nullptr;
}

LobbyRow* LobbyTable::findRow(const std::string& name, const std::string& text) {
    return findRowPosition(name, text, nullptr);
}

// Removes the first match only and sends the cursor back to the first row.
bool LobbyTable::removeRow(const std::string& name, const std::string& text) {
    int position = 0;
    if (!findRowPosition(name, text, &position))
        return false;
    _rows.erase(_rows.begin() + position);
    _cursor = 0;
    return true;
}

// Destroys the rows, so pointers from earlier lookups are no longer valid; the columns and the row
// cap stay.
void LobbyTable::clear() {
    _rows.clear();
    _cursor = 0;
}

} // namespace VykOnline
