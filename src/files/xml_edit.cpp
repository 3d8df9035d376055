// Xml: inserting, changing and removing elements, and saving.
#include "files/xml.h"
#include "files/xml_local.h"

#include "files/file_cipher.h"
#include "files/file_subsystem.h"

#include <cstdio>

namespace VykFile {

namespace {

constexpr const char* kLineEnd = "\r\n";  // after every element the document inserts

// Quotes are replaced only for attribute values; element text keeps them. '>' is replaced in both,
// because parseElement ends a start tag at the first '>' after the name, even one inside a quoted
// value. The input must be plain text: an '&' that already begins an entity is escaped once more.
std::string escaped(const std::string& text, bool quotesToo) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': result += "&lt;"; break;
        case '&': result += "&amp;"; break;
        case '>': result += "&gt;"; break;
        case '\'': result += quotesToo ? "&apos;" : "'"; break;
        case '"': result += quotesToo ? "&quot;" : "\""; break;
        default: result += c; break;
        }
    }
    return result;
}

} // namespace

// The outcome of planInsertion, worked out before the text changes. spliceInto uses the container
// and the offset, link uses the container, the reference and the side.
struct Xml::Insertion {
    int container = 0;   // the element that receives the new one (0: the document)
    int reference = 0;   // the sibling it goes before or after, 0 when none
    int position = 0;    // text offset of the insertion
    bool before = false;
    bool emptyContainer = false;  // the container is in the empty form and must be opened
};

// --- shared steps --------------------------------------------------------------------------

// Moves every element that starts at or after threshold by delta, and the end tags of every
// element enclosing the threshold.
void Xml::shift(int threshold, int delta) {
    // Record 0 is left out, since it stands for the document and has no tags. An element that
    // starts before the threshold but ends after it keeps both start tag offsets, so a caller that
    // changes the inside of a start tag must correct startClose itself. With threshold 10 and
    // delta 5, an element with its start tag at 4 to 8 and its end tag at 10 keeps 4 and 8 and
    // gets 15.
    for (int i = 1; i < _used; ++i) {
        Element& element = _elements[static_cast<std::size_t>(i)];
        if (element.startOpen >= threshold) {
            element.startOpen += delta;
            element.startClose += delta;
            element.endOpen += delta;
            element.endClose += delta;
        } else if (element.endOpen >= threshold) {
            element.endOpen += delta;
            element.endClose += delta;
        }
    }
}

// Changes nothing in the document, so a refusal needs no undoing. As a child, the new element goes
// into the current element next to _child; otherwise it goes into _parent next to _current.
// Without a reference it becomes the first child when before is true and the last one when it is
// false.
bool Xml::planInsertion(bool before, bool asChild, Insertion& plan) const {
    plan.before = before;
    if (asChild) {
        if (!_onElement || _current == 0) {
            return false;
        }
        plan.container = _current;
        plan.reference = _child;
    } else {
        plan.container = _parent;
        plan.reference = _current;
        if (_parent == 0) {
            // At the top level only a root can be inserted, and only while there is none; it goes
            // at the end of the text.
            if (hasRootElement()) {
                return false;
            }
            plan.reference = 0;
            plan.position = static_cast<int>(_text.size());
            return true;
        }
    }
    const Element& container = _elements[static_cast<std::size_t>(plan.container)];
    if (plan.reference != 0) {
        const Element& reference = _elements[static_cast<std::size_t>(plan.reference)];
        plan.position = before ? reference.startOpen : reference.endClose + 1;
    } else if (isEmptyForm(plan.container)) {
        plan.emptyContainer = true;
        plan.position = container.endOpen;  // the '/' that is replaced
        return true;
    } else {
        plan.position = before ? container.startClose + 1 : container.endOpen;
    }
    // Over whitespace to the next '<'; a position on other text stays.
    std::size_t next = static_cast<std::size_t>(plan.position);
    // Inserted elements carry their own line end, so stepping over the line break behind a sibling
    // starts the new one on its own line. When other text follows the whitespace, the offset stays
    // where it was and that text is not split.
    while (next < _text.size() && isXmlWhitespace(_text[next])) {
        ++next;
    }
    if (next >= _text.size() || _text[next] == '<') {
        plan.position = static_cast<int>(next);
    }
    return true;
}

