#pragma once
// QmTimeController: abstract base of every animation controller. A controller animates one
// target (a QmObjectNET, not reference counted: the target holds the controller through its
// chain). It turns the application time handed down by the scene update into its own scaled
// time (rate, phase, cycle type, clamped to the key range) and applies its keys there.
//
// Controllers of one target form a chain from QmObjectNET::FirstController through m_spNext;
// the scene update calls Update on each in chain order. Nothing here reports errors: Update
// without a target or while inactive does nothing.

#include <cfloat>
#include <cstdint>

#include "engine/scene/qm_object.h"

class QmObjectNET;

// The argument of the range operations.
struct QmTimeControllerRange {
    float m_fStartTime = 0.0f;  // s
    float m_fEndTime = 0.0f;    // s
    std::uint8_t m_ucLoop = 0;
};

class QmTimeController : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    enum AnimType { APP_TIME = 0, APP_INIT = 1 };
    enum CycleType { LOOP = 0, REVERSE = 1, CLAMP = 2 };

    static constexpr float TIME_UNSET = -FLT_MAX;
    static constexpr std::uint16_t ANIM_TYPE_MASK = 0x0001;
    static constexpr std::uint16_t CYCLE_TYPE_MASK = 0x0006;
    static constexpr std::uint16_t CYCLE_TYPE_SHIFT = 1;
    static constexpr std::uint16_t ACTIVE_MASK = 0x0008;

    QmTimeController() = default;
    ~QmTimeController() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void FixupDuplicate() override;

    virtual void Start(float fTime);
    virtual void Stop();
    virtual void Update(float fTime) = 0;
    virtual void SetTarget(QmObjectNET* pkTarget);
    virtual bool IsTransformController() const { return false; }
    virtual float ComputeScaledTime(float fTime);
    // Deferred work just before the target geometry is drawn.
    virtual void ApplyBeforeDraw() {}
    virtual QmTimeController* CreateRangeController(const QmTimeControllerRange& /*kRange*/) { return nullptr; }
    virtual void InsertRangeBoundKeys(const QmTimeControllerRange& /*kRange*/) {}
    virtual bool HasValidTarget() const = 0;

    QmTimeController* GetNext() const { return m_spNext; }
    void SetNext(QmTimeController* pkNext) { m_spNext = pkNext; }
    QmObjectNET* GetTarget() const { return m_pTarget; }

    AnimType GetAnimType() const { return static_cast<AnimType>(m_usFlags & ANIM_TYPE_MASK); }
    void SetAnimType(AnimType eType) {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~ANIM_TYPE_MASK) | (eType & ANIM_TYPE_MASK));
    }
    int GetCycleTypeValue() const { return (m_usFlags & CYCLE_TYPE_MASK) >> CYCLE_TYPE_SHIFT; }
    void SetCycleType(CycleType eType) {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~CYCLE_TYPE_MASK) |
                                               ((eType << CYCLE_TYPE_SHIFT) & CYCLE_TYPE_MASK));
    }
    bool IsActive() const { return (m_usFlags & ACTIVE_MASK) != 0; }
    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t usFlags) { m_usFlags = usFlags; }

    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float fFrequency) { m_fFrequency = fFrequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float fPhase) { m_fPhase = fPhase; }
    float GetBeginKeyTime() const { return m_fLoKeyTime; }
    float GetEndKeyTime() const { return m_fHiKeyTime; }
    void SetKeyRange(float fLo, float fHi) {
        m_fLoKeyTime = fLo;
        m_fHiKeyTime = fHi;
    }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastTime() const { return m_fLastTime; }
    float GetScaledTime() const { return m_fScaledTime; }
    float GetAccumTime() const { return m_fAccumTime; }

    // Non-virtual helper of CreateRangeController overrides.
    void ConfigureRangeCopy(QmTimeController* pkCopy, const QmTimeControllerRange& kRange) const;

    // Start or stop every controller of the object, its properties and, for a node, its subtree.
    static void StartAnimations(QmObjectNET* pkObject);
    static void StartAnimations(QmObjectNET* pkObject, float fTime);
    static void StopAnimations(QmObjectNET* pkObject);
    static std::uint32_t ChainLength(const QmTimeController* pkController);

    static const char* AnimTypeText(int iType);
    static const char* CycleTypeText(int iType);

protected:
    // The copy step of every concrete MakeDuplicate: fields, target copy and the rest of the chain.
    void CopyMembers(QmTimeController* pkCopy) const;
    // Steps 1 and 2 of the update protocol: false when nothing is to be done at fTime.
    bool BeginUpdate(float fTime);
    // The same without the target test: active, a new time and a changed scaled time (which
    // then becomes m_fScaledTime).
    bool TimeDue(float fTime);

    std::uint16_t m_usFlags = 12;  // APP_TIME, CLAMP, active
    float m_fFrequency = 1.0f;     // multiplier of elapsed time
    float m_fPhase = 0.0f;         // s
    float m_fLoKeyTime = FLT_MAX;  // s
    float m_fHiKeyTime = -FLT_MAX;  // s
    float m_fStartTime = TIME_UNSET;  // s, application time
    float m_fLastTime = TIME_UNSET;   // s, application time
    float m_fAccumTime = 0.0f;       // s, scaled
    float m_fScaledTime = TIME_UNSET;  // s
    bool m_bComputeScaledTime = true;
    QmObjectNET* m_pTarget = nullptr;
    QmRef<QmTimeController> m_spNext;

private:
    static void VisitAnimations(QmObjectNET* pkObject, int iMode, float fTime);
};
