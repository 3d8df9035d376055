/*
 * Owns a sparse array of texture maps and carries it through streaming, copying, comparison and
 * printing. Maps are not stream objects: their fields are written inline after a presence flag,
 * and only their textures go by reference. LoadFromStream therefore leaves a trail of stored
 * counts, the total and then one 0 or 1 per index, which LinkRefs takes back in the same order to
 * match textures to maps. The array holds raw pointers, so deletion is done here, through SetMap
 * and DeleteMapsFrom.
 */
#include "engine/scene/qm_texturing_property.h"

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTexturingProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmTexturingProperty)

namespace {
// Files below this version have no bump slot, so their positions from 5 on land one index higher.
const std::uint32_t VERSION_3_3_0_13 = QmStream::PackVersion("3.3.0.13");
// Below this version the presence flag of a map is a 32-bit word; from it on, a single byte.
const std::uint32_t VERSION_4_1_0_0 = QmStream::PackVersion("4.1.0.0");
// Covers indices 0 to 6, the six fixed maps and the first decal. Putting null at index 6 raises
// UsedTop to 7, so a new property reports seven positions, all empty.
constexpr std::uint32_t DEFAULT_SLOTS = 7;

// This table and the two after it follow the order of their enums, and the MAX_MODES value passed
// along with each is its length. A new enumerator raises that value, so it needs a name here as
// well.
const char* const CLAMP_NAMES[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T"};
const char* const FILTER_NAMES[] = {"FILTER_NEAREST",         "FILTER_BILERP",          "FILTER_TRILERP",
                                    "FILTER_NEAREST_MIPNEAREST", "FILTER_NEAREST_MIPLERP", "FILTER_BILERP_MIPNEAREST"};
const char* const APPLY_NAMES[] = {"APPLY_REPLACE", "APPLY_DECAL", "APPLY_MODULATE", "APPLY_HILIGHT", "APPLY_HILIGHT2"};
// Has entries for indices 0 to 5 only; AppendDebugStrings falls back on entry 0 for higher ones.
const char* const MAP_LABELS[] = {"MultiTexture Decal Map", "MultiTexture Dark Map", "MultiTexture Detail Map",
                                  "MultiTexture Gloss Map", "MultiTexture Glow Map", "MultiTexture Bump Map"};

bool ReadFlag(QmStream& kStream) {
    std::uint8_t uc = 0;
    kStream.Read(uc);
    return uc != 0;
}

bool SameTexture(const QmTexture* pkA, const QmTexture* pkB) {
    // A null texture equals only another null; two real textures are compared by content, so
    // distinct objects can still match.
    if (!pkA || !pkB) return pkA == pkB;
    return pkA->IsSameAs(pkB);
}
}  // namespace

// --- Maps --------------------------------------------------------------------------------------

void QmTexturingProperty::Map::Load(QmStream& kStream) {
    // Only records the reference; m_spTexture is filled in by the property's LinkRefs. The order
    // of reads must match Save.
    kStream.ReadObjectRef();
    kStream.Read(m_uiClamp);
    kStream.Read(m_uiFilter);
    kStream.Read(m_uiTexCoord);
    kStream.Read(m_sL);
    kStream.Read(m_sK);
    // Any non-zero byte becomes 1, so a flag saved as 2 comes back as 1.
    m_ucFlagA = ReadFlag(kStream) ? 1 : 0;
    m_ucFlagB = ReadFlag(kStream) ? 1 : 0;
}

void QmTexturingProperty::Map::Save(QmStream& kStream) const {
    kStream.WriteObjectRef(m_spTexture);
    kStream.Write(m_uiClamp);
    kStream.Write(m_uiFilter);
    kStream.Write(m_uiTexCoord);
    kStream.Write(m_sL);
    kStream.Write(m_sK);
    kStream.Write(m_ucFlagA);
    kStream.Write(m_ucFlagB);
}

void QmTexturingProperty::Map::CopyInto(Map& kCopy) const {
    // Shares the texture by taking another reference to it.
    kCopy.m_spTexture = m_spTexture;
    kCopy.m_uiClamp = m_uiClamp;
    kCopy.m_uiFilter = m_uiFilter;
    kCopy.m_uiTexCoord = m_uiTexCoord;
    kCopy.m_sL = m_sL;
    kCopy.m_sK = m_sK;
    kCopy.m_ucFlagA = m_ucFlagA;
    kCopy.m_ucFlagB = m_ucFlagB;
}

// Virtual, because copying through a Map pointer must give a bump map when the source is one; copy
// construction is deleted, so this is the way to copy a map.
QmTexturingProperty::Map* QmTexturingProperty::Map::Clone() const {
    Map* pkCopy = new Map;
    CopyInto(*pkCopy);
    return pkCopy;
}

// Covers only the members that all maps have. The bump values need a separate SameBump call.
bool QmTexturingProperty::Map::SameMembers(const Map& kOther) const {
    return SameTexture(m_spTexture, kOther.m_spTexture) && m_uiClamp == kOther.m_uiClamp &&
           m_uiFilter == kOther.m_uiFilter && m_uiTexCoord == kOther.m_uiTexCoord && m_sL == kOther.m_sL &&
           m_sK == kOther.m_sK && m_ucFlagA == kOther.m_ucFlagA && m_ucFlagB == kOther.m_ucFlagB;
}

void QmTexturingProperty::Map::AppendDebugStrings(QmDebugStrings& kStrings) const {
    kStrings.push_back(MakeDebugPointerLine("m_spTexture ", m_spTexture.Get()));
    kStrings.push_back(MakeClampModeLine("m_eClamp ", m_uiClamp));
    kStrings.push_back(MakeFilterModeLine("m_eFilter ", m_uiFilter));
    kStrings.push_back(MakeDebugUIntLine("m_uiTexCoord ", m_uiTexCoord));
    kStrings.push_back(MakeDebugShortLine("m_sL", m_sL));
    kStrings.push_back(MakeDebugShortLine("m_sK", m_sK));
}

void QmTexturingProperty::LumaBumpMap::Load(QmStream& kStream) {
    // The common fields come first in the stream and the six floats follow, as in Save.
    Map::Load(kStream);
    kStream.Read(m_fLumaScale);
    kStream.Read(m_fLumaOffset);
    kStream.Read(m_fBumpMat00);
    kStream.Read(m_fBumpMat01);
    kStream.Read(m_fBumpMat10);
    kStream.Read(m_fBumpMat11);
}

void QmTexturingProperty::LumaBumpMap::Save(QmStream& kStream) const {
    Map::Save(kStream);
    SaveBumpValues(kStream);
}

// Kept apart from Save so that the property can write default bump values after a plain map held
// in the bump slot.
void QmTexturingProperty::LumaBumpMap::SaveBumpValues(QmStream& kStream) const {
    kStream.Write(m_fLumaScale);
    kStream.Write(m_fLumaOffset);
    kStream.Write(m_fBumpMat00);
    kStream.Write(m_fBumpMat01);
    kStream.Write(m_fBumpMat10);
    kStream.Write(m_fBumpMat11);
}

QmTexturingProperty::Map* QmTexturingProperty::LumaBumpMap::Clone() const {
    LumaBumpMap* pkCopy = new LumaBumpMap;
    // Fills the common members through the base class; the bump values are then copied one by one.
    CopyInto(*pkCopy);
    pkCopy->m_fLumaScale = m_fLumaScale;
    pkCopy->m_fLumaOffset = m_fLumaOffset;
    pkCopy->m_fBumpMat00 = m_fBumpMat00;
    pkCopy->m_fBumpMat01 = m_fBumpMat01;
    pkCopy->m_fBumpMat10 = m_fBumpMat10;
    pkCopy->m_fBumpMat11 = m_fBumpMat11;
    return pkCopy;
}

bool QmTexturingProperty::LumaBumpMap::SameBump(const LumaBumpMap& kOther) const {
    return QmSameFloat(m_fLumaScale, kOther.m_fLumaScale) && QmSameFloat(m_fLumaOffset, kOther.m_fLumaOffset) &&
           QmSameFloat(m_fBumpMat00, kOther.m_fBumpMat00) && QmSameFloat(m_fBumpMat01, kOther.m_fBumpMat01) &&
           QmSameFloat(m_fBumpMat10, kOther.m_fBumpMat10) && QmSameFloat(m_fBumpMat11, kOther.m_fBumpMat11);
}

// --- Construction and map access ---------------------------------------------------------------

QmTexturingProperty::QmTexturingProperty() { m_kMaps.PutAt(DEFAULT_SLOTS - 1, nullptr); }

QmTexturingProperty::QmTexturingProperty(const char* pcImageFile) : QmTexturingProperty() {
    // The delegated constructor has left slot 0 empty, so PutMap, which deletes nothing, is enough
    // here.
    PutMap(BASE_INDEX, new Map(QmSourceTexture::Create(pcImageFile), WRAP_S_WRAP_T, FILTER_BILERP, 0));
}

QmTexturingProperty::QmTexturingProperty(QmPixelData* pkPixelData) : QmTexturingProperty() {
    PutMap(BASE_INDEX, new Map(QmSourceTexture::Create(pkPixelData), WRAP_S_WRAP_T, FILTER_BILERP, 0));
}

// The array's own destructor frees only its storage of raw pointers, so the maps must be deleted
// before it runs.
QmTexturingProperty::~QmTexturingProperty() { DeleteMapsFrom(0); }

void QmTexturingProperty::DeleteMapsFrom(std::uint32_t uiIndex) {
    for (std::uint32_t i = uiIndex; i < m_kMaps.UsedTop(); ++i) {
        delete m_kMaps.ItemAt(i);
        // Clearing the slot keeps the deleted pointer from being reached again. Writing null below
        // UsedTop does not change UsedTop, so the loop bound holds still.
        m_kMaps.PutAt(i, nullptr);
    }
}

void QmTexturingProperty::PutMap(std::uint32_t uiIndex, Map* pkMap) {
    // PutAt ignores an index at or past the capacity, so the array must grow first. With capacity
    // 7 and a growth step of 1, index 9 reserves 10 slots.
    if (uiIndex >= m_kMaps.Capacity()) m_kMaps.Reserve(uiIndex + m_kMaps.GrowBy());
    m_kMaps.PutAt(uiIndex, pkMap);
}

void QmTexturingProperty::SetMap(std::uint32_t uiIndex, Map* pkMap) {
    Map* pkOld = m_kMaps.ItemAt(uiIndex);
    // Setting the map already in place must stop here, or the delete below would free the map just
    // stored. Null into an empty slot also returns, without raising UsedTop or the capacity.
    if (pkOld == pkMap) return;
    PutMap(uiIndex, pkMap);
    delete pkOld;
}

bool QmTexturingProperty::HasExtraMaps() const {
    // Starts at 1 to leave out the base map; empty slots do not count.
    for (std::uint32_t i = 1; i < m_kMaps.UsedTop(); ++i) {
        if (m_kMaps.ItemAt(i)) return true;
    }
    return false;
}

std::string QmTexturingProperty::MakeClampModeLine(const char* pcName, std::uint32_t uiMode) {
    return QmMakeEnumLine(pcName, CLAMP_NAMES, CLAMP_MAX_MODES, uiMode);
}

std::string QmTexturingProperty::MakeFilterModeLine(const char* pcName, std::uint32_t uiMode) {
    return QmMakeEnumLine(pcName, FILTER_NAMES, FILTER_MAX_MODES, uiMode);
}

std::string QmTexturingProperty::MakeApplyModeLine(const char* pcName, std::uint32_t uiMode) {
    return QmMakeEnumLine(pcName, APPLY_NAMES, APPLY_MAX_MODES, uiMode);
}

// --- Stream ------------------------------------------------------------------------------------

void QmTexturingProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(m_uiApplyMode);
    kStream.Read(uiCount);
    // Every map position holds at least its presence byte.
    if (!kStream.CheckArraySize(uiCount, 1, "a texturing property lists more maps than the file holds")) return;
    // Must precede Reserve, which drops the pointers in slots past the new size without deleting
    // what they point to.
    DeleteMapsFrom(uiCount);
    // Shrinks as well as grows: a file with 3 maps cuts a new property from 7 positions to 3.
    // Growing adds capacity only; UsedTop rises when a map is stored.
    m_kMaps.Reserve(uiCount);
    const bool bNoBumpSlot = kStream.Version() < VERSION_3_3_0_13;
    // Files before the bump slot gain one index (the empty bump slot) only when they reach
    // position 5; a property of five or fewer maps keeps its count, or linking would ask for
    // one count more than was stored and refuse the file.
    kStream.StoreCount(bNoBumpSlot && uiCount > BUMP_INDEX ? uiCount + 1 : uiCount);
    // Stops early once the stream is marked damaged, so a bad file does not go on creating maps.
    for (std::uint32_t i = 0; i < uiCount && !kStream.IsDamaged(); ++i) {
        bool bPresent = false;
        if (kStream.Version() < VERSION_4_1_0_0) {
            std::uint32_t uiWord = 0;
            kStream.Read(uiWord);
            bPresent = uiWord != 0;
        } else {
            bPresent = ReadFlag(kStream);
        }
        // Files before the bump slot: positions from 5 on move up one index.
        std::uint32_t uiIndex = i;
        // An old file with 7 positions stores the total 8: positions 0 to 4 keep their index, 5
        // goes to 6 and 6 to 7. The extra 0 stored at position 5 stands for the empty bump slot,
        // so LinkRefs finds one count for each of the eight indices.
        if (bNoBumpSlot && i >= BUMP_INDEX) {
            uiIndex = i + 1;
            if (i == BUMP_INDEX) kStream.StoreCount(0);
        }
        // Tells LinkRefs whether this index has a texture reference to resolve; it must be stored
        // for empty positions too.
        kStream.StoreCount(bPresent ? 1 : 0);
        Map* pkMap = nullptr;
        if (bPresent) {
            // The class decides how many bytes are read: a bump map takes six floats more than a
            // plain one, so a wrong choice would misalign everything after it.
            pkMap = (uiIndex == BUMP_INDEX && !bNoBumpSlot) ? new LumaBumpMap : new Map;
            pkMap->Load(kStream);
        }
        // Takes ownership of the new map and deletes one still held at that index; null empties
        // the slot.
        SetMap(uiIndex, pkMap);
    }
}

