#pragma once
// Intrusive reference counting shared by every engine object, and the engine's smart pointer.
//
// A new object has count 0 and belongs to nobody until a holder takes a reference; the release
// that brings the count to 0 destroys it through the virtual destructor. Counts are plain
// integers: everything runs on the thread that owns the scene.

#include <cassert>
#include <cstdint>

class QmRefObject {
public:
    QmRefObject() { ++ms_uiLiveObjectCount; }
    virtual ~QmRefObject() { --ms_uiLiveObjectCount; }

    QmRefObject(const QmRefObject&) = delete;
    QmRefObject& operator=(const QmRefObject&) = delete;

    void IncRefCount() { ++m_uiRefCount; }
    // Releases one reference; destroys the object when it was the last.
    void ReleaseReference() {
        assert(m_uiRefCount > 0 && "ReleaseReference on an object nobody holds");
        if (--m_uiRefCount == 0) {
            delete this;
        }
    }
    std::uint32_t GetRefCount() const { return m_uiRefCount; }

    // Live engine objects of the process; serves diagnostics only.
    static std::uint32_t LiveObjectCount() { return ms_uiLiveObjectCount; }

protected:
    std::uint32_t m_uiRefCount = 0;

private:
    static inline std::uint32_t ms_uiLiveObjectCount = 0;
};

// Counted pointer to a QmRefObject-derived T; null allowed.
template <class T>
class QmRef {
public:
    QmRef() = default;
    QmRef(T* pObject) : m_pObject(pObject) { Take(m_pObject); }  // NOLINT: implicit like a pointer
    QmRef(const QmRef& kOther) : m_pObject(kOther.m_pObject) { Take(m_pObject); }
    QmRef(QmRef&& kOther) noexcept : m_pObject(kOther.m_pObject) { kOther.m_pObject = nullptr; }
    template <class U>
    QmRef(const QmRef<U>& kOther) : m_pObject(kOther.Get()) { Take(m_pObject); }
    ~QmRef() { Drop(m_pObject); }

    QmRef& operator=(T* pObject) {
        // Assigning the object already held does nothing, so a sole holder survives it.
        if (pObject != m_pObject) {
            T* pOld = m_pObject;
            Take(pObject);
            m_pObject = pObject;
            Drop(pOld);
        }
        return *this;
    }
    QmRef& operator=(const QmRef& kOther) { return *this = kOther.m_pObject; }
    QmRef& operator=(QmRef&& kOther) noexcept {
        if (this != &kOther) {
            T* pOld = m_pObject;
            m_pObject = kOther.m_pObject;
            kOther.m_pObject = nullptr;
            Drop(pOld);
        }
        return *this;
    }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    operator T*() const { return m_pObject; }  // NOLINT: reads like the raw pointer it holds

private:
    static void Take(T* pObject) {
        if (pObject) pObject->IncRefCount();
    }
    static void Drop(T* pObject) {
        if (pObject) pObject->ReleaseReference();
    }

    T* m_pObject = nullptr;
};
