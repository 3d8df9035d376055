#pragma once

#include <algorithm>
// QmKFMDocument: the animation-sequence text file (KFM) of one character: the model file and
// its animated root, the sequences by event code (file and index of each), the transitions
// between them (kind, duration, text-key pairs, intermediate sequences) and layer groups.
// Operations answer the numbered result codes below.
//
// The file is line-oriented text, fields separated by "#"; a line holds at most 255
// characters. The writer refuses a document with a longer line (so every written file reads
// back) and reports a write that failed after the file was opened. The reader cuts tokens with
// its own cursor (never the process-wide tokenizer) and reads numbers in the "C" locale.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QmBinaryStream;

class QmKFMDocument {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_NO_SEQUENCE = 2,
        RESULT_NO_TRANSITION = 3,
        RESULT_NO_KEY_PAIR = 4,
        RESULT_NULL_KEY_PAIR = 5,
        RESULT_KEY_PAIR_INDEX = 6,
        RESULT_NO_INTERMEDIATE = 7,
        RESULT_INTERMEDIATE_INDEX = 8,
        RESULT_NO_LAYER_GROUP = 9,
        RESULT_MEMBER_INDEX = 10,
        RESULT_NO_MEMBER = 11,
        RESULT_CANNOT_OPEN = 12,
        RESULT_SYNTAX = 13,
        RESULT_BAD_HEADER = 14,
    };
    enum TransitionType : std::uint8_t { TRANSITION_MORPH = 0, TRANSITION_BLEND = 1 };

    static constexpr std::uint32_t MAX_LINE = 255;
    static constexpr std::uint32_t BUCKETS = 37;

    // A text that may be null.
    using Text = std::optional<std::string>;

    struct KeyPair {
        Text m_pcStartKey;
        Text m_pcEndKey;
    };

    struct TransitionEntry {
        int m_iSourceCode = 0;
        int m_iTargetCode = 0;
        std::uint8_t m_ucType = TRANSITION_BLEND;
        float m_fDuration = 0.0f;
        std::vector<KeyPair> m_kKeyPairs;
        std::vector<int> m_kIntermediates;
    };

    // An integer-keyed map with the engine's order: bucket = key mod 37 (as unsigned), a new
    // entry at the head of its bucket, a present key replaced in place.
    template <class V>
    class Map {
    public:
        V* Find(int iKey) const {
            for (const auto& kEntry : m_akBuckets[Bucket(iKey)]) {
                if (kEntry.first == iKey) return kEntry.second.get();
            }
            return nullptr;
        }
        V* Insert(int iKey, std::unique_ptr<V> spValue) {
            auto& kBucket = m_akBuckets[Bucket(iKey)];
            for (auto& kEntry : kBucket) {
                if (kEntry.first == iKey) {
                    kEntry.second = std::move(spValue);
                    return kEntry.second.get();
                }
            }
            kBucket.insert(kBucket.begin(), {iKey, std::move(spValue)});
            return kBucket.front().second.get();
        }
        std::unique_ptr<V> Take(int iKey) {
            auto& kBucket = m_akBuckets[Bucket(iKey)];
            for (auto it = kBucket.begin(); it != kBucket.end(); ++it) {
                if (it->first == iKey) {
                    std::unique_ptr<V> sp = std::move(it->second);
                    kBucket.erase(it);
                    return sp;
                }
            }
            return nullptr;
        }
        template <class F>
        void ForEach(F&& f) const {
            for (const auto& kBucket : m_akBuckets) {
                for (const auto& kEntry : kBucket) f(kEntry.first, *kEntry.second);
            }
        }
        std::vector<int> Keys() const {
            std::vector<int> kKeys;
            ForEach([&](int iKey, const V&) { kKeys.push_back(iKey); });
            return kKeys;
        }
        // Visits entries in ascending key order, so a written text does not depend on the order
        // the entries went in (codes sharing a bucket swapped places on every save and load).
        template <typename F>
        void ForEachInKeyOrder(F f) const {
            std::vector<int> kKeys = Keys();
            std::sort(kKeys.begin(), kKeys.end());
            for (int iKey : kKeys) f(iKey, *Find(iKey));
        }
        bool Empty() const {
            for (const auto& kBucket : m_akBuckets) {
                if (!kBucket.empty()) return false;
            }
            return true;
        }

    private:
        static std::uint32_t Bucket(int iKey) { return static_cast<std::uint32_t>(iKey) % BUCKETS; }
        std::vector<std::pair<int, std::unique_ptr<V>>> m_akBuckets[BUCKETS];
    };

    struct SequenceEntry {
        int m_iEventCode = 0;
        Text m_pcName;
        Text m_pcFile;
        int m_iIndexInFile = 0;
        Map<TransitionEntry> m_kTransitionMap;
        void Set(const char* pcName, const char* pcFile, int iIndex);
    };

    struct LayerGroupEntry {
        int m_iGroupId = 0;
        Text m_pcName;
        std::vector<int> m_kMemberCodes;
        std::vector<int> m_kMemberLayers;
        void SetName(const char* pcName);
    };

    explicit QmKFMDocument(bool bDefaultPaths);

    // bWrite: writes the document to pcPath; else reads pcPath into the document (merging).
    int ReadWrite(bool bWrite, const char* pcPath);
    // The reader over any byte stream (ReadWrite opens the file and calls it).
    int ReadFrom(QmBinaryStream& kStream);
    // The file text of the document; RESULT_SYNTAX when a line would be longer than 255.
    int Format(std::string& kOut) const;

    const char* GetModelPath() const { return Raw(m_pcModelPath); }
    const char* GetModelRoot() const { return Raw(m_pcModelRoot); }
    void SetModelPath(const char* pcPath) { m_pcModelPath = Copy(pcPath); }
    void SetModelRoot(const char* pcRoot) { m_pcModelRoot = Copy(pcRoot); }
    bool GetDefaultPaths() const { return m_bDefaultPaths; }

    int AddSequence(int iCode, const char* pcName, const char* pcFile, int iIndex);
    int AddTransition(int iSrc, int iDst, std::uint8_t ucType, float fDuration);
    int AddKeyPair(int iSrc, int iDst, const char* pcStart, const char* pcEnd);
    int AddIntermediate(int iSrc, int iDst, int iCode);
    int AddLayerGroup(int iId, const char* pcName);
    int AddLayerMember(int iId, int iCode, int iLayer);
    int SetSequence(int iCode, const char* pcName, const char* pcFile, int iIndex);
    int SetTransition(int iSrc, int iDst, std::uint8_t ucType, float fDuration);
    int SetSequenceName(int iCode, const char* pcName);
    int SetSequenceFile(int iCode, const char* pcFile, int iIndex);
    int SetTransitionType(int iSrc, int iDst, std::uint8_t ucType);
    int SetTransitionDuration(int iSrc, int iDst, float fDuration);
    int SetLayerGroupName(int iId, const char* pcName);
    int SetLayerOfMember(int iId, int iCode, int iLayer);
    int ChangeEventCode(int iOld, int iNew);
    int ChangeLayerGroupId(int iOld, int iNew);
    int RemoveSequence(int iCode);
    int RemoveTransition(int iSrc, int iDst);
    int RemoveKeyPair(int iSrc, int iDst, const char* pcStart, const char* pcEnd);
    int RemoveAllKeyPairs(int iSrc, int iDst);
    int RemoveIntermediate(int iSrc, int iDst, int iCode);
    int RemoveAllIntermediates(int iSrc, int iDst);
    int RemoveLayerGroup(int iId);
    int RemoveLayerMember(int iId, int iCode);
    int RemoveAllLayerMembers(int iId);
    int GetSequence(int iCode, SequenceEntry*& pkOut) const;
    int GetTransition(int iSrc, int iDst, TransitionEntry*& pkOut) const;
    int GetLayerGroup(int iId, LayerGroupEntry*& pkOut) const;
    int GetSequenceName(int iCode, const char*& pcOut) const;
    int GetSequenceFile(int iCode, const char*& pcFile, int& iIndex) const;
    int GetTransitionType(int iSrc, int iDst, std::uint8_t& ucType) const;
    int GetTransitionDuration(int iSrc, int iDst, float& fDuration) const;
    int GetKeyPairCount(int iSrc, int iDst, std::uint32_t& uiCount) const;
    int GetKeyPair(int iSrc, int iDst, std::uint32_t uiIndex, const char*& pcStart, const char*& pcEnd) const;
    int GetIntermediateCount(int iSrc, int iDst, std::uint32_t& uiCount) const;
    int GetIntermediate(int iSrc, int iDst, std::uint32_t uiIndex, int& iCode) const;
    int GetLayerGroupName(int iId, const char*& pcOut) const;
    int GetLayerMemberCount(int iId, std::uint32_t& uiCount) const;
    int GetLayerMember(int iId, std::uint32_t uiIndex, int& iCode, int& iLayer) const;
    int GetLayerOfMember(int iId, int iCode, int& iLayer) const;
    int HasTransition(int iSrc, int iDst, bool& bHas) const;
    int GetEventCodes(std::vector<int>& kCodes) const;
    int GetLayerGroupIds(std::vector<int>& kIds) const;

    void RetargetTransitions(int iOld, int iNew);
    void RenameLayerMembers(int iOld, int iNew);
    void RemoveTransitionsOf(int iCode);
    void RemoveFromLayerGroups(int iCode);

    static const char* Raw(const Text& kText) { return kText ? kText->c_str() : nullptr; }
    static Text Copy(const char* pcText) { return pcText ? Text(pcText) : Text(); }

private:
    int FindTransition(int iSrc, int iDst, TransitionEntry*& pkOut) const;

    Text m_pcModelPath;
    Text m_pcModelRoot;
    Map<SequenceEntry> m_kSequenceMap;
    Map<LayerGroupEntry> m_kLayerGroupMap;
    bool m_bDefaultPaths;
};
