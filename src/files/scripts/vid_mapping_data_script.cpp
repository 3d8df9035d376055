#include "files/scripts/vid_mapping_data_script.h"

#include "files/file_subsystem.h"
#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

namespace VykScript {

namespace {

enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kVirtualChannel, kDevice, kChannel, kAxis, kDeadZone,
    kThreshold, kSetLeft, kSetRight, kCommentStart, kCommentEnd, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"Time", "TimeKeyword"},
    {"Date", "DateKeyword"},
    {"Version", "VersionKeyword"},
    {"DisplayName", "DisplayNameKeyword"},
    {"VirtualChannel", "VirtualChannelKeyword"},
    {"Device", "DeviceKeyword"},
    {"Channel", "ChannelKeyword"},
    {"Axis", "AxisKeyword"},
    {"DeadZone", "DeadZoneKeyword"},
    {"Threshold", "ThresholdKeyword"},
    {"{", "SetLeftDelimiter"},
    {"}", "SetRightDelimiter"},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
};

const char* byteName(unsigned char c) {
    if (c >= '0' && c <= '9')
        return "Digit";
    switch (c) {
    case '.': return "Period";
    case '=': return "Equal";
    case ';': return "Terminator";
    case '"': return "Quote";
    case '\n': return "NewLine";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || c == '"' || c == '.' || c == '=' || c == ';';
}

bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && ((c >= '0' && c <= '9') || c == '.' || c == ';');
}

constexpr ScriptLexicon kLexicon = {
    VIDMappingDataScript::kGrammarTag, false, true, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit,
};

constexpr DecimalForm kNumber = {false, true, false, false, false};

// Keyword = Name ;
std::string nameEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    std::string value = readEitherName(r, true);
    r.expectByte(';', Trailer::Close);
    return value;
}

// Keyword = Number ;
float numberEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    const float value = readDecimal(r, kNumber);
    r.expectByte(';', Trailer::Close);
    return value;
}

VykInput::DeviceMapping deviceMapping(ScriptReader& r) {
    StackEntries entries(r, 8);
    r.expectKeyword(kVirtualChannel, Trailer::Open);
    std::string virtualChannel = readEitherName(r, true);
    r.expectByte('=', Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    std::string device = nameEntry(r, kDevice);
    std::string channel = nameEntry(r, kChannel);
    std::string axis = nameEntry(r, kAxis);
    float deadZone = 0.0f;
    float threshold = 1.0f;
    const int next = r.matchKeyword({kDeadZone, kSetRight});
    if (next == kNoKeyword)
        r.fail({Term::kw(kDeadZone), Term::kw(kSetRight)});
    if (next == kDeadZone) {
        deadZone = numberEntry(r, kDeadZone);
        threshold = numberEntry(r, kThreshold);
    }
    // Nothing follows the closing brace.
    r.expectKeyword(kSetRight, Trailer::Close);
    return VykInput::DeviceMapping(std::move(device), std::move(channel), std::move(axis),
                                   std::move(virtualChannel), deadZone, threshold);
}

std::unique_ptr<VIDMappingData> mappingFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    auto data = std::make_unique<VIDMappingData>();
    data->time = nameEntry(r, kTime);
    data->date = nameEntry(r, kDate);
    data->version = nameEntry(r, kVersion);
    data->displayName = nameEntry(r, kDisplayName);
    data->deviceMappings.push_back(deviceMapping(r));
    while (!r.atEnd()) {
        if (!r.atKeyword(kVirtualChannel))
            r.fail({Term::kw(kVirtualChannel), Term::end()});
        data->deviceMappings.push_back(deviceMapping(r));
    }
    return data;
}

void appendEntry(std::string& out, const char* keyword, const std::string& quoted) {
    out += '\t';
    out += keyword;
    out += " = \"" + quotableText(quoted) + "\";\n";
}

} // namespace

bool VIDMappingDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        _result = mappingFile(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

std::string VIDMappingDataScript::formatText(const VIDMappingHeader& header,
                                             const std::vector<VykInput::DeviceMapping>& mappings) {
    std::string out;
    out += "Time = \"" + quotableText(header.time) + "\";\n";
    out += "Date = \"" + quotableText(header.date) + "\";\n";
    out += "Version = \"" + quotableText(header.version) + "\";\n";
    out += "DisplayName = \"" + quotableText(header.displayName) + "\";\n";
    for (const VykInput::DeviceMapping& m : mappings) {
        out += "VirtualChannel \"" + quotableText(m.VirtualChannel) + "\" = {\n";
        appendEntry(out, "Device", m.Device);
        appendEntry(out, "Channel", m.Channel);
        appendEntry(out, "Axis", m.Axis);
        out += "\tDeadZone = " + formatUnsignedNumber(m.DeadZone) + ";\n";
        out += "\tThreshold = " + formatUnsignedNumber(m.Threshold) + ";\n";
        out += "}\n";
    }
    return out;
}

bool VIDMappingDataScript::writeFile(const std::string& fileName, const VIDMappingHeader& header,
                                     const VykInput::VIDMapping& mapping) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    if (!files->fileExists(fileName))
        return false;
    return files->writeFile(fileName, formatText(header, mapping.entries), false);
}

} // namespace VykScript
