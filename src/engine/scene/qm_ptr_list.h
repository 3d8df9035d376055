#pragma once
// The engine's singly linked list of (item, next) nodes whose first node is embedded in the
// owning object, so an object with one property or one effect allocates nothing.
//
// T is a raw pointer or a QmRef. An empty list has a null first item; items are never null
// inside a list (a walk stops at the first null item).

#include <cstdint>
#include <utility>

template <class T>
class QmPtrList {
public:
    struct Node {
        T m_kItem{};
        Node* m_pkNext = nullptr;
    };

    class Iterator {
    public:
        explicit Iterator(const Node* pkNode) : m_pkNode(pkNode) { SkipEnd(); }
        const T& operator*() const { return m_pkNode->m_kItem; }
        Iterator& operator++() {
            m_pkNode = m_pkNode->m_pkNext;
            SkipEnd();
            return *this;
        }
        bool operator!=(const Iterator& kOther) const { return m_pkNode != kOther.m_pkNode; }

    private:
        void SkipEnd() {
            if (m_pkNode && !m_pkNode->m_kItem) m_pkNode = nullptr;
        }
        const Node* m_pkNode;
    };

    QmPtrList() = default;
    ~QmPtrList() { RemoveAll(); }
    QmPtrList(const QmPtrList&) = delete;
    QmPtrList& operator=(const QmPtrList&) = delete;

    Iterator begin() const { return Iterator(&m_kFirst); }
    Iterator end() const { return Iterator(nullptr); }

    bool IsEmpty() const { return !m_kFirst.m_kItem; }
    const T& Head() const { return m_kFirst.m_kItem; }

    std::uint32_t Count() const {
        std::uint32_t uiCount = 0;
        for (auto it = begin(); it != end(); ++it) ++uiCount;
        return uiCount;
    }

    template <class U>
    bool Contains(const U& kItem) const {
        for (const T& kEntry : *this) {
            if (kEntry == kItem) return true;
        }
        return false;
    }

    void PushFront(T kItem) {
        if (!kItem) return;
        if (m_kFirst.m_kItem) {
            Node* pkNode = new Node;
            pkNode->m_kItem = std::move(m_kFirst.m_kItem);
            pkNode->m_pkNext = m_kFirst.m_pkNext;
            m_kFirst.m_pkNext = pkNode;
        }
        m_kFirst.m_kItem = std::move(kItem);
    }

    void PushBack(T kItem) {
        if (!kItem) return;
        if (!m_kFirst.m_kItem) {
            m_kFirst.m_kItem = std::move(kItem);
            return;
        }
        Node* pkLast = &m_kFirst;
        while (pkLast->m_pkNext) pkLast = pkLast->m_pkNext;
        Node* pkNode = new Node;
        pkNode->m_kItem = std::move(kItem);
        pkLast->m_pkNext = pkNode;
    }

    // Inserts before the first entry for which bBefore(entry) is true, else at the end.
    template <class F>
    void InsertBefore(T kItem, F&& bBefore) {
        if (!kItem) return;
        if (IsEmpty() || bBefore(m_kFirst.m_kItem)) {
            PushFront(std::move(kItem));
            return;
        }
        Node* pkPrev = &m_kFirst;
        while (pkPrev->m_pkNext && !bBefore(pkPrev->m_pkNext->m_kItem)) pkPrev = pkPrev->m_pkNext;
        Node* pkNode = new Node;
        pkNode->m_kItem = std::move(kItem);
        pkNode->m_pkNext = pkPrev->m_pkNext;
        pkPrev->m_pkNext = pkNode;
    }

    // Removes the first entry for which bMatch(entry) is true and hands it back; T() when none.
    template <class F>
    T RemoveFirstIf(F&& bMatch) {
        if (IsEmpty()) return T();
        if (bMatch(m_kFirst.m_kItem)) {
            T kItem = std::move(m_kFirst.m_kItem);
            if (Node* pkNext = m_kFirst.m_pkNext) {
                m_kFirst.m_kItem = std::move(pkNext->m_kItem);
                m_kFirst.m_pkNext = pkNext->m_pkNext;
                delete pkNext;
            } else {
                m_kFirst.m_kItem = T();
            }
            return kItem;
        }
        for (Node* pkPrev = &m_kFirst; pkPrev->m_pkNext; pkPrev = pkPrev->m_pkNext) {
            Node* pkNode = pkPrev->m_pkNext;
            if (bMatch(pkNode->m_kItem)) {
                T kItem = std::move(pkNode->m_kItem);
                pkPrev->m_pkNext = pkNode->m_pkNext;
                delete pkNode;
                return kItem;
            }
        }
        return T();
    }

    template <class U>
    T Remove(const U& kItem) {
        return RemoveFirstIf([&](const T& kEntry) { return kEntry == kItem; });
    }

    T RemoveHead() {
        return RemoveFirstIf([](const T&) { return true; });
    }

    void RemoveAll() {
        Node* pkNode = m_kFirst.m_pkNext;
        m_kFirst.m_pkNext = nullptr;
        m_kFirst.m_kItem = T();
        while (pkNode) {
            Node* pkNext = pkNode->m_pkNext;
            delete pkNode;
            pkNode = pkNext;
        }
    }

    // Items in list order, for callers that need indices.
    T ItemAt(std::uint32_t uiIndex) const {
        for (const T& kEntry : *this) {
            if (uiIndex-- == 0) return kEntry;
        }
        return T();
    }

private:
    Node m_kFirst;
};
