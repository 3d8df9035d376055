/*
 * Keeps a document of animation sequences, the transitions between them and layer groups, and
 * converts it to and from a line-based text in which "#" ends a field. Sequences and layer groups
 * sit in two maps keyed by code, and a sequence owns a map of its outgoing transitions keyed by
 * target code. ReadFrom cuts lines into tokens and builds entries through the public-style Add
 * methods, so a parent must be added before its children; Format walks the maps in key order to
 * produce the text that ReadWrite saves. Changing or removing a sequence code carries on to the
 * transitions that point at it and the layer groups that list it. Failed lookups are reported
 * through RESULT_ codes.
 */
#include "engine/anim/qm_kfm_document.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_file.h"
#include "engine/scene/qm_stream.h"

namespace {

constexpr const char* kHeaderPrefix = ";Quiltavon Version ";
// Must equal the length of kHeaderPrefix, counting its leading semicolon and trailing blank,
// because ReadFrom takes the version from the characters right after it.
constexpr std::size_t kHeaderPrefixLength = 19;
constexpr const char* kFieldDelimiters = "#\n";
// "#" is left out on purpose: a keyword has to be followed by a blank, so "EVENTCODE#5" comes out
// as one word and fails the keyword comparison.
constexpr const char* kKeywordDelimiters = " \n";

// Cuts tokens the way the C library's tokenizer does (a token ends at any delimiter, which is
// consumed; delimiters before a token are skipped, so empty fields give no token), with a
// cursor of its own.
class KfmTokenizer {
public:
    explicit KfmTokenizer(const char* pcLine) : m_pcCursor(pcLine) {}
    // The next token, or null when the line has none left.
    const char* Next(const char* pcDelimiters) {
        // Once the line has run out the cursor stays null, so further calls keep returning null
        // and a caller may go on asking.
        if (!m_pcCursor) return nullptr;
        m_pcCursor += std::strspn(m_pcCursor, pcDelimiters);
        if (!*m_pcCursor) {
            m_pcCursor = nullptr;
            return nullptr;
        }
        const std::size_t uiLength = std::strcspn(m_pcCursor, pcDelimiters);
        m_kToken.assign(m_pcCursor, uiLength);
        m_pcCursor += uiLength;
        // Just one delimiter is consumed here. For "ANIMATION#EVENTCODE 5#Walk#", a field call
        // gives "ANIMATION" and steps over "#", a keyword call then gives "EVENTCODE" and steps
        // over the blank, and the next field call gives "5". If the "#" were left in place, the
        // keyword call would return it as part of the word.
        if (*m_pcCursor) ++m_pcCursor;
        return m_kToken.c_str();
    }

private:
    // Points into the caller's line, which must stay alive and unchanged while tokens are being
    // cut.
    const char* m_pcCursor;
    // Holds the last token. Next returns a pointer into it, so that pointer is good only until the
    // following call; a caller that needs a token longer has to copy it.
    std::string m_kToken;
};

// Integer of a text as atoi reads it, clamped instead of overflowing.
int ToInt(const char* pcText) {
    // Text without a leading number gives 0. strtoll saturates at its own limits, so "99999999999"
    // and even longer numbers both end up as INT_MAX after the clamp.
    const long long llValue = std::strtoll(pcText, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(llValue, INT_MIN, INT_MAX));
}

// Float of a text as atof reads it in the "C" locale, whatever locale the process has.
float ToFloat(const char* pcText) {
    // from_chars skips no leading white space and rejects a plus sign, both of which atof accepts,
    // so they are stepped over by hand first.
    while (*pcText == ' ' || *pcText == '\t' || *pcText == '\n' || *pcText == '\v' || *pcText == '\f' ||
           *pcText == '\r') {
        ++pcText;
    }
    if (*pcText == '+') ++pcText;
    float fValue = 0.0f;
    const char* pcEnd = pcText + std::strlen(pcText);
    const auto kResult = std::from_chars(pcText, pcEnd, fValue, std::chars_format::general);
    if (kResult.ec == std::errc::result_out_of_range) {
        return *pcText == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return kResult.ec == std::errc() ? fValue : 0.0f;
}

// "%g" in the "C" locale.
std::string FormatG(float fValue) {
    char acBuffer[64];
    // Six significant digits, so 0.25 is written as "0.25" but 1234567 as "1.23457e+06"; a
    // duration with more digits comes back rounded after a write and a read.
    const auto kResult = std::to_chars(acBuffer, acBuffer + sizeof(acBuffer), static_cast<double>(fValue),
                                       std::chars_format::general, 6);
    return std::string(acBuffer, kResult.ptr);
}

// Turns the written word "NULL" back into a null text, the counterpart of Field. A text that
// really consists of "NULL" therefore reads back as null as well.
QmKFMDocument::Text ToText(const char* pcToken) {
    if (!pcToken || std::strcmp(pcToken, "NULL") == 0) return {};
    return std::string(pcToken);
}

// A text field: the text and "#", or "NULL#" for a null or empty text.
std::string Field(const QmKFMDocument::Text& kText) {
    // An empty text cannot be written as nothing between two "#": the tokenizer skips empty
    // fields, so every later field of the line would move up by one. The price is that an empty
    // text reads back as null.
    return (kText && !kText->empty() ? *kText : std::string("NULL")) + "#";
}

// A text that would cut its line apart cannot be written back as it is.
bool WritableText(const QmKFMDocument::Text& kText) {
    // "#" and the newline are what the reader cuts at, so a name such as "Run#Fast" would turn
    // into two fields.
    return !kText || kText->find_first_of("#\n\r") == std::string::npos;
}

}  // namespace

// --- Entries ----------------------------------------------------------------------------------

void QmKFMDocument::SequenceEntry::Set(const char* pcName, const char* pcFile, int iIndex) {
    // The event code and the transitions are left alone, which lets SetSequence redefine an
    // existing entry without losing its links.
    m_pcName = Copy(pcName);
    m_pcFile = Copy(pcFile);
    m_iIndexInFile = iIndex;
}

void QmKFMDocument::LayerGroupEntry::SetName(const char* pcName) { m_pcName = Copy(pcName); }

QmKFMDocument::QmKFMDocument(bool bDefaultPaths) : m_bDefaultPaths(bDefaultPaths) {}

// --- File -------------------------------------------------------------------------------------

int QmKFMDocument::Format(std::string& kOut) const {
    kOut.clear();
    // Collects the verdict on the texts while the output is being built; it is looked at only
    // after the last record, so on failure kOut still holds text that must not be used.
    bool bWritable = WritableText(m_pcModelPath) && WritableText(m_pcModelRoot);
    kOut += std::string(kHeaderPrefix) + "2.0 KFM File\n\n";
    kOut += "DEFAULTPATHS#" + std::to_string(m_bDefaultPaths ? 1 : 0) + "#\n";
    kOut += "MODEL#" + Field(m_pcModelPath) + Field(m_pcModelRoot);
    // Records below begin with their own newline instead of ending with one, so this extra one
    // leaves a blank line before the first sequence.
    if (!m_kSequenceMap.Empty()) kOut += "\n";
    m_kSequenceMap.ForEachInKeyOrder([&](int iCode, const SequenceEntry& kSequence) {
        bWritable = bWritable && WritableText(kSequence.m_pcName) && WritableText(kSequence.m_pcFile);
        kOut += "\nANIMATION#EVENTCODE " + std::to_string(iCode) + "#" + Field(kSequence.m_pcName) +
                Field(kSequence.m_pcFile) + "INDEX " + std::to_string(kSequence.m_iIndexInFile) + "#";
        kSequence.m_kTransitionMap.ForEachInKeyOrder([&](int iDst, const TransitionEntry& kTransition) {
            // The leading tab is part of the record name for the reader, which compares against
            // "\tTRANSITION". A type other than TRANSITION_MORPH is written as BLEND.
            kOut += "\n\tTRANSITION#EVENTCODE " + std::to_string(iDst) + "#TYPE " +
                    (kTransition.m_ucType == TRANSITION_MORPH ? "MORPH" : "BLEND") + "#DURATION " +
                    FormatG(kTransition.m_fDuration) + "#";
            // The count comes before the values because the reader has no other way to tell where
            // the intermediates stop and the key pairs begin.
            kOut += "INTERMEDIATEANIMS " + std::to_string(kTransition.m_kIntermediates.size()) + "#";
            for (int iCode2 : kTransition.m_kIntermediates) kOut += std::to_string(iCode2) + "#";
            kOut += "TEXTKEYPAIRS " + std::to_string(kTransition.m_kKeyPairs.size()) + "#";
            for (const KeyPair& kPair : kTransition.m_kKeyPairs) {
                bWritable = bWritable && WritableText(kPair.m_pcStartKey) && WritableText(kPair.m_pcEndKey);
                kOut += Field(kPair.m_pcStartKey) + Field(kPair.m_pcEndKey);
            }
        });
    });
    if (!m_kLayerGroupMap.Empty()) kOut += "\n";
    m_kLayerGroupMap.ForEachInKeyOrder([&](int iId, const LayerGroupEntry& kGroup) {
        bWritable = bWritable && WritableText(kGroup.m_pcName);
        kOut += "\nLAYERGROUP#GROUPID " + std::to_string(iId) + "#" +
                (kGroup.m_pcName && !kGroup.m_pcName->empty() ? *kGroup.m_pcName : std::string("NULL")) +
                "#LAYERS " + std::to_string(kGroup.m_kMemberCodes.size()) + "#";
        // Codes and layers are parallel lists: position i in both describes one member, written as
        // "code#layer#".
        for (std::size_t i = 0; i < kGroup.m_kMemberCodes.size(); ++i) {
            kOut += std::to_string(kGroup.m_kMemberCodes[i]) + "#" + std::to_string(kGroup.m_kMemberLayers[i]) + "#";
        }
    });
    kOut += "\n\nEND_KFM_FILE";
    if (!bWritable) return RESULT_SYNTAX;
    // Every line must fit the reader's line, or the file would not read back.
    std::size_t uiStart = 0;
    // The comparison includes the size itself so that the last line, which has no newline, is
    // measured too. For "ab\ncd" the lines span 0 to 2 and 3 to 5, then uiStart becomes 6 and the
    // loop ends.
    while (uiStart <= kOut.size()) {
        std::size_t uiEnd = kOut.find('\n', uiStart);
        if (uiEnd == std::string::npos) uiEnd = kOut.size();
        // MAX_LINE characters are still allowed, since the reader's buffer has one more for the
        // terminator. A sequence with a long list of members or key pairs is what is likely to
        // reach the limit, as a record cannot be split over lines.
        if (uiEnd - uiStart > MAX_LINE) return RESULT_SYNTAX;
        uiStart = uiEnd + 1;
    }
    return RESULT_OK;
}

// One entry point for both directions. A null path and a write that did not complete give the same
// RESULT_CANNOT_OPEN as a failed open, so callers cannot tell them apart.
int QmKFMDocument::ReadWrite(bool bWrite, const char* pcPath) {
    if (!pcPath) return RESULT_CANNOT_OPEN;
    if (bWrite) {
        std::string kText;
        // A document that would not read back is refused before the file is touched.
        const int iFormat = Format(kText);
        if (iFormat != RESULT_OK) return iFormat;
        QmFile kFile(pcPath, QmFile::WRITE_ONLY, 10240);
        if (!kFile.IsGood()) return RESULT_CANNOT_OPEN;
        const std::uint32_t uiWritten = kFile.Write(kText.data(), static_cast<std::uint32_t>(kText.size()));
        // A write lost after the open is a failure, not a success.
        const bool bClosed = kFile.Close();
        return bClosed && uiWritten == kText.size() ? RESULT_OK : RESULT_CANNOT_OPEN;
    }
    QmFile kFile(pcPath, QmFile::READ_ONLY, 10240);
    if (!kFile.IsGood()) return RESULT_CANNOT_OPEN;
    return ReadFrom(kFile);
}

// Nothing is cleared first: the records are added to what the document already holds, and those
// read before a syntax error stay in it. A caller that wants just the file's content should start
// from a new document.
int QmKFMDocument::ReadFrom(QmBinaryStream& kStream) {
    // Zeroed so that a stream with no first line leaves an empty text, which then fails the header
    // comparison.
    char acLine[MAX_LINE + 1] = {};
    ReadLine(kStream, acLine, sizeof(acLine));
    if (std::strncmp(acLine, kHeaderPrefix, kHeaderPrefixLength) != 0) return RESULT_BAD_HEADER;
    // The version is the three characters after the prefix ("1.1", "2.0").
    char acVersion[4] = {};
    std::memcpy(acVersion, acLine + kHeaderPrefixLength, 3);
    const std::uint32_t uiVersion = QmStream::PackVersion(acVersion);
    // Both ends are included: "1.1" and "2.0" are accepted, while "1.0" and "2.1" are refused.
    if (uiVersion < QmStream::PackVersion("1.1") || uiVersion > QmStream::PackVersion("2.0")) return RESULT_BAD_HEADER;
    const bool bVersion2 = uiVersion >= QmStream::PackVersion("2.0");

    // A transition line does not name its source. It belongs to the latest ANIMATION line, whose
    // code is remembered here across lines.
    bool bHasCurrent = false;
    int iCurrent = 0;
    for (;;) {
        // Running out of lines counts as success, so the end marker is not required.
        if (ReadLine(kStream, acLine, sizeof(acLine)) == 0) return RESULT_OK;
        KfmTokenizer kTokens(acLine);
        const char* pcFirst = kTokens.Next(kFieldDelimiters);
        // Lines without any token and lines that begin with a semicolon are skipped.
        if (!pcFirst || pcFirst[0] == ';') continue;
        if (std::strstr(pcFirst, "END_KFM_FILE")) return RESULT_OK;
        // Copied because pcFirst points into the tokenizer's buffer, which the next token
        // overwrites while the record name is still being compared below.
        const std::string kRecord = pcFirst;
        auto kField = [&]() { return kTokens.Next(kFieldDelimiters); };
        // A keyword cut at a blank, then its value up to the next "#".
        auto kKeywordValue = [&](const char* pcKeyword, const char*& pcValue) {
            const char* pcWord = kTokens.Next(kKeywordDelimiters);
            if (!pcWord || std::strcmp(pcWord, pcKeyword) != 0) return false;
            pcValue = kField();
            return pcValue != nullptr;
        };

        if (kRecord == "DEFAULTPATHS") {
            const char* pcValue = kField();
            if (!pcValue) return RESULT_SYNTAX;
            // Only the number 1 turns the flag on; 0, other numbers and text that is not a number
            // turn it off.
            m_bDefaultPaths = ToInt(pcValue) == 1;
        } else if (kRecord == "MODEL") {
            const char* pcPath = kField();
            if (!pcPath) return RESULT_SYNTAX;
            m_pcModelPath = ToText(pcPath);
            const char* pcRoot = kField();
            if (!pcRoot) return RESULT_SYNTAX;
            m_pcModelRoot = ToText(pcRoot);
        } else if (kRecord == "ANIMATION") {
            const char* pcCode = nullptr;
            if (!kKeywordValue("EVENTCODE", pcCode)) return RESULT_SYNTAX;
            const int iCode = ToInt(pcCode);
            const char* pcName = kField();
            if (!pcName) return RESULT_SYNTAX;
            // Turned into a text of its own at once, before the file field is cut and overwrites
            // the token.
            const Text kName = ToText(pcName);
            const char* pcFile = kField();
            if (!pcFile) return RESULT_SYNTAX;
            const Text kFile = ToText(pcFile);
            const char* pcIndex = nullptr;
            if (!kKeywordValue("INDEX", pcIndex)) return RESULT_SYNTAX;
            // The whole line has been parsed by now, so a broken ANIMATION line neither adds a
            // sequence nor changes the current one.
            iCurrent = iCode;
            bHasCurrent = true;
            AddSequence(iCode, Raw(kName), Raw(kFile), ToInt(pcIndex));
        } else if (kRecord == "\tTRANSITION") {
            const char* pcCode = nullptr;
            if (!kKeywordValue("EVENTCODE", pcCode)) return RESULT_SYNTAX;
            const int iDst = ToInt(pcCode);
            const char* pcType = nullptr;
            if (!kKeywordValue("TYPE", pcType)) return RESULT_SYNTAX;
            std::uint8_t ucType = TRANSITION_BLEND;
            if (std::strcmp(pcType, "BLEND") == 0) {
                ucType = TRANSITION_BLEND;
            } else if (std::strcmp(pcType, "MORPH") == 0) {
                ucType = TRANSITION_MORPH;
            } else {
                return RESULT_SYNTAX;
            }
            const char* pcDuration = nullptr;
            if (!kKeywordValue("DURATION", pcDuration)) return RESULT_SYNTAX;
            // A transition with no sequence to hang on is not an error: the rest of its line is
            // still checked for syntax, but nothing is stored.
            const bool bAdd = bHasCurrent && m_kSequenceMap.Find(iCurrent);
            // Added before the rest of the line is read, because AddIntermediate and AddKeyPair
            // look the transition up. A syntax error further along the line thus leaves it in
            // place with what was read so far.
            if (bAdd) AddTransition(iCurrent, iDst, ucType, ToFloat(pcDuration));
            // Before version 2.0 a transition line has no counts and no intermediates, just one
            // key pair straight after the duration.
            std::uint32_t uiPairs = 1;
            if (bVersion2) {
                const char* pcCount = nullptr;
                if (!kKeywordValue("INTERMEDIATEANIMS", pcCount)) return RESULT_SYNTAX;
                // A negative count turns into a very large unsigned one; the loop then runs until
                // the line has no fields left and ends in RESULT_SYNTAX.
                const std::uint32_t uiCount = static_cast<std::uint32_t>(ToInt(pcCount));
                for (std::uint32_t i = 0; i < uiCount; ++i) {
                    const char* pcIntermediate = kField();
                    if (!pcIntermediate) return RESULT_SYNTAX;
                    if (bAdd) AddIntermediate(iCurrent, iDst, ToInt(pcIntermediate));
                }
                if (!kKeywordValue("TEXTKEYPAIRS", pcCount)) return RESULT_SYNTAX;
                uiPairs = static_cast<std::uint32_t>(ToInt(pcCount));
            }
            for (std::uint32_t i = 0; i < uiPairs; ++i) {
                const char* pcStart = kField();
                if (!pcStart) return RESULT_SYNTAX;
                const Text kStart = ToText(pcStart);
                const char* pcEnd = kField();
                if (!pcEnd) return RESULT_SYNTAX;
                const Text kEnd = ToText(pcEnd);
                // "NULL#NULL#" stands for no key pair, which is how a line with exactly one pair
                // can say that it has none. A pair with one null side is kept.
                if (bAdd && (kStart || kEnd)) AddKeyPair(iCurrent, iDst, Raw(kStart), Raw(kEnd));
            }
        } else if (kRecord == "LAYERGROUP") {
            const char* pcId = nullptr;
            if (!kKeywordValue("GROUPID", pcId)) return RESULT_SYNTAX;
            const int iId = ToInt(pcId);
            const char* pcName = kField();
            if (!pcName) return RESULT_SYNTAX;
            // The group has to exist before its members are read, since AddLayerMember looks it up
            // by id. The temporary text lives until the end of this statement, so the raw pointer
            // is valid for the whole call.
            AddLayerGroup(iId, Raw(ToText(pcName)));
            const char* pcCount = nullptr;
            if (!kKeywordValue("LAYERS", pcCount)) return RESULT_SYNTAX;
            const std::uint32_t uiCount = static_cast<std::uint32_t>(ToInt(pcCount));
            for (std::uint32_t i = 0; i < uiCount; ++i) {
                const char* pcCode = kField();
                if (!pcCode) return RESULT_SYNTAX;
                const int iCode = ToInt(pcCode);
                const char* pcLayer = kField();
                if (!pcLayer) return RESULT_SYNTAX;
                AddLayerMember(iId, iCode, ToInt(pcLayer));
            }
        } else {
            return RESULT_SYNTAX;
        }
    }
}

// --- Editing ----------------------------------------------------------------------------------

int QmKFMDocument::FindTransition(int iSrc, int iDst, TransitionEntry*& pkOut) const {
    // Reset first, so the caller gets null on both failures. The two results tell a missing source
    // sequence from a source that has no transition to iDst. The entry found stays owned by its
    // map, and callers use the pointer to edit it in place.
    pkOut = nullptr;
    const SequenceEntry* pkSequence = m_kSequenceMap.Find(iSrc);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    pkOut = pkSequence->m_kTransitionMap.Find(iDst);
    return pkOut ? RESULT_OK : RESULT_NO_TRANSITION;
}

// The new entry starts without transitions, and ownership passes to the map. The code is stored in
// the entry as well as being its key; ChangeEventCode has to keep the two equal.
int QmKFMDocument::AddSequence(int iCode, const char* pcName, const char* pcFile, int iIndex) {
    auto spEntry = std::make_unique<SequenceEntry>();
    spEntry->m_iEventCode = iCode;
    spEntry->Set(pcName, pcFile, iIndex);
    m_kSequenceMap.Insert(iCode, std::move(spEntry));
    return RESULT_OK;
}

// Only the source must exist. The target is not looked up, so a file may name a target whose
// ANIMATION line comes later.
int QmKFMDocument::AddTransition(int iSrc, int iDst, std::uint8_t ucType, float fDuration) {
    SequenceEntry* pkSequence = m_kSequenceMap.Find(iSrc);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    auto spEntry = std::make_unique<TransitionEntry>();
    spEntry->m_iSourceCode = iSrc;
    spEntry->m_iTargetCode = iDst;
    spEntry->m_ucType = ucType;
    spEntry->m_fDuration = fDuration;
    pkSequence->m_kTransitionMap.Insert(iDst, std::move(spEntry));
    return RESULT_OK;
}

int QmKFMDocument::AddKeyPair(int iSrc, int iDst, const char* pcStart, const char* pcEnd) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    // One null key is allowed, two are not. The lookup comes first, so a missing transition is
    // reported ahead of an empty pair.
    if (!pcStart && !pcEnd) return RESULT_NULL_KEY_PAIR;
    pkTransition->m_kKeyPairs.push_back({Copy(pcStart), Copy(pcEnd)});
    return RESULT_OK;
}

