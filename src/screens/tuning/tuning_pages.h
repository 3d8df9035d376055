#pragma once
// Enters the tuning screens' HUD pages in the HUD page table under their use-case names and
// gives the HUD manager their part of switching the tuning screens' sensitivity and of
// refreshing the open tuning page.

namespace VykVORNX {

void registerTuningPages();

} // namespace VykVORNX
