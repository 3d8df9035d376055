#pragma once
// The name a fresh upload is proposed to be saved under, made from the run log's page values:
// first letter of _Dir2, first three of Track, _SledID and "_" when set, the date as six digits,
// RaceType, RaceSequence and ".kvx".
//
// [x] a date with missing numbers gives 0 for each one missing, not whatever was left in memory
// [x] the name must be one plain file-name component: values holding separators, "..", or a
//     drive cannot place the run outside its folder (the name is refused, empty)

#include <functional>
#include <string>

namespace KorvexChart {

// "d1/d2/d3" as "%02d%02d%02d" with the third number modulo 100; a missing number counts as 0.
std::string RunFileDate(const std::string& date);

// The file name from the page values `value(key)`; empty when it is not a plain component.
std::string RunFileName(const std::function<std::string(const char*)>& value);

} // namespace KorvexChart
