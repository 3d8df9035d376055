// The sound layer's scene-file records, duplication and equality.
//
//   QmSource, after QmAVObject: kind (u32); file name (counted); for kind 0 the provider name
//     (counted); face and up vectors (3 floats each); cone inner angle, outer angle, outer
//     volume; minimum and maximum distance (floats); one byte (written 0, read and not used);
//     volume (float); one 4-byte value (written 0, read and not used, so files round-trip).
//   QmListener, after QmAVObject: face and up vectors.
//   QmSoundSystem, after QmObject: units per metre (float), the flag byte.

#include "engine/scene/qm_sound.h"

#include "engine/scene/qm_stream.h"

#include <algorithm>
#include <memory>

namespace {

void ReadPoint(QmStream& kStream, QmPoint3& kPoint) {
    kStream.Read(kPoint.x);
    kStream.Read(kPoint.y);
    kStream.Read(kPoint.z);
}

void WritePoint(QmStream& kStream, const QmPoint3& kPoint) {
    kStream.Write(kPoint.x);
    kStream.Write(kPoint.y);
    kStream.Write(kPoint.z);
}

// A counted string read into a std::string; false at the end of the input.
bool ReadString(QmStream& kStream, std::string& kOut, bool& bPresent) {
    char* pcText = nullptr;
    const bool bRead = kStream.GetCountedString(pcText);
    std::unique_ptr<char[]> spText(pcText);
    bPresent = pcText != nullptr;
    kOut = pcText != nullptr ? pcText : "";
    return bRead;
}

} // namespace

// ---- QmSoundSystem

void QmSoundSystem::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    float fUnits = 0.0f;
    kStream.Read(fUnits);
    kStream.Read(m_ucFlag);
    SetUnitsPerMeter(fUnits);  // only a value above 0 is taken
}

void QmSoundSystem::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_fUnitsPerMeter);
    kStream.Write(m_ucFlag);
}

bool QmSoundSystem::IsSameAs(const QmObject* pkOther) const {
    const QmSoundSystem* pkSystem = QmDynamicCast<QmSoundSystem>(pkOther);
    return QmObject::IsSameAs(pkOther) && pkSystem != nullptr && m_fUnitsPerMeter == pkSystem->m_fUnitsPerMeter &&
           m_ucFlag == pkSystem->m_ucFlag;
}

// ---- QmListener

void QmListener::LoadFromStream(QmStream& kStream) {
    QmAVObject::LoadFromStream(kStream);
    ReadPoint(kStream, m_kFace);
    ReadPoint(kStream, m_kUp);
}

bool QmListener::RegisterForSave(QmStream& kStream) {
    if (!QmAVObject::RegisterForSave(kStream))
        return false;
    QmSoundSystem::GetSingleton()->RegisterForSave(kStream);
    return true;
}

void QmListener::SaveToStream(QmStream& kStream) {
    QmAVObject::SaveToStream(kStream);
    WritePoint(kStream, m_kFace);
    WritePoint(kStream, m_kUp);
}

bool QmListener::IsSameAs(const QmObject* pkOther) const {
    const QmListener* pkListener = QmDynamicCast<QmListener>(pkOther);
    return QmAVObject::IsSameAs(pkOther) && pkListener != nullptr && m_kFace == pkListener->m_kFace &&
           m_kUp == pkListener->m_kUp;
}

// ---- QmSource

