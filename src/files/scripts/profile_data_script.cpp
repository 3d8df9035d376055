#include "files/scripts/profile_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

#include <sstream>

namespace VykScript {

namespace {

enum Keyword {
    kDisplayName, kVideoSystem, kMode, kFull, kWindowed, kFullScreen, kWindow, kWidth, kHeight,
    kBpp, kSoundSystem, kEnabled, kProvider, kMasterVolume, kUIVolume, kMusicVolume,
    kHighQuality, kInputConfigCarFile, kInputConfigCameraFile, kTrue, kFalse, kDevice, kWBuffer,
    kMipMap, kFilter, kNone, kBilinear, kTrilinear, kFullScreenAA, kOptions, kShadows, kEnviroMap,
    kViewDistance, kSkidMarks, kParticles, kTextureDetail, kGame, kUnlocked,
    kSingleEventUnlocked, kCameraChoice, kCommentStart, kCommentEnd, kCommentDelimiter,
    kKeywordCount
};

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

const char* byteName(unsigned char c) {
    if (c >= '0' && c <= '9')
        return "digit";
    switch (c) {
    case '=': return "equal";
    case ';': return "terminator";
    case '{': return "setLeftDelimiter";
    case '}': return "setRightDelimiter";
    case '.': return "period";
    case 'f':
    case 'F': return "floatf";
    case '\n': return "newline";
    case ',': return "','";
    case '"': return "'\\\"'";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '=' || c == ';' || c == '{' || c == '}' || c == '.' ||
           c == 'f' || c == 'F' || c == ',' || c == '"';
}

bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword &&
           ((c >= '0' && c <= '9') || c == '.' || c == ';' || c == 'f' || c == 'F');
}

constexpr ScriptLexicon kLexicon = {
    ProfileDataScript::kGrammarTag, false, true, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit,
};

constexpr DecimalForm kDecimal = {false, true, true, false, false};

// Keyword = : the opening of every entry and block.
void open(ScriptReader& r, int keyword) {
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
}

std::string textEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    std::string value = readQuoted(r, true, true);
    r.expectByte(';', Trailer::Close);
    return value;
}

bool flagEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const int value = r.matchKeyword({kTrue, kFalse});
    if (value == kNoKeyword)
        r.fail({Term::kw(kTrue), Term::kw(kFalse)});
    r.shiftKeyword(value, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    return value == kTrue;
}

float decimalEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const float value = readDecimal(r, kDecimal);
    r.expectByte(';', Trailer::Close);
    return value;
}

std::uint32_t unsignedEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const std::uint32_t value = readDigits(r);
    r.expectByte(';', Trailer::Close);
    return value;
}

// An optional entry: read when its keyword stands here.
template <typename Read, typename T>
void optional(ScriptReader& r, int keyword, Read read, T& field) {
    if (r.optional(keyword))
        field = read(r, keyword);
}

ProfileResolution resolutionBlock(ScriptReader& r, int keyword) {
    StackEntries entries(r, 4);
    open(r, keyword);
    r.expectByte('{', Trailer::Open);
    ProfileResolution resolution;
    resolution.width = static_cast<float>(unsignedEntry(r, kWidth));
    resolution.height = static_cast<float>(unsignedEntry(r, kHeight));
    resolution.bpp = static_cast<float>(unsignedEntry(r, kBpp));
    r.expectByte('}', Trailer::Close);
    return resolution;
}

std::int32_t filterEntry(ScriptReader& r) {
    StackEntries entries(r, 3);
    open(r, kFilter);
    std::int32_t filter = 0;
    const int mode = r.matchKeyword({kNone, kBilinear, kTrilinear});
    if (mode != kNoKeyword) {
        filter = mode == kBilinear ? 1 : mode == kTrilinear ? 2 : 0;
        r.shiftKeyword(mode, Trailer::Close);
    }
    r.expectByte(';', Trailer::Close);
    return filter;
}

ProfileVideo videoBlock(ScriptReader& r) {
    StackEntries entries(r, 11);
    ProfileVideo video;
    open(r, kVideoSystem);
    r.expectByte('{', Trailer::Open);
    optional(r, kDevice, textEntry, video.device);
    open(r, kMode);
    const int mode = r.matchKeyword({kFull, kWindowed});
    if (mode == kNoKeyword)
        r.fail({Term::kw(kFull), Term::kw(kWindowed)});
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

ProfileSound soundBlock(ScriptReader& r) {
    StackEntries entries(r, 9);
    ProfileSound sound;
    open(r, kSoundSystem);
    r.expectByte('{', Trailer::Open);
    sound.enabled = flagEntry(r, kEnabled);
    optional(r, kProvider, textEntry, sound.provider);
    optional(r, kMasterVolume, decimalEntry, sound.masterVolume);
    optional(r, kUIVolume, decimalEntry, sound.uiVolume);
    optional(r, kMusicVolume, decimalEntry, sound.musicVolume);
    optional(r, kHighQuality, flagEntry, sound.highQuality);
    r.expectByte('}', Trailer::Close);
    return sound;
}

ProfileOptions optionsBlock(ScriptReader& r) {
    StackEntries entries(r, 9);
    ProfileOptions options;
    open(r, kOptions);
    r.expectByte('{', Trailer::Open);
    optional(r, kShadows, flagEntry, options.shadows);
    optional(r, kEnviroMap, flagEntry, options.enviroMap);
    optional(r, kViewDistance, decimalEntry, options.viewDistance);
    optional(r, kSkidMarks, flagEntry, options.skidMarks);
    optional(r, kParticles, flagEntry, options.particles);
    if (r.optional(kTextureDetail))
        options.textureDetail = textureDetailFromName(textEntry(r, kTextureDetail));
    r.expectByte('}', Trailer::Close);
    return options;
}

// Unlocked = { "a", "b" }: quoted texts separated by commas, none after the last.
std::vector<std::string> unlockedBlock(ScriptReader& r) {
    StackEntries entries(r, 5);
    std::vector<std::string> unlocked;
    open(r, kUnlocked);
    r.expectByte('{', Trailer::Open);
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
    open(r, kGame);
    r.expectByte('{', Trailer::Open);
    if (r.optional(kUnlocked))
        game.unlocked = unlockedBlock(r);
    optional(r, kSingleEventUnlocked, flagEntry, game.singleEventUnlocked);
    optional(r, kCameraChoice, unsignedEntry, game.cameraChoice);
    r.expectByte('}', Trailer::Close);
    return game;
}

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
    if (!r.atEnd())
        r.fail({Term::end()});
    return data;
}

