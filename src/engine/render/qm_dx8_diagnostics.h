#pragma once
// The renderer's diagnostic texts. Each begins with the class and operation followed by ">" and
// goes to one of three sinks by level; the sinks discard the text unless a listener is set (tests
// and tools set one). The debugger-output texts (the 24-bit format warning, the skinning weight
// line) go to the debug listener.

#include <functional>
#include <string>

namespace QmDX8Diagnostics {

enum Level { LEVEL_INFO = 0, LEVEL_WARNING = 1, LEVEL_ERROR = 2, LEVEL_DEBUGGER = 3 };

using Listener = std::function<void(Level eLevel, const std::string& kText)>;

// Null restores the discarding sinks.
void SetListener(Listener kListener);

void Info(const std::string& kText);
void Warning(const std::string& kText);
void Error(const std::string& kText);
void DebuggerOutput(const std::string& kText);

}  // namespace QmDX8Diagnostics
