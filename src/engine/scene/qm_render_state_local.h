#pragma once
// Helpers shared by the render-state property kinds (not for use outside this folder).

#include <cstdint>
#include <string>

#include "engine/scene/qm_debug_lines.h"

// "name = ENUMERATOR" from a table of names; a value past the table prints as its number.
inline std::string QmMakeEnumLine(const char* pcName, const char* const* ppcNames, std::uint32_t uiCount,
                                  std::uint32_t uiValue) {
    if (uiValue < uiCount) return QmFormat("%s = %s", pcName, ppcNames[uiValue]);
    return QmFormat("%s = %u", pcName, uiValue);
}

// Floats compare equal unless one is less or greater than the other (an unordered pair is equal).
inline bool QmSameFloat(float fA, float fB) { return !(fA < fB) && !(fA > fB); }