// Codes are appended in call order, without checking for duplicates or for a sequence with that
// code.
int QmKFMDocument::AddIntermediate(int iSrc, int iDst, int iCode) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    pkTransition->m_kIntermediates.push_back(iCode);
    return RESULT_OK;
}

int QmKFMDocument::AddLayerGroup(int iId, const char* pcName) {
    auto spEntry = std::make_unique<LayerGroupEntry>();
    spEntry->m_iGroupId = iId;
    spEntry->SetName(pcName);
    m_kLayerGroupMap.Insert(iId, std::move(spEntry));
    return RESULT_OK;
}

// Both lists must grow together, or a code would be matched with another member's layer. The same
// code may be added twice, and lookups by code then find the first.
int QmKFMDocument::AddLayerMember(int iId, int iCode, int iLayer) {
    LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    pkGroup->m_kMemberCodes.push_back(iCode);
    pkGroup->m_kMemberLayers.push_back(iLayer);
    return RESULT_OK;
}

int QmKFMDocument::SetSequence(int iCode, const char* pcName, const char* pcFile, int iIndex) {
    SequenceEntry* pkSequence = m_kSequenceMap.Find(iCode);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    pkSequence->Set(pcName, pcFile, iIndex);
    return RESULT_OK;
}

int QmKFMDocument::SetTransition(int iSrc, int iDst, std::uint8_t ucType, float fDuration) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    pkTransition->m_ucType = ucType;
    pkTransition->m_fDuration = fDuration;
    return RESULT_OK;
}

