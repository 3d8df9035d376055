// Xml: construction, loading, the scanner and the element parser.
#include "files/xml.h"
#include "files/xml_local.h"

#include "files/file.h"
#include "files/file_cipher.h"
#include "files/file_subsystem.h"

#include <cstring>

namespace VykFile {

namespace {

// Quotes are not delimiters, so one in the middle of a bare word does not end it. strchr also
// matches the terminating '\0', which therefore counts as a delimiter.
bool isDelimiter(char c) {
    return isXmlWhitespace(c) || std::strchr("<>=\\/?!", c) != nullptr;
}

// Only A to Z are folded, independent of the locale; other bytes have to match exactly.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

// Parsing null creates record 0, which the other methods index without checking that it exists.
Xml::Xml() {
    parseText(nullptr);
}

Xml::Xml(const Xml& other) {
    *this = other;
}

Xml& Xml::operator=(const Xml& other) {
    if (this != &other) {
        _text = other._text;
        _elements = other._elements;
        _parent = other._parent;
        _current = other._current;
        _child = other._child;
        _used = other._used;
        _onElement = other._onElement;
    }
    return *this;
}

void Xml::resetNavigation() {
    _parent = 0;
    _current = 0;
    _child = 0;
    _onElement = false;
}

bool Xml::parseText(const char* text) {
    _used = 1;
    resetNavigation();
    _saved.clear();
    _text = text != nullptr ? text : "";
    // A first estimate of one record per 64 characters plus 8, so 640 characters give 18;
    // takeRecord grows the array when that is too few. The array is never shrunk here, and old
    // contents are cleared as records are taken.
    const std::size_t wanted = _text.size() / 64 + 8;
    if (_elements.size() < wanted) {
        _elements.resize(wanted);
    }
    // This also puts the document's endOpen back to 0, the offset at which parseElement begins to
    // read.
    _elements[0] = Element{};
    if (_text.empty()) {
        return false;
    }
    const int root = parseElement(0, 0);
    if (root > 0) {
        // parseElement sets the parent of a new element but leaves linking it to the caller. Text
        // behind the root is not examined.
        _elements[0].firstChild = root;
        resetNavigation();
        return true;
    }
    // Drops the records of a half-read tree. The text itself stays available through getText.
    _elements[0] = Element{};
    _used = 1;
    resetNavigation();
    return false;
}

bool Xml::hasRootElement() const {
    return !_elements.empty() && _elements[0].firstChild != 0;
}

bool Xml::loadFile(const std::string& name, bool enciphered) {
    FileSubsystem* files = FileSubsystem::getSingletonPtr();
    const std::string cipherName = name + ".e";
    // Each form falls back to the other: with enciphered true the plain file is opened when there
    // is no enciphered one, and with false the enciphered file is opened only when the plain one
    // is missing.
    const bool useCipher = enciphered ? files->fileExists(cipherName) : !files->fileExists(name);
    File* file = files->openFile(useCipher ? cipherName : name, false);
    std::string buffer;
    bool complete = false;
    if (file != nullptr) {
        if (file->open(File::kReadBinary) && file->seek(0, 2)) {
            const long length = file->tell();
            if (length >= 0 && file->seek(0, 0)) {
                buffer.assign(static_cast<std::size_t>(length), '\0');
                // A short read counts as a failure, so a partly read file is never parsed.
                complete = file->read(buffer.data(), length) == length;
            }
        }
        file->close();
        file->release();
    }
    // A cipher text that is not whole blocks is refused rather than deciphered past its end.
    if (complete && useCipher) {
        complete = FileCipher::decipher(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
    }
    if (!complete || !parseText(buffer.c_str())) {
        // Clears the text as well, which a failed parse alone would keep. A parse message
        // survives, since parsing null sets none. The text is passed as a C string, so it ends at
        // the first '\0' in the buffer.
        parseText(nullptr);
        return false;
    }
    return true;
}

// --- scanner -------------------------------------------------------------------------------

bool Xml::nextToken(int from, Token& token) const {
    // Returns false only when nothing but whitespace is left. A quoted token excludes its quotes,
    // while next lies behind the closing one: for x="1" at offset 0 the value starts and ends at 3
    // and next is 5. An empty value has end one before start.
    const int length = static_cast<int>(_text.size());
    int pos = from;
    while (pos < length && isXmlWhitespace(_text[static_cast<std::size_t>(pos)])) {
        ++pos;
    }
    token.quoted = false;
    if (pos >= length) {
        token.start = token.end = token.next = length;
        return false;
    }
    const char first = _text[static_cast<std::size_t>(pos)];
    if (first == '"' || first == '\'') {
        token.quoted = true;
        token.start = pos + 1;
        const std::size_t close = _text.find(first, static_cast<std::size_t>(pos + 1));
        if (close == std::string::npos) {
            // An unclosed quote takes the rest of the text, so the next call reports the end.
            token.end = length - 1;
            token.next = length;
        } else {
            token.end = static_cast<int>(close) - 1;
            token.next = static_cast<int>(close) + 1;
        }
        return true;
    }
    token.start = pos;
    if (isDelimiter(first)) {
        token.end = pos;
        token.next = pos + 1;
        return true;
    }
    int end = pos;
    while (end + 1 < length && !isDelimiter(_text[static_cast<std::size_t>(end + 1)])) {
        ++end;
    }
    token.end = end;
    token.next = end + 1;
    return true;
}

std::string Xml::tokenText(const Token& token) const {
    if (token.end < token.start) {
        return "";
    }
    return _text.substr(static_cast<std::size_t>(token.start),
                        static_cast<std::size_t>(token.end - token.start + 1));
}

// The offset just past a "<?" or "<!" construct starting at 'at', or -1 when unterminated.
int Xml::skipConstruct(int at) const {
    const auto from = static_cast<std::size_t>(at);
    auto after = [this](std::size_t start, const char* terminator) {
        const std::size_t found = _text.find(terminator, start);
        return found == std::string::npos ? -1 : static_cast<int>(found + std::strlen(terminator));
    };
    if (_text.compare(from, 2, "<?") == 0) {
        return after(from + 2, "?>");
    }
    if (_text.compare(from, 3, "<![") == 0) {
        return after(from + 3, "]]>");
    }
    if (_text.compare(from, 3, "<!-") == 0) {
        return after(from + 3, "-->");
    }
    // Other declarations end at the first '>' that is neither quoted nor inside square brackets,
    // so a bracketed list of declarations is skipped as a whole.
    int depth = 0;
    Token token;
    int pos = at + 1;
    while (nextToken(pos, token)) {
        pos = token.next;
        if (token.quoted) {
            continue;
        }
        const std::string text = tokenText(token);
        if (text == "[") {
            ++depth;
        } else if (text == "]") {
            --depth;
        } else if (text == ">" && depth == 0) {
            return token.next;
        }
    }
    return -1;
}

// --- element parser ------------------------------------------------------------------------

int Xml::takeRecord() {
    if (_used >= static_cast<int>(_elements.size())) {
        // Grows by half plus one, so 18 records become 28. This can move the array and invalidates
        // references to records obtained earlier.
        _elements.resize(static_cast<std::size_t>(_used + _used / 2 + 1));
    }
    const int index = _used++;
    Element& element = _elements[static_cast<std::size_t>(index)];
    // The slot may hold an element of an earlier parse or a record that was given back.
    element = Element{};
    return index;
}

int Xml::fail(const std::string& message) {
    _error = message;
    return -1;
}

// Returns the new element's index, 0 when the parent's end tag comes next, -1 on error.
int Xml::parseElement(int parent, int depth) {
    // The scan position is kept in the parent's endOpen, and the caller moves it past each
    // finished child. Both lambdas index the array anew on each use, because a nested call may
    // reallocate it.
    const int index = takeRecord();
    auto element = [this, index]() -> Element& { return _elements[static_cast<std::size_t>(index)]; };
    auto scan = [this, parent]() -> int& { return _elements[static_cast<std::size_t>(parent)].endOpen; };
    element().parent = parent;
    // Gives back one record only. After an error, records of finished children may still be
    // counted, so parseText and insertSubDocument reset _used themselves.
    auto giveBack = [this](int result) { --_used; return result; };

    std::string name;
    Token token;
    for (;;) {
        const std::size_t open = _text.find('<', static_cast<std::size_t>(scan()));
        if (open == std::string::npos) {
            return giveBack(fail("Element tag not found"));
        }
        scan() = static_cast<int>(open);
        if (!nextToken(scan() + 1, token)) {
            return giveBack(fail("Abrupt end within tag"));
        }
        if (token.quoted) {
            return giveBack(fail("Tag starts with quote"));
        }
        const char first = _text[static_cast<std::size_t>(token.start)];
        if (first == '!' || first == '?') {
            const int end = skipConstruct(scan());
            if (end < 0) {
                return giveBack(fail("Invalid node"));
            }
            // Moving the scan position past the whole construct keeps any '<' inside a comment or
            // CDATA section from being taken for a tag.
            scan() = end;
            continue;
        }
        if (first == '/') {
            // The scan position now stands on the '<' of the end tag, where the parent goes on
            // reading.
            return giveBack(0);
        }
        name = tokenText(token);
        break;
    }
    // Parsing recurses once per level: deeper text is refused before it can exhaust the stack.
    if (depth >= kMaxDepth) {
        // The root has depth 0, so depths 0 to 255 are accepted. The test comes after the end tag
        // case because an element at depth 255 still calls this function at 256 to find its own
        // end tag.
        return giveBack(fail("Elements nested deeper than " + std::to_string(kMaxDepth) + " levels"));
    }
    const std::size_t close = _text.find('>', static_cast<std::size_t>(token.end + 1));
    if (close == std::string::npos) {
        return giveBack(fail("End of tag not found"));
    }
    element().startOpen = scan();
    element().startClose = static_cast<int>(close);
    if (_text[close - 1] == '/') {
        // In the empty form endOpen marks the '/' and both closing offsets the same '>'. An empty
        // element b at 5 has endOpen 7 and 8 for the other two.
        element().endOpen = element().startClose - 1;
        element().endClose = element().startClose;
        return index;
    }

    // Children, each linked after the previous one.
    element().endOpen = element().startClose + 1;
    int last = 0;
    for (;;) {
        const int child = parseElement(index, depth + 1);
        if (child < 0) {
            return giveBack(-1);
        }
        if (child == 0) {
            break;
        }
        if (last == 0) {
            element().firstChild = child;
        } else {
            _elements[static_cast<std::size_t>(last)].nextSibling = child;
        }
        last = child;
        // Without this step the next call would find the same child again.
        element().endOpen = _elements[static_cast<std::size_t>(child)].endClose + 1;
    }

    // The end tag: '<', '/', the name again, anything up to an unquoted '>'.
    const std::size_t endOpen = _text.find('<', static_cast<std::size_t>(element().endOpen));
    if (endOpen == std::string::npos) {
        return giveBack(fail("End tag of " + name + " element not found"));
    }
    element().endOpen = static_cast<int>(endOpen);
    if (!nextToken(element().endOpen + 1, token)) {
        return giveBack(fail("End tag not completed for element " + name));
    }
    if (token.quoted || tokenText(token) != "/") {
        return giveBack(fail("Expecting end tag of element " + name));
    }
    if (!nextToken(token.next, token)) {
        return giveBack(fail("End tag not completed for element " + name));
    }
    // Start and end tag may differ in case, so Item can be closed by item.
    if (!equalsIgnoringCase(tokenText(token), name)) {
        return giveBack(fail("End tag does not correspond to " + name));
    }
    while (nextToken(token.next, token)) {
        if (!token.quoted && tokenText(token) == ">") {
            element().endClose = token.start;
            return index;
        }
    }
    return giveBack(fail("End tag not completed for element " + name));
}

} // namespace VykFile
