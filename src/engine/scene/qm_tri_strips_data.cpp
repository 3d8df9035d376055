/*
 * Stores strips as a length array plus one array of concatenated indices, and turns a flat
 * triangle number into three vertex indices with a consistent winding. GetTriangleIndices keeps
 * its place in a cursor shared by all blocks, so the code here that frees or replaces the arrays
 * also calls ForgetCursor. LoadFromStream checks that the lengths add up to the index total;
 * SaveToStream and IsSameAs then take that total from the triangle and strip counts without adding
 * up the lengths. The cursor has no lock, so walks on several threads need one outside.
 */
#include "engine/scene/qm_tri_strips_data.h"

#include "engine/scene/qm_face_normal_local.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriStripsData, QmTriBasedGeomData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriStripsData)

namespace {

// The last strip walk of any strips block.
struct StripCursor {
    std::uint64_t m_uiSerial = 0;           // the block's serial; 0 is never a block's
    std::uint32_t m_uiLastTriangle = 0xFFFF;  // never one less than a 16-bit triangle index
    std::uint32_t m_uiStrip = 0;
    std::uint32_t m_uiPosition = 0;
    std::uint32_t m_uiStart = 0;            // offset of the strip's first index
};

// Shared by all blocks: walking two of them in turn gives right results, but each switch restarts
// the search at strip 0.
StripCursor g_kCursor;

}  // namespace

QmTriStripsData::QmTriStripsData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                                 QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t usStrips,
                                 std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists)
    : QmTriBasedGeomData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usTriangles),
      m_usStrips(usStrips),
      m_pusStripLengths(pusStripLengths),
      m_pusStripLists(pusStripLists) {}

QmTriStripsData::~QmTriStripsData() {
    ForgetCursor();
    delete[] m_pusStripLengths;
    delete[] m_pusStripLists;
}

// Resets the cursor only if it belongs to this block, so another block's walk in progress keeps
// its place.
void QmTriStripsData::ForgetCursor() const {
    if (g_kCursor.m_uiSerial == GetSerial()) g_kCursor = StripCursor();
}

void QmTriStripsData::SetStrips(std::uint16_t usStrips, std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists) {
    // Passing the current array back in keeps it alive, which lets a caller change one array and
    // leave the other. The new lengths must still add up to m_usTriangles + 2 x the new strip
    // count, since saving and comparing read that many indices.
    if (pusStripLengths != m_pusStripLengths) delete[] m_pusStripLengths;
    if (pusStripLists != m_pusStripLists) delete[] m_pusStripLists;
    m_usStrips = usStrips;
    m_pusStripLengths = pusStripLengths;
    m_pusStripLists = pusStripLists;
    // The serial stays the same when the strips change, so without this the next triangle could
    // continue from an offset in the old layout.
    ForgetCursor();
}

void QmTriStripsData::GetTriangleIndices(std::uint16_t usTriangle, std::uint16_t& usA, std::uint16_t& usB,
                                         std::uint16_t& usC) const {
    StripCursor& kC = g_kCursor;
    // The sum is made in 32 bits: after triangle 65535 it is 65536, which no 16-bit index equals,
    // so the walk restarts instead of wrapping to triangle 0.
    if (kC.m_uiSerial == GetSerial() && usTriangle == kC.m_uiLastTriangle + 1) {
        ++kC.m_uiPosition;
    } else {
        // Any other triangle is searched from the first strip, with the whole triangle number as
        // the position still to be used up. The cost grows with the number of strips passed.
        kC.m_uiSerial = GetSerial();
        kC.m_uiStrip = 0;
        kC.m_uiStart = 0;
        kC.m_uiPosition = usTriangle;
    }
    // Moves on until the position falls inside a strip. With lengths 5 and 4 the strips hold 3 and
    // 2 triangles: triangle 3 passes the first strip, leaving position 0 in strip 1 with start 5,
    // so it uses list entries 5, 6 and 7.
    for (;;) {
        if (kC.m_uiStrip >= m_usStrips) {
            // Past the last strip (a triangle the block does not have): no triangle.
            kC = StripCursor();
            usA = usB = usC = 0;
            return;
        }
        const std::uint32_t uiLength = m_pusStripLengths[kC.m_uiStrip];
        // A length of 0 or 1 counts as no triangles; the plain unsigned subtraction would wrap to
        // a huge count and end the search in that strip.
        const std::uint32_t uiTriangles = uiLength >= 2 ? uiLength - 2 : 0;
        if (kC.m_uiPosition < uiTriangles) break;
        kC.m_uiPosition -= uiTriangles;
        // The start moves by the full length, not the triangle count, because each strip has its
        // own two leading indices.
        kC.m_uiStart += uiLength;
        ++kC.m_uiStrip;
    }
    const std::uint16_t* pus = m_pusStripLists + kC.m_uiStart + kC.m_uiPosition;
    // Neighbouring triangles in a strip run in opposite directions, so odd positions swap the
    // first two indices to keep one winding. The parity is that of the position within the strip,
    // so it starts afresh with each strip. In the example above, triangle 4 has position 1 and
    // gives entries 7, 6, 8.
    if (kC.m_uiPosition & 1) {
        usA = pus[1];
        usB = pus[0];
    } else {
        usA = pus[0];
        usB = pus[1];
    }
    usC = pus[2];
    kC.m_uiLastTriangle = usTriangle;
}

