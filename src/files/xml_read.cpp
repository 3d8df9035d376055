// Xml: navigation and the getters.
#include "files/xml.h"

#include "core/math/point_operations.h"

#include <cstdio>
#include <cstdlib>

namespace VykFile {

namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Decodes exactly &lt; &amp; &gt; &apos; &quot;; every other '&' sequence stays as written.
// The text between entities is copied in one piece, so a long value costs one pass.
std::string decoded(const std::string& text) {
    static const struct { const char* entity; char character; } kEntities[] = {
        {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', start)) {
        result.append(text, start, amp - start);
        // These defaults serve an '&' that starts no known entity: it is written out and the scan
        // moves on by one character. Output is never decoded twice, so '&amp;lt;' becomes '&lt;',
        // not '<'.
        char character = '&';
        std::size_t length = 1;
        for (const auto& entry : kEntities) {
            const std::size_t entityLength = std::char_traits<char>::length(entry.entity);
            if (text.compare(amp, entityLength, entry.entity) == 0) {
                character = entry.character;
                length = entityLength;
                break;
            }
        }
        result += character;
        start = amp + length;
    }
    result.append(text, start, std::string::npos);
    return result;
}

// The C library's atoi and atof, without their undefined behaviour on overflow.
int toInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Reads the longest numeric prefix: "2.5ft" gives 2.5, and text without a number gives 0.
float toFloat(const std::string& text) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

} // namespace

// --- navigation ----------------------------------------------------------------------------

bool Xml::nameMatches(const std::string& textName, const char* wanted) const {
    if (wanted == nullptr || *wanted == '\0') {
        return true;
    }
    std::size_t i = 0;
    for (; i < textName.size(); ++i) {
        if (wanted[i] == '\0' || lowered(wanted[i]) != lowered(textName[i])) {
            return false;
        }
    }
    // The wanted string may go on past the name if a delimiter follows: "wheel[2]" and
    // "wheel/tire" both match the tag wheel, while "wheels" does not.
    const char after = wanted[i];
    return after == '\0' || after == ' ' || after == '=' || after == '/' || after == '[';
}

// The first element from 'first' along the sibling chain whose name matches, or 0.
int Xml::findMatching(int first, const char* name) const {
    // Index 0 ends a chain, so it can never be a match. The tag name is read again from the
    // document text for each element.
    for (int index = first; index != 0; index = _elements[static_cast<std::size_t>(index)].nextSibling) {
        Token token;
        nextToken(_elements[static_cast<std::size_t>(index)].startOpen + 1, token);
        if (nameMatches(tokenText(token), name)) {
            return index;
        }
    }
    return 0;
}

// Searches after the current element, or from the parent's first child when there is none. _parent
// 0 stands for the top level, so slot 0 of _elements must exist. A failed search leaves the
// position as it was.
bool Xml::findSibling(const char* name) {
    const int first = _current != 0 ? _elements[static_cast<std::size_t>(_current)].nextSibling
                                    : _elements[static_cast<std::size_t>(_parent)].firstChild;
    const int found = findMatching(first, name);
    if (found == 0) {
        return false;
    }
    _current = found;
    _child = 0;
    _onElement = true;
    return true;
}

// Continues after the last child found, so repeated calls with one name visit the matching
// children in order. A failed search keeps _child, so a name that occurs earlier is found only
// after _child is cleared.
bool Xml::findChild(const char* name) {
    if (_current == 0) {
        // Taking the parent's first child as current stays in force even when the search below
        // fails.
        _current = _elements[static_cast<std::size_t>(_parent)].firstChild;
        _onElement = _current != 0;
        if (_current == 0) {
            return false;
        }
    }
    const Element& current = _elements[static_cast<std::size_t>(_current)];
    const int first = _child != 0 ? _elements[static_cast<std::size_t>(_child)].nextSibling
                                  : current.firstChild;
    const int found = findMatching(first, name);
    if (found == 0) {
        return false;
    }
    _child = found;
    return true;
}

// With no child selected this still succeeds: _current becomes 0 under the new parent, and the
// next findSibling starts at that parent's first child.
bool Xml::descend() {
    if (!_onElement) {
        return false;
    }
    _parent = _current;
    _current = _child;
    _child = 0;
    _onElement = _current != 0;
    return true;
}

bool Xml::ascend() {
    if (_parent == 0) {
        return false;
    }
    // The element being left becomes the selected child, so the next findChild goes on after it
    // instead of finding it again.
    _child = _current;
    _current = _parent;
    _parent = _elements[static_cast<std::size_t>(_current)].parent;
    _onElement = true;
    return true;
}

// The indexes are taken unchecked, so the caller must pass three that belong together.
void Xml::setCurrent(int parent, int current, int child) {
    _parent = parent;
    _current = current;
    _child = child;
    _onElement = current != 0;
}

bool Xml::savePosition(const char* name) {
    if (name == nullptr) {
        return false;
    }
    // Saving under a name already in use replaces the earlier entry. Only indexes are kept, so an
    // entry holds only while the elements keep their numbering.
    _saved[name] = Position{_parent, _current, _child};
    return true;
}

bool Xml::restorePosition(const char* name) {
    if (name == nullptr) {
        return false;
    }
    auto found = _saved.find(name);
    if (found == _saved.end()) {
        return false;
    }
    setCurrent(found->second.parent, found->second.current, found->second.child);
    return true;
}

std::string Xml::tagName() const {
    if (_current == 0) {
        return "";
    }
    Token token;
    nextToken(_elements[static_cast<std::size_t>(_current)].startOpen + 1, token);
    return tokenText(token);
}

// Works from the innermost tag outward: "tire" grows to "wheel/tire", then to "car/wheel/tire".
// Without a current element the path is empty.
std::string Xml::elementPath() const {
    std::string path;
    // Parents are parsed before their children: the walk up always reaches the top.
    for (int at = _current; at > 0 && static_cast<std::size_t>(at) < _elements.size();) {
        Token token;
        nextToken(_elements[static_cast<std::size_t>(at)].startOpen + 1, token);
        path = path.empty() ? tokenText(token) : tokenText(token) + "/" + path;
        const int parent = _elements[static_cast<std::size_t>(at)].parent;
        if (parent >= at)
            break;
        at = parent;
    }
    return path;
}

bool Xml::elementOffsets(int& start, int& end) const {
    if (_current == 0) {
        return false;
    }
    start = _elements[static_cast<std::size_t>(_current)].startOpen;
    end = _elements[static_cast<std::size_t>(_current)].endClose;
    return true;
}

// --- attributes ----------------------------------------------------------------------------

bool Xml::isEmptyForm(int index) const {
    const Element& element = _elements[static_cast<std::size_t>(index)];
    // In <a/> the '>' at offset 3 directly follows endOpen at 2. In <a></a> startClose is 2 and
    // endOpen is 3, so the test fails.
    return element.startClose == element.endOpen + 1;
}

// The quoted value token of the attribute, found as attributeAt finds it.
bool Xml::findAttributeValue(int index, const char* name, Token& value) const {
    if (index <= 0 || index >= _used || !_onElement) {
        return false;
    }
    Token token;
    if (!nextToken(_elements[static_cast<std::size_t>(index)].startOpen + 1, token)) {
        return false;  // the tag name
    }
    // The start tag ends at the '>' the parser found. A quoted value running past it (its closing
    // quote missing, or after that '>') belongs to no attribute of this element: reading it would
    // return text of other elements, and replacing it would cut them out of the document.
    const int limit = _elements[static_cast<std::size_t>(index)].startClose;
    while (nextToken(token.next, token) && token.start < limit) {
        // Quoted tokens are skipped so that a value equal to the wanted name is not taken for an
        // attribute.
        if (token.quoted) {
            if (token.next > limit) {
                return false;
            }
            continue;
        }
        const std::string text = tokenText(token);
        if (text == ">" || text == "/") {
            return false;
        }
        // An empty or null name matches any token, so "=" has to be ruled out separately; such a
        // call yields the first attribute.
        if (text == "=" || !nameMatches(text, name)) {
            continue;
        }
        Token equals;
        // The value token may already be overwritten when this fails, so callers must go by the
        // return value.
        if (!nextToken(token.next, equals) || !nextToken(equals.next, value) || !value.quoted ||
            value.next > limit) {
            return false;
        }
        return true;
    }
    return false;
}

// An attribute that is present but empty gives "", not the default. The typed getters below ask
// with "" as the default and so treat missing and empty alike.
std::string Xml::attributeAt(int index, const char* name, const std::string& defaultValue) const {
    Token value;
    return findAttributeValue(index, name, value) ? decoded(tokenText(value)) : defaultValue;
}

int Xml::attributeInt(int index, const char* name, int defaultValue) const {
    const std::string value = attributeAt(index, name, "");
    return value.empty() ? defaultValue : toInt(value);
}

float Xml::attributeFloat(int index, const char* name, float defaultValue) const {
    const std::string value = attributeAt(index, name, "");
    return value.empty() ? defaultValue : toFloat(value);
}

bool Xml::attributeBool(int index, const char* name, bool defaultValue) const {
    std::string value = attributeAt(index, name, "");
    if (value.empty()) {
        return defaultValue;
    }
    std::string lower;
    for (char c : value) {
        lower += lowered(c);
    }
    // "Yes", "TRUE" and "2" are true; "no", "0", "-1" and "on" are false even when the default is
    // true.
    return lower == "yes" || lower == "true" || toInt(value) > 0;
}

QmPoint2D Xml::attributePoint2(int index, const char* name, const QmPoint2D& defaultValue) const {
    const std::string value = attributeAt(index, name, "");
    // The caller's default stands in only for a missing or empty value; other text is parsed with
    // a default-constructed point as the second argument.
    return value.empty() ? defaultValue : VykMath::parsePoint(value, QmPoint2D());
}

QmPoint3 Xml::attributePoint(int index, const char* name, const QmPoint3& defaultValue) const {
    const std::string value = attributeAt(index, name, "");
    return value.empty() ? defaultValue : VykMath::parsePoint(value, QmPoint3());
}

QmRGBA Xml::attributeRgba(int index, const char* name, const QmRGBA& defaultValue) const {
    const std::string value = attributeAt(index, name, "");
    if (value.empty()) {
        return defaultValue;
    }
    QmRGBA result;
    // Reading stops at the first part that does not fit: "1,0.5" sets r and g only, and b and a
    // are not filled from defaultValue.
    std::sscanf(value.c_str(), "%f,%f,%f,%f", &result.r, &result.g, &result.b, &result.a);
    return result;
}

// Counts from 0. In <car id="1" color="red">, n = 1 passes id, skips "=" and the quoted value, and
// returns color. An n that is negative or too large gives an empty string.
std::string Xml::attributeName(int n) const {
    if (_current == 0) {
        return "";
    }
    Token token;
    nextToken(_elements[static_cast<std::size_t>(_current)].startOpen + 1, token);
    int seen = 0;
    while (nextToken(token.next, token)) {
        if (token.quoted) {
            continue;
        }
        const std::string text = tokenText(token);
        if (text == ">" || text == "/") {
            return "";
        }
        if (text != "=" && seen++ == n) {
            return text;
        }
    }
    return "";
}

// --- element data --------------------------------------------------------------------------

std::string Xml::textAt(int index, const std::string& defaultValue) const {
    if (index <= 0 || index >= _used) {
        return defaultValue;
    }
    const Element& element = _elements[static_cast<std::size_t>(index)];
    // An element with children yields the default, as does <a/>, whereas <a></a> passes this test
    // and yields an empty string.
    if (element.firstChild != 0 || isEmptyForm(index)) {
        return defaultValue;
    }
    Token token;
    // The 12 is the 9 characters of the opening marker plus the 3 of "]]>", the least a complete
    // section takes up before the end tag.
    if (nextToken(element.startClose + 1, token) && _text[static_cast<std::size_t>(token.start)] == '<' &&
        token.start + 12 <= element.endOpen &&
        _text.compare(static_cast<std::size_t>(token.start + 1), 8, "![CDATA[") == 0) {
        const std::size_t from = static_cast<std::size_t>(token.start + 9);
        const std::size_t close = _text.find("]]>", from);
        // The search runs through the whole document, so a closing marker beyond this element's
        // end tag must be refused. The section's content is returned as written, without entity
        // decoding, and text after the section is dropped.
        if (close != std::string::npos && close + 3 <= static_cast<std::size_t>(element.endOpen)) {
            return _text.substr(from, close - from);
        }
    }
    const int begin = element.startClose + 1;
    return decoded(_text.substr(static_cast<std::size_t>(begin),
                                static_cast<std::size_t>(element.endOpen - begin)));
}

std::string Xml::getAttribute(const char* name, const std::string& defaultValue) const {
    return attributeAt(_current, name, defaultValue);
}

std::string Xml::getChildAttribute(const char* name, const std::string& defaultValue) const {
    return attributeAt(_child, name, defaultValue);
}

std::string Xml::getElementText(const std::string& defaultValue) const {
    return textAt(_current, defaultValue);
}

std::string Xml::getChildText(const std::string& defaultValue) const {
    return textAt(_child, defaultValue);
}

int Xml::childInt(int defaultValue) const {
    const std::string text = getChildText("");
    return text.empty() ? defaultValue : toInt(text);
}

float Xml::childFloat(float defaultValue) const {
    const std::string text = getChildText("");
    return text.empty() ? defaultValue : toFloat(text);
}

float Xml::elementFloat(float defaultValue) const {
    const std::string text = getElementText("");
    return text.empty() ? defaultValue : toFloat(text);
}

QmPoint2D Xml::childPoint2(const QmPoint2D& defaultValue) const {
    return VykMath::parsePoint(getChildText(""), defaultValue);
}

QmPoint3 Xml::childPoint(const QmPoint3& defaultValue) const {
    return VykMath::parsePoint(getChildText(""), defaultValue);
}

bool Xml::readChildText(const char* name, std::string& text, const std::string& defaultValue,
                        bool rewind) {
    if (!findChild(name)) {
        return false;
    }
    text = getChildText(defaultValue);
    if (rewind) {
        // Clearing _child makes the next findChild start from the first child, so values can be
        // read in any order. Without it the found child stays selected and only later siblings are
        // searched. When nothing matches, this step is not reached.
        _child = 0;
    }
    return true;
}

bool Xml::readChildFloat(const char* name, float& value, float defaultValue, bool rewind) {
    if (!findChild(name)) {
        return false;
    }
    value = childFloat(defaultValue);
    if (rewind) {
        _child = 0;
    }
    return true;
}

// Includes the white space after the child when a tag or the end of the text follows: "<a/>  <b/>"
// gives "<a/>  ". In "<a/>  x" the spaces belong to the text that follows and are left out.
std::string Xml::childSubDocument() const {
    if (_child == 0) {
        return "";
    }
    const Element& element = _elements[static_cast<std::size_t>(_child)];
    std::size_t end = static_cast<std::size_t>(element.endClose) + 1;
    const std::size_t next = _text.find_first_not_of(" \t\r\n", end);
    if (next == std::string::npos || _text[next] == '<') {
        end = next == std::string::npos ? _text.size() : next;
    }
    return _text.substr(static_cast<std::size_t>(element.startOpen), end - static_cast<std::size_t>(element.startOpen));
}

} // namespace VykFile
