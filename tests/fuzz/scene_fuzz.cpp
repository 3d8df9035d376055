// libFuzzer target for the scene-file reader: any bytes must load or be refused with a last
// error, never crash, overrun or leak; a loaded scene must survive an update, a copy, its debug
// dump and a save.

#include <cstddef>
#include <cstdint>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize > 1u << 20) return 0;
    QmStream kStream;
    if (!kStream.LoadFromMemory(pucData, static_cast<std::uint32_t>(uiSize))) {
        // A refused file always says why.
        if (QmStream::LastErrorCode() == 0) __builtin_trap();
        return 0;
    }
    for (std::uint32_t i = 0; i < kStream.TopObjectCount(); ++i) {
        QmObject* pkTop = kStream.TopObjectAt(i);
        if (!pkTop) continue;
        QmDebugStrings kStrings;
        pkTop->AppendDebugStrings(kStrings);
        QmRef<QmObject> spCopy = pkTop->Duplicate();
        if (QmAVObject* pkObject = QmDynamicCast<QmAVObject>(pkTop)) {
            if (!pkObject->GetParent()) pkObject->UpdateDown(0.5f, true);
        }
    }
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSaved = 0;
    kStream.SaveToMemory(pucBuffer, uiSaved);
    delete[] pucBuffer;
    return 0;
}