int QmKFMDocument::SetSequenceName(int iCode, const char* pcName) {
    SequenceEntry* pkSequence = m_kSequenceMap.Find(iCode);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    pkSequence->m_pcName = Copy(pcName);
    return RESULT_OK;
}

int QmKFMDocument::SetSequenceFile(int iCode, const char* pcFile, int iIndex) {
    SequenceEntry* pkSequence = m_kSequenceMap.Find(iCode);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    pkSequence->m_pcFile = Copy(pcFile);
    pkSequence->m_iIndexInFile = iIndex;
    return RESULT_OK;
}

// The value is stored unchecked, while Format knows just two names for it.
int QmKFMDocument::SetTransitionType(int iSrc, int iDst, std::uint8_t ucType) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) pkTransition->m_ucType = ucType;
    return iResult;
}

int QmKFMDocument::SetTransitionDuration(int iSrc, int iDst, float fDuration) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) pkTransition->m_fDuration = fDuration;
    return iResult;
}

int QmKFMDocument::SetLayerGroupName(int iId, const char* pcName) {
    LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    pkGroup->SetName(pcName);
    return RESULT_OK;
}

// Changes the first member with this code; later duplicates keep their layers.
int QmKFMDocument::SetLayerOfMember(int iId, int iCode, int iLayer) {
    LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    for (std::size_t i = 0; i < pkGroup->m_kMemberCodes.size(); ++i) {
        if (pkGroup->m_kMemberCodes[i] == iCode) {
            pkGroup->m_kMemberLayers[i] = iLayer;
            return RESULT_OK;
        }
    }
    return RESULT_NO_MEMBER;
}

