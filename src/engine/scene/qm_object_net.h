#pragma once
// QmObjectNET: the engine's named object, base of every scene object, property, texture and
// dynamic effect. It adds a name, a chain of extra data and a chain of time controllers; each
// chain is held from its head, every element holding its successor.

#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_object.h"

class QmObjectNET : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    // How the copy-members step treats the name.
    enum CopyType { COPY_NONE = 0, COPY_EXACT = 1, COPY_UNIQUE = 2 };

    QmObjectNET() = default;
    ~QmObjectNET() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void FixupDuplicate() override;

    void AssignName(const char* pcName);
    const char* NameString() const { return m_pName; }

    void PrependExtraData(QmExtraData* pkExtra);
    QmExtraData* FirstExtraData() const { return m_spFirstExtraData; }
    void RemoveExtraData(QmExtraData* pkExtra);
    void RemoveAllExtraData() { m_spFirstExtraData = nullptr; }

    void PrependController(QmTimeController* pkController);
    QmTimeController* FirstController() const { return m_spFirstController; }
    void RemoveController(QmTimeController* pkController);
    void RemoveAllControllers() { m_spFirstController = nullptr; }
    QmTimeController* FindControllerOfKind(const QmTypeRecord& kRecord) const;
    bool ControllerChainContains(const QmTimeController* pkController) const;

    // Process-wide name copy mode of duplication: 0 no name, 1 the name, 2 the name and "$".
    static int CopyMode() { return ms_iCopyMode; }
    static void SetCopyMode(int iMode) { ms_iCopyMode = iMode; }

protected:
    // The copy-members step shared by every subclass's MakeDuplicate.
    void CopyMembers(QmObjectNET* pkCopy) const;

private:
    char* m_pName = nullptr;
    QmRef<QmExtraData> m_spFirstExtraData;
    QmRef<QmTimeController> m_spFirstController;

    static inline int ms_iCopyMode = COPY_NONE;
};
