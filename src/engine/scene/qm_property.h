#pragma once
// QmProperty: the common base of the twelve render-state property kinds that scene objects carry
// in their property lists (alpha, dither, fog, material, renderer-specific, shade, specular,
// stencil, texturing, vertex colour, wireframe, z-buffer). A property state (QmPropertyState)
// holds one property per kind; a kind missing on the way down the tree is its default instance.

#include <cstdint>

#include "engine/scene/qm_object_net.h"

class QmProperty : public QmObjectNET {
    QM_DECLARE_TYPE_RECORD

public:
    enum PropertyType {
        ALPHA = 0,
        DITHER = 1,
        FOG = 2,
        MATERIAL = 3,
        RENDERER_SPECIFIC = 4,
        SHADE = 5,
        SPECULAR = 6,
        STENCIL = 7,
        TEXTURING = 8,
        VERTEX_COLOR = 9,
        WIREFRAME = 10,
        ZBUFFER = 11,
        MAX_TYPES = 12
    };

    QmProperty() = default;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    virtual int PropertyKind() const = 0;
    // Updates every time controller of the chain at fTime (s), in chain order.
    virtual void UpdateControllers(float fTime);

    // Called when the renderer fetches a changed property; the material raises its revision.
    virtual void RaiseRevision() {}

    bool HasControllers() const { return FirstController() != nullptr; }

    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t usFlags) { m_usFlags = usFlags; }
    void SetFlagBit(bool bValue, unsigned int uiBit);
    bool GetFlagBit(unsigned int uiBit) const { return (m_usFlags >> uiBit) & 1u; }
    // flags = (flags & ~(mask << shift)) | (value << shift); the value is not masked.
    void SetFlagField(unsigned int uiValue, unsigned int uiMask, unsigned int uiShift);
    unsigned int GetFlagField(unsigned int uiMask, unsigned int uiShift) const {
        return (m_usFlags >> uiShift) & uiMask;
    }

    // The default property of a kind, which a fresh property state holds (null until the
    // kind's classes install theirs); installed once by the render-state classes.
    static QmProperty* DefaultInstance(int iKind);
    static void SetDefaultInstance(int iKind, QmProperty* pkProperty);

protected:
    void CopyMembers(QmProperty* pkCopy) const;

    std::uint16_t m_usFlags = 0;
};
