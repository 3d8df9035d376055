#pragma once
// Shared pieces of the car-data tests: documents made from text and positioned the way the
// section readers expect them.

#include "files/xml.h"

#include <memory>
#include <string>

namespace VykCarDataTest {

// A document parsed from text, positioned on its root element with no current child, as a
// section reader finds the car file's root.
inline std::unique_ptr<VykFile::Xml> atRoot(const std::string& text) {
    auto document = std::make_unique<VykFile::Xml>();
    document->parseText(text.c_str());
    document->setCurrent(0, 0, 0);
    document->findSibling("carFile");
    return document;
}

// An `adjustment` subtree from its parts.
inline std::string adjustment(const std::string& inner, const std::string& attributes = "") {
    return "<adjustment" + attributes + ">" + inner + "</adjustment>";
}

} // namespace VykCarDataTest
