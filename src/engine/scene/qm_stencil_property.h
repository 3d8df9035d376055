/*
 * Holds the stencil settings as plain numbers with getters and setters. The enums name the values,
 * but the fields are fixed-width integers, so they go to the file unchanged and can hold a number
 * that no enumerator has.
 */
#pragma once
// QmStencilProperty (kind 7): the stencil test, its actions and which faces are drawn. Its test
// functions are numbered from TEST_NEVER, unlike the z-buffer's and the alpha test's.

#include <cstdint>

#include "engine/scene/qm_property.h"

class QmStencilProperty : public QmProperty {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // These numbers are written to scene files and index the name tables in the source file, so
    // reordering them or inserting one in the middle changes the meaning of existing files.
    // TEST_MAX is a count and not a test.
    enum TestFunction {
        TEST_NEVER = 0, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL,
        TEST_ALWAYS, TEST_MAX
    };
    enum Action { ACTION_KEEP = 0, ACTION_ZERO, ACTION_REPLACE, ACTION_INCREMENT, ACTION_DECREMENT, ACTION_INVERT, ACTION_MAX };
    enum DrawMode { DRAW_CCW_OR_BOTH = 0, DRAW_CCW, DRAW_CW, DRAW_BOTH, DRAW_MAX };

    QmStencilProperty() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int PropertyKind() const override { return STENCIL; }

    bool GetStencilOn() const { return m_ucEnable != 0; }
    // Stores exactly 0 or 1, while a loaded flag may be any byte; the getter treats every nonzero
    // value as on.
    void SetStencilOn(bool bOn) { m_ucEnable = bOn ? 1 : 0; }
    std::uint32_t GetStencilFunction() const { return m_uiTest; }
    // Like the other numeric setters, this stores the value without checking it against its enum.
    void SetStencilFunction(std::uint32_t uiTest) { m_uiTest = uiTest; }
    std::uint32_t GetStencilReference() const { return m_uiRef; }
    void SetStencilReference(std::uint32_t uiRef) { m_uiRef = uiRef; }
    std::uint32_t GetStencilMask() const { return m_uiMask; }
    void SetStencilMask(std::uint32_t uiMask) { m_uiMask = uiMask; }
    std::uint32_t GetStencilFailAction() const { return m_uiFailAction; }
    void SetStencilFailAction(std::uint32_t uiAction) { m_uiFailAction = uiAction; }
    std::uint32_t GetStencilPassZFailAction() const { return m_uiZFailAction; }
    void SetStencilPassZFailAction(std::uint32_t uiAction) { m_uiZFailAction = uiAction; }
    std::uint32_t GetStencilPassAction() const { return m_uiPassAction; }
    void SetStencilPassAction(std::uint32_t uiAction) { m_uiPassAction = uiAction; }
    std::uint32_t GetDrawMode() const { return m_uiDrawMode; }
    void SetDrawMode(std::uint32_t uiMode) { m_uiDrawMode = uiMode; }

private:
    std::uint8_t m_ucEnable = 0;
    // The default is value 4 in this enum's own numbering.
    std::uint32_t m_uiTest = TEST_GREATER;
    std::uint32_t m_uiRef = 0;
    // All 32 bits are set, so by default the mask hides no bit.
    std::uint32_t m_uiMask = 0xFFFFFFFFu;
    std::uint32_t m_uiFailAction = ACTION_KEEP;
    std::uint32_t m_uiZFailAction = ACTION_KEEP;
    std::uint32_t m_uiPassAction = ACTION_INCREMENT;
    std::uint32_t m_uiDrawMode = DRAW_CCW_OR_BOTH;
};
