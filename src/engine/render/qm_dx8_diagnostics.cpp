/*
 * Hands each text and its level to one process-wide listener. SetListener replaces that listener,
 * and the four level functions share Send, which drops the text while no listener is set.
 */
#include "engine/render/qm_dx8_diagnostics.h"

#include <utility>

namespace QmDX8Diagnostics {

namespace {
Listener& TheListener() {
    static Listener s_kListener;
    return s_kListener;
}
void Send(Level eLevel, const std::string& kText) {
    if (const Listener& kListener = TheListener()) kListener(eLevel, kText);
}
}  // namespace

void SetListener(Listener kListener) { TheListener() = std::move(kListener); }
void Info(const std::string& kText) { Send(LEVEL_INFO, kText); }
void Warning(const std::string& kText) { Send(LEVEL_WARNING, kText); }
void Error(const std::string& kText) { Send(LEVEL_ERROR, kText); }
void DebuggerOutput(const std::string& kText) { Send(LEVEL_DEBUGGER, kText); }

}  // namespace QmDX8Diagnostics
