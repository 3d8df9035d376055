#pragma once
// Property files: one named value a line, a name, a blank, then numbers or quoted texts
// separated by commas ("REMPW 1", "Scale 0.5,1.5", "Logname \"ClientLog.txt\"").
//
// PropertyValue is one typed value (integers, floats, one text or several texts); PropertyFile
// reads a file into a set ordered by name (byte order), at most one value a name (the first line
// wins), and writes the set back. Texts are written with `"` and `\` escaped by a backslash, so a
// text holding a quote reads back as written. A line longer than 2,046 characters is skipped
// rather than ending the load, so a later save never drops the values after it.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace VykOnline {

class PropertyValue {
public:
    enum Kind { kNone = 0, kIntegers = 1, kFloats = 2, kText = 3, kTexts = 4 };

    PropertyValue() = default;
    explicit PropertyValue(std::string name) : _name(std::move(name)) {}
    PropertyValue(std::string name, std::int32_t value);
    PropertyValue(std::string name, float value);
    PropertyValue(std::string name, const std::string& text);
    PropertyValue(std::string name, const char* text) : PropertyValue(std::move(name), std::string(text)) {}
    PropertyValue(std::string name, std::vector<std::int32_t> values);
    PropertyValue(std::string name, std::vector<float> values);
    PropertyValue(std::string name, std::vector<std::string> texts);
    // The value the line "name valueText" holds, parsed as a file line is; `count` is what the
    // text is expected to hold, the parse decides.
    PropertyValue(const std::string& name, int count, const std::string& valueText);

    // Replaces the value by the one the line holds; false only for an empty line.
    bool parseLine(const std::string& line);
    // The line form, without a line end.
    void write(std::ostream& out) const;
    std::string toLine() const;

    const std::string& name() const { return _name; }
    Kind kind() const { return _kind; }
    int count() const { return _count; }
    std::int32_t intAt(int index) const;    // 0 when not an integer element
    float floatAt(int index) const;         // 0 when not a float element
    std::string textAt(int index) const;    // empty when not a text element

private:
    std::string _name;
    Kind _kind = kNone;
    int _count = 0;
    std::vector<std::int32_t> _ints;
    std::vector<float> _floats;
    std::vector<std::string> _texts;
};

class PropertyFile {
public:
    static constexpr std::size_t kMaxLine = 2046;  // characters a line holds
    // A property file is a few dozen short lines: a larger one is no property file of ours.
    static constexpr long long kMaxFileBytes = 1LL << 20;  // bytes

    PropertyFile() = default;
    explicit PropertyFile(const std::string& fileName);

    // False when the file cannot be read, or is no regular file of at most kMaxFileBytes (the set
    // and the name stay as they were).
    bool load(const std::string& fileName);
    // Writes every value in name order, a line end between two values; false when the file
    // cannot be written, with the cause in lastError().
    bool save() const;
    bool saveAs(const std::string& fileName);
    // Why the last save failed ("" after one that succeeded).
    const std::string& lastError() const { return _lastError; }

    const PropertyValue* find(const std::string& name) const;
    // Inserts a copy unless a value of that name is present.
    bool insert(const PropertyValue& value);
    bool insertLine(const std::string& line);
    bool erase(const std::string& name);
    std::size_t size() const { return _values.size(); }
    const std::string& fileName() const { return _fileName; }

private:
    std::string _fileName;
    std::map<std::string, PropertyValue> _values;
    mutable std::string _lastError;
};

} // namespace VykOnline
