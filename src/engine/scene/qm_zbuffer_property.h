#pragma once
// QmZBufferProperty (kind 11): depth test (flags bit 0) and depth write (bit 1), both on by
// default, and the test function (z-buffer numbering, from TEST_ALWAYS).

#include <cstdint>

#include "engine/scene/qm_property.h"

class QmZBufferProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum TestFunction {
        TEST_ALWAYS = 0, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_NEVER, TEST_MAX
    };

    QmZBufferProperty();

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return ZBUFFER; }

    bool GetZBufferTest() const { return GetFlagBit(0); }
    void SetZBufferTest(bool bOn) { SetFlagBit(bOn, 0); }
    bool GetZBufferWrite() const { return GetFlagBit(1); }
    void SetZBufferWrite(bool bOn) { SetFlagBit(bOn, 1); }
    std::uint32_t GetTestFunction() const { return m_uiTest; }
    void SetTestFunction(std::uint32_t uiTest) { m_uiTest = uiTest; }

private:
    std::uint32_t m_uiTest = TEST_LESSEQUAL;
};