void QmTexturingProperty::LinkRefs(QmStream& kStream) {
    QmProperty::LinkRefs(kStream);
    // The first stored count is the total, already adjusted for the bump slot; the loop then takes
    // one per index.
    const std::uint32_t uiCount = kStream.NextStoredCount();
    m_uiDecalCount = 0;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        // No map was read at this index, so no reference is waiting; resolving one here would take
        // the next map's texture.
        if (kStream.NextStoredCount() == 0) continue;
        // Resolved before the slot is looked up, so the sequence of references advances even if
        // the slot is empty.
        QmTexture* pkTexture = kStream.ResolveNextObjectRefAs<QmTexture>();
        if (Map* pkMap = m_kMaps.ItemAt(i)) pkMap->m_spTexture = pkTexture;
        // Counts the maps present at index 6 and up, starting from zero on each link.
        if (i >= DECAL_BASE) ++m_uiDecalCount;
    }
}

bool QmTexturingProperty::RegisterForSave(QmStream& kStream) {
    if (!QmProperty::RegisterForSave(kStream)) return false;
    for (std::uint32_t i = 0; i < m_kMaps.UsedTop(); ++i) {
        const Map* pkMap = m_kMaps.ItemAt(i);
        // Registers only textures, since the maps themselves are written inline by SaveToStream.
        if (pkMap && pkMap->m_spTexture) pkMap->m_spTexture->RegisterForSave(kStream);
    }
    return true;
}

void QmTexturingProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_uiApplyMode);
    // Writes the used length, not the number of maps, because empty positions also get a presence
    // byte and indices must survive the round trip.
    kStream.Write(m_kMaps.UsedTop());
    for (std::uint32_t i = 0; i < m_kMaps.UsedTop(); ++i) {
        const Map* pkMap = m_kMaps.ItemAt(i);
        // The explicit type matters: the conditional yields an int, but the loader expects one
        // byte here.
        kStream.Write<std::uint8_t>(pkMap ? 1 : 0);
        if (!pkMap) continue;
        pkMap->Save(kStream);
        // The bump slot is always read back as a bump map: a plain map there gets its defaults.
        if (i == BUMP_INDEX && !dynamic_cast<const LumaBumpMap*>(pkMap)) LumaBumpMap().SaveBumpValues(kStream);
    }
}

// --- Copy, equality, debug ---------------------------------------------------------------------

QmObject* QmTexturingProperty::MakeDuplicate() {
    QmTexturingProperty* pkCopy = new QmTexturingProperty;
    CopyMembers(pkCopy);
    pkCopy->m_uiApplyMode = m_uiApplyMode;
    // Copied by hand because SetMap does not maintain this count.
    pkCopy->m_uiDecalCount = m_uiDecalCount;
    for (std::uint32_t i = 0; i < m_kMaps.UsedTop(); ++i) {
        // Cloning gives the copy maps of its own to delete, while the textures stay shared.
        if (const Map* pkMap = m_kMaps.ItemAt(i)) pkCopy->SetMap(i, pkMap->Clone());
    }
    return pkCopy;
}

