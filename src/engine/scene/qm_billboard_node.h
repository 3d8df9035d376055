#pragma once
// QmBillboardNode: turns its subtree toward the camera at every draw. Its bound is widened to a
// sphere about the node's origin that holds every orientation of the subtree.

#include "engine/scene/qm_node.h"

class QmBillboardNode : public QmNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Flags bits 10-11.
    enum FaceMode { ALWAYS_FACE_CAMERA = 0, ROTATE_ABOUT_UP = 1, RIGID_FACE_CAMERA = 2, NO_TURNING = 3 };

    QmBillboardNode();

    QmObject* MakeDuplicate() override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void UpdateDown(float fTime, bool bUpdateControllers) override;
    void UpdateAnimated(float fTime) override;
    void UpdateAnimatedRigid(float fTime) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void RefitWorldBound() override;

    int GetMode() const { return (m_usFlags >> 10) & 3; }
    void SetMode(int iMode) {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~0x0C00) | ((iMode & 3) << 10));
    }

    // Turns the subtree toward the camera and updates it.
    void RotateToCamera(QmCamera* pkCamera);

protected:
    // The time and controller flag of the last update, which a draw's child update repeats.
    float LastUpdateTime() const { return m_fLastUpdateTime; }
    bool LastUpdateControllers() const { return m_ucLastUpdateControllers != 0; }

private:
    float m_fLastUpdateTime = 0.0f;  // s
    std::uint8_t m_ucLastUpdateControllers = 1;
};
