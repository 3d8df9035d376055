/*
 * Turns the code, count and text carried by a CRpnError into one readable message. The code picks
 * a row of a fixed table, and fillMarker puts the variable part into it.
 */
#include "chart/rundoc/rpn_error.h"

#include <array>
#include <string_view>

namespace {

// The row position is the CRpnError::Code value, so rows must keep their order, and a new code
// needs its row at the matching position and a larger array size.
constexpr std::array<std::string_view, 17> kMessages = {
    "No Error",
    "Required Code Not Implemented: %s",
    "Corrupted Data: %s",
    "Opening Parenthesis Expected in Expression: %s",
    "Closing Parenthesis Expected in Expression: %s",
    "Unknown Identifier in Expression: %s",
    "Syntax Error in Expression: %s",
    "Too Many Arguments in Call to Function %s",
    "Too Few Arguments in Call to Function %s",
    "Compiled Expression Corrupted %s",
    "Unknown Syntax At Expression End: %s",
    "Not Enough Default_Channel_Arguments: %d Expected",
    "Too Many Default_Channel_Arguments: %d Expected",
    "Comma Separating Channel Arguments Expected: %s",
    "Pure Virtual Function Called: %s",
    "Unterminated Quoted Identifier",
    "Do not know how to draw symbol: %s",
};

// Puts value in place of the first occurrence of marker; the value is never read as a format,
// so a '%' in an expression text is shown as it is.
std::string fillMarker(std::string_view message, std::string_view marker, const std::string& value) {
    std::string out(message);
    std::size_t at = out.find(marker);
    // A row without the marker comes back unchanged: codes 0 and 15 have no "%s", so their text
    // does not show.
    if (at != std::string::npos) {
        out.replace(at, marker.size(), value);
    }
    return out;
}

} // namespace

void CRpnError::Description(std::string& out) const {
    // The range is tested before the cast, since a negative code would turn into a huge index.
    if (m_Code < 0 || m_Code >= static_cast<int>(kMessages.size())) {
        out = fillMarker("Undefined Error Code %d", "%d", std::to_string(m_Code));
    } else if (m_Code == kNotEnoughExpressions || m_Code == kTooManyExpressions) {
        out = fillMarker(kMessages[static_cast<std::size_t>(m_Code)], "%d", std::to_string(m_Count));
    } else {
        out = fillMarker(kMessages[static_cast<std::size_t>(m_Code)], "%s", m_sText);
    }
}
