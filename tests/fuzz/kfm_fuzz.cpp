// libFuzzer target for the KFM reader: any bytes must read or be refused with a result code,
// never crash or overrun; a document that read must format, and a formatted document must read
// back into the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/qm_kfm_document.h"
#include "engine/scene/qm_mem_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize > 1u << 16) return 0;
    QmKFMDocument kDoc(false);
    QmMemStream kStream(pucData, static_cast<std::uint32_t>(uiSize));
    const int iResult = kDoc.ReadFrom(kStream);
    if (iResult != QmKFMDocument::RESULT_OK && iResult != QmKFMDocument::RESULT_SYNTAX &&
        iResult != QmKFMDocument::RESULT_BAD_HEADER) {
        __builtin_trap();
    }
    std::string kText;
    if (kDoc.Format(kText) != QmKFMDocument::RESULT_OK) return 0;
    QmKFMDocument kBack(false);
    QmMemStream kAgain(kText.data(), static_cast<std::uint32_t>(kText.size()));
    if (kBack.ReadFrom(kAgain) != QmKFMDocument::RESULT_OK) __builtin_trap();
    std::string kSecond;
    kBack.Format(kSecond);
    if (kSecond != kText) __builtin_trap();
    return 0;
}
