#pragma once
// The game's XML document: the whole text in one string plus an array of element records that
// point into it by character offsets. Nothing becomes a tree of objects: getters cut values
// out of the text when asked, edits rewrite the text in place and shift the offsets.
//
// Walk it with a position of three element indices: parent (whose children are walked),
// current and child; 0 means none (record 0 stands for the document, its first child is the
// root). findSibling moves current, findChild moves child, descend/ascend move down and up.
// Element and attribute names match ignoring case (A..Z); a wanted name may go on with ' ',
// '=', '/' or '[' after the element's name ("item[2]" finds "item").
//
// Nothing throws except loadFile and saveFile without a file subsystem. A failed parse leaves
// only record 0 and keeps its message in getError(); elements nest at most kMaxDepth deep.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"

namespace VykFile {

class Xml {
public:
    static constexpr int kMaxDepth = 256;  // element levels; deeper text is a parse error

    Xml();
    virtual ~Xml() = default;
    Xml(const Xml& other);
    // Copies the text, the records and the position (not the error or the saved positions).
    Xml& operator=(const Xml& other);

    // --- loading ---------------------------------------------------------------------------
    // Replaces the text (null: empty) and parses it; false when it holds no element.
    bool parseText(const char* text);
    bool hasRootElement() const;
    // Reads name (or name + ".e", deciphered) through the file subsystem; the enciphered form
    // is preferred when enciphered is true. Any failure leaves an empty document and false.
    bool loadFile(const std::string& name, bool enciphered);

    // --- navigation ------------------------------------------------------------------------
    bool findSibling(const char* name);
    bool findChild(const char* name);
    bool descend();
    bool ascend();
    void setCurrent(int parent, int current, int child);
    bool savePosition(const char* name);
    bool restorePosition(const char* name);
    std::string tagName() const;
    // The names of the current element and its ancestors from the top, "a/b/c"; "" when there is
    // no current element.
    std::string elementPath() const;
    bool elementOffsets(int& start, int& end) const;

    int getParentIndex() const { return _parent; }
    int getCurrentIndex() const { return _current; }
    int getChildIndex() const { return _child; }

    // --- reading ---------------------------------------------------------------------------
    std::string attributeAt(int index, const char* name, const std::string& defaultValue) const;
    int attributeInt(int index, const char* name, int defaultValue) const;
    float attributeFloat(int index, const char* name, float defaultValue) const;
    bool attributeBool(int index, const char* name, bool defaultValue) const;
    QmPoint2D attributePoint2(int index, const char* name, const QmPoint2D& defaultValue) const;
    QmPoint3 attributePoint(int index, const char* name, const QmPoint3& defaultValue) const;
    QmRGBA attributeRgba(int index, const char* name, const QmRGBA& defaultValue) const;
    std::string attributeName(int n) const;
    std::string textAt(int index, const std::string& defaultValue) const;

    std::string getAttribute(const char* name, const std::string& defaultValue) const;
    std::string getChildAttribute(const char* name, const std::string& defaultValue) const;
    std::string getElementText(const std::string& defaultValue) const;
    std::string getChildText(const std::string& defaultValue) const;
    int childInt(int defaultValue) const;
    float childFloat(float defaultValue) const;
    float elementFloat(float defaultValue) const;
    QmPoint2D childPoint2(const QmPoint2D& defaultValue) const;
    QmPoint3 childPoint(const QmPoint3& defaultValue) const;
    bool readChildText(const char* name, std::string& text, const std::string& defaultValue,
                       bool rewind);
    bool readChildFloat(const char* name, float& value, float defaultValue, bool rewind);
    std::string childSubDocument() const;

    // --- editing and saving ----------------------------------------------------------------
    bool insertElement(const char* name, const char* data, bool before, bool asChild);
    bool setAttribute(int index, const char* name, const std::string& value);
    bool setAttributeInt(int index, const char* name, int value);
    bool setAttributeFloat(int index, const char* name, float value);
    bool setAttributeBool(int index, const char* name, bool value);
    bool setText(int index, const std::string& text, bool asCData);
    bool insertSubDocument(const std::string& text, bool before, bool asChild);
    bool removeCurrent();
    bool removeChild();
    // Writes the text as it stands (no declaration). The enciphered form goes to name + ".e".
    // An existing loose file is replaced through a temporary file; a new one lands in the start
    // folder. False when the file cannot be written.
    bool saveFile(const std::string& name, bool append, bool enciphered);

    const std::string& getText() const { return _text; }
    const std::string& getError() const { return _error; }
    bool isOnElement() const { return _onElement; }

private:
    struct Element {
        int startOpen = 0;    // '<' of the start tag
        int startClose = 0;   // '>' of the start tag
        int endOpen = 0;      // '<' of the end tag; '/' of the empty form; scan position while parsing
        int endClose = 0;     // '>' that ends the element
        int parent = 0;
        int firstChild = 0;
        int nextSibling = 0;
    };
    struct Token {
        int start = 0;
        int end = -1;   // inclusive
        int next = 0;
        bool quoted = false;
    };
    struct Position {
        int parent = 0;
        int current = 0;
        int child = 0;
    };
    struct Insertion;

    // Scanning and parsing (xml_parse.cpp).
    bool nextToken(int from, Token& token) const;
    std::string tokenText(const Token& token) const;
    int skipConstruct(int at) const;
    int takeRecord();
    int parseElement(int parent, int depth);
    int fail(const std::string& message);
    void resetNavigation();

    // Reading helpers (xml_read.cpp).
    bool nameMatches(const std::string& textName, const char* wanted) const;
    bool isEmptyForm(int index) const;
    bool findAttributeValue(int index, const char* name, Token& value) const;
    int findMatching(int first, const char* name) const;

    // Editing helpers (xml_edit.cpp).
    bool planInsertion(bool before, bool asChild, Insertion& plan) const;
    void spliceInto(int container, int at, const std::string& piece, int& elementStart);
    void link(const Insertion& plan, int index);
    void shift(int threshold, int delta);
    int previousSibling(int index) const;
    void unlink(int index);
    bool removeElement(int index);

    std::string _text;
    std::string _error;
    std::vector<Element> _elements;
    int _parent = 0;
    int _current = 0;
    int _child = 0;
    int _used = 1;
    bool _onElement = false;
    std::map<std::string, Position> _saved;
};

} // namespace VykFile