// The target code is both the map key and a field of the entry, so the transition is taken out and
// inserted again under the new key. Changing the field alone would leave it to be found under the
// old code.
void QmKFMDocument::RetargetTransitions(int iOld, int iNew) {
    m_kSequenceMap.ForEach([&](int, SequenceEntry& kSequence) {
        std::unique_ptr<TransitionEntry> spMoved = kSequence.m_kTransitionMap.Take(iOld);
        if (!spMoved) return;
        spMoved->m_iTargetCode = iNew;
        kSequence.m_kTransitionMap.Insert(iNew, std::move(spMoved));
    });
}

void QmKFMDocument::RenameLayerMembers(int iOld, int iNew) {
    m_kLayerGroupMap.ForEach([&](int, LayerGroupEntry& kGroup) {
        // Replaces every occurrence in place, so positions do not shift and the layers still
        // match.
        std::replace(kGroup.m_kMemberCodes.begin(), kGroup.m_kMemberCodes.end(), iOld, iNew);
    });
}

// Drops the links in both directions: everything that leaves iCode and, in the other sequences,
// the transition that leads to it. An entry returned by Take and not kept is destroyed right
// there.
void QmKFMDocument::RemoveTransitionsOf(int iCode) {
    m_kSequenceMap.ForEach([&](int iSrc, SequenceEntry& kSequence) {
        if (iSrc == iCode) {
            // The keys are fetched once before the loop, so entries can be taken out while going
            // through them.
            for (int iDst : kSequence.m_kTransitionMap.Keys()) kSequence.m_kTransitionMap.Take(iDst);
            return;
        }
        kSequence.m_kTransitionMap.Take(iCode);
    });
}

