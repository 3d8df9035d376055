/*
 * Stores, loads, saves, edits and evaluates arrays of animation keys whose record type depends on
 * a content (float, position, rotation or color) and an interpolation type. A registered pair has
 * a row of function pointers; the shared operations find it with Index(content, type) and handle
 * the records through plain QmAnimKey pointers. A loaded array goes from LoadKeyGroup through the
 * row's loader to its fill step, which computes data the file does not hold; evaluation then finds
 * the two keys around a time and calls the row's interpolator. Rows must be registered before
 * arrays are loaded, and derived data must be refilled when keys change. An Euler rotation is one
 * record that owns three float key arrays, which go back through the float rows.
 */
#include "engine/anim/qm_anim_keys.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/scene/qm_stream.h"

// The twelve tables are parallel: the entry at one index belongs to the same content and type in
// each of them. They start out null before any dynamic initializer runs, so an unregistered pair
// reads as null, which IsValidType relies on.
QmKeyTables::InterpolateFn QmKeyTables::Interpolate[TABLE_SIZE] = {};
QmKeyTables::CreateArrayFn QmKeyTables::CreateArray[TABLE_SIZE] = {};
QmKeyTables::DeleteArrayFn QmKeyTables::DeleteArray[TABLE_SIZE] = {};
QmKeyTables::CopyKeyFn QmKeyTables::CopyKey[TABLE_SIZE] = {};
QmKeyTables::LoadKeysFn QmKeyTables::LoadKeys[TABLE_SIZE] = {};
QmKeyTables::SaveKeysFn QmKeyTables::SaveKeys[TABLE_SIZE] = {};
QmKeyTables::InsertKeyFn QmKeyTables::InsertKey[TABLE_SIZE] = {};
QmKeyTables::KeysEqualFn QmKeyTables::KeysEqual[TABLE_SIZE] = {};
QmKeyTables::FillDerivedFn QmKeyTables::FillDerived[TABLE_SIZE] = {};
QmKeyTables::DerivativeFn QmKeyTables::FirstDerivative[TABLE_SIZE] = {};
QmKeyTables::DerivativeFn QmKeyTables::SecondDerivative[TABLE_SIZE] = {};
QmKeyTables::MaxCurvatureFn QmKeyTables::MaxCurvature[TABLE_SIZE] = {};

float QmKeyTables::ms_fDefaultFloat = 0.0f;
// These two defaults stand above the constant that triggers registration further down. Globals of
// one source file are initialized in order of definition, so they are constructed first and the
// values RegisterRow assigns to them survive.
QmPoint3 QmKeyTables::ms_kDefaultPos;
QmQuat QmKeyTables::ms_kDefaultRot;
// The step must stay the reciprocal of the sample count, since CurvatureSampled multiplies the two
// to reach the end of a segment. RegisterRow derives the step again, but only while it registers a
// row, so code that changes the count later has to set the step too.
std::uint32_t QmKeyTables::ms_uiCurvatureSamples = QmKeyTables::CURVATURE_SAMPLES;
float QmKeyTables::ms_fCurvatureStep = 1.0f / QmKeyTables::CURVATURE_SAMPLES;

namespace {

// One registration byte per row (fifteen rows).
bool g_abRegistered[15] = {};

// --- Array blocks ---------------------------------------------------------------------------
// A block is a 16-byte header whose last four bytes hold the count, then the records, so the
// count word lies just before the first record and the records stay aligned for pointers.
constexpr std::size_t kHeaderBytes = 16;

// Returns the address of the first record, not of the block, so the memory must be released
// through FreeArray, which steps back over the header. Null stands both for a count of zero and
// for a failed allocation.
template <class K>
K* AllocateArray(std::uint32_t uiCount) {
    if (uiCount == 0) return nullptr;
    void* pBlock = ::operator new(kHeaderBytes + std::size_t(uiCount) * sizeof(K), std::nothrow);
    if (!pBlock) return nullptr;
    char* pcRecords = static_cast<char*>(pBlock) + kHeaderBytes;
    // The count lands in bytes 12 to 15 of the header, where StoredCount reads it back.
    std::memcpy(pcRecords - sizeof(std::uint32_t), &uiCount, sizeof(uiCount));
    K* pkKeys = reinterpret_cast<K*>(pcRecords);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        new (pkKeys + i) K();
        // Written after construction, so the size of the concrete record type stands whatever the
        // constructor left there. Shared code sees only QmAnimKey pointers and cannot get this
        // size from sizeof.
        pkKeys[i].m_uiSize = sizeof(K);
    }
    return pkKeys;
}

// Gives back the memory without running record destructors. Records that own other arrays must
// release them first, as DeleteEuler does.
void FreeArray(QmAnimKey* pkKeys) {
    if (!pkKeys) return;
    ::operator delete(reinterpret_cast<char*>(pkKeys) - kHeaderBytes);
}

// The cast is unchecked: K has to be the array's record type or a base of it, as when RotSignFix
// walks bezier and TCB keys as QmRotKey.
template <class K>
K& At(QmAnimKey* pkKeys, std::uint32_t i) {
    return *static_cast<K*>(QmKeyTables::KeyAt(pkKeys, i));
}
template <class K>
const K& At(const QmAnimKey* pkKeys, std::uint32_t i) {
    return *static_cast<const K*>(QmKeyTables::KeyAt(pkKeys, i));
}

// --- Record fields in the file ---------------------------------------------------------------

template <class V>
void ReadValue(QmStream& kStream, V& kValue) {
    kStream.ReadValue(kValue);
}
// A plain float takes this overload because a non-template function wins over an equally good
// template; other value types go to the stream's own ReadValue.
void ReadValue(QmStream& kStream, float& fValue) { kStream.Read(fValue); }
template <class V>
void WriteValue(QmStream& kStream, const V& kValue) {
    kStream.WriteValue(kValue);
}
void WriteValue(QmStream& kStream, float fValue) { kStream.Write(fValue); }

void ReadFields(QmStream& s, QmFloatKey& k) { ReadValue(s, k.m_fValue); }
void ReadFields(QmStream& s, QmFloatBezKey& k) {
    ReadValue(s, k.m_fValue);
    ReadValue(s, k.m_fInTan);
    ReadValue(s, k.m_fOutTan);
}
// Tension, continuity and bias are in the file but the two tangents are not. FillFloatTCB computes
// them from the neighbouring keys, so a loaded TCB array is incomplete until its fill step has
// run.
void ReadFields(QmStream& s, QmFloatTCBKey& k) {
    ReadValue(s, k.m_fValue);
    ReadValue(s, k.m_fTension);
    ReadValue(s, k.m_fContinuity);
    ReadValue(s, k.m_fBias);
}
void ReadFields(QmStream& s, QmPosKey& k) { ReadValue(s, k.m_kValue); }
// Here the tangents are file data, while the cubic coefficients m_kA and m_kB are left for
// FillPosBezier to derive.
void ReadFields(QmStream& s, QmPosBezKey& k) {
    ReadValue(s, k.m_kValue);
    ReadValue(s, k.m_kInTan);
    ReadValue(s, k.m_kOutTan);
}
void ReadFields(QmStream& s, QmPosTCBKey& k) {
    ReadValue(s, k.m_kValue);
    ReadValue(s, k.m_fTension);
    ReadValue(s, k.m_fContinuity);
    ReadValue(s, k.m_fBias);
}
// QmRotBezKey has no overload of its own and binds to this one through its base. Its control
// quaternion m_kS is therefore not read; FillRotBezier supplies it.
void ReadFields(QmStream& s, QmRotKey& k) { ReadValue(s, k.m_kQuat); }
void ReadFields(QmStream& s, QmRotTCBKey& k) {
    ReadValue(s, k.m_kQuat);
    ReadValue(s, k.m_fTension);
    ReadValue(s, k.m_fContinuity);
    ReadValue(s, k.m_fBias);
}
void ReadFields(QmStream& s, QmColorKey& k) { ReadValue(s, k.m_kColor); }

// The write overloads mirror the read overloads field by field, in the same order. A field added
// on one side must be added on the other and counted in FileBytes, or the reader loses its place
// in the stream.
void WriteFields(QmStream& s, const QmFloatKey& k) { WriteValue(s, k.m_fValue); }
void WriteFields(QmStream& s, const QmFloatBezKey& k) {
    WriteValue(s, k.m_fValue);
    WriteValue(s, k.m_fInTan);
    WriteValue(s, k.m_fOutTan);
}
void WriteFields(QmStream& s, const QmFloatTCBKey& k) {
    WriteValue(s, k.m_fValue);
    WriteValue(s, k.m_fTension);
    WriteValue(s, k.m_fContinuity);
    WriteValue(s, k.m_fBias);
}
void WriteFields(QmStream& s, const QmPosKey& k) { WriteValue(s, k.m_kValue); }
void WriteFields(QmStream& s, const QmPosBezKey& k) {
    WriteValue(s, k.m_kValue);
    WriteValue(s, k.m_kInTan);
    WriteValue(s, k.m_kOutTan);
}
void WriteFields(QmStream& s, const QmPosTCBKey& k) {
    WriteValue(s, k.m_kValue);
    WriteValue(s, k.m_fTension);
    WriteValue(s, k.m_fContinuity);
    WriteValue(s, k.m_fBias);
}
void WriteFields(QmStream& s, const QmRotKey& k) { WriteValue(s, k.m_kQuat); }
void WriteFields(QmStream& s, const QmRotTCBKey& k) {
    WriteValue(s, k.m_kQuat);
    WriteValue(s, k.m_fTension);
    WriteValue(s, k.m_fContinuity);
    WriteValue(s, k.m_fBias);
}
void WriteFields(QmStream& s, const QmColorKey& k) { WriteValue(s, k.m_kColor); }

