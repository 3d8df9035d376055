#pragma once
// QmBltSource: an image the renderer copies straight onto the back buffer (a background). It
// holds a file name (read when a renderer prepares it) or pixel data, and the chain of renderer
// data (one per renderer that prepared it). Every blit source sits in one global list that the
// renderers walk to drop their data.

#include <cstdint>

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_object.h"

// One renderer's data of a blit source; a chain owned from the blit source.
class QmBltSourceRendererData {
public:
    QmBltSourceRendererData() = default;
    virtual ~QmBltSourceRendererData() { delete m_pkNextRecord; }
    QmBltSourceRendererData(const QmBltSourceRendererData&) = delete;
    QmBltSourceRendererData& operator=(const QmBltSourceRendererData&) = delete;
    virtual std::uint32_t GetWidth() const = 0;   // pixels
    virtual std::uint32_t GetHeight() const = 0;  // pixels

    QmBltSourceRendererData* m_pkNextRecord = nullptr;
};

class QmBltSource : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmBltSource();
    ~QmBltSource() override;

    // A new blit source (count 0) prepared by every live renderer; null (and nothing left
    // behind) when one refuses. No image is read here.
    static QmBltSource* Create(const char* pcFileName);
    static QmBltSource* Create(QmPixelData* pkPixelData);
    // False at the first live renderer that refuses.
    bool PrepareForRenderers();

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    virtual std::uint32_t GetWidth() const;   // pixels
    virtual std::uint32_t GetHeight() const;  // pixels

    const char* GetFilename() const { return m_pcImageName; }
    const char* GetPlatformSpecificFilename() const { return m_pcOpenName; }
    QmPixelData* GetPixelData() const { return m_spPixelData; }
    QmBltSourceRendererData* GetRendererData() const { return m_pkDeviceData; }
    // Takes ownership of the chain head.
    void SetRendererData(QmBltSourceRendererData* pkData) { m_pkDeviceData = pkData; }

    QmBltSource* GetListNext() const { return m_pkListNext; }
    static QmBltSource* ListHead() { return ms_pkListHead; }

private:
    void SetNames(const char* pcFileName);

    char* m_pcImageName = nullptr;
    char* m_pcOpenName = nullptr;
    QmRef<QmPixelData> m_spPixelData;
    QmBltSourceRendererData* m_pkDeviceData = nullptr;
    bool m_bHasPixelLink = false;
    QmBltSource* m_pkListPrev = nullptr;
    QmBltSource* m_pkListNext = nullptr;
    static inline QmBltSource* ms_pkListHead = nullptr;
    static inline QmBltSource* ms_pkListTail = nullptr;
};