// Puts piece into the text at 'at' (opening an empty-form container) and shifts the records
// present before; elementStart receives the offset where piece begins.
void Xml::spliceInto(int container, int at, const std::string& piece, int& elementStart) {
    if (container != 0 && at == _elements[static_cast<std::size_t>(container)].endOpen &&
        isEmptyForm(container)) {
        // The '/' is replaced by '>', a line end, the piece and the end tag without its '>'; the
        // old '>' then closes the end tag. For an empty element a at offset 0, at is 2. A piece of
        // 6 characters makes 12 new ones, so delta is 11, the piece starts at 5, the end tag at
        // 11, and its '>' is at 14.
        Token token;
        nextToken(_elements[static_cast<std::size_t>(container)].startOpen + 1, token);
        const std::string opened = std::string(">") + kLineEnd + piece + "</" + tokenText(token);
        _text.replace(static_cast<std::size_t>(at), 1, opened);
        const int delta = static_cast<int>(opened.size()) - 1;
        // The container's own endOpen equals at and so lies below this threshold. Its three
        // changed offsets are therefore set by hand below.
        shift(at + 1, delta);
        Element& element = _elements[static_cast<std::size_t>(container)];
        element.startClose = at;
        element.endOpen = at + 1 + 2 + static_cast<int>(piece.size());
        element.endClose = at + delta + 1;
        elementStart = at + 3;
        return;
    }
    _text.insert(static_cast<std::size_t>(at), piece);
    // An element that started exactly at the insertion point moves behind the piece, and an end
    // tag at that point moves too, so the piece ends up inside the container.
    shift(at, static_cast<int>(piece.size()));
    elementStart = at;
}

void Xml::link(const Insertion& plan, int index) {
    Element& container = _elements[static_cast<std::size_t>(plan.container)];
    _elements[static_cast<std::size_t>(index)].parent = plan.container;
    int after = 0;  // the sibling the new one follows, 0: it becomes the first child
    if (plan.reference != 0) {
        // previousSibling gives 0 when the reference is the first child, which leads to the branch
        // that replaces firstChild.
        after = plan.before ? previousSibling(plan.reference) : plan.reference;
    } else if (!plan.before) {
        for (int i = container.firstChild; i != 0; i = _elements[static_cast<std::size_t>(i)].nextSibling) {
            after = i;
        }
    }
    if (after == 0) {
        _elements[static_cast<std::size_t>(index)].nextSibling = container.firstChild;
        container.firstChild = index;
    } else {
        Element& previous = _elements[static_cast<std::size_t>(after)];
        _elements[static_cast<std::size_t>(index)].nextSibling = previous.nextSibling;
        previous.nextSibling = index;
    }
}

// Siblings are linked forwards only, so the one before is found by walking from the parent's first
// child. The result is 0 for the first child. The element must still be linked, or the walk runs
// to the end and returns the last sibling.
int Xml::previousSibling(int index) const {
    const int parent = _elements[static_cast<std::size_t>(index)].parent;
    int previous = 0;
    for (int i = _elements[static_cast<std::size_t>(parent)].firstChild; i != 0 && i != index;
         i = _elements[static_cast<std::size_t>(i)].nextSibling) {
        previous = i;
    }
    return previous;
}

// --- inserting -----------------------------------------------------------------------------

bool Xml::insertElement(const char* name, const char* data, bool before, bool asChild) {
    Insertion plan;
    if (name == nullptr || !planInsertion(before, asChild, plan)) {
        return false;
    }
    const std::string tag = name;
    const bool hasData = data != nullptr && *data != '\0';
    const std::string content = hasData ? escaped(data, false) : "";
    // Null and empty data both give the empty form. The name is written as it stands, without
    // escaping.
    const std::string piece = hasData ? "<" + tag + ">" + content + "</" + tag + ">" + kLineEnd
                                      : "<" + tag + "/>" + kLineEnd;
    int start = 0;
    spliceInto(plan.container, plan.position, piece, start);

    // The record is taken only after the splice: shift runs over all records in use and would
    // otherwise move the new one as well.
    const int index = takeRecord();
    Element& element = _elements[static_cast<std::size_t>(index)];
    const int nameLength = static_cast<int>(tag.size());
    element.startOpen = start;
    if (hasData) {
        // For name b and data x at offset 5, the start tag ends at 7, the end tag begins at 9 and
        // its '>' is at 12. The line end behind it belongs to no element.
        element.startClose = start + 1 + nameLength;
        element.endOpen = element.startClose + 1 + static_cast<int>(content.size());
        element.endClose = element.endOpen + 2 + nameLength;
    } else {
        element.endOpen = start + 1 + nameLength;
        element.startClose = element.endClose = element.endOpen + 1;
    }
    link(plan, index);
    if (asChild) {
        _child = index;
    } else {
        _current = index;
        _child = 0;
        _onElement = true;
    }
    return true;
}

