#pragma once
// Lobby tables: what the hub has told the client about arenas, events, players and lanes, kept
// as rows of named values that carry an integer, a float and a text form at once. A table knows
// its columns, parses one update line of NAME:value pairs (split from the right, so values may
// hold blanks but no colons) into a row, finds the row the line is about by its key column and
// adds, updates or deletes it. Lines over 2,048 characters are refused. A deleting line for a key
// the table does not hold changes nothing.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VykOnline {

class LobbyValue {
public:
    enum Kind { kNone = 0, kInt = 1, kFloat = 2, kString = 3 };

    LobbyValue() = default;
    explicit LobbyValue(std::string name) : _name(std::move(name)) {}

    void setInt(std::int32_t value);
    void setFloat(float value);
    void setString(const char* value);  // null: kind 0
    void setName(std::string name) { _name = std::move(name); }

    Kind kind() const { return _kind; }
    const std::string& name() const { return _name; }
    const std::string& text() const { return _text; }
    std::int32_t intValue() const { return _int; }
    float floatValue() const { return _float; }

private:
    Kind _kind = kNone;
    std::string _name;
    std::string _text;
    std::int32_t _int = 0;
    float _float = 0.0f;
};

class LobbyRow {
public:
    bool addInt(const std::string& name, std::int32_t value);
    bool addFloat(const std::string& name, float value);
    bool addString(const std::string& name, const std::string& value);
    bool setInt(const std::string& name, std::int32_t value);
    bool setFloat(const std::string& name, float value);
    bool setString(const std::string& name, const std::string& value);
    std::int32_t getInt(const std::string& name, bool* found = nullptr) const;
    float getFloat(const std::string& name, bool* found = nullptr) const;
    // Null when absent.
    const char* getString(const std::string& name, bool* found = nullptr) const;
    LobbyValue::Kind getKind(const std::string& name, bool* found = nullptr) const;
    bool removeValue(const std::string& name);
    bool appendValue(std::unique_ptr<LobbyValue> value);
    LobbyValue* findValue(const std::string& name) const;
    // The same, also giving the value's position in the row (untouched when absent).
    LobbyValue* findValue(const std::string& name, int* position) const;
    LobbyValue* first();
    LobbyValue* next();
    LobbyValue* last();
    LobbyValue* prev();
    LobbyValue* current();
    void clear();
    const std::vector<std::unique_ptr<LobbyValue>>& values() const { return _values; }

private:
    LobbyValue* add(const std::string& name);
    std::vector<std::unique_ptr<LobbyValue>> _values;
    std::size_t _cursor = 0;
};

class LobbyTable {
public:
    static constexpr std::size_t kMaxLine = 2048;
    // Rows a table holds unless it sets its own cap: far more than a lobby lists, few enough
    // that a flood of new keys costs little per line.
    static constexpr int kDefaultMaxRows = 1000;

    enum ColumnKind { kInt = 1, kFloat = 2, kString = 3, kKeyword = 4 };
    struct Column {
        const char* name;
        int kind;
    };

    LobbyTable(const Column* columns, std::string keyColumn, bool keywordForm, std::string deletingCommand);
    virtual ~LobbyTable() = default;

    virtual bool update(const std::string& line);
    int columnKind(const std::string& name, bool* found = nullptr) const;
    LobbyRow* first();
    LobbyRow* next();
    LobbyRow* last();
    LobbyRow* prev();
    LobbyRow* current();
    LobbyRow* findRow(const std::string& name, const std::string& text);
    LobbyRow* findRowPosition(const std::string& name, const std::string& text, int* position);
    bool removeRow(const std::string& name, const std::string& text);
    int count() const { return static_cast<int>(_rows.size()); }
    // A line that would add a row to a full table changes nothing and returns false; the first
    // refusal after the table had room is logged.
    int maxRows() const { return _maxRows; }
    void setMaxRows(int rows) { _maxRows = rows; }
    virtual void clear();

protected:
    // What a table that stores the leading word does with it (the lane list's LOCATION).
    virtual void takeLeadingWord(LobbyRow&, const std::string&) {}
    // Position bookkeeping before rows change (the lane list).
    virtual void trackPosition(LobbyRow*, LobbyRow*) {}
    std::vector<std::unique_ptr<LobbyRow>>& rows() { return _rows; }

private:
    std::vector<std::pair<std::string, int>> _columns;
    std::string _keyColumn;
    bool _keywordForm;
    std::string _deletingCommand;
    std::vector<std::unique_ptr<LobbyRow>> _rows;
    std::size_t _cursor = 0;
    int _maxRows = kDefaultMaxRows;
    bool _refusing = false;  // a new row was refused since the table last had room
};

} // namespace VykOnline