void QmKFMDocument::RemoveFromLayerGroups(int iCode) {
    m_kLayerGroupMap.ForEach([&](int, LayerGroupEntry& kGroup) {
        // Goes from the back so that an erase does not move members still to be visited. For codes
        // 4, 9, 9 and iCode 9, positions 2 and 1 are erased and position 0 is then checked
        // unmoved. An empty list ends the loop at once.
        for (std::size_t i = kGroup.m_kMemberCodes.size(); i-- > 0;) {
            if (kGroup.m_kMemberCodes[i] != iCode) continue;
            kGroup.m_kMemberCodes.erase(kGroup.m_kMemberCodes.begin() + static_cast<std::ptrdiff_t>(i));
            kGroup.m_kMemberLayers.erase(kGroup.m_kMemberLayers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    });
}

// Moves a sequence to a new code together with its transitions, key pairs and memberships.
int QmKFMDocument::ChangeEventCode(int iOld, int iNew) {
    std::unique_ptr<SequenceEntry> spSequence = m_kSequenceMap.Take(iOld);
    if (!spSequence) return RESULT_NO_SEQUENCE;
    spSequence->m_iEventCode = iNew;
    spSequence->m_kTransitionMap.ForEach([&](int, TransitionEntry& kTransition) { kTransition.m_iSourceCode = iNew; });
    // Must come before RetargetTransitions, which visits only sequences in the map. When 3 becomes
    // 7 and has a transition to itself, the sequence is back in the map by then, so that
    // transition is also moved from key 3 to key 7.
    m_kSequenceMap.Insert(iNew, std::move(spSequence));
    // With equal codes there is nothing to redirect, and the sequence has simply been put back
    // under its key.
    if (iOld != iNew) {
        RetargetTransitions(iOld, iNew);
        RenameLayerMembers(iOld, iNew);
    }
    return RESULT_OK;
}

// The stored id and the map key change together. Sequences hold no group ids, so nothing else has
// to follow.
int QmKFMDocument::ChangeLayerGroupId(int iOld, int iNew) {
    std::unique_ptr<LayerGroupEntry> spGroup = m_kLayerGroupMap.Take(iOld);
    if (!spGroup) return RESULT_NO_LAYER_GROUP;
    spGroup->m_iGroupId = iNew;
    m_kLayerGroupMap.Insert(iNew, std::move(spGroup));
    return RESULT_OK;
}

int QmKFMDocument::RemoveSequence(int iCode) {
    // The sequence and its own transitions are destroyed within this condition. What remains are
    // references from other sequences and from layer groups, which the next two calls remove.
    if (!m_kSequenceMap.Take(iCode)) return RESULT_NO_SEQUENCE;
    RemoveTransitionsOf(iCode);
    RemoveFromLayerGroups(iCode);
    return RESULT_OK;
}

int QmKFMDocument::RemoveTransition(int iSrc, int iDst) {
    SequenceEntry* pkSequence = m_kSequenceMap.Find(iSrc);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    return pkSequence->m_kTransitionMap.Take(iDst) ? RESULT_OK : RESULT_NO_TRANSITION;
}

// Removes the first pair whose two keys match and does not keep the order: taking A out of A, B, C
// leaves C, B. Indexes used with GetKeyPair are therefore stale afterwards.
int QmKFMDocument::RemoveKeyPair(int iSrc, int iDst, const char* pcStart, const char* pcEnd) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    if (!pcStart && !pcEnd) return RESULT_NULL_KEY_PAIR;
    // Compares by content; a null key matches only a null argument.
    auto kSame = [](const Text& kText, const char* pc) { return kText ? (pc && *kText == pc) : !pc; };
    std::vector<KeyPair>& kPairs = pkTransition->m_kKeyPairs;
    for (std::size_t i = 0; i < kPairs.size(); ++i) {
        if (kSame(kPairs[i].m_pcStartKey, pcStart) && kSame(kPairs[i].m_pcEndKey, pcEnd)) {
            // The last pair moves into the freed slot.
            kPairs[i] = std::move(kPairs.back());
            kPairs.pop_back();
            return RESULT_OK;
        }
    }
    return RESULT_NO_KEY_PAIR;
}

int QmKFMDocument::RemoveAllKeyPairs(int iSrc, int iDst) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) pkTransition->m_kKeyPairs.clear();
    return iResult;
}

