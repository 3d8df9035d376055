#pragma once
// Helpers of the animation tests: key arrays built from value lists, scene-file bytes of one top
// object, and loading hand-built bytes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/anim/qm_anim_keys.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"

namespace AnimTest {

constexpr std::uint32_t kVersion = 0x0401000C;

// A new array of the row with the given times; fill sets the values.
template <class K, class Fill>
QmAnimKey* MakeKeys(std::uint32_t uiContent, std::uint32_t uiType, std::initializer_list<float> kTimes, Fill fill) {
    QmAnimKey* pkKeys = QmKeyTables::CreateArray[QmKeyTables::Index(uiContent, uiType)](
        static_cast<std::uint32_t>(kTimes.size()));
    std::uint32_t i = 0;
    for (float fTime : kTimes) {
        K& kKey = *static_cast<K*>(QmKeyTables::KeyAt(pkKeys, i));
        kKey.m_fTime = fTime;
        fill(kKey, i);
        ++i;
    }
    if (QmKeyTables::FillDerived[QmKeyTables::Index(uiContent, uiType)]) {
        QmKeyTables::FillDerived[QmKeyTables::Index(uiContent, uiType)](pkKeys, i);
    }
    return pkKeys;
}

inline QmAnimKey* FloatKeys(std::initializer_list<float> kTimes, std::vector<float> kValues) {
    return MakeKeys<QmFloatKey>(KEYCONTENT_FLOAT, KEYTYPE_LINEAR, kTimes,
                                [&](QmFloatKey& k, std::uint32_t i) { k.m_fValue = kValues[i]; });
}
inline QmAnimKey* PosKeys(std::initializer_list<float> kTimes, std::vector<QmPoint3> kValues) {
    return MakeKeys<QmPosKey>(KEYCONTENT_POS, KEYTYPE_LINEAR, kTimes,
                              [&](QmPosKey& k, std::uint32_t i) { k.m_kValue = kValues[i]; });
}

// The saved bytes of a scene file with one top object.
inline std::vector<unsigned char> SaveBytes(QmObject* pkTop) {
    QmStream kStream;
    kStream.InsertTopObject(pkTop);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}

// Loads bytes; the first top object (held) or null when the load failed.
inline QmRef<QmObject> LoadTop(const QmfBytes& kBytes) {
    QmStream kStream;
    if (!kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()) || kStream.TopObjectCount() == 0) return nullptr;
    return QmRef<QmObject>(kStream.TopObjectAt(0));
}
inline QmRef<QmObject> LoadTop(const std::vector<unsigned char>& kBytes) {
    QmStream kStream;
    if (!kStream.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size())) ||
        kStream.TopObjectCount() == 0) {
        return nullptr;
    }
    return QmRef<QmObject>(kStream.TopObjectAt(0));
}

// The time controller base fields of a record: next link, flags, frequency, phase, key range,
// target link.
inline QmfBytes& ControllerBase(QmfBytes& kBytes, std::int32_t iNext, std::uint16_t usFlags, float fLo, float fHi,
                                std::int32_t iTarget) {
    return kBytes.I32(iNext).U16(usFlags).F32(1.0f).F32(0.0f).F32(fLo).F32(fHi).I32(iTarget);
}

}  // namespace AnimTest
