/*
 * Parses the settings text by recursive descent and writes a record back in the same order.
 * settingsFile calls one function per block on a shared ScriptReader; each consumes exactly its
 * own construct and returns a filled record by value, so a part that was left out keeps the
 * defaults of its class. The reader cannot go back or reorder, so the calls in the block functions
 * are the grammar, and the text functions further down must list their entries in the same order.
 * ProfileDataScript::parse runs the whole through runParse and keeps the record.
 */
#include "files/scripts/profile_data_script.h"

#include "files/scripts/script_format_local.h"

#include <sstream>

namespace VykScript {

namespace {

// The enumerators index kKeywords, so both lists must keep the same order: a name inserted into
// only one of them shifts every keyword after it.
enum Keyword {
    kDisplayName, kVideoSystem, kMode, kFull, kWindowed, kFullScreen, kWindow, kWidth, kHeight,
    kBpp, kSoundSystem, kEnabled, kProvider, kMasterVolume, kUIVolume, kMusicVolume,
    kHighQuality, kInputConfigCarFile, kInputConfigCameraFile, kTrue, kFalse, kDevice, kWBuffer,
    kMipMap, kFilter, kNone, kBilinear, kTrilinear, kFullScreenAA, kOptions, kShadows, kEnviroMap,
    kViewDistance, kSkidMarks, kParticles, kTextureDetail, kGame, kUnlocked,
    kSingleEventUnlocked, kCameraChoice, kCommentStart, kCommentEnd, kCommentDelimiter,
    kKeywordCount
};

// The first text is what is matched in the file, the second the name shown in syntax errors. A
// failure over kMode is reported with modeKeyword, one over kDevice with "Device", double quotes
// included.
constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"DisplayName", "displayNameKeyword"},
    {"VideoSystem", "videoSystemKeyword"},
    {"Mode", "modeKeyword"},
    {"FULL", "ModeValueFull"},
    {"WINDOWED", "ModeValueWindowed"},
    {"FullScreen", "fullResolutionKeyword"},
    {"Window", "windowResolutionKeyword"},
    {"Width", "widthKeyword"},
    {"Height", "heightKeyword"},
    {"bpp", "bppKeyword"},
    {"SoundSystem", "soundSystemKeyword"},
    {"Enabled", "enabledKeyword"},
    {"Provider", "soundProviderKeyword"},
    {"MasterVolume", "masterVolumeKeyword"},
    {"UIVolume", "uiVolumeKeyword"},
    {"MusicVolume", "musicVolumeKeyword"},
    {"HighQuality", "soundQualityKeyword"},
    {"InputConfigCarFile", "icarfKeyword"},
    {"InputConfigCameraFile", "icamerafKeyword"},
    {"true", "trueKeyword"},
    {"false", "falseKeyword"},
    {"Device", "\"Device\""},
    {"WBuffer", "\"WBuffer\""},
    {"MipMap", "\"MipMap\""},
    {"Filter", "\"Filter\""},
    {"None", "\"None\""},
    {"Bilinear", "\"Bilinear\""},
    {"Trilinear", "\"Trilinear\""},
    {"FullScreenAA", "\"FullScreenAA\""},
    {"Options", "\"Options\""},
    {"Shadows", "\"Shadows\""},
    {"EnviroMap", "\"EnviroMap\""},
    {"ViewDistance", "\"ViewDistance\""},
    {"SkidMarks", "\"SkidMarks\""},
    {"Particles", "\"Particles\""},
    {"TextureDetail", "\"TextureDetail\""},
    {"Game", "\"Game\""},
    {"Unlocked", "\"Unlocked\""},
    {"SingleEventUnlocked", "\"SingleEventUnlocked\""},
    {"CameraChoice", "\"CameraChoice\""},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
    {"//", "commentDelimiter"},
};

// A byte outside this list gives null, and symbolName then shows it as itself between single
// quotes, as '-' for a minus sign.
const char* byteName(unsigned char c) {
    return byteTerminalName(c, "0123456789=;{}.fF\n,\"", ByteNaming::Lower);
}

