#pragma once
// The name a fresh upload is proposed to be saved under, made from the run log's page values:
// first letter of the configuration's folder (the folder level "_Dir2" of a data root two
// levels deep), first three of Track, _SledID and "_" when set, the date as six digits,
// RaceType, RaceSequence and ".kvx".
//
// [x] a date with missing numbers gives 0 for each one missing, not whatever was left in memory
// [x] the name must be one plain file-name component: values holding separators, "..", or a
//     drive cannot place the run outside its folder (the name is refused, empty)
// [x] the folder letter is the configuration's folder under the data root, however many levels
//     the data root's own path has: a run of Tarnwick/live.kcg starts with "T", not with the
//     configuration's own name

#include <functional>
#include <string>

namespace KorvexChart {

// "d1/d2/d3" as "%02d%02d%02d" with the third number modulo 100; a missing number counts as 0.
std::string RunFileDate(const std::string& date);

// The folder of a configuration relative to the data folder ("Tarnwick" for
// <data>/Tarnwick/TopFuel.kcg, "A/B" a level deeper), either separator taken; empty when the
// configuration lies in the data folder itself or outside it.
std::string ConfigurationFolder(const std::string& dataFolder, const std::string& configuration);

// The file name from the page values `value(key)` for a run recorded with the configuration
// under the data folder; empty when it is not a plain component.
std::string RunFileName(const std::function<std::string(const char*)>& value, const std::string& dataFolder,
                        const std::string& configuration);

} // namespace KorvexChart
