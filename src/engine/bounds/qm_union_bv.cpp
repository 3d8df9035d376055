// Union volume: the child list, streaming, transform, copies and comparison.
#include "engine/bounds/qm_union_bv.h"

#include <algorithm>
#include <cstdint>

#include "engine/scene/qm_debug_lines.h"
#include "engine/scene/qm_stream.h"

namespace {

// Nesting of unions being read right now; a file nesting deeper is refused, so damaged data
// cannot recurse without bound. The engine loads on one thread.
int s_iLoadDepth = 0;

// The count drops again on every way out of LoadBody, early returns included, so a refused load
// does not use up depth for the next one.
struct LoadDepthGuard {
    LoadDepthGuard() { ++s_iLoadDepth; }
    ~LoadDepthGuard() { --s_iLoadDepth; }
};

}  // namespace

QmUnionBV::~QmUnionBV() { RemoveAllBoundingVolumes(); }

// Empty slots are skipped, so the result can be smaller than the list and is no bound for a slot
// index.
unsigned int QmUnionBV::GetChildCount() const {
    return static_cast<unsigned int>(std::count_if(m_kChildren.begin(), m_kChildren.end(),
                                                   [](QmBoundingVolume* p) { return p != nullptr; }));
}

// Takes ownership of the child. Null, this union itself and a child already held are ignored; a
// pointer held twice would be deleted twice. The first empty slot is reused, so a new child need
// not come last.
void QmUnionBV::AddBoundingVolume(QmBoundingVolume* pkChild) {
    if (pkChild == nullptr || pkChild == this ||
        std::find(m_kChildren.begin(), m_kChildren.end(), pkChild) != m_kChildren.end()) {
        return;
    }
    auto it = std::find(m_kChildren.begin(), m_kChildren.end(), nullptr);
    if (it != m_kChildren.end()) {
        *it = pkChild;
    } else {
        m_kChildren.push_back(pkChild);
    }
}

// Deletes the child only if it is held here. Its slot is emptied rather than closed up, so later
// children keep their index: removing b from a, b, c leaves a, empty, c, and removing c then
// leaves a, empty.
void QmUnionBV::RemoveBoundingVolume(QmBoundingVolume* pkChild) {
    if (pkChild == nullptr) {
        return;
    }
    auto it = std::find(m_kChildren.begin(), m_kChildren.end(), pkChild);
    if (it == m_kChildren.end()) {
        return;
    }
    *it = nullptr;
    if (it + 1 == m_kChildren.end()) {
        m_kChildren.pop_back();
    }
    delete pkChild;
}

void QmUnionBV::RemoveAllBoundingVolumes() {
    for (QmBoundingVolume* pkChild : m_kChildren) {
        delete pkChild;
    }
    m_kChildren.clear();
}

// Overwrites the slot without deleting what it held, so it suits only a new or emptied union, as
// in the copying methods below.
void QmUnionBV::PutAt(unsigned int i, QmBoundingVolume* pkChild) {
    if (i >= m_kChildren.size()) {
        m_kChildren.resize(i + 1, nullptr);
    }
    m_kChildren[i] = pkChild;
}

bool QmUnionBV::LoadBody(QmStream& kStream) {
    QmBoundingVolume::LoadBody(kStream);
    LoadDepthGuard kGuard;
    // The guard has already counted this union, so exactly kMaxStreamNesting levels are accepted.
    if (s_iLoadDepth > kMaxStreamNesting) {
        kStream.MarkDamaged("bounding volume unions nested too deeply");
        return false;
    }
    std::uint32_t uiCount = 0;
    // Each child takes at least its 4-byte kind id.
    if (!kStream.Read(uiCount) || !kStream.CheckArraySize(uiCount, 4, "bounding volumes")) {
        return false;
    }
    for (std::uint32_t i = 0; i < uiCount; i++) {
        QmBoundingVolume* pkChild = QmBoundingVolume::CreateFromStream(kStream);
        if (kStream.IsDamaged()) {
            // The child is not in the list yet, so the union would not delete it. Children added
            // earlier stay owned by the union.
            delete pkChild;
            return false;
        }
        AddBoundingVolume(pkChild);
    }
    return true;
}