// Used only to word errors: after a closed entry, a byte that cannot begin a terminal is reported
// as "Unexpected" before a "Missing" message is considered.
bool startsTerminal(unsigned char c) {
    return isDigit(c) || isOneOf(c, "=;{}.fF,\"");
}

// Tells what may continue a number. With "Width = 800 Height", the keyword found after the digits
// is refused here, so the error names heightKeyword as unexpected instead of a missing terminator.
bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || isOneOf(c, ".;fF"));
}

// The last two terms let the reader count open blocks; an end of text inside a brace is then
// reported as unexpected and not as the place of a missing entry.
constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    ProfileDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::ch('{'), Term::ch('}'));

constexpr DecimalForm kDecimal = {false, true, true, false, false};

// keywordEntry throws on any word but the two, so a result other than kTrue can only be kFalse.
// The match is case-sensitive: "True" is a syntax error.
bool flagEntry(ScriptReader& r, int keyword) {
    return keywordEntry(r, keyword, {kTrue, kFalse}) == kTrue;
}

// Binds the number form, which gives the function the (reader, keyword) shape that the optional
// template calls.
float numberEntry(ScriptReader& r, int keyword) {
    return decimalEntry(r, keyword, kDecimal);
}

// An optional entry: read when its keyword stands here.
template <typename Read, typename T>
void optional(ScriptReader& r, int keyword, Read read, T& field) {
    // The test only looks at the text; read then consumes the keyword itself. When the keyword is
    // absent, the field keeps its value and the reader notes the miss for its error messages.
    if (r.optional(keyword))
        field = read(r, keyword);
}

// All three entries are mandatory and read as whole digits, so "800.5" fails at the period. The
// conversion to float is exact up to 16777216.
ProfileResolution resolutionBlock(ScriptReader& r, int keyword) {
    // These entries lie on top of the callers' ones. While Width is read the depth is 8 for the
    // file, 11 for the video block, 4 here and 3 in digitsEntry, 26 in all.
    StackEntries entries(r, 4);
    openBlock(r, keyword);
    ProfileResolution resolution;
    resolution.width = static_cast<float>(digitsEntry(r, kWidth));
    resolution.height = static_cast<float>(digitsEntry(r, kHeight));
    resolution.bpp = static_cast<float>(digitsEntry(r, kBpp));
    r.expectByte('}', Trailer::Close);
    return resolution;
}

// Filter = [None | Bilinear | Trilinear] ;
std::int32_t filterEntry(ScriptReader& r) {
    // valueEntry consumes the keyword and '=' before this callable and the ';' after it, so the
    // callable must take the mode word and nothing else.
    return valueEntry(r, kFilter, [](ScriptReader& reader) {
        const int mode = reader.matchKeyword({kNone, kBilinear, kTrilinear});
        // Nothing is consumed here, so "Filter = ;" gives 0, the same as None. An unknown word
        // also returns 0, but then fails at the ';' that valueEntry expects.
        if (mode == kNoKeyword)
            return 0;
        reader.shiftKeyword(mode, Trailer::Close);
        return mode == kBilinear ? 1 : mode == kTrilinear ? 2 : 0;
    });
}

