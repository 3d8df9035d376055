#pragma once
// QmRendererSpecificProperty (kind 4): carries a data object that one kind of renderer made for
// itself (never streamed, not copied); the property owns and destroys it.

#include "engine/scene/qm_property.h"

class QmRendererSpecificData {
public:
    QmRendererSpecificData() = default;
    virtual ~QmRendererSpecificData() = default;
    QmRendererSpecificData(const QmRendererSpecificData&) = delete;
    QmRendererSpecificData& operator=(const QmRendererSpecificData&) = delete;

    // The renderer kind that made it (the DirectX 8 renderer's data answers 7).
    virtual int RendererKind() const = 0;
};

class QmRendererSpecificProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmRendererSpecificProperty() = default;
    ~QmRendererSpecificProperty() override;

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return RENDERER_SPECIFIC; }

    QmRendererSpecificData* GetData() const { return m_pkData; }
    // Takes ownership; the previous data is destroyed.
    void SetData(QmRendererSpecificData* pkData);

private:
    QmRendererSpecificData* m_pkData = nullptr;
};
