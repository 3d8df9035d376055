#pragma once
// QmAlphaProperty (kind 0): alpha blending and the alpha test. Everything but the test
// reference lives in the flags word: bit 0 blending, bits 1-4 source and 5-8 destination blend
// factors, bit 9 test on, bits 10-12 test function (z-buffer numbering), bit 13 the no-sort mark.

#include <cstdint>

#include "engine/scene/qm_property.h"

class QmAlphaProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum AlphaFunction {
        ALPHA_ONE = 0, ALPHA_ZERO, ALPHA_SRCCOLOR, ALPHA_INVSRCCOLOR, ALPHA_DESTCOLOR, ALPHA_INVDESTCOLOR,
        ALPHA_SRCALPHA, ALPHA_INVSRCALPHA, ALPHA_DESTALPHA, ALPHA_INVDESTALPHA, ALPHA_SRCALPHASAT, ALPHA_MAX_MODES
    };
    enum TestFunction {
        TEST_ALWAYS = 0, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_NEVER, TEST_MAX_MODES
    };
    static constexpr std::uint16_t DEFAULT_FLAGS = 0x00EC;
    static constexpr unsigned int NO_SORT_BIT = 13;

    QmAlphaProperty();

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return ALPHA; }

    bool GetAlphaBlending() const { return GetFlagBit(0); }
    void SetAlphaBlending(bool bOn) { SetFlagBit(bOn, 0); }
    unsigned int GetSrcBlendMode() const { return GetFlagField(0xF, 1); }
    void SetSrcBlendMode(unsigned int uiMode) { SetFlagField(uiMode, 0xF, 1); }
    unsigned int GetDestBlendMode() const { return GetFlagField(0xF, 5); }
    void SetDestBlendMode(unsigned int uiMode) { SetFlagField(uiMode, 0xF, 5); }
    bool GetAlphaTesting() const { return GetFlagBit(9); }
    void SetAlphaTesting(bool bOn) { SetFlagBit(bOn, 9); }
    unsigned int GetTestMode() const { return GetFlagField(0x7, 10); }
    void SetTestMode(unsigned int uiMode) { SetFlagField(uiMode, 0x7, 10); }
    bool GetNoSorter() const { return GetFlagBit(NO_SORT_BIT); }
    void SetNoSorter(bool bOn) { SetFlagBit(bOn, NO_SORT_BIT); }
    std::uint8_t GetTestRef() const { return m_ucTestRef; }
    void SetTestRef(std::uint8_t ucRef) { m_ucTestRef = ucRef; }

private:
    std::uint8_t m_ucTestRef = 0;  // 0-255, against the drawn pixels' alpha
};