// Mode, FullScreen and Window must be present; Device before them and the four entries after them
// may be missing.
ProfileVideo videoBlock(ScriptReader& r) {
    StackEntries entries(r, 11);
    ProfileVideo video;
    openBlock(r, kVideoSystem);
    optional(r, kDevice, textEntry, video.device);
    // Mode is read step by step instead of through keywordEntry, so it holds no stack entries
    // beyond the block's own eleven.
    openEntry(r, kMode);
    const int mode = r.requireKeyword({kFull, kWindowed});
    // The text comes from the keyword table and not from the file, so after a parse mode is
    // exactly "FULL" or "WINDOWED", and videoText can compare it directly.
    video.mode = kKeywords[mode].text;
    r.shiftKeyword(mode, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    video.fullScreen = resolutionBlock(r, kFullScreen);
    video.window = resolutionBlock(r, kWindow);
    optional(r, kWBuffer, flagEntry, video.wBuffer);
    optional(r, kMipMap, flagEntry, video.mipMap);
    if (r.optional(kFilter))
        video.filter = filterEntry(r);
    optional(r, kFullScreenAA, flagEntry, video.fullScreenAA);
    r.expectByte('}', Trailer::Close);
    return video;
}

// Enabled is the one mandatory entry. A volume that is left out stays at 1, a missing provider
// stays empty.
ProfileSound soundBlock(ScriptReader& r) {
    StackEntries entries(r, 9);
    ProfileSound sound;
    openBlock(r, kSoundSystem);
    sound.enabled = flagEntry(r, kEnabled);
    optional(r, kProvider, textEntry, sound.provider);
    optional(r, kMasterVolume, numberEntry, sound.masterVolume);
    optional(r, kUIVolume, numberEntry, sound.uiVolume);
    optional(r, kMusicVolume, numberEntry, sound.musicVolume);
    optional(r, kHighQuality, flagEntry, sound.highQuality);
    r.expectByte('}', Trailer::Close);
    return sound;
}

// Every entry may be missing, so "Options = { }" gives the class defaults.
ProfileOptions optionsBlock(ScriptReader& r) {
    StackEntries entries(r, 9);
    ProfileOptions options;
    openBlock(r, kOptions);
    optional(r, kShadows, flagEntry, options.shadows);
    optional(r, kEnviroMap, flagEntry, options.enviroMap);
    optional(r, kViewDistance, numberEntry, options.viewDistance);
    optional(r, kSkidMarks, flagEntry, options.skidMarks);
    optional(r, kParticles, flagEntry, options.particles);
    // A missing entry keeps the default 1, Medium, whereas an entry with an unknown word gives 0,
    // Low.
    if (r.optional(kTextureDetail))
        options.textureDetail = textureDetailFromName(textEntry(r, kTextureDetail));
    r.expectByte('}', Trailer::Close);
    return options;
}

// Unlocked = { "a", "b" }: quoted texts separated by commas, none after the last.
std::vector<std::string> unlockedBlock(ScriptReader& r) {
    StackEntries entries(r, 5);
    std::vector<std::string> unlocked;
    openBlock(r, kUnlocked);
    // The quote decides whether the list has any text, so "Unlocked = { }" gives an empty vector.
    // Later texts are read only after a comma; any other byte ends the loop and has to be the
    // closing brace.
    if (r.peek() == '"') {
        unlocked.push_back(readQuoted(r, true, true));
        while (r.peek() == ',') {
            r.shiftByte(Trailer::Open);
            unlocked.push_back(readQuoted(r, true, true));
        }
    }
    r.expectByte('}', Trailer::Close);
    return unlocked;
}

ProfileGame gameBlock(ScriptReader& r) {
    StackEntries entries(r, 6);
    ProfileGame game;
    openBlock(r, kGame);
    if (r.optional(kUnlocked))
        game.unlocked = unlockedBlock(r);
    optional(r, kSingleEventUnlocked, flagEntry, game.singleEventUnlocked);
    optional(r, kCameraChoice, digitsEntry, game.cameraChoice);
    r.expectByte('}', Trailer::Close);
    return game;
}

// The record is handed over only when the whole text has been accepted. A syntax error or a full
// stack leaves by exception, and the unique_ptr frees the partly filled record.
std::unique_ptr<ProfileData> settingsFile(ScriptReader& r) {
    StackEntries entries(r, 8);
    auto data = std::make_unique<ProfileData>();
    data->displayName = textEntry(r, kDisplayName);
    data->video = videoBlock(r);
    data->sound = soundBlock(r);
    if (r.optional(kOptions))
        data->options = optionsBlock(r);
    if (r.optional(kGame))
        data->game = gameBlock(r);
    data->inputConfigCarFile = textEntry(r, kInputConfigCarFile);
    data->inputConfigCameraFile = textEntry(r, kInputConfigCameraFile);
    // Shifting the last ';' has already skipped trailing white space and comments, so anything
    // still standing here is a real symbol and an error.
    if (!r.atEnd())
        r.fail({Term::end()});
    return data;
}

// Writing -------------------------------------------------------------------------------------

std::string resolution(const char* key, const ProfileResolution& r) {
    return blockText("\t", key,
                     {{"Width", formatUnsignedNumber(r.width)},
                      {"Height", formatUnsignedNumber(r.height)},
                      {"bpp", formatUnsignedNumber(r.bpp)}});
}

// The braces are written by hand because the two resolution blocks stand between plain entries.
// The order must stay that of videoBlock, or the reader rejects the file.
std::string videoText(const ProfileVideo& v) {
    return "VideoSystem = {\n" +
           entriesText("\t", {{"Device", quotedText(v.device)},
                              {"Mode", v.mode == "FULL" ? "FULL" : "WINDOWED"}}) +
           resolution("FullScreen", v.fullScreen) + resolution("Window", v.window) +
           entriesText("\t", {{"WBuffer", trueFalseName(v.wBuffer)},
                              {"MipMap", trueFalseName(v.mipMap)},
                              {"Filter", filterName(v.filter)},
                              {"FullScreenAA", trueFalseName(v.fullScreenAA)}}) +
           "}\n";
}

std::string soundText(const ProfileSound& v) {
    return blockText("", "SoundSystem",
                     {{"Enabled", trueFalseName(v.enabled)},
                      {"Provider", quotedText(v.provider)},
                      {"MasterVolume", formatUnsignedNumber(v.masterVolume)},
                      {"UIVolume", formatUnsignedNumber(v.uiVolume)},
                      {"MusicVolume", formatUnsignedNumber(v.musicVolume)},
                      {"HighQuality", trueFalseName(v.highQuality)}});
}

// TextureDetail is quoted because optionsBlock reads it with textEntry; Filter in videoText is
// written bare because filterEntry matches it as a keyword.
std::string optionsText(const ProfileOptions& v) {
    return blockText("", "Options",
                     {{"Shadows", trueFalseName(v.shadows)},
                      {"EnviroMap", trueFalseName(v.enviroMap)},
                      {"ViewDistance", formatUnsignedNumber(v.viewDistance)},
                      {"SkidMarks", trueFalseName(v.skidMarks)},
                      {"Particles", trueFalseName(v.particles)},
                      {"TextureDetail", quotedText(textureDetailName(v.textureDetail))}});
}

// The Unlocked block is written even when the list is empty, which unlockedBlock accepts.
std::string gameText(const ProfileGame& v) {
    std::string text = "Game = {\n\tUnlocked = {\n";
    // The comma follows a text only when another comes after it, since the reader demands a quoted
    // text after each comma. Two texts give one comma, after the first.
    for (std::size_t i = 0; i < v.unlocked.size(); ++i)
        text += "\t\t" + quotedText(v.unlocked[i]) + (i + 1 < v.unlocked.size() ? ",\n" : "\n");
    return text + "\t}\n" +
           entriesText("\t", {{"SingleEventUnlocked", trueFalseName(v.singleEventUnlocked)},
                              {"CameraChoice", std::to_string(v.cameraChoice)}}) +
           "}\n";
}

} // namespace

// _result is assigned only after settingsFile has returned, so a parse that throws or returns
// false leaves an earlier record in place.
bool ProfileDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = settingsFile(r); });
}

// The blocks go out in the order settingsFile reads them, including Options and Game, which the
// reader would accept as missing.
std::ostream& writeProfileData(std::ostream& s, const ProfileData& data) {
    s << entryText("", "DisplayName", quotedText(data.displayName));
    s << videoText(data.video) << soundText(data.sound) << optionsText(data.options)
      << gameText(data.game);
    s << entryText("", "InputConfigCarFile", quotedText(data.inputConfigCarFile));
    s << entryText("", "InputConfigCameraFile", quotedText(data.inputConfigCameraFile));
    return s;
}

std::string formatProfileData(const ProfileData& data) {
    std::ostringstream s;
    writeProfileData(s, data);
    return s.str();
}

} // namespace VykScript
