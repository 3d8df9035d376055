#pragma once
// Controllers that place or turn their target without transform keys of their own: the look-at
// controller turns one local axis towards another object; the path controller moves its
// target along a curve of position keys (at a place given by a percentage curve) and, on
// request, turns it to follow the curve and banks it into bends.

#include <cstdint>
#include <vector>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_matrix3x3.h"

class QmAVObject;

class QmLookAtController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum Axis { X = 0, Y = 1, Z = 2 };
    static constexpr std::uint16_t FLIP_MASK = 0x0010;
    static constexpr std::uint16_t AXIS_MASK = 0x0060;
    static constexpr std::uint16_t AXIS_SHIFT = 5;

    explicit QmLookAtController(QmAVObject* pkLookAt = nullptr);

    QmAVObject* GetLookAt() const { return m_pLookAt; }
    void SetLookAt(QmAVObject* pkLookAt) { m_pLookAt = pkLookAt; }
    bool GetFlip() const { return (m_usFlags & FLIP_MASK) != 0; }
    void SetFlip(bool bFlip) {
        m_usFlags = static_cast<std::uint16_t>(bFlip ? (m_usFlags | FLIP_MASK) : (m_usFlags & ~FLIP_MASK));
    }
    int GetAxis() const { return (m_usFlags & AXIS_MASK) >> AXIS_SHIFT; }
    void SetAxis(int iAxis) {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~AXIS_MASK) | ((iAxis << AXIS_SHIFT) & AXIS_MASK));
    }

    QmObject* MakeDuplicate() override;
    void FixupDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void Update(float fTime) override;
    bool IsTransformController() const override { return true; }
    bool HasValidTarget() const override;

private:
    QmAVObject* m_pLookAt = nullptr;  // not counted: the scene keeps it alive
};

class QmPathController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    static constexpr std::uint16_t STALE_MASK = 0x0010;
    static constexpr std::uint16_t OPEN_MASK = 0x0020;
    static constexpr std::uint16_t CURVE_FRAME_MASK = 0x0040;
    static constexpr std::uint16_t BANK_MASK = 0x0080;
    static constexpr std::uint16_t CONST_VELOCITY_MASK = 0x0100;
    static constexpr std::uint16_t FOLLOW_MASK = 0x0200;
    static constexpr std::uint16_t FLIP_MASK = 0x0400;
    static constexpr std::uint16_t OPTION_MASK = 0x07F0;
    static constexpr int MAX_NEWTON_STEPS = 32;

    explicit QmPathController(QmPosData* pkPath = nullptr, QmFloatData* pkPercent = nullptr);
    ~QmPathController() override;

    void SetPathKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType);
    void SetPercentKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType);
    QmPosData* GetPathData() const { return m_spPathData; }
    QmFloatData* GetPercentData() const { return m_spPercentData; }

    float ComputeLengths();
    void ComputeLengthsIfStale();
    void GetPathSegment(float fPercent, std::uint32_t& uiI1, std::uint32_t& uiI2, float& fU);
    QmMatrix3x3 ComputeFollowRotation(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const;
    QmPoint3 GetPathPosition(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const;
    float SegmentSpeed(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const;
    float SegmentLength(std::uint32_t uiI1, std::uint32_t uiI2, float fX) const;

    void SetOption(std::uint16_t usMask, bool bOn) {
        m_usFlags = static_cast<std::uint16_t>(bOn ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }
    bool GetOption(std::uint16_t usMask) const { return (m_usFlags & usMask) != 0; }
    // Constant velocity on: the lengths are made current at once.
    void SetConstVelocity(bool bOn);
    void SetFollowAxis(std::int16_t sAxis) { m_sFollowAxis = sAxis; }
    void SetMaxBankAngle(float fAngle) { m_fMaxBankAngle = fAngle; }
    void SetBankDir(std::int32_t iDir) { m_iBankDir = iDir; }
    void SetSmoothing(float fSmoothing) { m_fSmoothing = fSmoothing; }
    float GetTotalLength() const { return m_fTotalLength; }
    float GetMaxCurvature() const { return m_fMaxCurvature; }
    const std::vector<float>& GetPathLengths() const { return m_kPathLengths; }

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void Update(float fTime) override;
    bool IsTransformController() const override { return true; }
    bool HasValidTarget() const override;

private:
    // Path keys changed, loaded or copied: the lengths and the largest curvature follow them.
    void PathChanged();
    // Length of the first derivative of a segment at s.
    float Speed(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS) const;
    // Arc length of a segment from 0 to x (5-point Gauss-Legendre).
    float ArcLength(const QmAnimKey* pkA, const QmAnimKey* pkB, float fX) const;
    void FrameAt(std::uint32_t uiI1, float fU, QmPoint3& kT, QmPoint3& kN, float& fK) const;

    std::uint32_t m_uiLastPathIdx = 0;
    std::uint32_t m_uiLastPercentIdx = 0;
    QmRef<QmPosData> m_spPathData;
    QmRef<QmFloatData> m_spPercentData;
    std::vector<float> m_kPathLengths;  // arc length from the first key to key i
    float m_fTotalLength = -1.0f;       // negative: not computed
    float m_fMaxBankAngle = 0.0f;       // radians
    float m_fSmoothing = 0.0f;
    std::int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;
    std::int32_t m_iBankDir = 1;
};
