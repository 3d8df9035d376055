/*
 * Moves a texture projection and its clipping plane from the effect's own space into world space,
 * and copies, streams, compares and prints the effect. UpdateWorldTransform drives the conversion:
 * the base class refreshes m_kWorld, then UpdateProjection derives the world matrix, translation
 * and plane from the model-space ones. Only the model-space values go through the stream, so a
 * loaded effect needs that update before its world values mean anything. Loading takes two steps:
 * LoadFromStream reads the fields, then LinkRefs turns the recorded reference into the texture
 * pointer.
 */
#include "engine/scene/qm_texture_effect.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTextureEffect, QmDynamicEffect)
QM_IMPLEMENT_CREATE_FUNCTION(QmTextureEffect)

QmTextureEffect::~QmTextureEffect() = default;

// The base call has to come first, because UpdateProjection reads the rotation, scale and
// translation it leaves in m_kWorld.
void QmTextureEffect::UpdateWorldTransform() {
    QmDynamicEffect::UpdateWorldTransform();
    UpdateProjection();
}

void QmTextureEffect::UpdateProjection() {
    const QmMatrix3x3& kW = m_kWorld.m_kRotate;
    const float fScale = m_kWorld.m_fScale;
    const QmPoint3& kT = m_kWorld.m_kTranslate;
    // Sphere mapping ignores the model projection, the scale and the translation and uses the
    // world rotation alone. Half of column 2 plus the offset 0.5 takes a unit direction's
    // component from -1..1 to 0..1. The second row is negated, so a direction along column 1 gives
    // -0.5 + 0.5 = 0 and its opposite gives 1.
    if (m_eCoordMode == SPHERE_MAP) {
        const QmPoint3 kRow0 = kW.GetColumn(2) * 0.5f;
        const QmPoint3 kRow1 = kW.GetColumn(1) * -0.5f;
        m_kWorldProjMat = QmMatrix3x3(kRow0.x, kRow0.y, kRow0.z, kRow1.x, kRow1.y, kRow1.z, 0.0f, 0.0f, 0.0f);
        m_kWorldProjTrans = QmPoint3(0.5f, 0.5f, 0.0f);
    } else {
        // Undoes the world transform before projecting, so world points can be fed in directly;
        // the scale must not be zero. With an identity model projection, scale 2 and translation
        // (4,0,0), the matrix is 0.5 times identity and the offset (-2,0,0): world point (6,0,0)
        // gives 3 - 2 = 1, the same as (6 - 4) / 2 in model space.
        m_kWorldProjMat = (m_kModelProjMat * kW.Transpose()) * (1.0f / fScale);
        m_kWorldProjTrans = m_kModelProjTrans - m_kWorldProjMat * kT;
    }
    // The normal only rotates, while the constant takes the scale and the shift along the new
    // normal. The constant's line reads the world normal, so this line must run before it. Normal
    // (1,0,0) with constant 2, no rotation, scale 3 and translation (5,0,0) gives 2 * 3 + 5 = 11.
    m_kWorldPlane.m_kNormal = kW * m_kModelPlane.m_kNormal;
    m_kWorldPlane.m_fConstant = m_kModelPlane.m_fConstant * fScale + m_kWorldPlane.m_kNormal.Dot(kT);
    // Comes last, once all the world-space values are written.
    RaiseRevision();
}

QmObject* QmTextureEffect::MakeDuplicate() {
    QmTextureEffect* pkClone = new QmTextureEffect;
    CopyMembers(pkClone);
    // The clone shares the texture object and does not duplicate it.
    pkClone->m_spTexture = m_spTexture;
    pkClone->m_kModelProjMat = m_kModelProjMat;
    pkClone->m_kModelProjTrans = m_kModelProjTrans;
    pkClone->m_eFilter = m_eFilter;
    pkClone->m_eClamp = m_eClamp;
    pkClone->m_eTextureMode = m_eTextureMode;
    pkClone->m_eCoordMode = m_eCoordMode;
    pkClone->m_bPlaneEnable = m_bPlaneEnable;
    pkClone->m_kModelPlane = m_kModelPlane;
    // The world plane is copied, but the world matrix and translation are not; UpdateProjection
    // fills those in on the clone.
    pkClone->m_kWorldPlane = m_kWorldPlane;
    pkClone->m_sL = m_sL;
    pkClone->m_sK = m_sK;
    pkClone->m_ucFirstFlag = m_ucFirstFlag;
    pkClone->m_ucSecondFlag = m_ucSecondFlag;
    return pkClone;
}

// The reads must keep the order and widths of SaveToStream, since nothing in the stream marks
// where a field begins.
void QmTextureEffect::LoadFromStream(QmStream& kStream) {
    QmDynamicEffect::LoadFromStream(kStream);
    kStream.ReadValue(m_kModelProjMat);
    kStream.ReadValue(m_kModelProjTrans);
    kStream.Read(m_eFilter);
    kStream.Read(m_eClamp);
    kStream.Read(m_eTextureMode);
    kStream.Read(m_eCoordMode);
    // Consumes the reference at the place where SaveToStream writes it; the pointer is set in
    // LinkRefs.
    kStream.ReadObjectRef();
    kStream.Read(m_bPlaneEnable);
    kStream.ReadValue(m_kModelPlane);
    kStream.Read(m_sL);
    kStream.Read(m_sK);
    kStream.Read(m_ucFirstFlag);
    kStream.Read(m_ucSecondFlag);
}

