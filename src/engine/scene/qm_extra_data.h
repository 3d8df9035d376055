#pragma once
// QmExtraData: a small tagged blob hung on a named object (model tags, vertex weights, the
// game's surface types). Extra data form a chain through their next link. A plain QmExtraData
// carries its bytes as a payload; subclasses keep their data in their own members and set the
// size to what their data takes in a scene file.

#include <cstdint>

#include "engine/scene/qm_object.h"

class QmExtraData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmExtraData() = default;
    ~QmExtraData() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    QmExtraData* GetNext() const { return m_spNext; }
    void SetNext(QmExtraData* pkNext) { m_spNext = pkNext; }

    std::uint32_t GetSize() const { return m_uiSize; }
    const unsigned char* GetPayload() const { return m_pucPayload; }
    // Copies the bytes into the payload (plain extra data only) and sets the size.
    void SetPayload(const void* pData, std::uint32_t uiSize);

protected:
    void CopyMembers(QmExtraData* pkCopy) const;

    std::uint32_t m_uiSize = 0;

private:
    unsigned char* m_pucPayload = nullptr;
    QmRef<QmExtraData> m_spNext;
};

class QmStringExtraData : public QmExtraData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmStringExtraData() = default;
    explicit QmStringExtraData(const char* pcString);
    ~QmStringExtraData() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void SetValue(const char* pcString);
    const char* Value() const { return m_pString; }

private:
    char* m_pString = nullptr;
};

class QmVertWeightsExtraData : public QmExtraData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmVertWeightsExtraData() = default;
    QmVertWeightsExtraData(std::uint16_t usCount, const float* pfWeights);
    ~QmVertWeightsExtraData() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void SetWeights(std::uint16_t usCount, const float* pfWeights);
    const float* Weights() const { return m_pfWeights; }
    std::uint16_t VertexCount() const { return m_usVertexCount; }

private:
    std::uint16_t m_usVertexCount = 0;
    float* m_pfWeights = nullptr;
};
