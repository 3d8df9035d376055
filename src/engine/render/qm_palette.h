#pragma once
// QmPalette: the 256 colours (red, green, blue, alpha bytes) of an indexed image, with an alpha
// flag and a revision that renderers compare before uploading again. Every palette sits in a
// global list from construction to destruction.

#include <cstdint>

#include "engine/scene/qm_object.h"

class QmPalette : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    struct Entry {
        std::uint8_t m_ucRed = 0;
        std::uint8_t m_ucGreen = 0;
        std::uint8_t m_ucBlue = 0;
        std::uint8_t m_ucAlpha = 0;
    };
    static constexpr std::uint32_t ENTRY_COUNT = 256;

    // The stream default: no alpha, entries zero.
    QmPalette();
    QmPalette(const Entry* pkEntries, bool bHasAlpha);
    explicit QmPalette(bool bHasAlpha);
    QmPalette(const QmPalette& kOther);
    ~QmPalette() override;

    QmPalette& operator=(const QmPalette& kOther);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    bool GetAlpha() const { return m_bHasAlpha != 0; }
    void SetAlpha(bool bHasAlpha) { m_bHasAlpha = bHasAlpha ? 1 : 0; }
    std::uint32_t GetRevisionID() const { return m_uiChangeCount; }
    void MarkAsChanged() { ++m_uiChangeCount; }
    const Entry* GetEntries() const { return m_akColors; }
    Entry* GetEntries() { return m_akColors; }
    void* GetRendererData() const { return m_pvDeviceData; }

    static QmPalette* ListHead() { return ms_pkListHead; }
    QmPalette* GetListNext() const { return m_pkListNext; }

private:
    void LinkIntoList();

    std::uint8_t m_bHasAlpha = 0;
    std::uint32_t m_uiChangeCount = 1;
    Entry m_akColors[ENTRY_COUNT];
    void* m_pvDeviceData = nullptr;  // renderer-owned
    QmPalette* m_pkListPrev = nullptr;
    QmPalette* m_pkListNext = nullptr;
    static inline QmPalette* ms_pkListHead = nullptr;
    static inline QmPalette* ms_pkListTail = nullptr;
};