// Bytes of one key in the file, time included.
template <class K>
constexpr std::uint32_t FileBytes();
// Four bytes of time plus four for each float that ReadFields takes: 4 + 4 = 8 here, and 4 + 3 *
// 12 = 40 for QmPosBezKey. LoadT tests key counts with these sizes, so a figure that is too large
// would reject good files.
template <> constexpr std::uint32_t FileBytes<QmFloatKey>() { return 8; }
template <> constexpr std::uint32_t FileBytes<QmFloatBezKey>() { return 16; }
template <> constexpr std::uint32_t FileBytes<QmFloatTCBKey>() { return 20; }
template <> constexpr std::uint32_t FileBytes<QmPosKey>() { return 16; }
template <> constexpr std::uint32_t FileBytes<QmPosBezKey>() { return 40; }
template <> constexpr std::uint32_t FileBytes<QmPosTCBKey>() { return 28; }
template <> constexpr std::uint32_t FileBytes<QmRotKey>() { return 20; }
template <> constexpr std::uint32_t FileBytes<QmRotBezKey>() { return 20; }
template <> constexpr std::uint32_t FileBytes<QmRotTCBKey>() { return 32; }
template <> constexpr std::uint32_t FileBytes<QmColorKey>() { return 20; }

// --- Field-wise equality ----------------------------------------------------------------------

bool FieldsEqual(const QmFloatKey& a, const QmFloatKey& b) { return a.m_fValue == b.m_fValue; }
// Comparison is exact, without a tolerance, and a NaN field makes a key unequal even to itself.
bool FieldsEqual(const QmFloatBezKey& a, const QmFloatBezKey& b) {
    return a.m_fValue == b.m_fValue && a.m_fInTan == b.m_fInTan && a.m_fOutTan == b.m_fOutTan;
}
// The derived tangents take part, so a filled array and an unfilled one with the same file data
// can compare unequal. Both should have been through the fill step.
bool FieldsEqual(const QmFloatTCBKey& a, const QmFloatTCBKey& b) {
    return a.m_fValue == b.m_fValue && a.m_fTension == b.m_fTension && a.m_fContinuity == b.m_fContinuity &&
           a.m_fBias == b.m_fBias && a.m_fInTan == b.m_fInTan && a.m_fOutTan == b.m_fOutTan;
}
bool FieldsEqual(const QmPosKey& a, const QmPosKey& b) { return a.m_kValue == b.m_kValue; }
// Leaves out m_kA and m_kB, which follow from the values and tangents of a key and its successor.
bool FieldsEqual(const QmPosBezKey& a, const QmPosBezKey& b) {
    return a.m_kValue == b.m_kValue && a.m_kInTan == b.m_kInTan && a.m_kOutTan == b.m_kOutTan;
}
bool FieldsEqual(const QmPosTCBKey& a, const QmPosTCBKey& b) {
    return a.m_kValue == b.m_kValue && a.m_fTension == b.m_fTension && a.m_fContinuity == b.m_fContinuity &&
           a.m_fBias == b.m_fBias && a.m_kInTan == b.m_kInTan && a.m_kOutTan == b.m_kOutTan && a.m_kB == b.m_kB &&
           a.m_kA == b.m_kA;
}
bool FieldsEqual(const QmRotKey& a, const QmRotKey& b) { return a.m_kQuat == b.m_kQuat; }
bool FieldsEqual(const QmRotBezKey& a, const QmRotBezKey& b) { return a.m_kQuat == b.m_kQuat && a.m_kS == b.m_kS; }
bool FieldsEqual(const QmRotTCBKey& a, const QmRotTCBKey& b) {
    return a.m_kQuat == b.m_kQuat && a.m_fTension == b.m_fTension && a.m_fContinuity == b.m_fContinuity &&
           a.m_fBias == b.m_fBias && a.m_kA == b.m_kA && a.m_kB == b.m_kB;
}
bool FieldsEqual(const QmColorKey& a, const QmColorKey& b) { return a.m_kColor == b.m_kColor; }

// --- Generic row routines ---------------------------------------------------------------------

template <class K>
QmAnimKey* CreateT(std::uint32_t uiCount) {
    return AllocateArray<K>(uiCount);
}
// The KEYTYPE_NONE rows use the empty routines from here on. Such a type is valid but holds no
// records: creating and loading give null, and saving writes nothing.
QmAnimKey* CreateNothing(std::uint32_t) { return nullptr; }
void DeleteT(QmAnimKey* pkKeys) { FreeArray(pkKeys); }
void DeleteNothing(QmAnimKey*) {}

template <class K>
void CopyT(QmAnimKey* pkDest, const QmAnimKey* pkSource) {
    // The assignment below copies the whole record, m_uiSize included, so the destination's own
    // size is kept aside and put back.
    const std::uint32_t uiSize = pkDest->m_uiSize;
    *static_cast<K*>(pkDest) = *static_cast<const K*>(pkSource);
    pkDest->m_uiSize = uiSize;
}
void CopyNothing(QmAnimKey*, const QmAnimKey*) {}

template <class K>
QmAnimKey* LoadT(QmStream& kStream, std::uint32_t uiCount) {
    if (uiCount == 0) return nullptr;
    // The count comes straight from the file, so it is tested against the stream before memory is
    // asked for. A count of 1000 QmPosKey records, for example, needs 1000 * 16 = 16000 bytes.
    if (!kStream.CheckArraySize(uiCount, FileBytes<K>(), "a key count is larger than the file")) return nullptr;
    K* pkKeys = AllocateArray<K>(uiCount);
    if (!pkKeys) return nullptr;
    // A read error does not end this loop, and the array is returned as it stands. The callers,
    // LoadKeyGroup and LoadEuler, test the stream for damage afterwards and delete it.
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmKeyTables::LoadKeyTime(&pkKeys[i], kStream);
        ReadFields(kStream, pkKeys[i]);
    }
    return pkKeys;
}
QmAnimKey* LoadNothing(QmStream&, std::uint32_t) { return nullptr; }

template <class K>
void SaveT(QmStream& kStream, const QmAnimKey* pkKeys, std::uint32_t uiCount) {
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        const K& kKey = At<K>(pkKeys, i);
        QmKeyTables::SaveKeyTime(kStream, &kKey);
        WriteFields(kStream, kKey);
    }
}
void SaveNothing(QmStream&, const QmAnimKey*, std::uint32_t) {}

template <class K>
bool EqualT(const QmAnimKey* pkA, const QmAnimKey* pkB) {
    return QmKeyTables::KeyTimesEqual(pkA, pkB) && FieldsEqual(*static_cast<const K*>(pkA), *static_cast<const K*>(pkB));
}

void FillNothing(QmAnimKey*, std::uint32_t) {}

// --- Interpolation ----------------------------------------------------------------------------

void InterpFloatNone(const QmAnimKey*, const QmAnimKey*, float, void*) {}
// Weights the two values by their distance in the segment: with values 2 and 6 and fS = 0.25 the
// result is 0.75 * 2 + 0.25 * 6 = 3.
void InterpFloatLinear(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const float f0 = static_cast<const QmFloatKey*>(pkA)->m_fValue;
    const float f1 = static_cast<const QmFloatKey*>(pkB)->m_fValue;
    *static_cast<float*>(pOut) = (1.0f - fS) * f0 + fS * f1;
}
// Serves bezier and TCB keys alike, since both carry an in and an out tangent. The segment uses
// the out tangent of its first key and the in tangent of its second, both measured per segment (fS
// from 0 to 1) and not per unit of time.
template <class K>
void InterpFloatHermite(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const K& a = *static_cast<const K*>(pkA);
    const K& b = *static_cast<const K*>(pkB);
    *static_cast<float*>(pOut) = QmKeyTables::Hermite(fS, a.m_fValue, a.m_fOutTan, b.m_fValue, b.m_fInTan);
}

void InterpPosNone(const QmAnimKey*, const QmAnimKey*, float, void* pOut) { *static_cast<QmPoint3*>(pOut) = QmPoint3(); }
void InterpPosLinear(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const QmPoint3& p0 = static_cast<const QmPosKey*>(pkA)->m_kValue;
    const QmPoint3& p1 = static_cast<const QmPosKey*>(pkB)->m_kValue;
    *static_cast<QmPoint3*>(pOut) = p0 * (1.0f - fS) + p1 * fS;
}
// Evaluates the cubic stored in the first key and ignores the second. FillPosCoefficients must
// have run since the last change to either key's value or tangents, or the curve still follows the
// old data.
template <class K>
void InterpPosCubic(const QmAnimKey* pkA, const QmAnimKey*, float fS, void* pOut) {
    const K& a = *static_cast<const K*>(pkA);
    *static_cast<QmPoint3*>(pOut) = ((a.m_kA * fS + a.m_kB) * fS + a.m_kOutTan) * fS + a.m_kValue;
}

void InterpRotNone(const QmAnimKey*, const QmAnimKey*, float, void* pOut) { *static_cast<QmQuat*>(pOut) = QmQuat(); }
void InterpRotLinear(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    *static_cast<QmQuat*>(pOut) =
        QmQuat::Slerp(fS, static_cast<const QmRotKey*>(pkA)->m_kQuat, static_cast<const QmRotKey*>(pkB)->m_kQuat);
}
// One control quaternion per key, m_kS, serves both the segment that ends at the key and the one
// that starts there.
void InterpRotBezier(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const QmRotBezKey& a = *static_cast<const QmRotBezKey*>(pkA);
    const QmRotBezKey& b = *static_cast<const QmRotBezKey*>(pkB);
    *static_cast<QmQuat*>(pOut) = QmQuat::Squad(fS, a.m_kQuat, a.m_kS, b.m_kS, b.m_kQuat);
}
// A TCB key has two controls: m_kA shapes the segment that leaves the key and m_kB the one that
// arrives, so this takes m_kA from the first key and m_kB from the second.
void InterpRotTCB(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const QmRotTCBKey& a = *static_cast<const QmRotTCBKey*>(pkA);
    const QmRotTCBKey& b = *static_cast<const QmRotTCBKey*>(pkB);
    *static_cast<QmQuat*>(pOut) = QmQuat::Squad(fS, a.m_kQuat, a.m_kA, b.m_kB, b.m_kQuat);
}