// Removes the first match only and, unlike RemoveKeyPair, keeps the order of the remaining codes.
int QmKFMDocument::RemoveIntermediate(int iSrc, int iDst, int iCode) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    std::vector<int>& kCodes = pkTransition->m_kIntermediates;
    const auto it = std::find(kCodes.begin(), kCodes.end(), iCode);
    if (it == kCodes.end()) return RESULT_NO_INTERMEDIATE;
    kCodes.erase(it);
    return RESULT_OK;
}

int QmKFMDocument::RemoveAllIntermediates(int iSrc, int iDst) {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) pkTransition->m_kIntermediates.clear();
    return iResult;
}

int QmKFMDocument::RemoveLayerGroup(int iId) {
    return m_kLayerGroupMap.Take(iId) ? RESULT_OK : RESULT_NO_LAYER_GROUP;
}

// Removes at most one member, the first with this code. An unknown code still gives RESULT_OK;
// only a missing group is an error.
int QmKFMDocument::RemoveLayerMember(int iId, int iCode) {
    LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    for (std::size_t i = 0; i < pkGroup->m_kMemberCodes.size(); ++i) {
        if (pkGroup->m_kMemberCodes[i] != iCode) continue;
        pkGroup->m_kMemberCodes.erase(pkGroup->m_kMemberCodes.begin() + static_cast<std::ptrdiff_t>(i));
        pkGroup->m_kMemberLayers.erase(pkGroup->m_kMemberLayers.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    return RESULT_OK;
}

int QmKFMDocument::RemoveAllLayerMembers(int iId) {
    LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    pkGroup->m_kMemberCodes.clear();
    pkGroup->m_kMemberLayers.clear();
    return RESULT_OK;
}

// --- Queries ----------------------------------------------------------------------------------

int QmKFMDocument::GetSequence(int iCode, SequenceEntry*& pkOut) const {
    // Hands out the live entry, which the document still owns, so the pointer must not be used
    // after the sequence is removed.
    pkOut = m_kSequenceMap.Find(iCode);
    return pkOut ? RESULT_OK : RESULT_NO_SEQUENCE;
}

int QmKFMDocument::GetTransition(int iSrc, int iDst, TransitionEntry*& pkOut) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    // A missing transition sets pkOut to null, but a missing source sequence leaves the caller's
    // pointer as it was, so the result has to be checked before pkOut is used.
    if (iResult == RESULT_OK || iResult == RESULT_NO_TRANSITION) pkOut = pkTransition;
    return iResult;
}

int QmKFMDocument::GetLayerGroup(int iId, LayerGroupEntry*& pkOut) const {
    pkOut = m_kLayerGroupMap.Find(iId);
    return pkOut ? RESULT_OK : RESULT_NO_LAYER_GROUP;
}

int QmKFMDocument::GetSequenceName(int iCode, const char*& pcOut) const {
    const SequenceEntry* pkSequence = m_kSequenceMap.Find(iCode);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    // The caller gets a borrowed pointer, null for a null name, that is no longer valid once the
    // name is changed or the sequence removed. If the sequence is missing, pcOut is not touched.
    pcOut = Raw(pkSequence->m_pcName);
    return RESULT_OK;
}

int QmKFMDocument::GetSequenceFile(int iCode, const char*& pcFile, int& iIndex) const {
    const SequenceEntry* pkSequence = m_kSequenceMap.Find(iCode);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    pcFile = Raw(pkSequence->m_pcFile);
    iIndex = pkSequence->m_iIndexInFile;
    return RESULT_OK;
}

int QmKFMDocument::GetTransitionType(int iSrc, int iDst, std::uint8_t& ucType) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) ucType = pkTransition->m_ucType;
    return iResult;
}

