/*
 * Supplies the base logger's fallbacks. The typed channel calls throw, so a concrete logger
 * overrides those it supports, while numeric tags are turned into text and passed on to the text
 * overload of addTag, which the concrete logger must define.
 */
#include "telemetry/data_logger.h"

#include "core/error.h"

#include <locale>
#include <sstream>

namespace VykTelemetry {

namespace {

// Being noreturn, it lets the int methods below end without a return value.
[[noreturn]] void refuse(const char* operation) { throw VykError::Error("Method not implementd", "DataLogger", operation); }

} // namespace

int DataLogger::addFloatChannel(const std::string&, int&, const ChannelParameters*) { refuse("addFloatChannel"); }
int DataLogger::addIntegerChannel(const std::string&, int&, const ChannelParameters*) { refuse("addIntegerChannel"); }
int DataLogger::addUnsignedIntegerChannel(const std::string&, int&, const ChannelParameters*) {
    refuse("addUnsignedIntegerChannel");
}
int DataLogger::addStringChannel(const std::string&, int&, const ChannelParameters*) { refuse("addStringChannel"); }
int DataLogger::addVectorChannel(const std::string&, int&, const ChannelParameters*) { refuse("addVectorChannel"); }
int DataLogger::addMatrixChannel(const std::string&, int&, const ChannelParameters*) { refuse("addMatrixChannel"); }
int DataLogger::addTimeChannel(const std::string&, int&, const ChannelParameters*) { refuse("addTimeChannel"); }

int DataLogger::updateFloatChannel(int, int, float, float) { refuse("updateFloatChannel"); }
int DataLogger::updateIntegerChannel(int, int, int, float) { refuse("updateIntegerChannel"); }
int DataLogger::updateUnsignedIntegerChannel(int, int, unsigned, float) { refuse("updateUnsignedIntegerChannel"); }
int DataLogger::updateStringChannel(int, int, const std::string&, float) { refuse("updateStringChannel"); }
int DataLogger::updateVectorChannel(int, int, const float*, float) { refuse("updateVectorChannel"); }
int DataLogger::updateMatrixChannel(int, int, const float*, float) { refuse("updateMatrixChannel"); }
int DataLogger::updateTimeChannel(int, int, double, float) { refuse("updateTimeChannel"); }

void DataLogger::addTag(const std::string& name, float value, int precision) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot, whatever the program's global locale is.
    text.imbue(std::locale::classic());
    text.precision(precision);
    // The NUL written by std::ends becomes part of the string: 1.5 at precision 3 gives three
    // characters plus the NUL, so size() is 4.
    text << value << std::ends;
    addTag(name, text.str());
}

void DataLogger::addTag(const std::string& name, int value) {
    std::ostringstream text;
    // Prevents digit grouping: 12000 stays 12000 and does not become 12,000.
    text.imbue(std::locale::classic());
    text << value << std::ends;
    addTag(name, text.str());
}

} // namespace VykTelemetry