void InterpColorNone(const QmAnimKey*, const QmAnimKey*, float, void* pOut) {
    *static_cast<QmRGBA*>(pOut) = QmRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}
void InterpColorLinear(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS, void* pOut) {
    const QmRGBA& c0 = static_cast<const QmColorKey*>(pkA)->m_kColor;
    const QmRGBA& c1 = static_cast<const QmColorKey*>(pkB)->m_kColor;
    *static_cast<QmRGBA*>(pOut) = c0 * (1.0f - fS) + c1 * fS;
}

// The Euler axis orders, first axis applied first.
constexpr std::uint32_t kAxisOrder[AXES_COUNT][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1},
                                                     {2, 1, 0}, {0, 1, 0}, {1, 2, 1}, {2, 0, 2}};

// The Euler form: (record, absolute time, out). The remembered indices live in the record.
void InterpRotEuler(const QmAnimKey* pkA, const QmAnimKey*, float fTime, void* pOut) {
    // The const is cast away because FloatAt updates m_auiLastIdx. Evaluating an Euler array thus
    // writes to it even through a const pointer, so two threads must not evaluate the same record
    // at once.
    QmEulerRotKey& kKey = *const_cast<QmEulerRotKey*>(static_cast<const QmEulerRotKey*>(pkA));
    QmQuat akAxis[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        float fAngle = 0.0f;
        // An axis without keys keeps the angle 0 and gives the quaternion (1, 0, 0, 0), which
        // leaves the product unchanged.
        if (kKey.m_auiNumKeys[i] && kKey.m_apkKeys[i]) {
            fAngle = QmKeyTables::FloatAt(kKey.m_apkKeys[i], kKey.m_auiNumKeys[i], kKey.m_auiKeyType[i], fTime,
                                          kKey.m_auiLastIdx[i]);
        }
        // A turn about one axis is (cos(a/2), axis * sin(a/2)) with a in radians. A quarter turn
        // about x gives about (0.707, 0.707, 0, 0).
        const float fHalf = 0.5f * fAngle;
        const float fSin = std::sin(fHalf);
        akAxis[i] = QmQuat(std::cos(fHalf), i == 0 ? fSin : 0.0f, i == 1 ? fSin : 0.0f, i == 2 ? fSin : 0.0f);
    }
    // An axis order outside the table falls back to its first entry, x then y then z, rather than
    // reading past the end. The product is written right to left, so the axis listed first is the
    // rightmost factor.
    const std::uint32_t* puiOrder = kAxisOrder[kKey.m_uiAxisOrder < AXES_COUNT ? kKey.m_uiAxisOrder : 0];
    *static_cast<QmQuat*>(pOut) = akAxis[puiOrder[2]] * akAxis[puiOrder[1]] * akAxis[puiOrder[0]];
}

// --- Fill steps -------------------------------------------------------------------------------

void RotSignFix(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    // A quaternion and its negative are the same rotation, but blending between opposite signs
    // goes the long way round. Working forward matters: each key is compared with a predecessor
    // whose sign is already settled, so one flip carries on down the array.
    for (std::uint32_t i = 0; i + 1 < uiCount; ++i) {
        QmRotKey& a = At<QmRotKey>(pkKeys, i);
        QmRotKey& b = At<QmRotKey>(pkKeys, i + 1);
        if (QmQuat::Dot(a.m_kQuat, b.m_kQuat) < 0.0f) b.m_kQuat = -b.m_kQuat;
    }
    // Rounding can push w slightly past 1 or below -1, where an arccosine is undefined, so it is
    // clamped to that range.
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        float& w = At<QmRotKey>(pkKeys, i).m_kQuat.w;
        if (w > 1.0f) w = 1.0f;
        if (w < -1.0f) w = -1.0f;
    }
}

void FillRotBezier(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    // A lone key needs no control quaternion, because ValueAt returns its value directly and does
    // not interpolate.
    if (uiCount < 2) return;
    // The signs must be settled first, since the controls are computed from neighbouring
    // quaternions.
    RotSignFix(pkKeys, uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        const QmQuat& q = At<QmRotBezKey>(pkKeys, i).m_kQuat;
        // The first and last keys have one neighbour, so the key itself stands in for the missing
        // one.
        const QmQuat& qp = At<QmRotBezKey>(pkKeys, i == 0 ? 0 : i - 1).m_kQuat;
        const QmQuat& qn = At<QmRotBezKey>(pkKeys, i + 1 < uiCount ? i + 1 : i).m_kQuat;
        At<QmRotBezKey>(pkKeys, i).m_kS = QmQuat::Intermediate(qp, q, qn);
    }
}

void FillRotTCB(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    if (uiCount < 2) return;
    RotSignFix(pkKeys, uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmRotTCBKey& k = At<QmRotTCBKey>(pkKeys, i);
        const QmRotTCBKey& kp = At<QmRotTCBKey>(pkKeys, i == 0 ? 0 : i - 1);
        const QmRotTCBKey& kn = At<QmRotTCBKey>(pkKeys, i + 1 < uiCount ? i + 1 : i);
        // Logarithms of the turn from the previous key to this one and from this one to the next.
        // At the ends the missing neighbour is the key itself, which makes the turn on that side
        // zero.
        const QmQuat kLin = (kp.m_kQuat.Conjugate() * k.m_kQuat).Log();
        const QmQuat kLout = (k.m_kQuat.Conjugate() * kn.m_kQuat).Log();
        const float fSpan = kn.m_fTime - kp.m_fTime;
        // Neighbours at one time leave no span to share: both weights are 0 then.
        const float fA = fSpan != 0.0f ? (k.m_fTime - kp.m_fTime) / fSpan : 0.0f;
        // The two weights are the shares of the span before and after the key. With keys at times
        // 0, 1 and 4, the middle key gets fA = 1/4 and fL = 3/4.
        const float fL = fSpan != 0.0f ? (kn.m_fTime - k.m_fTime) / fSpan : 0.0f;
        const float fT = 1.0f - k.m_fTension;
        const float fC = k.m_fContinuity;
        const float fB = k.m_fBias;
        // With tension, continuity and bias at 0, both tangents are the sum of the two turns times
        // their weight. Tension 1 makes fT zero and with it both tangents.
        const QmQuat kTout = kLin * (fA * fT * (1.0f + fC) * (1.0f + fB)) + kLout * (fA * fT * (1.0f - fC) * (1.0f - fB));
        const QmQuat kTin = kLin * (fL * fT * (1.0f - fC) * (1.0f + fB)) + kLout * (fL * fT * (1.0f + fC) * (1.0f - fB));
        // Turns the tangents into the controls Squad takes. For evenly spaced keys with equal
        // turns L and zero parameters, both tangents are 0.5 * L + 0.5 * L = L, the exponents
        // vanish and both controls equal the key's own quaternion.
        k.m_kA = k.m_kQuat * ((kTout - kLout) * 0.5f).Exp();
        k.m_kB = k.m_kQuat * ((kLin - kTin) * 0.5f).Exp();
    }
}

// TCB tangents of float or position keys (V the value type).
template <class K, class Base, class V, V Base::*Value, V K::*InTan, V K::*OutTan>
void FillTCBTangents(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    // With fewer than two keys there is no neighbour to read, and the branch for the first key
    // would reach past the array.
    if (uiCount < 2) return;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        K& k = At<K>(pkKeys, i);
        const V& p = k.*Value;
        V pp;
        V pn;
        float fDtp = 1.0f;
        float fDtn = 1.0f;
        // At either end the missing neighbour is mirrored through the key: 2p - pn puts it as far
        // behind as the next key lies ahead. The steps on both sides are then equal, and the spans
        // stay at 1 so that the spacing factors are 1.
        if (i == 0) {
            pn = At<K>(pkKeys, 1).*Value;
            pp = p * 2.0f - pn;
        } else if (i + 1 == uiCount) {
            pp = At<K>(pkKeys, i - 1).*Value;
            pn = p * 2.0f - pp;
        } else {
            const K& kp = At<K>(pkKeys, i - 1);
            const K& kn = At<K>(pkKeys, i + 1);
            pp = kp.*Value;
            pn = kn.*Value;
            fDtp = k.m_fTime - kp.m_fTime;
            fDtn = kn.m_fTime - k.m_fTime;
        }
        // The half averages the incoming and the outgoing step; tension scales both tangents, down
        // to zero at tension 1.
        const float fK = (1.0f - k.m_fTension) * 0.5f;
        const float fC = k.m_fContinuity;
        const float fB = k.m_fBias;
        const V kIn = p - pp;
        const V kOut = pn - p;
        // Three keys at one time would divide 0 by 0; the spacing factor is 1 then.
        const float fSum = fDtp + fDtn;
        // Corrects for uneven spacing, because a tangent is measured per segment. With values 0, 2
        // and 8 at times 0, 1 and 4 and zero parameters, the average step is (2 + 6) / 2 = 4 and
        // the factors are 0.5 and 1.5. The in tangent becomes 2 and the out tangent 6, which keeps
        // the steady speed of 2 per unit of time.
        const float fInScale = fSum != 0.0f ? fDtp * 2.0f / fSum : 1.0f;
        const float fOutScale = fSum != 0.0f ? fDtn * 2.0f / fSum : 1.0f;
        // Bias shifts weight between the incoming and the outgoing step. Continuity enters the two
        // tangents with opposite signs, so a non-zero value makes them differ and puts a corner at
        // the key.
        k.*InTan = (kIn * (fK * (1.0f + fB) * (1.0f - fC)) + kOut * (fK * (1.0f - fB) * (1.0f + fC))) * fInScale;
        k.*OutTan = (kIn * (fK * (1.0f + fB) * (1.0f + fC)) + kOut * (fK * (1.0f - fB) * (1.0f - fC))) * fOutScale;
    }
}