void QmSource::LoadFromStream(QmStream& kStream) {
    QmAVObject::LoadFromStream(kStream);
    // The flag word came from the file: a source is never loaded before it reads its file.
    SetFlagBits(LOADED_MASK, false);
    std::uint32_t uiKind = 0;
    kStream.Read(uiKind);
    if (uiKind > KIND_STREAM) {
        kStream.MarkDamaged("a sound source of unknown kind");
        return;
    }
    SetKind(static_cast<int>(uiKind));
    std::string kFile, kProvider;
    bool bHasFile = false, bHasProvider = false;
    ReadString(kStream, kFile, bHasFile);
    if (m_iKind == KIND_3D)
        ReadString(kStream, kProvider, bHasProvider);
    ReadPoint(kStream, m_kFace);
    ReadPoint(kStream, m_kUp);
    float fInner = 0.0f, fOuter = 0.0f, fOuterVolume = 0.0f, fMin = 0.0f, fMax = 0.0f, fVolume = 0.0f;
    kStream.Read(fInner);
    kStream.Read(fOuter);
    kStream.Read(fOuterVolume);
    kStream.Read(fMin);
    kStream.Read(fMax);
    std::uint8_t ucUnused = 0;
    kStream.Read(ucUnused);
    kStream.Read(fVolume);
    std::uint32_t uiUnused = 0;
    kStream.Read(uiUnused);
    if (kStream.IsDamaged())
        return;

    QmSoundProvider* pkProvider = nullptr;
    if (m_iKind == KIND_3D)
        pkProvider = QmSoundSystem::GetSingleton()->FindProvider(bHasProvider ? kProvider.c_str() : nullptr);
    SetFileName(bHasFile ? kFile.c_str() : nullptr, pkProvider, 1);
    if (m_iKind == KIND_3D) {
        const bool bOriented = GetFlagBits(ORIENTATION_MASK);
        SetCone(fInner, fOuter, fOuterVolume);
        SetFlagBits(ORIENTATION_MASK, bOriented);  // the flag word already said
        SetMinMaxDistance(fMin, fMax);
    }
    m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
    SetVolume(fVolume);
}

void QmSource::SaveToStream(QmStream& kStream) {
    QmAVObject::SaveToStream(kStream);
    kStream.Write(static_cast<std::uint32_t>(m_iKind));
    kStream.PutCountedString(GetFileName());
    if (m_iKind == KIND_3D)
        kStream.PutCountedString(m_pkProvider != nullptr ? m_pkProvider->GetName().c_str() : nullptr);
    WritePoint(kStream, m_kFace);
    WritePoint(kStream, m_kUp);
    kStream.Write(m_fConeInner);
    kStream.Write(m_fConeOuter);
    kStream.Write(m_fConeOuterVolume);
    kStream.Write(m_fMinDistance);
    kStream.Write(m_fMaxDistance);
    kStream.Write(static_cast<std::uint8_t>(0));
    kStream.Write(GetVolume());
    kStream.Write(static_cast<std::uint32_t>(0));
}

QmObject* QmSource::MakeDuplicate() {
    auto* pkCopy = new QmSource(m_iKind);
    QmAVObject::CopyMembers(pkCopy);
    pkCopy->SetFlagBits(LOADED_MASK, false);
    pkCopy->SetFileName(GetFileName(), m_pkProvider, 1);
    pkCopy->m_kFace = m_kFace;
    pkCopy->m_kUp = m_kUp;
    if (m_iKind == KIND_3D) {
        const bool bOriented = pkCopy->GetFlagBits(ORIENTATION_MASK);
        pkCopy->SetCone(m_fConeInner, m_fConeOuter, m_fConeOuterVolume);
        pkCopy->SetFlagBits(ORIENTATION_MASK, bOriented);
        pkCopy->SetMinMaxDistance(m_fMinDistance, m_fMaxDistance);
    }
    pkCopy->m_fVolume = GetVolume();
    pkCopy->SetVolume(GetVolume());
    return pkCopy;
}

bool QmSource::IsSameAs(const QmObject* pkOther) const {
    if (!QmAVObject::IsSameAs(pkOther))
        return false;
    const QmSource* pkSource = QmDynamicCast<QmSource>(pkOther);
    if (pkSource == nullptr || m_iKind != pkSource->m_iKind || m_pkProvider != pkSource->m_pkProvider ||
        m_bHasName != pkSource->m_bHasName || m_kFileName != pkSource->m_kFileName)
        return false;
    return m_kFace == pkSource->m_kFace && m_kUp == pkSource->m_kUp && GetLoop() == pkSource->GetLoop() &&
           m_fConeInner == pkSource->m_fConeInner && m_fConeOuter == pkSource->m_fConeOuter &&
           m_fConeOuterVolume == pkSource->m_fConeOuterVolume && m_fMinDistance == pkSource->m_fMinDistance &&
           m_fMaxDistance == pkSource->m_fMaxDistance && GetVolume() == pkSource->GetVolume();
}