void QmTextureEffect::LinkRefs(QmStream& kStream) {
    QmDynamicEffect::LinkRefs(kStream);
    // Resolves the one reference this class read, after the base class has taken its own, in the
    // same order as loading.
    m_spTexture = kStream.ResolveNextObjectRefAs<QmTexture>();
}

bool QmTextureEffect::RegisterForSave(QmStream& kStream) {
    // When the base class returns false, the texture is not registered from here and the caller
    // gets false too.
    if (!QmDynamicEffect::RegisterForSave(kStream)) return false;
    if (m_spTexture) m_spTexture->RegisterForSave(kStream);
    return true;
}

void QmTextureEffect::SaveToStream(QmStream& kStream) {
    QmDynamicEffect::SaveToStream(kStream);
    kStream.WriteValue(m_kModelProjMat);
    kStream.WriteValue(m_kModelProjTrans);
    kStream.Write(m_eFilter);
    kStream.Write(m_eClamp);
    kStream.Write(m_eTextureMode);
    kStream.Write(m_eCoordMode);
    kStream.WriteObjectRef(m_spTexture);
    kStream.Write(m_bPlaneEnable);
    kStream.WriteValue(m_kModelPlane);
    kStream.Write(m_sL);
    kStream.Write(m_sK);
    kStream.Write(m_ucFirstFlag);
    kStream.Write(m_ucSecondFlag);
}

bool QmTextureEffect::IsSameAs(const QmObject* pkOther) const {
    if (!QmDynamicEffect::IsSameAs(pkOther)) return false;
    const QmTextureEffect* pkEffect = QmDynamicCast<QmTextureEffect>(pkOther);
    // World-space values are left out because they follow from the transform. The cast result is
    // tested before any member is read through it.
    return pkEffect && m_kModelProjMat == pkEffect->m_kModelProjMat &&
           m_kModelProjTrans == pkEffect->m_kModelProjTrans && m_eFilter == pkEffect->m_eFilter &&
           m_eClamp == pkEffect->m_eClamp && m_eTextureMode == pkEffect->m_eTextureMode &&
           m_eCoordMode == pkEffect->m_eCoordMode && m_bPlaneEnable == pkEffect->m_bPlaneEnable &&
           m_kModelPlane == pkEffect->m_kModelPlane && m_ucFirstFlag == pkEffect->m_ucFirstFlag &&
           m_ucSecondFlag == pkEffect->m_ucSecondFlag && m_sL == pkEffect->m_sL && m_sK == pkEffect->m_sK;
}

std::string QmTextureEffect::MakeFilterModeLine(const char* pcName, std::uint32_t eMode) {
    static const char* const s_apcNames[] = {"FILTER_NEAREST",           "FILTER_BILERP",
                                             "FILTER_TRILERP",           "FILTER_NEAREST_MIPNEAREST",
                                             "FILTER_NEAREST_MIPLERP",   "FILTER_BILERP_MIPNEAREST"};
    // The names stand in enum order, so 3 prints FILTER_NEAREST_MIPNEAREST; a value from 6 up,
    // which a setter or a stream can bring in, prints as a number.
    if (eMode < 6) return QmFormat("%s = %s", pcName, s_apcNames[eMode]);
    return QmFormat("%s = %u", pcName, eMode);
}

std::string QmTextureEffect::MakeClampModeLine(const char* pcName, std::uint32_t eMode) {
    static const char* const s_apcNames[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T"};
    if (eMode < 4) return QmFormat("%s = %s", pcName, s_apcNames[eMode]);
    return QmFormat("%s = %u", pcName, eMode);
}

void QmTextureEffect::AppendDebugStrings(QmDebugStrings& kStrings) const {
    static const char* const s_apcTextureModes[] = {"PROJECTED_LIGHT", "PROJECTED_SHADOW", "ENVIRONMENT_MAP",
                                                    "FOG_MAP"};
    static const char* const s_apcCoordModes[] = {"WORLD_PARALLEL", "WORLD_PERSPECTIVE", "SPHERE_MAP",
                                                  "SPECULAR_CUBE_MAP", "DIFFUSE_CUBE_MAP"};
    QmDynamicEffect::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTextureEffect"));
    kStrings.push_back(m_kModelProjMat.MakeDebugLine("m_kModelProjMat"));
    kStrings.push_back(m_kModelProjTrans.MakeDebugLine("m_kModelProjTrans"));
    kStrings.push_back(MakeFilterModeLine("m_eFilter", m_eFilter));
    kStrings.push_back(MakeClampModeLine("m_eClamp", m_eClamp));
    // The range test guards the table: the conditional evaluates one branch only, so an unknown
    // mode never indexes past the names.
    kStrings.push_back(m_eTextureMode < 4 ? QmFormat("%s = %s", "m_eTextureMode", s_apcTextureModes[m_eTextureMode])
                                          : QmFormat("%s = %u", "m_eTextureMode", m_eTextureMode));
    kStrings.push_back(m_eCoordMode < 5 ? QmFormat("%s = %s", "m_eCoordMode", s_apcCoordModes[m_eCoordMode])
                                        : QmFormat("%s = %u", "m_eCoordMode", m_eCoordMode));
    kStrings.push_back(MakeDebugByteLine("m_bPlaneEnable", m_bPlaneEnable));
    kStrings.push_back(m_kModelPlane.MakeDebugLine("m_kModelPlane"));
    kStrings.push_back(MakeDebugShortLine("m_sL", m_sL));
    kStrings.push_back(MakeDebugShortLine("m_sK", m_sK));
}
