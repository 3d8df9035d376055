#pragma once
// The engine's chained hash maps: QmHashMap (pointer or integer keys, identity), QmStringHashMap
// (text keys, h = h * 33 + signed byte) and QmStringRefMap (text keys, counted values).
//
// 37 buckets unless given otherwise; the maps never rehash. A repeated key replaces the value in
// place. Key operations are virtual so that a map can choose its own hashing.

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class TKey, class TValue>
class QmHashMap {
public:
    struct Node {
        TKey m_kKey{};
        TValue m_kValue{};
        Node* m_pkNext = nullptr;
    };

    explicit QmHashMap(std::uint32_t uiBucketCount = 37)
        : m_uiBucketCount(uiBucketCount ? uiBucketCount : 1) {
        m_ppkBuckets = new Node*[m_uiBucketCount]();
    }
    virtual ~QmHashMap() {
        // Derived maps free their own key copies in their destructors through RemoveAll.
        FreeNodes();
        delete[] m_ppkBuckets;
    }

    QmHashMap(const QmHashMap&) = delete;
    QmHashMap& operator=(const QmHashMap&) = delete;

    std::uint32_t Count() const { return m_uiCount; }
    std::uint32_t BucketCount() const { return m_uiBucketCount; }

    void Insert(TKey kKey, const TValue& kValue) {
        const std::uint32_t uiBucket = KeyToBucket(kKey);
        for (Node* pkNode = m_ppkBuckets[uiBucket]; pkNode; pkNode = pkNode->m_pkNext) {
            if (KeysEqual(pkNode->m_kKey, kKey)) {
                ClearEntry(pkNode);
                SetEntry(pkNode, kKey, kValue);
                return;
            }
        }
        Node* pkNode = new Node;
        SetEntry(pkNode, kKey, kValue);
        pkNode->m_pkNext = m_ppkBuckets[uiBucket];
        m_ppkBuckets[uiBucket] = pkNode;
        ++m_uiCount;
    }

    bool Find(TKey kKey, TValue& kValue) const {
        const Node* pkNode = FindNode(kKey);
        if (!pkNode) return false;
        kValue = pkNode->m_kValue;
        return true;
    }

    bool Remove(TKey kKey) {
        Node** ppkLink = &m_ppkBuckets[KeyToBucket(kKey)];
        while (*ppkLink) {
            Node* pkNode = *ppkLink;
            if (KeysEqual(pkNode->m_kKey, kKey)) {
                *ppkLink = pkNode->m_pkNext;
                ClearEntry(pkNode);
                delete pkNode;
                --m_uiCount;
                return true;
            }
            ppkLink = &pkNode->m_pkNext;
        }
        return false;
    }

    void RemoveAll() { FreeNodes(); }

    // Calls f(key, value) for every entry, bucket by bucket.
    template <class F>
    void ForEach(F&& f) const {
        for (std::uint32_t i = 0; i < m_uiBucketCount; ++i) {
            for (const Node* pkNode = m_ppkBuckets[i]; pkNode; pkNode = pkNode->m_pkNext) {
                f(pkNode->m_kKey, pkNode->m_kValue);
            }
        }
    }

protected:
    virtual std::uint32_t KeyToBucket(TKey kKey) const {
        std::uint32_t uiKey;
        if constexpr (std::is_pointer_v<TKey>) {
            // Pointer keys hash by a 32-bit value: the low word of the address.
            uiKey = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(kKey));
        } else {
            uiKey = static_cast<std::uint32_t>(kKey);
        }
        return uiKey % m_uiBucketCount;
    }
    virtual bool KeysEqual(TKey kA, TKey kB) const { return kA == kB; }
    virtual void SetEntry(Node* pkNode, TKey kKey, const TValue& kValue) {
        pkNode->m_kKey = kKey;
        pkNode->m_kValue = kValue;
    }
    virtual void ClearEntry(Node* /*pkNode*/) {}

    const Node* FindNode(TKey kKey) const {
        for (const Node* pkNode = m_ppkBuckets[KeyToBucket(kKey)]; pkNode; pkNode = pkNode->m_pkNext) {
            if (KeysEqual(pkNode->m_kKey, kKey)) return pkNode;
        }
        return nullptr;
    }

    // Unlinks, clears and frees every node. Called by the most derived destructor too, while its
    // ClearEntry is still the one in force.
    void FreeNodes() {
        for (std::uint32_t i = 0; i < m_uiBucketCount; ++i) {
            while (Node* pkNode = m_ppkBuckets[i]) {
                m_ppkBuckets[i] = pkNode->m_pkNext;
                ClearEntry(pkNode);
                delete pkNode;
            }
        }
        m_uiCount = 0;
    }

private:
    std::uint32_t m_uiCount = 0;
    std::uint32_t m_uiBucketCount;
    Node** m_ppkBuckets = nullptr;
};

// The text hash of the engine: h = h * 33 + b over the bytes taken as signed 8-bit values.
inline std::uint32_t QmStringHash(const char* pcText) {
    std::uint32_t uiHash = 0;
    for (const char* pc = pcText; *pc; ++pc) {
        uiHash = uiHash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*pc)));
    }
    return uiHash;
}

template <class TValue>
class QmStringHashMap : public QmHashMap<const char*, TValue> {
    using Base = QmHashMap<const char*, TValue>;

public:
    using typename Base::Node;

    explicit QmStringHashMap(std::uint32_t uiBucketCount = 37, bool bCopyKeys = false)
        : Base(uiBucketCount), m_bCopyKeys(bCopyKeys) {}
    ~QmStringHashMap() override { this->FreeNodes(); }

    bool CopiesKeys() const { return m_bCopyKeys; }

protected:
    std::uint32_t KeyToBucket(const char* pcKey) const override {
        return QmStringHash(pcKey) % this->BucketCount();
    }
    bool KeysEqual(const char* pcA, const char* pcB) const override { return std::strcmp(pcA, pcB) == 0; }
    void SetEntry(Node* pkNode, const char* pcKey, const TValue& kValue) override {
        if (m_bCopyKeys) {
            const std::size_t uiLength = std::strlen(pcKey);
            char* pcCopy = new char[uiLength + 1];
            std::memcpy(pcCopy, pcKey, uiLength + 1);
            pkNode->m_kKey = pcCopy;
        } else {
            pkNode->m_kKey = pcKey;
        }
        pkNode->m_kValue = kValue;
    }
    void ClearEntry(Node* pkNode) override {
        if (m_bCopyKeys) {
            delete[] pkNode->m_kKey;
            pkNode->m_kKey = nullptr;
        }
    }

private:
    bool m_bCopyKeys;
};

// A text-keyed map whose values are counted references (TRef is a QmRef<...>): replacing or
// removing a value releases it, and so does the map's destruction.
template <class TRef>
class QmStringRefMap : public QmStringHashMap<TRef> {
public:
    explicit QmStringRefMap(std::uint32_t uiBucketCount = 37, bool bCopyKeys = true)
        : QmStringHashMap<TRef>(uiBucketCount, bCopyKeys) {}
};
