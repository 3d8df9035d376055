#pragma once
// A time controller for tests: counts its updates and answers a chosen transform flag.

#include "engine/anim/qm_time_controller.h"

class QmTestController : public QmTimeController {
public:
    explicit QmTestController(bool bTransform = false) : m_bTransform(bTransform) {}
    void Update(float fTime) override {
        ++m_iUpdates;
        m_fLastUpdate = fTime;
    }
    bool HasValidTarget() const override { return GetTarget() != nullptr; }
    bool IsTransformController() const override { return m_bTransform; }
    QmObject* MakeDuplicate() override {
        QmTestController* pkCopy = new QmTestController(m_bTransform);
        CopyMembers(pkCopy);
        return pkCopy;
    }
    // Runs the update protocol's first steps, for time tests.
    bool Begin(float fTime) { return BeginUpdate(fTime); }

    int m_iUpdates = 0;
    float m_fLastUpdate = 0.0f;
    bool m_bTransform;
};