// Rewrites each segment's Hermite form as polynomial coefficients, kept in its first key. The last
// key starts no segment, so its coefficients are left as they were.
template <class K>
void FillPosCoefficients(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    for (std::uint32_t i = 0; i + 1 < uiCount; ++i) {
        K& a = At<K>(pkKeys, i);
        const K& b = At<K>(pkKeys, i + 1);
        const QmPoint3 kDelta = b.m_kValue - a.m_kValue;
        // For a difference of 10 with zero tangents, B is 30 and A is -20; at fS = 0.5
        // InterpPosCubic then gives ((-10 + 30) * 0.5) * 0.5 = 5, half way.
        a.m_kB = kDelta * 3.0f - a.m_kOutTan * 2.0f - b.m_kInTan;
        a.m_kA = a.m_kOutTan + b.m_kInTan - kDelta * 2.0f;
    }
}

void FillFloatTCB(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    FillTCBTangents<QmFloatTCBKey, QmFloatKey, float, &QmFloatKey::m_fValue, &QmFloatTCBKey::m_fInTan, &QmFloatTCBKey::m_fOutTan>(
        pkKeys, uiCount);
}
void FillPosBezier(QmAnimKey* pkKeys, std::uint32_t uiCount) { FillPosCoefficients<QmPosBezKey>(pkKeys, uiCount); }
void FillPosTCB(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    FillTCBTangents<QmPosTCBKey, QmPosKey, QmPoint3, &QmPosKey::m_kValue, &QmPosTCBKey::m_kInTan, &QmPosTCBKey::m_kOutTan>(
        pkKeys, uiCount);
    // Must follow the tangent step, since the coefficients are built from the tangents just
    // written.
    FillPosCoefficients<QmPosTCBKey>(pkKeys, uiCount);
}

// --- Position derivatives ---------------------------------------------------------------------

void DerivZero(const QmAnimKey*, const QmAnimKey*, float, QmPoint3& kOut) { kOut = QmPoint3(); }
// Derivatives here are taken with respect to fS, not time, so for a linear segment the result is
// simply the difference of its two values.
void FirstDerivLinear(const QmAnimKey* pkA, const QmAnimKey* pkB, float, QmPoint3& kOut) {
    kOut = static_cast<const QmPosKey*>(pkB)->m_kValue - static_cast<const QmPosKey*>(pkA)->m_kValue;
}
// Differentiates the cubic of InterpPosCubic, so it depends on the same stored coefficients and
// ignores the second key.
template <class K>
void FirstDerivCubic(const QmAnimKey* pkA, const QmAnimKey*, float fS, QmPoint3& kOut) {
    const K& a = *static_cast<const K*>(pkA);
    kOut = (a.m_kA * (3.0f * fS) + a.m_kB * 2.0f) * fS + a.m_kOutTan;
}
template <class K>
void SecondDerivCubic(const QmAnimKey* pkA, const QmAnimKey*, float fS, QmPoint3& kOut) {
    const K& a = *static_cast<const K*>(pkA);
    kOut = a.m_kA * (6.0f * fS) + a.m_kB * 2.0f;
}
float CurvatureZero(const QmAnimKey*, std::uint32_t) { return 0.0f; }
// Returns the largest value met at evenly spaced points of each segment, both ends included. It is
// an estimate: a sharper peak between two samples goes unseen. Fewer than two keys give 0.
template <class K>
float CurvatureSampled(const QmAnimKey* pkKeys, std::uint32_t uiCount) {
    float fMax = 0.0f;
    if (uiCount < 2) return fMax;
    for (std::uint32_t i = 0; i + 1 < uiCount; ++i) {
        const QmAnimKey* pkA = QmKeyTables::KeyAt(pkKeys, i);
        const QmAnimKey* pkB = QmKeyTables::KeyAt(pkKeys, i + 1);
        for (std::uint32_t j = 0; j <= QmKeyTables::ms_uiCurvatureSamples; ++j) {
            const float fS = static_cast<float>(j) * QmKeyTables::ms_fCurvatureStep;
            QmPoint3 d1;
            QmPoint3 d2;
            FirstDerivCubic<K>(pkA, pkB, fS, d1);
            SecondDerivCubic<K>(pkA, pkB, fS, d2);
            const float fSqr = d1.SqrLength();
            if (fSqr <= 0.0f) continue;  // a standing point has no curvature to measure
            const float fC = d1.Cross(d2).Length() / fSqr;
            if (fC > fMax) fMax = fC;
        }
    }
    return fMax;
}

// --- Insertion --------------------------------------------------------------------------------

void SetInsertedValue(QmFloatKey& k, const QmAnimKey* pkOld, std::uint32_t uiCount, std::uint32_t uiType) {
    // Reads the old array at the new key's time, so InsertT has to set that time before the call
    // and keep the old array alive until after it. An empty array gives the default value; a time
    // outside the keys gives the value of the nearest end key.
    k.m_fValue = QmKeyTables::FloatAtOrDefault(pkOld, uiType, k.m_fTime, uiCount);
}
void SetInsertedValue(QmPosKey& k, const QmAnimKey* pkOld, std::uint32_t uiCount, std::uint32_t uiType) {
    k.m_kValue = QmKeyTables::PosAtOrDefault(pkOld, uiType, k.m_fTime, uiCount);
}
void SetInsertedValue(QmRotKey& k, const QmAnimKey* pkOld, std::uint32_t uiCount, std::uint32_t uiType) {
    k.m_kQuat = QmKeyTables::RotAtOrDefault(pkOld, uiType, k.m_fTime, uiCount);
}

// Bezier split: the new key's tangents and its neighbours' rescaled to the two shorter segments.
void SplitKey(QmFloatBezKey& kPrev, QmFloatBezKey& kNew, QmFloatBezKey& kNext, float fU) {
    QmKeyTables::SplitBezierTangents(fU, kPrev.m_fValue, kNext.m_fValue, kPrev.m_fOutTan, kNext.m_fInTan,
                                     kNew.m_fInTan, kNew.m_fOutTan);
}
void SplitKey(QmPosBezKey& kPrev, QmPosBezKey& kNew, QmPosBezKey& kNext, float fU) {
    // The three coordinates are independent cubics with the same parameter, so each is split by
    // itself.
    for (int c = 0; c < 3; ++c) {
        QmKeyTables::SplitBezierTangents(fU, kPrev.m_kValue[c], kNext.m_kValue[c], kPrev.m_kOutTan[c],
                                         kNext.m_kInTan[c], kNew.m_kInTan[c], kNew.m_kOutTan[c]);
    }
}
// Does nothing, for record types without a split rule. InsertT names SplitKey for whatever K it is
// built with, so a match must exist; float and position bezier keys prefer the overloads above.
// Rotation bezier keys do land here, and their controls come from the fill step instead.
template <class K>
void SplitKey(K&, K&, K&, float) {}

// Builds a new array one key longer and swaps it in. On false, for a key already at that time or
// for failed memory, the caller's array and count are untouched. On success the old pointer is
// dead, so pointers and remembered indices into it must be dropped.
template <class K, std::uint32_t Type, void (*Fill)(QmAnimKey*, std::uint32_t)>
bool InsertT(QmAnimKey*& pkKeys, std::uint32_t& uiCount, float fTime) {
    std::uint32_t uiIndex = 0;
    if (!QmKeyTables::FindInsertIndex(pkKeys, uiCount, fTime, uiIndex)) return false;
    K* pkNew = AllocateArray<K>(uiCount + 1);
    if (!pkNew) return false;
    // Keys before the insertion point keep their index and later ones move up by one, which leaves
    // slot uiIndex for the new key.
    for (std::uint32_t i = 0; i < uiCount; ++i) CopyT<K>(&pkNew[i < uiIndex ? i : i + 1], QmKeyTables::KeyAt(pkKeys, i));
    K& kNew = pkNew[uiIndex];
    kNew.m_fTime = fTime;
    SetInsertedValue(kNew, pkKeys, uiCount, Type);
    // A split needs a key on either side, so a key added at the front or the back skips it and
    // keeps the tangents it was constructed with. FindInsertIndex has ruled out an equal time, so
    // the division below has a positive span.
    if (Type == KEYTYPE_BEZIER && uiIndex > 0 && uiIndex < uiCount) {
        K& kPrev = pkNew[uiIndex - 1];
        K& kNext = pkNew[uiIndex + 1];
        SplitKey(kPrev, kNew, kNext, (fTime - kPrev.m_fTime) / (kNext.m_fTime - kPrev.m_fTime));
    }
    // The old array can go only now, because the inserted value was evaluated from it.
    FreeArray(pkKeys);
    pkKeys = pkNew;
    ++uiCount;
    // Derived data depends on neighbours, and the split has altered two tangents, so the whole
    // array is filled again.
    Fill(pkKeys, uiCount);
    return true;
}

// --- Euler rows -------------------------------------------------------------------------------

QmAnimKey* CreateEuler(std::uint32_t uiCount) { return AllocateArray<QmEulerRotKey>(uiCount); }

void DeleteEuler(QmAnimKey* pkKeys) {
    if (!pkKeys) return;
    // A delete function receives no count, so it comes from the block header. The array must
    // therefore have been made by AllocateArray.
    const std::uint32_t uiCount = QmKeyTables::StoredCount(pkKeys);
    for (std::uint32_t i = 0; i < uiCount; ++i) QmKeyTables::EulerReleaseAxes(&At<QmEulerRotKey>(pkKeys, i));
    FreeArray(pkKeys);
}