bool QmUnionBV::SaveBody(QmStream& kStream) const {
    // The count must leave out empty slots just as the loop does, or a reader would expect more
    // children than follow. A list of a, empty, b is therefore written with a count of 2.
    bool bOk = QmBoundingVolume::SaveBody(kStream) && kStream.Write<std::uint32_t>(GetChildCount());
    for (const QmBoundingVolume* pkChild : m_kChildren) {
        if (pkChild) bOk = bOk && pkChild->SaveBody(kStream);
    }
    return bOk;
}

// kModel must be a union, because the cast is unchecked. Children pair up by slot, which is why
// the copies below keep empty slots in place; a child without a partner stays unchanged.
void QmUnionBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    const auto& kSource = static_cast<const QmUnionBV&>(kModel);
    const size_t uiTop = std::min(m_kChildren.size(), kSource.m_kChildren.size());
    for (size_t i = 0; i < uiTop; i++) {
        if (m_kChildren[i] && kSource.m_kChildren[i]) {
            m_kChildren[i]->TransformFrom(*kSource.m_kChildren[i], kXform);
        }
    }
}

QmBoundingVolume* QmUnionBV::CreateDefault() const {
    auto* pkUnion = new QmUnionBV;
    pkUnion->m_kChildren.reserve(m_kChildren.size());
    for (unsigned int i = 0; i < m_kChildren.size(); i++) {
        pkUnion->PutAt(i, m_kChildren[i] ? m_kChildren[i]->CreateDefault() : nullptr);
    }
    return pkUnion;
}

QmBoundingVolume* QmUnionBV::Duplicate() const {
    auto* pkUnion = new QmUnionBV;
    pkUnion->m_kChildren.reserve(m_kChildren.size());
    for (unsigned int i = 0; i < m_kChildren.size(); i++) {
        pkUnion->PutAt(i, m_kChildren[i] ? m_kChildren[i]->Duplicate() : nullptr);
    }
    return pkUnion;
}

void QmUnionBV::CopyFrom(const QmBoundingVolume& kOther) {
    // Copying a union onto itself would delete the very children to be copied. A volume of another
    // kind leaves this one unchanged.
    if (kOther.TypeId() != UNION_BV || &kOther == this) {
        return;
    }
    const auto& kSource = static_cast<const QmUnionBV&>(kOther);
    RemoveAllBoundingVolumes();
    m_kChildren.reserve(kSource.m_kChildren.size());
    for (unsigned int j = 0; j < kSource.m_kChildren.size(); j++) {
        QmBoundingVolume* pkChild = nullptr;
        if (const QmBoundingVolume* pkSource = kSource.m_kChildren[j]) {
            pkChild = pkSource->CreateDefault();
            pkChild->CopyFrom(*pkSource);
        }
        PutAt(j, pkChild);
    }
}

bool QmUnionBV::IsFinite() const {
    for (const QmBoundingVolume* pkChild : m_kChildren) {
        if (pkChild && !pkChild->IsFinite()) {
            return false;
        }
    }
    return true;
}

bool QmUnionBV::Equals(const QmBoundingVolume& kOther) const {
    if (kOther.TypeId() != UNION_BV) {
        return false;
    }
    const auto& kUnion = static_cast<const QmUnionBV&>(kOther);
    if (kUnion.m_kChildren.size() != m_kChildren.size()) {
        return false;
    }
    for (size_t i = 0; i < m_kChildren.size(); i++) {
        const QmBoundingVolume* a = m_kChildren[i];
        const QmBoundingVolume* b = kUnion.m_kChildren[i];
        // Once the first test has passed, both slots are filled or both are empty, so b can be
        // dereferenced whenever a is set. Order and empty slots count: a, empty, b does not equal
        // a, b.
        if ((a == nullptr) != (b == nullptr) || (a && a->Differs(*b))) {
            return false;
        }
    }
    return true;
}

void QmUnionBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(QmFormat("%s = UNION_BV", pcLabel ? pcLabel : ""));
    for (unsigned int i = 0; i < m_kChildren.size(); i++) {
        if (m_kChildren[i]) {
            const std::string kName = QmFormat("   child %i", static_cast<int>(i));
            m_kChildren[i]->AppendDebugStrings(kName.c_str(), kLines);
        }
    }
}

QmBoundingVolume* QmUnionBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmUnionBV;
    // The union is returned even when loading stopped part way, so the caller has to look at the
    // stream's state, as LoadBody does for its children.
    pkVolume->LoadBody(kStream);
    return pkVolume;
}
