/*
 * Converts a tune to XML text and back, one element per parameter. Loading checks the size, the
 * document and its root before it touches the tune, then applies the elements one by one, with
 * parseTuneStep deciding which texts count as a step.
 */
#include "screens/tuning/tune_text.h"

#include "cardata/tuning_descriptor.h"
#include "files/xml.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace VykVORNX {

bool saveTuneText(const VykResource::TuningDescriptor* tune, std::string& text) {
    // Cleared first and filled only at the end, so a failure leaves no partial text.
    text.clear();
    if (tune == nullptr) return false;
    VykFile::Xml document;
    if (!document.insertElement("TUNE", "", false, false) || !document.descend()) return false;
    for (const std::string& name : tune->getNames()) {
        const VykResource::TuningParameter* parameter = tune->getParameter(name);
        if (parameter == nullptr) continue;
        const std::string step = std::to_string(parameter->getStep());
        if (!document.insertElement(name.c_str(), step.c_str(), false, false)) return false;
    }
    text = document.getText();
    return true;
}

bool parseTuneStep(const std::string& text, int& step) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Marks where the digits start, after any sign, so that "-" alone is refused below.
    const std::size_t digits = i;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value cannot overflow however long the text is. The limit
        // is 2147483648, one above INT_MAX, to let "-2147483648" through; the same number without
        // the minus is refused after the loop.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
        ++i;
    }
    if (i == digits) return false;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    step = static_cast<int>(value);
    return true;
}

bool loadTuneText(VykResource::TuningDescriptor* tune, const char* text, std::size_t length) {
    if (tune == nullptr || text == nullptr || length > kMaxTuneTextLength) return false;
    // The body ends at `length` or at a NUL inside it, whichever comes first.
    const void* nul = std::memchr(text, '\0', length);
    const std::size_t size = nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    const std::string body(text, size);
    VykFile::Xml document;
    if (!document.parseText(body.c_str()) || !document.hasRootElement()) return false;
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("TUNE") || !document.descend()) return false;
    // The search in the condition moves on to the next element, so the continue below skips just
    // one. If a name occurs twice, the later valid step stands.
    while (document.findSibling(nullptr)) {
        VykResource::TuningParameter* parameter = tune->getParameter(document.tagName());
        int step = 0;
        if (parameter == nullptr || !parseTuneStep(document.getElementText(""), step)) continue;
        parameter->setStepClamped(step);
    }
    return true;
}

} // namespace VykVORNX
