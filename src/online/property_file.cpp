/*
 * Turns lines of text into typed values and back, and carries whole sets of them between disk and
 * memory. Loading cuts the file's bytes into lines and passes those it keeps through insertLine to
 * parseLine, then into the map. Saving streams the map through write into one string and hands
 * that over in a single call. The text alone decides a value's kind: a double quote anywhere in
 * the line means texts, else a dot in the value means floats, else integers.
 */
#include "online/property_file.h"

#include "platform/fs/regular_file.h"
#include "platform/fs/temporary_files.h"

#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace VykOnline {

namespace {

// A longer element is cut to this length, not refused.
constexpr std::size_t kMaxElement = 1023;  // characters of one element

// The texts between pairs of quotes; a backslash inside quotes takes the next character as it is.
std::vector<std::string> splitTexts(const std::string& value) {
    // Whatever stands outside the quotes is ignored, and a text whose closing quote is missing
    // runs to the end of the value.
    std::vector<std::string> texts;
    std::size_t i = 0;
    while (true) {
        while (i < value.size() && value[i] != '"')
            ++i;
        if (i >= value.size())
            break;
        ++i;  // the opening quote
        std::string text;
        while (i < value.size() && value[i] != '"') {
            // A backslash that ends the value has nothing to escape and is kept itself.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            // The scan goes on past the cap, so the closing quote is still found and the next text
            // starts in the right place.
            if (text.size() < kMaxElement)
                text += value[i];
            ++i;
        }
        if (i < value.size())
            ++i;  // the closing quote
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

PropertyValue::PropertyValue(std::string name, std::int32_t value)
    : _name(std::move(name)), _kind(kIntegers), _count(1), _ints{value} {}
PropertyValue::PropertyValue(std::string name, float value)
    : _name(std::move(name)), _kind(kFloats), _count(1), _floats{value} {}
PropertyValue::PropertyValue(std::string name, const std::string& text)
    : _name(std::move(name)), _kind(kText), _count(1), _texts{text} {}
// Members are initialised in the order the class declares them, _count before _ints, so the size
// is read before the vector is moved from. The float and texts constructors rely on the same
// order.
PropertyValue::PropertyValue(std::string name, std::vector<std::int32_t> values)
    : _name(std::move(name)), _kind(kIntegers), _count(static_cast<int>(values.size())), _ints(std::move(values)) {}
PropertyValue::PropertyValue(std::string name, std::vector<float> values)
    : _name(std::move(name)), _kind(kFloats), _count(static_cast<int>(values.size())), _floats(std::move(values)) {}
PropertyValue::PropertyValue(std::string name, std::vector<std::string> texts)
    : _name(std::move(name)), _kind(kTexts), _count(static_cast<int>(texts.size())), _texts(std::move(texts)) {}

// The count is ignored. The joined line is split again at its first blank, so the name must hold
// none: "A B" with "1" would give the name "A".
PropertyValue::PropertyValue(const std::string& name, int, const std::string& valueText) : _name(name) {
    parseLine(name + " " + valueText);
}

bool PropertyValue::parseLine(const std::string& line) {
    if (line.empty())
        return false;
    // Without a blank the whole line is the name and the value is empty, which parses as the
    // single integer 0.
    const std::size_t blank = line.find(' ');
    std::string name = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    // Built aside and moved over the object at the end, so elements of an earlier kind do not
    // linger.
    PropertyValue parsed(std::move(name));
    if (line.find('"') != std::string::npos) {
        // Elements: the separating commas outside quotes (escaped quotes do not switch).
        int count = 1;
        bool inside = false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Steps over the escaped character too: "a\",b","c" counts one comma and so two
            // elements.
            if (inside && value[i] == '\\') {
                ++i;
                continue;
            }
            if (value[i] == '"')
                inside = !inside;
            else if (value[i] == ',' && !inside)
                ++count;
        }
        std::vector<std::string> texts = splitTexts(value);
        // Makes the vector as long as _count, which write and textAt index by: missing texts
        // become empty ones at the end, surplus ones are dropped.
        texts.resize(static_cast<std::size_t>(count));
        parsed._kind = count > 1 ? kTexts : kText;
        parsed._count = count;
        parsed._texts = std::move(texts);
    } else {
        // One dot makes every element a float: "1,2.5" gives 1.0 and 2.5.
        const bool floats = value.find('.') != std::string::npos;
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = value.find(',', start);
            // For "0.5,1.5" the first pass takes three characters from 0, the second starts at 4
            // and runs to the end. An empty part, as after a trailing comma, becomes 0.
            parts.push_back(value.substr(start, std::min(kMaxElement, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        parsed._kind = floats ? kFloats : kIntegers;
        parsed._count = static_cast<int>(parts.size());
        for (const std::string& part : parts) {
            if (floats)
                parsed._floats.push_back(static_cast<float>(std::atof(part.c_str())));
            else
                parsed._ints.push_back(static_cast<std::int32_t>(std::atoi(part.c_str())));
        }
    }
    *this = std::move(parsed);
    return true;
}

void PropertyValue::write(std::ostream& out) const {
    out << _name << ' ';
    for (int i = 0; i < _count; ++i) {
        if (i > 0)
            out << ',';
        switch (_kind) {
        case kIntegers: out << _ints[static_cast<std::size_t>(i)]; break;
        case kFloats: out << _floats[static_cast<std::size_t>(i)]; break;
        case kText:
        case kTexts: out << quoted(_texts[static_cast<std::size_t>(i)]); break;
        case kNone: break;
        }
    }
}

std::string PropertyValue::toLine() const {
    std::ostringstream out;
    // Under a global locale with a decimal comma 0.5 would be written "0,5", which parses as the
    // two integers 0 and 5.
    out.imbue(std::locale::classic());
    write(out);
    return out.str();
}

// Kinds are not converted: asking a float value for an integer gives 0.
std::int32_t PropertyValue::intAt(int index) const {
    return _kind == kIntegers && index >= 0 && index < _count ? _ints[static_cast<std::size_t>(index)] : 0;
}
float PropertyValue::floatAt(int index) const {
    return _kind == kFloats && index >= 0 && index < _count ? _floats[static_cast<std::size_t>(index)] : 0.0f;
}
std::string PropertyValue::textAt(int index) const {
    return (_kind == kText || _kind == kTexts) && index >= 0 && index < _count ? _texts[static_cast<std::size_t>(index)]
                                                                               : std::string();
}

// The name is set before the load, so an object whose file could not be read is empty but can
// still be saved under that name.
PropertyFile::PropertyFile(const std::string& fileName) : _fileName(fileName) { load(fileName); }

bool PropertyFile::load(const std::string& fileName) {
    // Only a regular file: a FIFO under the name would hold the game in its open.
    std::vector<unsigned char> bytes;
    if (VykPlatform::readNativeRegularFile(fileName, kMaxFileBytes, bytes, VykPlatform::RegularFileRule::kAny) !=
        VykPlatform::RegularFileResult::kOk)
        return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    // The values already held are not cleared: a second load adds to them, and a name already
    // present keeps its old value.
    _fileName = fileName;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF ending; it goes before the length is
        // checked.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            continue;  // too long for a line: skipped, the lines after it still count
        // A line starting with a blank would have an empty name. Skipped lines are not stored, so
        // a later save does not write them.
        if (line.empty() || line[0] == ' ' || line[0] == '\r' || line[0] == '\n' || line[0] == '#' ||
            line.rfind("//", 0) == 0)
            continue;
        insertLine(line);
    }
    return true;
}

// Written whole through a temporary beside the file, as every save of the game is: the old file
// stays as it was unless the new one reached the disk, and a FIFO or device under the name is
// refused rather than opened (the open of a FIFO waits for a reader that never comes).
bool PropertyFile::save() const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool first = true;
    for (const auto& [name, value] : _values) {
        if (!first)
            out << '\n';
        first = false;
        value.write(out);
    }
    _lastError = VykPlatform::replaceFileContents(_fileName, out.str());
    return _lastError.empty();
}

bool PropertyFile::saveAs(const std::string& fileName) {
    // save writes to _fileName, so the name changes first and is put back on failure.
    const std::string previous = std::exchange(_fileName, fileName);
    if (save())
        return true;
    _fileName = previous;
    return false;
}

// The pointer stays good through later inserts, until that name is erased or the set is destroyed.
const PropertyValue* PropertyFile::find(const std::string& name) const {
    auto found = _values.find(name);
    return found == _values.end() ? nullptr : &found->second;
}

// A duplicate is refused and the old value stays; to change one, erase it first.
bool PropertyFile::insert(const PropertyValue& value) {
    return _values.emplace(value.name(), value).second;
}

bool PropertyFile::insertLine(const std::string& line) {
    PropertyValue value;
    // False covers both an empty line and a name already present.
    if (!value.parseLine(line))
        return false;
    return insert(value);
}

bool PropertyFile::erase(const std::string& name) { return _values.erase(name) > 0; }

} // namespace VykOnline