void CopyEuler(QmAnimKey* pkDest, const QmAnimKey* pkSource) {
    QmEulerRotKey& d = *static_cast<QmEulerRotKey*>(pkDest);
    const QmEulerRotKey& s = *static_cast<const QmEulerRotKey*>(pkSource);
    // The destination owns its axis arrays, and overwriting the pointers would leak them. As this
    // happens before the source is read, source and destination must be different records.
    QmKeyTables::EulerReleaseAxes(&d);
    d.m_fTime = s.m_fTime;
    d.m_kQuat = s.m_kQuat;
    d.m_uiAxisOrder = s.m_uiAxisOrder;
    for (int i = 0; i < 3; ++i) {
        // A deep copy, so both records can be deleted independently. When nothing was copied,
        // count and type below become 0 too, which keeps pointer, count and type in agreement.
        d.m_apkKeys[i] = static_cast<QmFloatKey*>(
            QmKeyTables::CopyArray(KEYCONTENT_FLOAT, s.m_auiKeyType[i], s.m_apkKeys[i], s.m_auiNumKeys[i]));
        d.m_auiNumKeys[i] = d.m_apkKeys[i] ? s.m_auiNumKeys[i] : 0;
        d.m_auiKeyType[i] = d.m_apkKeys[i] ? s.m_auiKeyType[i] : 0;
        d.m_auiLastIdx[i] = 0;
    }
}

QmAnimKey* LoadEuler(QmStream& kStream, std::uint32_t uiCount) {
    if (uiCount == 0) return nullptr;
    // Every record holds at least its axis order and three axis counts.
    if (!kStream.CheckArraySize(uiCount, 16, "a key count is larger than the file")) return nullptr;
    QmEulerRotKey* pkKeys = AllocateArray<QmEulerRotKey>(uiCount);
    if (!pkKeys) return nullptr;
    for (std::uint32_t i = 0; i < uiCount && !kStream.IsDamaged(); ++i) {
        QmEulerRotKey& k = pkKeys[i];
        kStream.Read(k.m_uiAxisOrder);
        // InterpRotEuler would tolerate an unknown order, but in a file it means the data is not
        // what it should be, so the load ends here.
        if (k.m_uiAxisOrder >= AXES_COUNT) {
            kStream.MarkDamaged("an Euler key names an unknown axis order");
            break;
        }
        for (int a = 0; a < 3 && !kStream.IsDamaged(); ++a) {
            std::uint32_t uiAxisCount = 0;
            kStream.Read(uiAxisCount);
            // An empty axis is stored as its count alone, with no type after it, matching what
            // SaveKeyGroup writes.
            if (uiAxisCount == 0) continue;
            std::uint32_t uiAxisType = 0;
            kStream.Read(uiAxisType);
            // An axis is a plain float array and cannot itself be Euler. The validity test has to
            // come before the type is used as a table index.
            if (uiAxisType >= KEYTYPE_EULER || !QmKeyTables::IsValidType(KEYCONTENT_FLOAT, uiAxisType)) {
                kStream.MarkDamaged("an Euler axis names an unknown key type");
                break;
            }
            QmAnimKey* pkAxis = QmKeyTables::LoadKeys[QmKeyTables::Index(KEYCONTENT_FLOAT, uiAxisType)](kStream, uiAxisCount);
            // Null here covers an axis of type KEYTYPE_NONE, whose loader gives no records, as
            // well as a failed load; the axis then stays empty.
            if (!pkAxis) continue;
            QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_FLOAT, uiAxisType)](pkAxis, uiAxisCount);
            k.m_apkKeys[a] = static_cast<QmFloatKey*>(pkAxis);
            k.m_auiNumKeys[a] = uiAxisCount;
            k.m_auiKeyType[a] = uiAxisType;
        }
    }
    // Throws away the whole array, including axes already loaded. DeleteEuler visits the records
    // that were not reached as well, which works because AllocateArray has constructed them all.
    if (kStream.IsDamaged()) {
        DeleteEuler(pkKeys);
        return nullptr;
    }
    return pkKeys;
}

void SaveEuler(QmStream& kStream, const QmAnimKey* pkKeys, std::uint32_t uiCount) {
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        const QmEulerRotKey& k = At<QmEulerRotKey>(pkKeys, i);
        kStream.Write(k.m_uiAxisOrder);
        for (int a = 0; a < 3; ++a) {
            // Each axis is written as a key group of its own: count, then type and records when
            // the count is not zero. The record's time and m_kQuat are not saved.
            QmKeyTables::SaveKeyGroup(kStream, KEYCONTENT_FLOAT, k.m_auiNumKeys[a], k.m_auiKeyType[a], k.m_apkKeys[a]);
        }
    }
}

// Compares the axis order and the three axis arrays. The record's time and m_kQuat are left out,
// just as they are in the file.
bool EqualEuler(const QmAnimKey* pkA, const QmAnimKey* pkB) {
    const QmEulerRotKey& a = *static_cast<const QmEulerRotKey*>(pkA);
    const QmEulerRotKey& b = *static_cast<const QmEulerRotKey*>(pkB);
    if (a.m_uiAxisOrder != b.m_uiAxisOrder) return false;
    for (int i = 0; i < 3; ++i) {
        if (a.m_auiNumKeys[i] != b.m_auiNumKeys[i] || a.m_auiKeyType[i] != b.m_auiKeyType[i]) return false;
        if (a.m_auiNumKeys[i] &&
            !QmKeyTables::ArraysEqual(KEYCONTENT_FLOAT, a.m_auiKeyType[i], a.m_apkKeys[i], b.m_apkKeys[i], a.m_auiNumKeys[i])) {
            return false;
        }
    }
    return true;
}

void FillEuler(QmAnimKey* pkKeys, std::uint32_t uiCount) {
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmEulerRotKey& k = At<QmEulerRotKey>(pkKeys, i);
        for (int a = 0; a < 3; ++a) {
            // An Euler record has no derived data of its own; the fill goes down to each axis
            // array that has keys.
            if (k.m_apkKeys[a] && QmKeyTables::IsValidType(KEYCONTENT_FLOAT, k.m_auiKeyType[a])) {
                QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_FLOAT, k.m_auiKeyType[a])](k.m_apkKeys[a],
                                                                                                   k.m_auiNumKeys[a]);
            }
        }
    }
}

// Inserts a key into every axis whose type supports it, always in the first record. The result
// tells whether any axis gained a key, so false can also follow when an empty array has just been
// given its record.
bool InsertEuler(QmAnimKey*& pkKeys, std::uint32_t& uiCount, float fTime) {
    if (!pkKeys || uiCount == 0) {
        pkKeys = AllocateArray<QmEulerRotKey>(1);
        if (!pkKeys) return false;
        uiCount = 1;
    }
    QmEulerRotKey& k = At<QmEulerRotKey>(pkKeys, 0);
    bool bAny = false;
    for (int a = 0; a < 3; ++a) {
        const std::uint32_t uiType = k.m_auiKeyType[a];
        if (!QmKeyTables::IsValidType(KEYCONTENT_FLOAT, uiType)) continue;
        const QmKeyTables::InsertKeyFn pfnInsert = QmKeyTables::InsertKey[QmKeyTables::Index(KEYCONTENT_FLOAT, uiType)];
        if (!pfnInsert) continue;
        // The insert function may replace the array, and it takes a QmAnimKey pointer by
        // reference, so it works on a local that is stored back afterwards.
        QmAnimKey* pkAxis = k.m_apkKeys[a];
        if (pfnInsert(pkAxis, k.m_auiNumKeys[a], fTime)) bAny = true;
        k.m_apkKeys[a] = static_cast<QmFloatKey*>(pkAxis);
        // Insertion shifts the keys, so the remembered segment is forgotten and the next search
        // starts at the front.
        k.m_auiLastIdx[a] = 0;
    }
    return bAny;
}

// --- Values at a time -------------------------------------------------------------------------

template <class V, class K, V K::*Value>
V ValueAt(std::uint32_t uiContent, const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
          std::uint32_t& uiLastIdx, V kStart) {
    // The first key is read without a test, so the array must hold at least one key; the OrDefault
    // functions check that for their callers.
    const QmAnimKey* pkFirst = pkKeys;
    // Times up to the first key hold its value, and times from the last key on hold the last
    // value. There is no extrapolation, and an array of one key is settled by these two tests.
    if (pkFirst->m_fTime >= fTime) {
        uiLastIdx = 0;
        return static_cast<const K*>(pkFirst)->*Value;
    }
    const std::uint32_t uiLast = uiCount - 1;
    const QmAnimKey* pkLastKey = QmKeyTables::KeyAt(pkKeys, uiLast);
    if (pkLastKey->m_fTime <= fTime) {
        uiLastIdx = uiLast;
        return static_cast<const K*>(pkLastKey)->*Value;
    }
    std::uint32_t k = uiLastIdx;
    // The search resumes at the segment of the previous call, which is quick while time moves
    // forward. It restarts at 0 when the time has gone back or the index no longer fits the array.
    if (k >= uiCount || fTime < QmKeyTables::KeyAt(pkKeys, k)->m_fTime) k = 0;
    std::uint32_t j = k + 1;
    // With keys at 0, 1, 2 and 3, time 2.5 and a remembered index of 1, k moves on to 2 and j
    // stops at 3. The equality in the test steps over keys that share a time, so the chosen pair
    // has a positive span.
    while (j <= uiLast && fTime >= QmKeyTables::KeyAt(pkKeys, j)->m_fTime) {
        k = j;
        ++j;
    }
    if (j > uiLast) {
        // Key times out of order or not a number (a damaged file) leave no key after the time:
        // hold the last key rather than read past the array.
        uiLastIdx = uiLast;
        return static_cast<const K*>(pkLastKey)->*Value;
    }
    uiLastIdx = k;
    const QmAnimKey* pkA = QmKeyTables::KeyAt(pkKeys, k);
    const QmAnimKey* pkB = QmKeyTables::KeyAt(pkKeys, j);
    // Position inside the segment, from 0 at its first key towards 1 at its second: (2.5 - 2) / (3
    // - 2) = 0.5 in the example above.
    const float fS = (fTime - pkA->m_fTime) / (pkB->m_fTime - pkA->m_fTime);
    // Remains the result when the row has no interpolator or when it writes nothing, as
    // InterpFloatNone does.
    V kOut = kStart;
    const QmKeyTables::InterpolateFn pfn = QmKeyTables::Interpolate[QmKeyTables::Index(uiContent, uiType)];
    if (pfn) pfn(pkA, pkB, fS, &kOut);
    return kOut;
}

