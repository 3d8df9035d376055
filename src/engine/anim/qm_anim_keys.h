#pragma once
// Animation key records and the routine tables that handle arrays of them.
//
// A keyframed value (scalar, position, rotation, colour) is an array of key records evaluated
// through routines chosen by two numbers: the key content (what the value is) and the key type
// (how it is interpolated). QmKeyTables holds twelve parallel tables of 30 entries indexed
// content * 5 + type; the data objects keep count, array and type and call through the tables.
//
// A key array is one heap block: a count word, then the records. The handle points at the first
// record; every record begins with its time and its own size in bytes, so generic routines step
// through an array by the size stored in the first record. Derived fields (TCB tangents, cubic
// coefficients, quaternion control points) are computed by the fill step, never stored in files.
//
// Outside input: a key type read from a file is checked with IsValidType before it indexes a
// table (a type of 5 or more, or a combination without routines, is refused), and LoadKeys
// refuses counts that cannot fit in the bytes left in the file.

#include <cstdint>

#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_quat.h"
#include "engine/scene/qm_rgba.h"

class QmStream;

enum QmKeyContent : std::uint32_t {
    KEYCONTENT_FLOAT = 0,
    KEYCONTENT_POS = 1,
    KEYCONTENT_ROT = 2,
    KEYCONTENT_COLOR = 3,
};

enum QmKeyType : std::uint32_t {
    KEYTYPE_NONE = 0,
    KEYTYPE_LINEAR = 1,
    KEYTYPE_BEZIER = 2,
    KEYTYPE_TCB = 3,
    KEYTYPE_EULER = 4,
};

// Euler axis orders: the three axes applied first to last.
enum QmEulerAxes : std::uint32_t {
    AXES_XYZ = 0, AXES_XZY, AXES_YZX, AXES_YXZ, AXES_ZXY, AXES_ZYX, AXES_XYX, AXES_YZY, AXES_ZXZ,
    AXES_COUNT
};

// --- Key records ------------------------------------------------------------------------------

struct QmAnimKey {
    float m_fTime = 0.0f;        // s, the animation's own time line
    std::uint32_t m_uiSize = 0;  // record size in bytes, set when the array is made
};

struct QmFloatKey : QmAnimKey {
    float m_fValue = 0.0f;
};
struct QmFloatBezKey : QmFloatKey {
    float m_fInTan = 0.0f;   // per unit of the segment parameter
    float m_fOutTan = 0.0f;
};
struct QmFloatTCBKey : QmFloatKey {
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    float m_fInTan = 0.0f;   // derived
    float m_fOutTan = 0.0f;  // derived
};

struct QmPosKey : QmAnimKey {
    QmPoint3 m_kValue;
};
struct QmPosBezKey : QmPosKey {
    QmPoint3 m_kInTan;
    QmPoint3 m_kOutTan;
    QmPoint3 m_kB;  // derived cubic coefficients of the segment to the next key
    QmPoint3 m_kA;
};
struct QmPosTCBKey : QmPosKey {
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    QmPoint3 m_kInTan;   // derived
    QmPoint3 m_kOutTan;  // derived
    QmPoint3 m_kB;       // derived
    QmPoint3 m_kA;       // derived
};

struct QmRotKey : QmAnimKey {
    QmQuat m_kQuat{0.0f, 0.0f, 0.0f, 0.0f};
};
struct QmRotBezKey : QmRotKey {
    QmQuat m_kS;  // derived control quaternion
};
struct QmRotTCBKey : QmRotKey {
    float m_fTension = 0.0f;
    float m_fContinuity = 0.0f;
    float m_fBias = 0.0f;
    QmQuat m_kA;  // derived outgoing control quaternion
    QmQuat m_kB;  // derived incoming control quaternion
};
// A container record: its rotation comes from three float-key arrays, one per axis.
struct QmEulerRotKey : QmRotKey {
    std::uint32_t m_auiNumKeys[3] = {0, 0, 0};
    std::uint32_t m_auiKeyType[3] = {0, 0, 0};
    std::uint32_t m_uiAxisOrder = 0;
    QmFloatKey* m_apkKeys[3] = {nullptr, nullptr, nullptr};
    std::uint32_t m_auiLastIdx[3] = {0, 0, 0};
};