bool QmTexturingProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmTexturingProperty* pk = QmDynamicCast<QmTexturingProperty>(pkOther);
    if (!pk || m_uiApplyMode != pk->m_uiApplyMode || m_kMaps.UsedTop() != pk->m_kMaps.UsedTop()) return false;
    for (std::uint32_t i = 0; i < m_kMaps.UsedTop(); ++i) {
        const Map* pkA = m_kMaps.ItemAt(i);
        const Map* pkB = pk->m_kMaps.ItemAt(i);
        if (!pkA || !pkB) {
            // Here at least one side is null, so the pointers are equal only when both are, and an
            // empty slot matches only an empty slot.
            if (pkA != pkB) return false;
            continue;
        }
        if (!pkA->SameMembers(*pkB)) return false;
        if (i == BUMP_INDEX) {
            // The slot can hold a plain map, hence the casts. Two plain maps need no further
            // check, a plain map and a bump map differ, and two bump maps go on to SameBump.
            const LumaBumpMap* pkBumpA = dynamic_cast<const LumaBumpMap*>(pkA);
            const LumaBumpMap* pkBumpB = dynamic_cast<const LumaBumpMap*>(pkB);
            if (!pkBumpA || !pkBumpB) {
                if (pkBumpA || pkBumpB) return false;
            } else if (!pkBumpA->SameBump(*pkBumpB)) {
                return false;
            }
        }
    }
    return true;
}

void QmTexturingProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTexturingProperty"));
    for (std::uint32_t i = 0; i < m_kMaps.UsedTop(); ++i) {
        const Map* pkMap = m_kMaps.ItemAt(i);
        if (!pkMap) continue;
        const char* pcLabel = i <= BUMP_INDEX ? MAP_LABELS[i] : MAP_LABELS[0];
        kStrings.push_back(MakeDebugUIntLine(pcLabel, i));
        // The bump values are printed ahead of the common members, and only for a real bump map at
        // index 5.
        if (const LumaBumpMap* pkBump = dynamic_cast<const LumaBumpMap*>(pkMap); pkBump && i == BUMP_INDEX) {
            kStrings.push_back(MakeDebugFloatLine("m_fLumaScale", pkBump->m_fLumaScale));
            kStrings.push_back(MakeDebugFloatLine("m_fLumaOffset", pkBump->m_fLumaOffset));
            kStrings.push_back(MakeDebugFloatLine("m_fBumpMat00", pkBump->m_fBumpMat00));
            kStrings.push_back(MakeDebugFloatLine("m_fBumpMat01", pkBump->m_fBumpMat01));
            kStrings.push_back(MakeDebugFloatLine("m_fBumpMat10", pkBump->m_fBumpMat10));
            kStrings.push_back(MakeDebugFloatLine("m_fBumpMat11", pkBump->m_fBumpMat11));
        }
        pkMap->AppendDebugStrings(kStrings);
    }
}
