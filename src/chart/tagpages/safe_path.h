#pragma once
// Names that pages and users type become single plain components under a known folder: no
// separators, no "." or "..", no drive, no leading "/", at most kMaxComponent characters. The
// joined path is resolved and must stay inside the folder.

#include <string>
#include <vector>

namespace Pellam {

constexpr std::size_t kMaxComponent = 100;

bool IsPlainComponent(const std::string& name);
// The native path folder/c0/c1/...; empty when a component is not plain or the resolved
// result leaves the folder (through a symbolic link, say).
std::string JoinUnder(const std::string& folder, const std::vector<std::string>& components);

} // namespace Pellam