int QmKFMDocument::GetTransitionDuration(int iSrc, int iDst, float& fDuration) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) fDuration = pkTransition->m_fDuration;
    return iResult;
}

int QmKFMDocument::GetKeyPairCount(int iSrc, int iDst, std::uint32_t& uiCount) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) uiCount = static_cast<std::uint32_t>(pkTransition->m_kKeyPairs.size());
    return iResult;
}

int QmKFMDocument::GetKeyPair(int iSrc, int iDst, std::uint32_t uiIndex, const char*& pcStart,
                              const char*& pcEnd) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    // The index is checked ahead of both outputs, so they stay unchanged on failure. With no pairs
    // stored, even index 0 is refused.
    if (uiIndex >= pkTransition->m_kKeyPairs.size()) return RESULT_KEY_PAIR_INDEX;
    pcStart = Raw(pkTransition->m_kKeyPairs[uiIndex].m_pcStartKey);
    pcEnd = Raw(pkTransition->m_kKeyPairs[uiIndex].m_pcEndKey);
    return RESULT_OK;
}

int QmKFMDocument::GetIntermediateCount(int iSrc, int iDst, std::uint32_t& uiCount) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult == RESULT_OK) uiCount = static_cast<std::uint32_t>(pkTransition->m_kIntermediates.size());
    return iResult;
}