bool Xml::insertSubDocument(const std::string& text, bool before, bool asChild) {
    Insertion plan;
    if (!planInsertion(before, asChild, plan)) {
        return false;
    }
    // From the first element on; text, whitespace, "<?" and "<!" constructs before it are left.
    std::size_t first = 0;
    for (;;) {
        first = text.find('<', first);
        if (first == std::string::npos || first + 1 >= text.size()) {
            return false;
        }
        const char kind = text[first + 1];
        if (kind != '!' && kind != '?') {
            break;
        }
        // skipConstruct scans the _text of its own object, so a scratch document holds the foreign
        // text.
        Xml probe;
        probe._text = text;
        const int end = probe.skipConstruct(static_cast<int>(first));
        if (end < 0) {
            _error = "Invalid node";
            return false;
        }
        first = static_cast<std::size_t>(end);
    }
    const std::string piece = text.substr(first);

    // Parse the piece in place; on failure everything goes back as it was.
    const std::string savedText = _text;
    // The records are saved along with the text because the splice already shifts their offsets,
    // before the parser has accepted the piece.
    const std::vector<Element> savedElements = _elements;
    const int savedUsed = _used;
    int start = 0;
    spliceInto(plan.container, plan.position, piece, start);
    int depth = 0;
    // Counts the container and its ancestors, so that the nesting limit applies to the whole
    // document: inside the root the piece is parsed at depth 1.
    for (int i = plan.container; i != 0; i = _elements[static_cast<std::size_t>(i)].parent) {
        ++depth;
    }
    int& scan = _elements[static_cast<std::size_t>(plan.container)].endOpen;
    const int containerEndOpen = scan;
    // parseElement starts reading at its parent's endOpen, so that field is lent to it as the scan
    // position and restored afterwards.
    scan = start;
    const int index = parseElement(plan.container, depth);
    // The record is looked up again instead of being reached through scan, because parsing may
    // have grown the array and moved it.
    _elements[static_cast<std::size_t>(plan.container)].endOpen = containerEndOpen;
    // A piece without its own end tag can borrow a matching one from the text behind it. The
    // element then ends beyond the inserted characters and the insertion is undone.
    const bool whole = index > 0 &&
        _elements[static_cast<std::size_t>(index)].endClose < start + static_cast<int>(piece.size());
    if (!whole) {
        if (index > 0) {
            _error = "End tag of sub-document element not found";
        }
        _text = savedText;
        _elements = savedElements;
        _used = savedUsed;
        return false;
    }
    link(plan, index);
    if (asChild) {
        _child = index;
    } else {
        _current = index;
        _child = 0;
        _onElement = true;
    }
    return true;
}

// --- attributes and data -------------------------------------------------------------------

bool Xml::setAttribute(int index, const char* name, const std::string& value) {
    if (index <= 0 || index >= _used || !_onElement || name == nullptr) {
        return false;
    }
    // Both kinds of quote are escaped because an existing value is replaced between the quotes it
    // already has, which may be single or double.
    const std::string written = escaped(value, true);
    Token found;
    int at = 0;
    int removed = 0;
    std::string piece;
    if (findAttributeValue(index, name, found)) {
        at = found.start;
        // The token's end is inclusive, and for an empty value it lies one before the start, so
        // this gives 0 and the new value is purely inserted.
        removed = found.end - found.start + 1;
        piece = written;
    } else {
        const Element& element = _elements[static_cast<std::size_t>(index)];
        at = isEmptyForm(index) ? element.endOpen : element.startClose;
        piece = std::string(" ") + name + "=\"" + written + "\"";
    }
    _text.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), piece);
    const int delta = static_cast<int>(piece.size()) - removed;
    shift(at + removed, delta);
    // shift leaves the startClose of this element alone, as the element begins before the
    // threshold. When a one-character value at 6 becomes three characters, delta is 2 and a '>' at
    // 8 moves to 10.
    _elements[static_cast<std::size_t>(index)].startClose += delta;
    return true;
}

bool Xml::setAttributeInt(int index, const char* name, int value) {
    return setAttribute(index, name, std::to_string(value));
}

// Six decimals are written: 0.5 becomes 0.500000, and a value below half a millionth becomes zero.
// The longest float takes 47 characters in this form, so the buffer is large enough.
bool Xml::setAttributeFloat(int index, const char* name, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return setAttribute(index, name, buffer);
}

bool Xml::setAttributeBool(int index, const char* name, bool value) {
    return setAttribute(index, name, value ? "True" : "False");
}

