/*
 * Turns the text of an input mapping file into a VIDMappingData record and turns mappings back
 * into such text. The keyword table and the character rules are bundled into one constant lexicon,
 * which parse hands to runParse together with the function that reads a whole file. That function
 * takes the header first and then one VirtualChannel block after another, appending each mapping
 * in file order. formatText builds the same blocks from memory, so reader and writer have to agree
 * on the order of entries, and writeFile puts that text over an existing file.
 */
#include "files/scripts/vid_mapping_data_script.h"

#include "files/file_subsystem.h"
#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kVirtualChannel, kDevice, kChannel, kAxis, kDeadZone,
    kThreshold, kSetLeft, kSetRight, kCommentStart, kCommentEnd, kKeywordCount
};

// The rows stand in the order of Keyword, so a new keyword needs the same place in both: kDevice
// is 5, and row 5 spells Device.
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
    return byteTerminalName(c, "0123456789.=;\"\n", ByteNaming::Words);
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || isOneOf(c, "\".=;");
}

bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || isOneOf(c, ".;"));
}

constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    VIDMappingDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::kw(kSetLeft), Term::kw(kSetRight));

constexpr DecimalForm kNumber = {false, true, false, false, false};

VykInput::DeviceMapping deviceMapping(ScriptReader& r) {
    StackEntries entries(r, 8);
    r.expectKeyword(kVirtualChannel, Trailer::Open);
    std::string virtualChannel = readEitherName(r, true);
    r.expectByte('=', Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    std::string device = nameEntry(r, kDevice, true);
    std::string channel = nameEntry(r, kChannel, true);
    std::string axis = nameEntry(r, kAxis, true);
    float deadZone = 0.0f;
    float threshold = 1.0f;
    // DeadZone and Threshold are optional only as a pair: a block that goes on with DeadZone has
    // both read, in this order, and one that closes after Axis keeps 0 and 1.
    if (r.requireKeyword({kDeadZone, kSetRight}) == kDeadZone) {
        deadZone = decimalEntry(r, kDeadZone, kNumber);
        threshold = decimalEntry(r, kThreshold, kNumber);
    }
    // Nothing follows the closing brace.
    r.expectKeyword(kSetRight, Trailer::Close);
    // The virtual channel is read first but passed fourth. All four names are strings, so the
    // compiler would not notice a swap.
    return VykInput::DeviceMapping(std::move(device), std::move(channel), std::move(axis),
                                   std::move(virtualChannel), deadZone, threshold);
}

std::unique_ptr<VIDMappingData> mappingFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    auto data = std::make_unique<VIDMappingData>();
    readHeader(r, kTime, true, *data);
    readToEnd(r, kVirtualChannel, [&] { data->deviceMappings.push_back(deviceMapping(r)); });
    return data;
}

} // namespace

bool VIDMappingDataScript::parse(const std::string& text) {
    // The member is assigned only after mappingFile has returned, so a syntax error thrown on the
    // way leaves the previous record in place.
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = mappingFile(r); });
}

std::string VIDMappingDataScript::formatText(const VIDMappingHeader& header,
                                             const std::vector<VykInput::DeviceMapping>& mappings) {
    std::string out = headerText(header.time, header.date, header.version, header.displayName);
    // The entries must keep the order in which deviceMapping reads them. DeadZone and Threshold
    // are written even when they equal the reader's defaults.
    for (const VykInput::DeviceMapping& m : mappings)
        out += blockText("", "VirtualChannel " + quotedText(m.VirtualChannel),
                         {{"Device", quotedText(m.Device)},
                          {"Channel", quotedText(m.Channel)},
                          {"Axis", quotedText(m.Axis)},
                          {"DeadZone", formatUnsignedNumber(m.DeadZone)},
                          {"Threshold", formatUnsignedNumber(m.Threshold)}});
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