// The rows below fill this by position, so the order of members matters. The two derivative
// members have the same type, and swapping them would compile without complaint.
struct Row {
    QmKeyTables::InterpolateFn interp;
    QmKeyTables::CreateArrayFn create;
    QmKeyTables::DeleteArrayFn del;
    QmKeyTables::CopyKeyFn copy;
    QmKeyTables::LoadKeysFn load;
    QmKeyTables::SaveKeysFn save;
    QmKeyTables::InsertKeyFn insert;
    QmKeyTables::KeysEqualFn equal;
    QmKeyTables::FillDerivedFn fill;
    QmKeyTables::DerivativeFn first;
    QmKeyTables::DerivativeFn second;
    QmKeyTables::MaxCurvatureFn curvature;
};

// uiRow only indexes the registration flags and has to be unique per row, from 0 to 14; content
// and type decide the place in the tables.
bool RegisterRow(std::uint32_t uiRow, std::uint32_t uiContent, std::uint32_t uiType, const Row& kRow) {
    // A row is entered once. Later calls return false and leave the tables alone, which makes
    // repeated RegisterAll calls harmless.
    if (g_abRegistered[uiRow]) return false;
    g_abRegistered[uiRow] = true;
    const std::uint32_t i = QmKeyTables::Index(uiContent, uiType);
    QmKeyTables::Interpolate[i] = kRow.interp;
    QmKeyTables::CreateArray[i] = kRow.create;
    QmKeyTables::DeleteArray[i] = kRow.del;
    QmKeyTables::CopyKey[i] = kRow.copy;
    QmKeyTables::LoadKeys[i] = kRow.load;
    QmKeyTables::SaveKeys[i] = kRow.save;
    QmKeyTables::InsertKey[i] = kRow.insert;
    QmKeyTables::KeysEqual[i] = kRow.equal;
    QmKeyTables::FillDerived[i] = kRow.fill;
    QmKeyTables::FirstDerivative[i] = kRow.first;
    QmKeyTables::SecondDerivative[i] = kRow.second;
    QmKeyTables::MaxCurvature[i] = kRow.curvature;
    // Shared settings rather than row data, so they are assigned again for every newly registered
    // row, with the same result.
    QmKeyTables::ms_kDefaultRot = QmQuat(1.0f, 0.0f, 0.0f, 0.0f);
    QmKeyTables::ms_kDefaultPos = QmPoint3();
    QmKeyTables::ms_fCurvatureStep = 1.0f / static_cast<float>(QmKeyTables::ms_uiCurvatureSamples);
    return true;
}

// The tables are complete before any scene file is read.
[[maybe_unused]] const bool g_bKeyTablesRegistered = (QmKeyTables::RegisterAll(), true);

}  // namespace

// --- Registration -----------------------------------------------------------------------------

