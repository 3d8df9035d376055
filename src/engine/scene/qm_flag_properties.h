#pragma once
// The four render-state kinds that are one switch in bit 0 of the flags word and nothing else:
// dithering (kind 1), shading (kind 5, smooth by default), specular lighting (kind 6) and
// wireframe drawing (kind 10).

#include "engine/scene/qm_property.h"

// Declares one switch kind: class, kind number, getter and setter names.
#define QM_DECLARE_FLAG_PROPERTY(Class, Kind, Get, Set)                        \
    class Class : public QmProperty {                                          \
        QM_DECLARE_TYPE_RECORD                                                 \
        QM_DECLARE_CREATE_FUNCTION                                             \
                                                                               \
    public:                                                                    \
        Class();                                                               \
        QmObject* MakeDuplicate() override;                                    \
        bool IsSameAs(const QmObject* pkOther) const override;                 \
        void AppendDebugStrings(QmDebugStrings& kStrings) const override;      \
        int PropertyKind() const override { return Kind; }                     \
        bool Get() const { return GetFlagBit(0); }                             \
        void Set(bool bOn) { SetFlagBit(bOn, 0); }                             \
    };

QM_DECLARE_FLAG_PROPERTY(QmDitherProperty, DITHER, GetDithering, SetDithering)
QM_DECLARE_FLAG_PROPERTY(QmShadeProperty, SHADE, GetSmooth, SetSmooth)
QM_DECLARE_FLAG_PROPERTY(QmSpecularProperty, SPECULAR, GetSpecular, SetSpecular)
QM_DECLARE_FLAG_PROPERTY(QmWireframeProperty, WIREFRAME, GetWireframe, SetWireframe)

#undef QM_DECLARE_FLAG_PROPERTY
