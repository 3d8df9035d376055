// QmStream saving: registration of the objects to write, the frame and the top list.

#include <cstdio>

#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_file.h"
#include "engine/scene/qm_mem_stream.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_system.h"

bool QmStream::SaveToFile(const char* pcPath) {
    if (pcPath) {
        m_kFileName = pcPath;
        m_bHasFileName = true;
    }
    if (!m_bHasFileName) return false;
    // Written beside the target and renamed over it once complete, so a failed save never
    // leaves a damaged scene file where a good one was.
    const std::string kTarget = QmPath::PlatformPath(m_kFileName.c_str());
    const std::string kTemporary = kTarget + ".tmp";
    bool bResult;
    {
        QmFile kFile(kTemporary.c_str(), QmFile::WRITE_ONLY, FILE_BUFFER_SIZE);
        if (!kFile.IsGood()) return false;
        bResult = SaveToStream(&kFile);
        bResult = kFile.Close() && bResult;
    }
    if (bResult) bResult = std::rename(kTemporary.c_str(), kTarget.c_str()) == 0;
    if (!bResult) std::remove(kTemporary.c_str());
    return bResult;
}

bool QmStream::SaveToMemory(unsigned char*& pucBuffer, std::uint32_t& uiSize) {
    pucBuffer = nullptr;
    uiSize = 0;
    QmMemStream kMemory;
    if (!SaveToStream(&kMemory)) return false;
    uiSize = kMemory.Size();
    pucBuffer = kMemory.DetachBuffer();
    return true;
}

bool QmStream::SaveToStream(QmBinaryStream* pkOutput) {
    if (!pkOutput) return false;
    m_pkOutput = pkOutput;
    const bool bResult = WriteObjects();
    m_pkOutput = nullptr;
    return bResult;
}

bool QmStream::WriteHeader() {
    const std::uint32_t uiLength = static_cast<std::uint32_t>(std::strlen(HEADER_TEXT));
    if (WriteString(*m_pkOutput, HEADER_TEXT) != uiLength) m_bWriteFailed = true;
    WriteBytes("\n", 1);
    Write<std::uint32_t>(CURRENT_VERSION);
    Write<std::uint32_t>(m_kObjects.UsedTop());
    return !m_bWriteFailed;
}

bool QmStream::WriteTopObjectList() {
    Write<std::uint32_t>(m_kTopObjects.UsedTop());
    for (std::uint32_t i = 0; i < m_kTopObjects.UsedTop(); ++i) {
        WriteObjectRef(m_kTopObjects.ItemAt(i));
    }
    return !m_bWriteFailed;
}

bool QmStream::WriteObjects() {
    m_bWriteFailed = false;
    m_kObjects.RemoveAll();
    m_kSaveMap.RemoveAll();
    for (std::uint32_t i = 0; i < m_kTopObjects.UsedTop(); ++i) {
        if (QmObject* pkTop = m_kTopObjects.ItemAt(i)) pkTop->RegisterForSave(*this);
    }
    WriteHeader();
    for (std::uint32_t i = 0; i < m_kObjects.UsedTop() && !m_bWriteFailed; ++i) {
        m_kObjects.ItemAt(i)->SaveToStream(*this);
    }
    WriteTopObjectList();
    m_kObjects.RemoveAll();
    m_kSaveMap.RemoveAll();
    // A write the output refused makes the save fail, so a truncated file is never reported as
    // saved.
    return !m_bWriteFailed && m_pkOutput->IsGood();
}