bool QmKeyTables::RegisterFloatNoInterp() {
    return RegisterRow(0, KEYCONTENT_FLOAT, KEYTYPE_NONE,
                       {InterpFloatNone, CreateNothing, DeleteNothing, CopyNothing, LoadNothing, SaveNothing, nullptr,
                        EqualT<QmFloatKey>, FillNothing, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterFloatLinear() {
    return RegisterRow(1, KEYCONTENT_FLOAT, KEYTYPE_LINEAR,
                       {InterpFloatLinear, CreateT<QmFloatKey>, DeleteT, CopyT<QmFloatKey>, LoadT<QmFloatKey>,
                        SaveT<QmFloatKey>, InsertT<QmFloatKey, KEYTYPE_LINEAR, FillNothing>, EqualT<QmFloatKey>,
                        FillNothing, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterFloatBezier() {
    return RegisterRow(2, KEYCONTENT_FLOAT, KEYTYPE_BEZIER,
                       {InterpFloatHermite<QmFloatBezKey>, CreateT<QmFloatBezKey>, DeleteT, CopyT<QmFloatBezKey>,
                        LoadT<QmFloatBezKey>, SaveT<QmFloatBezKey>, InsertT<QmFloatBezKey, KEYTYPE_BEZIER, FillNothing>,
                        EqualT<QmFloatBezKey>, FillNothing, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterFloatTCB() {
    return RegisterRow(3, KEYCONTENT_FLOAT, KEYTYPE_TCB,
                       {InterpFloatHermite<QmFloatTCBKey>, CreateT<QmFloatTCBKey>, DeleteT, CopyT<QmFloatTCBKey>,
                        LoadT<QmFloatTCBKey>, SaveT<QmFloatTCBKey>, InsertT<QmFloatTCBKey, KEYTYPE_TCB, FillFloatTCB>,
                        EqualT<QmFloatTCBKey>, FillFloatTCB, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterPosNoInterp() {
    return RegisterRow(4, KEYCONTENT_POS, KEYTYPE_NONE,
                       {InterpPosNone, CreateNothing, DeleteNothing, CopyNothing, LoadNothing, SaveNothing, nullptr,
                        EqualT<QmPosKey>, FillNothing, DerivZero, DerivZero, CurvatureZero});
}
bool QmKeyTables::RegisterPosLinear() {
    return RegisterRow(5, KEYCONTENT_POS, KEYTYPE_LINEAR,
                       {InterpPosLinear, CreateT<QmPosKey>, DeleteT, CopyT<QmPosKey>, LoadT<QmPosKey>, SaveT<QmPosKey>,
                        InsertT<QmPosKey, KEYTYPE_LINEAR, FillNothing>, EqualT<QmPosKey>, FillNothing,
                        FirstDerivLinear, DerivZero, CurvatureZero});
}
bool QmKeyTables::RegisterPosBezier() {
    return RegisterRow(6, KEYCONTENT_POS, KEYTYPE_BEZIER,
                       {InterpPosCubic<QmPosBezKey>, CreateT<QmPosBezKey>, DeleteT, CopyT<QmPosBezKey>,
                        LoadT<QmPosBezKey>, SaveT<QmPosBezKey>, InsertT<QmPosBezKey, KEYTYPE_BEZIER, FillPosBezier>,
                        EqualT<QmPosBezKey>, FillPosBezier, FirstDerivCubic<QmPosBezKey>, SecondDerivCubic<QmPosBezKey>,
                        CurvatureSampled<QmPosBezKey>});
}
bool QmKeyTables::RegisterPosTCB() {
    return RegisterRow(7, KEYCONTENT_POS, KEYTYPE_TCB,
                       {InterpPosCubic<QmPosTCBKey>, CreateT<QmPosTCBKey>, DeleteT, CopyT<QmPosTCBKey>,
                        LoadT<QmPosTCBKey>, SaveT<QmPosTCBKey>, InsertT<QmPosTCBKey, KEYTYPE_TCB, FillPosTCB>,
                        EqualT<QmPosTCBKey>, FillPosTCB, FirstDerivCubic<QmPosTCBKey>, SecondDerivCubic<QmPosTCBKey>,
                        CurvatureSampled<QmPosTCBKey>});
}
// With no interpolation this row creates no records, yet it names a fill step and an equality test
// like the other rotation rows.
bool QmKeyTables::RegisterRotNoInterp() {
    return RegisterRow(8, KEYCONTENT_ROT, KEYTYPE_NONE,
                       {InterpRotNone, CreateNothing, DeleteNothing, CopyNothing, LoadNothing, SaveNothing, nullptr,
                        EqualT<QmRotKey>, RotSignFix, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterRotLinear() {
    return RegisterRow(9, KEYCONTENT_ROT, KEYTYPE_LINEAR,
                       {InterpRotLinear, CreateT<QmRotKey>, DeleteT, CopyT<QmRotKey>, LoadT<QmRotKey>, SaveT<QmRotKey>,
                        InsertT<QmRotKey, KEYTYPE_LINEAR, RotSignFix>, EqualT<QmRotKey>, RotSignFix, nullptr, nullptr,
                        nullptr});
}
// Saving goes through the QmRotKey form because the file holds the same fields for both types:
// time and quaternion, without m_kS.
bool QmKeyTables::RegisterRotBezier() {
    return RegisterRow(10, KEYCONTENT_ROT, KEYTYPE_BEZIER,
                       {InterpRotBezier, CreateT<QmRotBezKey>, DeleteT, CopyT<QmRotBezKey>, LoadT<QmRotBezKey>,
                        SaveT<QmRotKey>, InsertT<QmRotBezKey, KEYTYPE_BEZIER, FillRotBezier>, EqualT<QmRotBezKey>,
                        FillRotBezier, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterRotTCB() {
    return RegisterRow(11, KEYCONTENT_ROT, KEYTYPE_TCB,
                       {InterpRotTCB, CreateT<QmRotTCBKey>, DeleteT, CopyT<QmRotTCBKey>, LoadT<QmRotTCBKey>,
                        SaveT<QmRotTCBKey>, InsertT<QmRotTCBKey, KEYTYPE_TCB, FillRotTCB>, EqualT<QmRotTCBKey>,
                        FillRotTCB, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterRotEuler() {
    return RegisterRow(12, KEYCONTENT_ROT, KEYTYPE_EULER,
                       {InterpRotEuler, CreateEuler, DeleteEuler, CopyEuler, LoadEuler, SaveEuler, InsertEuler,
                        EqualEuler, FillEuler, nullptr, nullptr, nullptr});
}
bool QmKeyTables::RegisterColorNoInterp() {
    return RegisterRow(13, KEYCONTENT_COLOR, KEYTYPE_NONE,
                       {InterpColorNone, CreateNothing, DeleteNothing, CopyNothing, LoadNothing, SaveNothing, nullptr,
                        EqualT<QmColorKey>, nullptr, nullptr, nullptr, nullptr});
}
// Color rows have neither an insert nor a fill function, so code that looks these up for any
// content must test for null first.
bool QmKeyTables::RegisterColorLinear() {
    return RegisterRow(14, KEYCONTENT_COLOR, KEYTYPE_LINEAR,
                       {InterpColorLinear, CreateT<QmColorKey>, DeleteT, CopyT<QmColorKey>, LoadT<QmColorKey>,
                        SaveT<QmColorKey>, nullptr, EqualT<QmColorKey>, nullptr, nullptr, nullptr, nullptr});
}

// The results are ignored on purpose of repetition: a row that was entered before just answers
// false.
void QmKeyTables::RegisterAll() {
    RegisterFloatNoInterp();
    RegisterFloatLinear();
    RegisterFloatBezier();
    RegisterFloatTCB();
    RegisterPosNoInterp();
    RegisterPosLinear();
    RegisterPosBezier();
    RegisterPosTCB();
    RegisterRotNoInterp();
    RegisterRotLinear();
    RegisterRotBezier();
    RegisterRotTCB();
    RegisterRotEuler();
    RegisterColorNoInterp();
    RegisterColorLinear();
}

bool QmKeyTables::IsValidType(std::uint32_t uiContent, std::uint32_t uiType) {
    // Must precede any use of Index with values from a file, since larger numbers would address
    // another row or lie outside the tables.
    if (uiContent > KEYCONTENT_COLOR || uiType >= TYPES_PER_CONTENT) return false;
    if (uiType == KEYTYPE_NONE) return true;
    // Whether a row is registered is read from its create function, so a new row needs a non-null
    // one, even if that only returns null.
    return CreateArray[Index(uiContent, uiType)] != nullptr;
}

// --- Evaluation -------------------------------------------------------------------------------

float QmKeyTables::FloatAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                           std::uint32_t& uiLastIdx) {
    return ValueAt<float, QmFloatKey, &QmFloatKey::m_fValue>(KEYCONTENT_FLOAT, pkKeys, uiCount, uiType, fTime, uiLastIdx,
                                                             0.0f);
}

QmPoint3 QmKeyTables::PosAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                            std::uint32_t& uiLastIdx) {
    return ValueAt<QmPoint3, QmPosKey, &QmPosKey::m_kValue>(KEYCONTENT_POS, pkKeys, uiCount, uiType, fTime, uiLastIdx,
                                                            QmPoint3());
}

QmQuat QmKeyTables::RotAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                          std::uint32_t& uiLastIdx) {
    // An Euler array does not use the segment search: its first record holds whole axis curves,
    // each with its own remembered index. The time is passed where other interpolators take fS,
    // and uiLastIdx is left unchanged.
    if (uiType == KEYTYPE_EULER) {
        QmQuat kOut;
        InterpRotEuler(pkKeys, nullptr, fTime, &kOut);
        return kOut;
    }
    return ValueAt<QmQuat, QmRotKey, &QmRotKey::m_kQuat>(KEYCONTENT_ROT, pkKeys, uiCount, uiType, fTime, uiLastIdx,
                                                         QmQuat());
}

QmRGBA QmKeyTables::ColorAt(const QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, float fTime,
                            std::uint32_t& uiLastIdx) {
    return ValueAt<QmRGBA, QmColorKey, &QmColorKey::m_kColor>(KEYCONTENT_COLOR, pkKeys, uiCount, uiType, fTime,
                                                              uiLastIdx, QmRGBA(0.0f, 0.0f, 0.0f, 1.0f));
}

// Safe on a null or empty array, unlike FloatAt. The index is a local that starts at 0, so each
// call searches from the front; for steady playback FloatAt with a kept index is cheaper.
float QmKeyTables::FloatAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount) {
    if (uiCount == 0 || !pkKeys) return ms_fDefaultFloat;
    std::uint32_t uiIndex = 0;
    return FloatAt(pkKeys, uiCount, uiType, fTime, uiIndex);
}

QmPoint3 QmKeyTables::PosAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount) {
    if (uiCount == 0 || !pkKeys) return ms_kDefaultPos;
    std::uint32_t uiIndex = 0;
    return PosAt(pkKeys, uiCount, uiType, fTime, uiIndex);
}

QmQuat QmKeyTables::RotAtOrDefault(const QmAnimKey* pkKeys, std::uint32_t uiType, float fTime, std::uint32_t uiCount) {
    if (uiCount == 0 || !pkKeys) return ms_kDefaultRot;
    std::uint32_t uiIndex = 0;
    return RotAt(pkKeys, uiCount, uiType, fTime, uiIndex);
}

void QmKeyTables::PosFrameAt(const QmAnimKey* pkA, const QmAnimKey* pkB, std::uint32_t uiType, float fS,
                             QmPoint3& kTangent, QmPoint3& kNormal, QmPoint3& kBinormal, float& fCurvature) {
    // An unknown type falls back to the KEYTYPE_NONE row, whose derivatives are zero, instead of
    // indexing outside the content's rows.
    const std::uint32_t i = Index(KEYCONTENT_POS, uiType < TYPES_PER_CONTENT ? uiType : KEYTYPE_NONE);
    QmPoint3 d1;
    QmPoint3 d2;
    if (FirstDerivative[i]) FirstDerivative[i](pkA, pkB, fS, d1);
    if (SecondDerivative[i]) SecondDerivative[i](pkA, pkB, fS, d2);
    const float fSqr = d1.SqrLength();
    if (fSqr <= 0.0f) {
        // A standing point has no direction: zero tangent and curvature.
        kTangent = QmPoint3();
        fCurvature = 0.0f;
    } else {
        kTangent = d1 / std::sqrt(fSqr);
        fCurvature = d1.Cross(d2).Length() / fSqr;
    }
    if (std::fabs(fCurvature) > 1e-6f) {
        // Takes from the second derivative the part at right angles to the first, scaled by fSqr
        // to avoid a division. With d1 = (2, 0, 0) and d2 = (1, 3, 0) this is (4, 12, 0) - (4, 0,
        // 0) = (0, 12, 0), normalized below to (0, 1, 0).
        kNormal = d2 * fSqr - d1 * d1.Dot(d2);
    } else {
        fCurvature = 0.0f;
        // A straight stretch has no normal of its own, so one perpendicular to the tangent is made
        // up. This form needs an x or y part; a tangent along z takes the other branch, where (0,
        // 0, 1) gives the normal (0, -1, 0) and the binormal (1, 0, 0).
        if (std::fabs(kTangent.x) > 1e-6f || std::fabs(kTangent.y) > 1e-6f) {
            kNormal = QmPoint3(kTangent.y, -kTangent.x, 0.0f);
        } else {
            kNormal = QmPoint3(0.0f, -kTangent.z, kTangent.y);
        }
    }
    const float fLength = kNormal.Length();
    // With a zero tangent the made-up normal is zero as well; the test avoids dividing by that
    // length and leaves normal and binormal zero.
    if (fLength > 1e-6f) {
        kNormal /= fLength;
    } else {
        kNormal = QmPoint3();
    }
    kBinormal = kTangent.Cross(kNormal);
}

// --- Shared operations ------------------------------------------------------------------------

bool QmKeyTables::LoadKeyTime(QmAnimKey* pkKey, QmStream& kStream) { return kStream.Read(pkKey->m_fTime); }

void QmKeyTables::SaveKeyTime(QmStream& kStream, const QmAnimKey* pkKey) { kStream.Write(pkKey->m_fTime); }

// Finds the first key that is not earlier than fTime, assuming ascending times. For keys at 0, 1
// and 3, time 2 gives index 2 and true, while time 1 gives index 1 and false, because a key
// already stands there.
bool QmKeyTables::FindInsertIndex(const QmAnimKey* pkKeys, std::uint32_t uiCount, float fTime, std::uint32_t& uiIndex) {
    uiIndex = 0;
    while (uiIndex < uiCount && KeyAt(pkKeys, uiIndex)->m_fTime < fTime) ++uiIndex;
    return !(uiIndex < uiCount && KeyAt(pkKeys, uiIndex)->m_fTime == fTime);
}

float QmKeyTables::Hermite(float fS, float fP0, float fOut0, float fP1, float fIn1) {
    const float fDelta = fP1 - fP0;
    // The cubic that passes through both values with the given slopes at fS 0 and 1. From 0 to 10
    // with zero tangents, fS = 0.25 gives 0.25 * 0.25 * (30 - 5) = 1.5625.
    return fP0 + fS * (fOut0 + fS * ((3.0f * fDelta - 2.0f * fOut0 - fIn1) + fS * (fOut0 + fIn1 - 2.0f * fDelta)));
}

void QmKeyTables::SplitBezierTangents(float fU, float fP0, float fP1, float& fOut0, float& fIn1, float& fInNew,
                                      float& fOutNew) {
    // fD is the slope of the Hermite curve at fU. It has to be computed before the neighbours'
    // tangents are rescaled in place below.
    const float fDelta = fP1 - fP0;
    const float fD =
        fOut0 + fU * (3.0f * fU * (fOut0 + fIn1 - 2.0f * fDelta) + 2.0f * (3.0f * fDelta - 2.0f * fOut0 - fIn1));
    // Tangents are measured per segment, so each is scaled by the share of the old segment that
    // its new one covers. Splitting 0 to 10 with zero tangents at 0.5 gives fD = 15 and 7.5 on
    // both sides; the first half then passes 1.5625 at its middle, exactly as the whole curve did
    // at 0.25.
    fInNew = fD * fU;
    fOutNew = fD * (1.0f - fU);
    fOut0 *= fU;
    fIn1 *= 1.0f - fU;
}

// Valid only for the address AllocateArray returned. A pointer to a later record would read record
// data as a count.
std::uint32_t QmKeyTables::StoredCount(const QmAnimKey* pkKeys) {
    if (!pkKeys) return 0;
    std::uint32_t uiCount = 0;
    std::memcpy(&uiCount, reinterpret_cast<const char*>(pkKeys) - sizeof(std::uint32_t), sizeof(uiCount));
    return uiCount;
}

void QmKeyTables::EulerReleaseAxes(QmEulerRotKey* pkKey) {
    for (int a = 0; a < 3; ++a) {
        // The type must still be the one the array was made with, so it is cleared only after the
        // delete. Resetting all three fields lets the record be released again without a double
        // free.
        Delete(KEYCONTENT_FLOAT, pkKey->m_auiKeyType[a], pkKey->m_apkKeys[a]);
        pkKey->m_apkKeys[a] = nullptr;
        pkKey->m_auiNumKeys[a] = 0;
        pkKey->m_auiKeyType[a] = 0;
    }
}

// Widens the range it is given and does not reset it, so the caller sets fLo and fHi first and can
// gather several records. With no keys on any axis both stay unchanged.
void QmKeyTables::EulerTimeRange(const QmEulerRotKey* pkKey, float& fLo, float& fHi) {
    for (int a = 0; a < 3; ++a) {
        if (!pkKey->m_auiNumKeys[a] || !pkKey->m_apkKeys[a]) continue;
        const float fFirst = pkKey->m_apkKeys[a]->m_fTime;
        const float fLast = KeyAt(pkKey->m_apkKeys[a], pkKey->m_auiNumKeys[a] - 1)->m_fTime;
        if (fFirst < fLo) fLo = fFirst;
        if (fLast > fHi) fHi = fLast;
    }
}

void QmKeyTables::Delete(std::uint32_t uiContent, std::uint32_t uiType, QmAnimKey* pkKeys) {
    if (!pkKeys) return;
    if (IsValidType(uiContent, uiType) && DeleteArray[Index(uiContent, uiType)]) {
        DeleteArray[Index(uiContent, uiType)](pkKeys);
    } else {
        // A type that has no row still gets its memory back, but just the block itself: nothing a
        // record might own is released this way.
        FreeArray(pkKeys);
    }
}

QmAnimKey* QmKeyTables::CopyArray(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkKeys,
                                  std::uint32_t uiCount) {
    if (!pkKeys || uiCount == 0 || !IsValidType(uiContent, uiType)) return nullptr;
    const std::uint32_t i = Index(uiContent, uiType);
    // For KEYTYPE_NONE the functions exist but creation yields null, so the copy of such an array
    // is null as well.
    if (!CreateArray[i] || !CopyKey[i]) return nullptr;
    QmAnimKey* pkCopy = CreateArray[i](uiCount);
    if (!pkCopy) return nullptr;
    // Copies derived fields along with the rest, so the copy can be evaluated without another
    // fill.
    for (std::uint32_t k = 0; k < uiCount; ++k) CopyKey[i](KeyAt(pkCopy, k), KeyAt(pkKeys, k));
    return pkCopy;
}

bool QmKeyTables::ArraysEqual(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkA,
                              const QmAnimKey* pkB, std::uint32_t uiCount) {
    if (uiCount == 0) return true;
    // With a count above zero, a missing array equals only another missing array.
    if (!pkA || !pkB) return pkA == pkB;
    if (!IsValidType(uiContent, uiType) || !KeysEqual[Index(uiContent, uiType)]) return false;
    const KeysEqualFn pfnEqual = KeysEqual[Index(uiContent, uiType)];
    for (std::uint32_t k = 0; k < uiCount; ++k) {
        if (!pfnEqual(KeyAt(pkA, k), KeyAt(pkB, k))) return false;
    }
    return true;
}

void QmKeyTables::ExtractRange(std::uint32_t uiContent, std::uint32_t uiType, const QmAnimKey* pkKeys,
                               std::uint32_t uiCount, float fStart, float fEnd, QmAnimKey*& pkOut,
                               std::uint32_t& uiOutCount) {
    pkOut = nullptr;
    uiOutCount = 0;
    if (!pkKeys || uiCount == 0 || !IsValidType(uiContent, uiType)) return;
    // The time range applies to the axis curves, so the function calls itself for each axis and
    // gathers the results in one new record. That record is returned even when no axis has a key
    // in the range.
    if (uiContent == KEYCONTENT_ROT && uiType == KEYTYPE_EULER) {
        const QmEulerRotKey& kSource = *static_cast<const QmEulerRotKey*>(pkKeys);
        QmEulerRotKey* pkEuler = AllocateArray<QmEulerRotKey>(1);
        if (!pkEuler) return;
        pkEuler->m_uiAxisOrder = kSource.m_uiAxisOrder;
        for (int a = 0; a < 3; ++a) {
            QmAnimKey* pkAxis = nullptr;
            std::uint32_t uiAxisCount = 0;
            ExtractRange(KEYCONTENT_FLOAT, kSource.m_auiKeyType[a], kSource.m_apkKeys[a], kSource.m_auiNumKeys[a],
                         fStart, fEnd, pkAxis, uiAxisCount);
            pkEuler->m_apkKeys[a] = static_cast<QmFloatKey*>(pkAxis);
            pkEuler->m_auiNumKeys[a] = uiAxisCount;
            pkEuler->m_auiKeyType[a] = pkAxis ? kSource.m_auiKeyType[a] : 0;
        }
        pkOut = pkEuler;
        uiOutCount = 1;
        return;
    }
    const std::uint32_t i = Index(uiContent, uiType);
    if (!CreateArray[i] || !CopyKey[i]) return;
    std::uint32_t uiFirst = 0;
    std::uint32_t uiInside = 0;
    // Both ends of the range are included, and the early exit relies on ascending times. No key is
    // made at the bounds, so a caller that needs the exact end values runs InsertRangeBounds
    // first.
    for (std::uint32_t k = 0; k < uiCount; ++k) {
        const float fTime = KeyAt(pkKeys, k)->m_fTime;
        if (fTime > fEnd) break;
        if (fTime >= fStart) {
            if (uiInside == 0) uiFirst = k;
            ++uiInside;
        }
    }
    if (uiInside == 0) return;
    QmAnimKey* pkNew = CreateArray[i](uiInside);
    if (!pkNew) return;
    for (std::uint32_t k = 0; k < uiInside; ++k) {
        QmAnimKey* pkDest = KeyAt(pkNew, k);
        CopyKey[i](pkDest, KeyAt(pkKeys, uiFirst + k));
        // The extracted keys start a new time line with fStart as zero: from keys at 0, 1, 2 and
        // 3, the range 1 to 2.5 keeps two keys, now at 0 and 1.
        pkDest->m_fTime -= fStart;
    }
    // Keys at the cut have lost a neighbour, so the copied derived data no longer fits and is
    // computed again. TCB curves can therefore run differently near the ends than in the source.
    if (FillDerived[i]) FillDerived[i](pkNew, uiInside);
    pkOut = pkNew;
    uiOutCount = uiInside;
}

void QmKeyTables::InsertRangeBounds(std::uint32_t uiContent, std::uint32_t uiType, QmAnimKey*& pkKeys,
                                    std::uint32_t& uiCount, float fStart, float fEnd) {
    if (!IsValidType(uiContent, uiType)) return;
    const InsertKeyFn pfnInsert = InsertKey[Index(uiContent, uiType)];
    if (!pfnInsert) return;
    // A bound that already has a key is left alone, since the insert function refuses it. The
    // results are not reported, and the caller's pointer and count may both have changed.
    pfnInsert(pkKeys, uiCount, fStart);
    pfnInsert(pkKeys, uiCount, fEnd);
}

bool QmKeyTables::LoadKeyGroup(QmStream& kStream, std::uint32_t uiContent, std::uint32_t& uiCount,
                               std::uint32_t& uiType, QmAnimKey*& pkKeys) {
    pkKeys = nullptr;
    uiType = KEYTYPE_NONE;
    uiCount = 0;
    // An empty group is a count of zero with nothing after it. It returns false just as a failed
    // load does, so a caller tells the two apart by asking the stream whether it is damaged.
    if (!kStream.Read(uiCount) || uiCount == 0) {
        uiCount = 0;
        return false;
    }
    kStream.Read(uiType);
    if (!IsValidType(uiContent, uiType)) {
        kStream.MarkDamaged("a key array names an unknown key type");
        uiCount = 0;
        uiType = KEYTYPE_NONE;
        return false;
    }
    const std::uint32_t i = Index(uiContent, uiType);
    pkKeys = LoadKeys[i] ? LoadKeys[i](kStream, uiCount) : nullptr;
    // A partly read array is of no use, so it is deleted here and the caller receives null with a
    // count of zero.
    if (kStream.IsDamaged()) {
        Delete(uiContent, uiType, pkKeys);
        pkKeys = nullptr;
    }
    if (!pkKeys) {
        uiCount = 0;
        uiType = KEYTYPE_NONE;
        // True without keys is possible: a group of type KEYTYPE_NONE with a non-zero count loads
        // no records and still counts as read.
        return !kStream.IsDamaged();
    }
    // Completes the array with the data the file leaves out. Color rows have no fill step, hence
    // the test.
    if (FillDerived[i]) FillDerived[i](pkKeys, uiCount);
    return true;
}

void QmKeyTables::SaveKeyGroup(QmStream& kStream, std::uint32_t uiContent, std::uint32_t uiCount,
                               std::uint32_t uiType, const QmAnimKey* pkKeys) {
    // A missing array is written as an empty group, so the count in the file cannot promise
    // records that do not follow.
    if (!pkKeys) uiCount = 0;
    kStream.Write(uiCount);
    if (uiCount == 0) return;
    kStream.Write(uiType);
    if (IsValidType(uiContent, uiType) && SaveKeys[Index(uiContent, uiType)]) {
        SaveKeys[Index(uiContent, uiType)](kStream, pkKeys, uiCount);
    }
}
