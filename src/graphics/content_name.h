#pragma once
// Names that content files give (scene texture names, font textures, particle textures, actor
// models, background images) must stay under the data roots: an absolute or drive-letter name,
// or one whose ".." parts climb out, is refused. The one documented way up, a leading
// "..\Common\" (the shared texture folder beside a scene's own), is allowed.

#include <string>

namespace VykQm {

bool isContentNameSafe(const std::string& name);
// The name with each "folder\.." pair taken out (separators as backslashes; a leading ".." that
// has no folder before it stays), for file systems that do not resolve "..".
std::string collapseParentParts(const std::string& name);

} // namespace VykQm
