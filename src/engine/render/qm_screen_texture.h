#pragma once
// QmScreenTexture: textured rectangles in pixels drawn over the scene by a camera, all from the
// base map of one texturing property. Each rectangle places a part of the texture (its
// top-left texel and its size) at a pixel position with a tint. The owner sets the changed word
// after editing rectangles so that renderers pack them again.

#include <cstdint>
#include <vector>

#include "engine/scene/qm_object.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_texturing_property.h"

class QmRenderer;
class QmTexture;
struct QmDX8DrawableBuffers;

class QmScreenTexture : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    struct ScreenRect {
        std::int16_t m_sScreenTop = 0;     // pixels
        std::int16_t m_sScreenLeft = 0;    // pixels
        std::uint16_t m_usWidth = 0;       // pixels
        std::uint16_t m_usHeight = 0;      // pixels
        std::uint16_t m_usTextureTop = 0;  // texels
        std::uint16_t m_usTextureLeft = 0; // texels
        QmRGBA m_kTint;
        bool operator==(const ScreenRect&) const = default;
    };

    // No rectangles and no texturing property.
    QmScreenTexture();
    // A replace-mode texturing property whose clamped base map holds the texture.
    explicit QmScreenTexture(QmTexture* pkTexture);
    ~QmScreenTexture() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    // The index of the new rectangle.
    std::uint32_t AppendRect(std::int16_t sTop, std::int16_t sLeft, std::uint16_t usWidth, std::uint16_t usHeight,
                             std::uint16_t usTextureTop, std::uint16_t usTextureLeft, const QmRGBA& kTint);
    // The rectangles after it move down; an index past the last is ignored.
    void EraseRect(std::uint32_t uiIndex);
    // The count drops to 0; the array keeps its capacity.
    void ClearRects() { m_kRects.clear(); }
    std::uint32_t GetRectCount() const { return static_cast<std::uint32_t>(m_kRects.size()); }
    const ScreenRect& GetRect(std::uint32_t uiIndex) const { return m_kRects[uiIndex]; }
    ScreenRect& GetRect(std::uint32_t uiIndex) { return m_kRects[uiIndex]; }

    void Draw(QmRenderer* pkRenderer);

    QmTexturingProperty* GetTexturing() const { return m_spTexturing; }
    // The base map's texture, or null.
    QmTexture* GetTexture() const;

    std::uint16_t GetChanged() const { return m_usChanged; }
    void SetChanged(std::uint16_t usChanged) { m_usChanged = usChanged; }
    QmDX8DrawableBuffers* GetRendererData() const { return m_pkRendererData; }
    void SetRendererData(QmDX8DrawableBuffers* pkData) { m_pkRendererData = pkData; }

private:
    std::vector<ScreenRect> m_kRects;
    QmRef<QmTexturingProperty> m_spTexturing;
    std::uint16_t m_usChanged = 0;
    QmDX8DrawableBuffers* m_pkRendererData = nullptr;
};