bool Xml::setText(int index, const std::string& text, bool asCData) {
    // An element with children is refused, because replacing its content would leave their records
    // pointing at text that is gone.
    if (index <= 0 || index >= _used || _elements[static_cast<std::size_t>(index)].firstChild != 0) {
        return false;
    }
    // Text that contains the CDATA terminator would end the section early, so it is escaped
    // instead.
    const std::string content = asCData && text.find("]]>") == std::string::npos
                                    ? "<![CDATA[" + text + "]]>"
                                    : escaped(text, false);
    Element& element = _elements[static_cast<std::size_t>(index)];
    if (isEmptyForm(index)) {
        Token token;
        nextToken(element.startOpen + 1, token);
        const std::string name = tokenText(token);
        const int at = element.endOpen;
        // Unlike spliceInto, no line end is added, as it would become part of the text. An empty
        // element a at offset 0 given the text hi gets its '>' at 2, its end tag at 5 and its last
        // '>' at 8.
        const std::string opened = ">" + content + "</" + name;
        _text.replace(static_cast<std::size_t>(at), 1, opened);
        shift(at + 1, static_cast<int>(opened.size()) - 1);
        Element& changed = _elements[static_cast<std::size_t>(index)];
        changed.startClose = at;
        changed.endOpen = at + 1 + static_cast<int>(content.size());
        changed.endClose = changed.endOpen + 2 + static_cast<int>(name.size());
        return true;
    }
    const int begin = element.startClose + 1;
    const int removed = element.endOpen - begin;
    _text.replace(static_cast<std::size_t>(begin), static_cast<std::size_t>(removed), content);
    // The threshold is the old endOpen, so this element's own end tag moves along with everything
    // behind it.
    shift(begin + removed, static_cast<int>(content.size()) - removed);
    return true;
}

// --- removing ------------------------------------------------------------------------------

void Xml::unlink(int index) {
    // Only the sibling chain changes. The record and those of its descendants stay in the array,
    // so the indices of other elements remain valid.
    Element& parent = _elements[static_cast<std::size_t>(_elements[static_cast<std::size_t>(index)].parent)];
    const int previous = previousSibling(index);
    const int next = _elements[static_cast<std::size_t>(index)].nextSibling;
    if (previous == 0) {
        parent.firstChild = next;
    } else {
        _elements[static_cast<std::size_t>(previous)].nextSibling = next;
    }
}

bool Xml::removeElement(int index) {
    const Element element = _elements[static_cast<std::size_t>(index)];
    unlink(index);
    // The whitespace behind the element goes with it when a tag or the end of the text follows,
    // which undoes the line end added on insertion. Before other text it stays, being part of that
    // text.
    std::size_t end = static_cast<std::size_t>(element.endClose) + 1;
    std::size_t next = end;
    while (next < _text.size() && isXmlWhitespace(_text[next])) {
        ++next;
    }
    if (next >= _text.size() || _text[next] == '<') {
        end = next;
    }
    const std::size_t begin = static_cast<std::size_t>(element.startOpen);
    _text.erase(begin, end - begin);
    // The threshold is the end of the erased range in the old offsets. For an element at 5 to 8
    // with a line end behind it, 6 characters go and an end tag at 11 moves to 5.
    shift(static_cast<int>(end), -static_cast<int>(end - begin));
    return true;
}

bool Xml::removeCurrent() {
    if (_current == 0) {
        return false;
    }
    // The sibling has to be found before the removal, while the element is still in the chain. If
    // the first child is removed, _current becomes 0 and the position is no longer on an element.
    const int previous = previousSibling(_current);
    removeElement(_current);
    _current = previous;
    _child = 0;
    _onElement = _current != 0;
    return true;
}

bool Xml::removeChild() {
    if (_child == 0) {
        return false;
    }
    const int previous = previousSibling(_child);
    removeElement(_child);
    _child = previous;
    return true;
}

// --- saving --------------------------------------------------------------------------------

bool Xml::saveFile(const std::string& name, bool append, bool enciphered) {
    FileSubsystem* files = FileSubsystem::getSingletonPtr();
    if (!enciphered) {
        return files->writeFile(name, _text, append, FileSubsystem::Folders::kMustExist);
    }
    // The enciphered form is rewritten whole: an append first takes back the existing text.
    const std::string cipherName = name + ".e";
    std::string text = _text;
    if (append) {
        std::string existing;
        if (files->findFile(cipherName).empty()) {
            // nothing to append to yet
        } else if (files->readFile(name, existing, true)) {
            if (!existing.empty() && existing.back() == '\n') {
                existing.pop_back();  // the '\n' the whole-file read adds
            }
        } else {
            return false;  // never overwrite a file that could not be read back
        }
        text = existing + _text;
    }
    // The text already begins with the old content, so the append flag is false here; appending
    // would store that content twice.
    return files->writeFile(cipherName, FileCipher::encipher(text), false,
                            FileSubsystem::Folders::kMustExist);
}

} // namespace VykFile