int QmKFMDocument::GetIntermediate(int iSrc, int iDst, std::uint32_t uiIndex, int& iCode) const {
    TransitionEntry* pkTransition = nullptr;
    const int iResult = FindTransition(iSrc, iDst, pkTransition);
    if (iResult != RESULT_OK) return iResult;
    if (uiIndex >= pkTransition->m_kIntermediates.size()) return RESULT_INTERMEDIATE_INDEX;
    iCode = pkTransition->m_kIntermediates[uiIndex];
    return RESULT_OK;
}

int QmKFMDocument::GetLayerGroupName(int iId, const char*& pcOut) const {
    const LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    pcOut = Raw(pkGroup->m_pcName);
    return RESULT_OK;
}

int QmKFMDocument::GetLayerMemberCount(int iId, std::uint32_t& uiCount) const {
    const LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    uiCount = static_cast<std::uint32_t>(pkGroup->m_kMemberCodes.size());
    return RESULT_OK;
}

int QmKFMDocument::GetLayerMember(int iId, std::uint32_t uiIndex, int& iCode, int& iLayer) const {
    const LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    // Checking the codes is enough for both reads below, because the two lists have the same
    // length.
    if (uiIndex >= pkGroup->m_kMemberCodes.size()) return RESULT_MEMBER_INDEX;
    iCode = pkGroup->m_kMemberCodes[uiIndex];
    iLayer = pkGroup->m_kMemberLayers[uiIndex];
    return RESULT_OK;
}

// Gives the layer of the first member with this code, the same one that SetLayerOfMember changes.
int QmKFMDocument::GetLayerOfMember(int iId, int iCode, int& iLayer) const {
    const LayerGroupEntry* pkGroup = m_kLayerGroupMap.Find(iId);
    if (!pkGroup) return RESULT_NO_LAYER_GROUP;
    for (std::size_t i = 0; i < pkGroup->m_kMemberCodes.size(); ++i) {
        if (pkGroup->m_kMemberCodes[i] == iCode) {
            iLayer = pkGroup->m_kMemberLayers[i];
            return RESULT_OK;
        }
    }
    return RESULT_NO_MEMBER;
}

// A missing transition is an answer here, RESULT_OK with bHas false, while GetTransition reports
// it as a failure. A missing source is an error in both.
int QmKFMDocument::HasTransition(int iSrc, int iDst, bool& bHas) const {
    const SequenceEntry* pkSequence = m_kSequenceMap.Find(iSrc);
    if (!pkSequence) return RESULT_NO_SEQUENCE;
    bHas = pkSequence->m_kTransitionMap.Find(iDst) != nullptr;
    return RESULT_OK;
}

int QmKFMDocument::GetEventCodes(std::vector<int>& kCodes) const {
    // Replaces whatever the caller's list held; with no sequences it becomes empty and the result
    // is still RESULT_OK.
    kCodes = m_kSequenceMap.Keys();
    return RESULT_OK;
}

int QmKFMDocument::GetLayerGroupIds(std::vector<int>& kIds) const {
    kIds = m_kLayerGroupMap.Keys();
    return RESULT_OK;
}