struct QmColorKey : QmAnimKey {
    QmRGBA m_kColor;
};

// --- Routine tables ---------------------------------------------------------------------------

class QmKeyTables {
public:
    static constexpr std::uint32_t TYPES_PER_CONTENT = 5;
    static constexpr std::uint32_t TABLE_SIZE = 30;  // room for six contents
    static constexpr std::uint32_t CURVATURE_SAMPLES = 20;

    using InterpolateFn = void (*)(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut);
    using CreateArrayFn = QmAnimKey* (*)(std::uint32_t uiCount);
    using DeleteArrayFn = void (*)(QmAnimKey* pkKeys);
    using CopyKeyFn = void (*)(QmAnimKey* pkDest, const QmAnimKey* pkSource);
    using LoadKeysFn = QmAnimKey* (*)(QmStream& kStream, std::uint32_t uiCount);
    using SaveKeysFn = void (*)(QmStream& kStream, const QmAnimKey* pkKeys, std::uint32_t uiCount);
    using InsertKeyFn = bool (*)(QmAnimKey*& pkKeys, std::uint32_t& uiCount, float fTime);
    using KeysEqualFn = bool (*)(const QmAnimKey* pkA, const QmAnimKey* pkB);
    using FillDerivedFn = void (*)(QmAnimKey* pkKeys, std::uint32_t uiCount);
    using DerivativeFn = void (*)(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, QmPoint3& kOut);
    using MaxCurvatureFn = float (*)(const QmAnimKey* pkKeys, std::uint32_t uiCount);

    static InterpolateFn Interpolate[TABLE_SIZE];
    static CreateArrayFn CreateArray[TABLE_SIZE];
    static DeleteArrayFn DeleteArray[TABLE_SIZE];
    static CopyKeyFn CopyKey[TABLE_SIZE];
    static LoadKeysFn LoadKeys[TABLE_SIZE];
    static SaveKeysFn SaveKeys[TABLE_SIZE];
    static InsertKeyFn InsertKey[TABLE_SIZE];
    static KeysEqualFn KeysEqual[TABLE_SIZE];
    static FillDerivedFn FillDerived[TABLE_SIZE];
    static DerivativeFn FirstDerivative[TABLE_SIZE];
    static DerivativeFn SecondDerivative[TABLE_SIZE];
    static MaxCurvatureFn MaxCurvature[TABLE_SIZE];

    static float ms_fDefaultFloat;
    static QmPoint3 ms_kDefaultPos;
    static QmQuat ms_kDefaultRot;
    static std::uint32_t ms_uiCurvatureSamples;
    static float ms_fCurvatureStep;

    // Table index of a combination (no check).
    static constexpr std::uint32_t Index(std::uint32_t uiContent, std::uint32_t uiType) {
        return uiContent * TYPES_PER_CONTENT + uiType;
    }
    // True when the type is below 5 and the combination has routines (keys can be made of it).
    static bool IsValidType(std::uint32_t uiContent, std::uint32_t uiType);

    // Registration of the rows: true the first time, false afterwards.
    static bool RegisterFloatNoInterp();
    static bool RegisterFloatLinear();
    static bool RegisterFloatBezier();
    static bool RegisterFloatTCB();
    static bool RegisterPosNoInterp();
    static bool RegisterPosLinear();
    static bool RegisterPosBezier();
    static bool RegisterPosTCB();
    static bool RegisterRotNoInterp();
    static bool RegisterRotLinear();
    static bool RegisterRotBezier();
    static bool RegisterRotTCB();
    static bool RegisterRotEuler();
    static bool RegisterColorNoInterp();
    static bool RegisterColorLinear();
    static void RegisterAll();