// Smooth normals: each triangle adds its unit face normal to its three vertices, and the sums are
// normalized at the end. Faces count equally whatever their area. The strips are walked directly,
// leaving the shared cursor untouched.
void QmTriStripsData::CalculateNormals() {
    CreateNormals(true);
    if (!m_pkVertex || !m_pkNormal || !m_pusStripLists) return;
    const std::uint16_t* pus = m_pusStripLists;
    for (std::uint32_t s = 0; s < m_usStrips; ++s) {
        const std::uint32_t uiLength = m_pusStripLengths[s];
        for (std::uint32_t j = 2; j < uiLength; ++j) {
            const std::uint16_t usA = pus[j - 2];
            // Swaps the last two indices on odd j, where GetTriangleIndices swaps the first two.
            // The winding is the same: for j = 3 this gives entries 1, 3, 2, a rotation of 2, 1,
            // 3.
            const std::uint16_t usB = (j & 1) ? pus[j] : pus[j - 1];
            const std::uint16_t usC = (j & 1) ? pus[j - 1] : pus[j];
            // A join triangle that repeats an index has a zero cross product, so it has no
            // direction to add.
            const QmPoint3 kN = QmUnitOrZero((m_pkVertex[usB] - m_pkVertex[usA]).Cross(m_pkVertex[usC] - m_pkVertex[usB]));
            m_pkNormal[usA] += kN;
            m_pkNormal[usB] += kN;
            m_pkNormal[usC] += kN;
        }
        pus += uiLength;
    }
    QmMath::NormalizeArray(m_pkNormal, m_usVertices, sizeof(QmPoint3));
    MarkChanged(NORMAL_MASK);
}

void QmTriStripsData::LoadFromStream(QmStream& kStream) {
    // The base part comes first because m_usTriangles is needed for the index count below.
    QmTriBasedGeomData::LoadFromStream(kStream);
    ForgetCursor();
    delete[] m_pusStripLengths;
    delete[] m_pusStripLists;
    // Cleared at once so that an early return leaves no freed pointer for the destructor to delete
    // again.
    m_pusStripLengths = nullptr;
    m_pusStripLists = nullptr;
    kStream.Read(m_usStrips);
    if (m_usStrips == 0) {
        if (m_usTriangles != 0) kStream.MarkDamaged("strips data has triangles but no strips");
        return;
    }
    m_pusStripLengths = ReadIndexArray(kStream, m_usStrips, "a strip length list is longer than the file");
    // The file stores no index count, so it is derived: 5 triangles in 2 strips need 5 + 4 = 9
    // indices, which lengths 5 and 4 match.
    const std::uint32_t uiIndices = m_usTriangles + 2u * m_usStrips;
    m_pusStripLists = ReadIndexArray(kStream, uiIndices, "a strip index list is longer than the file");
    if (!m_pusStripLengths || !m_pusStripLists) {
        kStream.MarkDamaged("a strip index list is longer than the file");
        return;
    }
    // Every strip holds a triangle, and the lengths add up to the stored index count.
    std::uint32_t uiSum = 0;
    for (std::uint32_t s = 0; s < m_usStrips; ++s) {
        if (m_pusStripLengths[s] < 3) {
            kStream.MarkDamaged("a strip is shorter than one triangle");
            return;
        }
        uiSum += m_pusStripLengths[s];
    }
    if (uiSum != uiIndices) {
        kStream.MarkDamaged("strip lengths do not add up to the strip indices");
        return;
    }
    // Runs last, when the list is known to be present and its size agrees with the lengths.
    CheckIndices(kStream, m_pusStripLists, uiIndices);
}

void QmTriStripsData::SaveToStream(QmStream& kStream) {
    QmTriBasedGeomData::SaveToStream(kStream);
    // If either array is absent, a strip count of 0 is written and no array data follows, which is
    // the form LoadFromStream expects after a zero.
    const std::uint16_t usStrips = (m_pusStripLengths && m_pusStripLists) ? m_usStrips : 0;
    kStream.Write(usStrips);
    if (usStrips == 0) return;
    kStream.WriteBytes(m_pusStripLengths, usStrips * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
    const std::uint32_t uiIndices = m_usTriangles + 2u * m_usStrips;
    kStream.WriteBytes(m_pusStripLists, uiIndices * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
}

bool QmTriStripsData::IsSameAs(const QmObject* pkOther) const {
    if (!QmTriBasedGeomData::IsSameAs(pkOther)) return false;
    const QmTriStripsData* pk = QmDynamicCast<QmTriStripsData>(pkOther);
    if (!pk || m_usStrips != pk->m_usStrips) return false;
    if (m_usStrips == 0) return true;
    // With an array absent on either side the contents are not compared: the blocks match only if
    // both pointer pairs are equal.
    if (!m_pusStripLengths || !pk->m_pusStripLengths || !m_pusStripLists || !pk->m_pusStripLists) {
        return m_pusStripLengths == pk->m_pusStripLengths && m_pusStripLists == pk->m_pusStripLists;
    }
    // Lengths are compared before indices because the same index list cut into strips differently
    // gives different triangles.
    for (std::uint32_t s = 0; s < m_usStrips; ++s) {
        if (m_pusStripLengths[s] != pk->m_pusStripLengths[s]) return false;
    }
    const std::uint32_t uiIndices = m_usTriangles + 2u * m_usStrips;
    for (std::uint32_t i = 0; i < uiIndices; ++i) {
        if (m_pusStripLists[i] != pk->m_pusStripLists[i]) return false;
    }
    return true;
}

void QmTriStripsData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeomData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriStripsData"));
    kStrings.push_back(MakeDebugUShortLine("m_usStrips", m_usStrips));
    kStrings.push_back(MakeDebugPointerLine("m_pusStripLengths", m_pusStripLengths));
    kStrings.push_back(MakeDebugPointerLine("m_pusStripLists", m_pusStripLists));
}