// Writing -------------------------------------------------------------------------------------

void entry(std::ostream& s, const char* indent, const char* key, const std::string& value) {
    s << indent << key << " = " << value << ";\n";
}

std::string quoted(const std::string& text) {
    return "\"" + quotableText(text) + "\"";
}

void resolution(std::ostream& s, const char* key, const ProfileResolution& r) {
    s << '\t' << key << " = {\n";
    entry(s, "\t\t", "Width", formatUnsignedNumber(r.width));
    entry(s, "\t\t", "Height", formatUnsignedNumber(r.height));
    entry(s, "\t\t", "bpp", formatUnsignedNumber(r.bpp));
    s << "\t}\n";
}

void writeVideo(std::ostream& s, const ProfileVideo& v) {
    s << "VideoSystem = {\n";
    entry(s, "\t", "Device", quoted(v.device));
    entry(s, "\t", "Mode", v.mode == "FULL" ? "FULL" : "WINDOWED");
    resolution(s, "FullScreen", v.fullScreen);
    resolution(s, "Window", v.window);
    entry(s, "\t", "WBuffer", trueFalseName(v.wBuffer));
    entry(s, "\t", "MipMap", trueFalseName(v.mipMap));
    entry(s, "\t", "Filter", filterName(v.filter));
    entry(s, "\t", "FullScreenAA", trueFalseName(v.fullScreenAA));
    s << "}\n";
}

void writeSound(std::ostream& s, const ProfileSound& v) {
    s << "SoundSystem = {\n";
    entry(s, "\t", "Enabled", trueFalseName(v.enabled));
    entry(s, "\t", "Provider", quoted(v.provider));
    entry(s, "\t", "MasterVolume", formatUnsignedNumber(v.masterVolume));
    entry(s, "\t", "UIVolume", formatUnsignedNumber(v.uiVolume));
    entry(s, "\t", "MusicVolume", formatUnsignedNumber(v.musicVolume));
    entry(s, "\t", "HighQuality", trueFalseName(v.highQuality));
    s << "}\n";
}

void writeOptions(std::ostream& s, const ProfileOptions& v) {
    s << "Options = {\n";
    entry(s, "\t", "Shadows", trueFalseName(v.shadows));
    entry(s, "\t", "EnviroMap", trueFalseName(v.enviroMap));
    entry(s, "\t", "ViewDistance", formatUnsignedNumber(v.viewDistance));
    entry(s, "\t", "SkidMarks", trueFalseName(v.skidMarks));
    entry(s, "\t", "Particles", trueFalseName(v.particles));
    entry(s, "\t", "TextureDetail", quoted(textureDetailName(v.textureDetail)));
    s << "}\n";
}

void writeGame(std::ostream& s, const ProfileGame& v) {
    s << "Game = {\n";
    s << "\tUnlocked = {\n";
    for (std::size_t i = 0; i < v.unlocked.size(); ++i)
        s << "\t\t" << quoted(v.unlocked[i]) << (i + 1 < v.unlocked.size() ? ",\n" : "\n");
    s << "\t}\n";
    entry(s, "\t", "SingleEventUnlocked", trueFalseName(v.singleEventUnlocked));
    entry(s, "\t", "CameraChoice", std::to_string(v.cameraChoice));
    s << "}\n";
}

} // namespace

bool ProfileDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        _result = settingsFile(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

std::ostream& writeProfileData(std::ostream& s, const ProfileData& data) {
    entry(s, "", "DisplayName", quoted(data.displayName));
    writeVideo(s, data.video);
    writeSound(s, data.sound);
    writeOptions(s, data.options);
    writeGame(s, data.game);
    entry(s, "", "InputConfigCarFile", quoted(data.inputConfigCarFile));
    entry(s, "", "InputConfigCameraFile", quoted(data.inputConfigCameraFile));
    return s;
}

std::string formatProfileData(const ProfileData& data) {
    std::ostringstream s;
    writeProfileData(s, data);
    return s.str();
}

} // namespace VykScript