    // Values at a time with the caller's remembered index (count >= 1, non-null keys).
    static float FloatAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                         std::uint32_t& uiLastIdx);
    static QmPoint3 PosAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                          std::uint32_t& uiLastIdx);
    static QmQuat RotAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                        std::uint32_t& uiLastIdx);
    static QmRGBA ColorAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                          std::uint32_t& uiLastIdx);
    // The same with a fresh index; the module default when the count is 0.
    static float FloatAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount);
    static QmPoint3 PosAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount);
    static QmQuat RotAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount);

    // The moving frame of a position segment at s. A zero first derivative gives a zero tangent,
    // zero curvature and an arbitrary perpendicular frame.
    static void PosFrameAt(const QmAnimKey* pkA, const QmAnimKey* pkB, std::uint32_t uiType, float fS,
                           QmPoint3& kTangent, QmPoint3& kNormal, QmPoint3& kBinormal, float& fCurvature);

    static bool LoadKeyTime(QmAnimKey* pkKey, QmStream& kStream);
    static void SaveKeyTime(QmStream& kStream, const QmAnimKey* pkKey);
    static bool KeyTimesEqual(const QmAnimKey* pkA, const QmAnimKey* pkB) { return pkA->m_fTime == pkB->m_fTime; }
    // First index with a time >= fTime (count when none); false when a key has exactly fTime.
    static bool FindInsertIndex(const QmAnimKey* pkKeys, std::uint32_t uiCount, float fTime, std::uint32_t& uiIndex);
    static float Hermite(float fS, float fP0, float fOut0, float fP1, float fIn1);
    // Rescales the tangents around a key inserted at u into a Bezier segment (per component).
    static void SplitBezierTangents(float fU, float fP0, float fP1, float& fOut0, float& fIn1, float& fInNew,
                                    float& fOutNew);

    static void ExtractRange(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkKeys,
                             std::uint32_t uiCount, float fStart, float fEnd, QmAnimKey*& pkOut,
                             std::uint32_t& uiOutCount);
    static void InsertRangeBounds(std::uint32_t uiContent, std::uint32_t uiType, QmAnimKey*& pkKeys,
                                  std::uint32_t& uiCount, float fStart, float fEnd);

    // A deep copy of an array (null for none); equality of two arrays of one row.
    static QmAnimKey* CopyArray(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkKeys,
                                std::uint32_t uiCount);
    static bool ArraysEqual(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkA,
                            const QmAnimKey* pkB, std::uint32_t uiCount);
    // Frees an array through its row (null is ignored).
    static void Delete(std::uint32_t uiContent, std::uint32_t uiType, QmAnimKey* pkKeys);
    // Reads a (count, type, keys) group of a data record: true with the new array (already
    // filled) when the count was not 0; false for a count of 0 (nothing more read) or an error,
    // which marks the stream damaged (unknown type, count larger than the file).
    static bool LoadKeyGroup(QmStream& kStream, std::uint32_t uiContent, std::uint32_t& uiCount, std::uint32_t& uiType,
                             QmAnimKey*& pkKeys);
    static void SaveKeyGroup(QmStream& kStream, std::uint32_t uiContent, std::uint32_t uiCount, std::uint32_t uiType,
                             const QmAnimKey* pkKeys);

    // Record i of an array, stepping by the first record's size.
    static QmAnimKey* KeyAt(QmAnimKey* pkKeys, std::uint32_t i) {
        return reinterpret_cast<QmAnimKey*>(reinterpret_cast<char*>(pkKeys) + std::size_t(i) * pkKeys->m_uiSize);
    }
    static const QmAnimKey* KeyAt(const QmAnimKey* pkKeys, std::uint32_t i) {
        return reinterpret_cast<const QmAnimKey*>(reinterpret_cast<const char*>(pkKeys) +
                                                  std::size_t(i) * pkKeys->m_uiSize);
    }
    // The count word in front of an array.
    static std::uint32_t StoredCount(const QmAnimKey* pkKeys);
    // Releases the three axis arrays of an Euler record and zeroes their counts and types.
    static void EulerReleaseAxes(QmEulerRotKey* pkKey);
    // Key range of an Euler record: the first and last key times over its non-empty axes.
    static void EulerTimeRange(const QmEulerRotKey* pkKey, float& fLo, float& fHi);
};
