/*
 * Ties a texture to an image that is either named by a file or held as pixel data, and moves that
 * choice through scene files. The Create functions build the object and pass it to Prepared, which
 * may offer it to the renderers. On loading, LoadFromStream stores a count of 0 or 1 that tells
 * LinkRefs whether a pixel data reference is waiting, so each path through it must store exactly
 * one count. The image name is what gets saved and compared, while the open name is what the
 * converter reads.
 */
#include "engine/render/qm_source_texture.h"

#include <cstring>
#include <string>

#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_image_source_stream.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSourceTexture, QmTexture)
QM_IMPLEMENT_CREATE_FUNCTION(QmSourceTexture)

namespace {
// Streams older than this have their bump layout replaced by the default when LoadFromStream reads
// the preferences.
const std::uint32_t VERSION_3_3_0_12 = QmStream::PackVersion("3.3.0.12");

// With the preparation switch on, every live renderer prepares the new texture; a refusal
// gives null (the texture goes unless a renderer kept a reference to it).
QmSourceTexture* Prepared(QmSourceTexture* pkTexture) {
    // With the switch off, the first test ends the expression and no renderer is told about the
    // texture.
    if (!QmSourceTexture::ms_bPrepareOnCreate || QmRenderer::NotifyPrepareTexture(pkTexture)) return pkTexture;
    // A new texture has count 0, so taking and dropping this one reference is what deletes it; a
    // plain return of null would leak it.
    QmRef<QmSourceTexture> spDrop = pkTexture;
    return nullptr;
}

char* CopyText(const char* pcText) {
    if (!pcText) return nullptr;
    const std::size_t uiLength = std::strlen(pcText);
    char* pcCopy = new char[uiLength + 1];
    std::memcpy(pcCopy, pcText, uiLength + 1);
    return pcCopy;
}
}  // namespace

QmSourceTexture::QmSourceTexture() = default;

QmSourceTexture::~QmSourceTexture() {
    delete[] m_pcImageName;
    delete[] m_pcOpenName;
}

void QmSourceTexture::SetNames(const char* pcImageName) {
    // The old texts are freed before the new one is copied, so the argument must not point into
    // this texture's current names.
    delete[] m_pcImageName;
    delete[] m_pcOpenName;
    m_pcImageName = CopyText(pcImageName);
    m_pcOpenName = QmImageConverter::MakeOpenName(pcImageName);
}

QmSourceTexture* QmSourceTexture::Create(const char* pcFileName, const FormatPrefs& kPrefs) {
    QmSourceTexture* pkTexture = new QmSourceTexture;
    pkTexture->m_kStoragePrefs = kPrefs;
    pkTexture->SetNames(pcFileName);
    return Prepared(pkTexture);
}

QmSourceTexture* QmSourceTexture::Create(QmPixelData* pkPixelData, const FormatPrefs& kPrefs) {
    QmSourceTexture* pkTexture = new QmSourceTexture;
    pkTexture->m_kStoragePrefs = kPrefs;
    pkTexture->m_spPixelData = pkPixelData;
    return Prepared(pkTexture);
}

std::uint32_t QmSourceTexture::GetWidth() const {
    // The first record in the device chain decides the size, even where it differs from the source
    // image. Without one, the size is that of mipmap level 0, or 0 when there is no image.
    if (m_pkDeviceData) return m_pkDeviceData->GetWidth();
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

std::uint32_t QmSourceTexture::GetHeight() const {
    if (m_pkDeviceData) return m_pkDeviceData->GetHeight();
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void QmSourceTexture::ReadImageIntoMemory() {
    if (!m_pcImageName || !m_pcOpenName) return;
    QmImageConverter* pkConverter = QmImageConverter::GetInstalled();
    m_spPixelData = pkConverter ? pkConverter->LoadImage(m_pcOpenName, m_spPixelData) : nullptr;
}

void QmSourceTexture::LoadFromStream(QmStream& kStream) {
    QmTexture::LoadFromStream(kStream);
    std::uint8_t ucExternal = 0;
    kStream.Read(ucExternal);
    if (ucExternal) {
        char* pcName = nullptr;
        kStream.GetCountedString(pcName);
        // SetNames makes its own copy, so the string read from the stream is freed right after.
        SetNames(pcName);
        delete[] pcName;
        if (m_pcOpenName) {
            std::string kOpenName = m_pcOpenName;
            // When the file is found, the string is copied back as the open name; the image name
            // stays as the scene file gave it, so saving writes the original name.
            if (kStream.FindExternalFile(kOpenName)) {
                delete[] m_pcOpenName;
                m_pcOpenName = CopyText(kOpenName.c_str());
            }
            // An earlier texture of this file with the same name takes this one's place.
            if (QmObject* pkShared = kStream.FindSharedTexture(m_pcOpenName)) {
                // The search key is the open name after the file lookup, so different names that
                // lead to the same path are shared too. This object still reads its remaining
                // fields, which keeps the stream in position for the next object.
                kStream.ReplaceLastLoaded(pkShared);
            } else {
                kStream.RegisterSharedTexture(m_pcOpenName, this);
            }
        }
        kStream.StoreCount(0);
    } else {
        std::uint8_t ucHasPixels = 0;
        kStream.Read(ucHasPixels);
        if (ucHasPixels) {
            kStream.StoreCount(1);
            kStream.ReadObjectRef();
        } else {
            kStream.StoreCount(0);
        }
    }
    kStream.Read(m_kStoragePrefs.m_eLayout);
    kStream.Read(m_kStoragePrefs.m_eMipmapMode);
    kStream.Read(m_kStoragePrefs.m_eAlphaMode);
    // In an older stream a stored layout of 4 becomes 5; the same 4 in a newer stream stays bump.
    if (kStream.Version() < VERSION_3_3_0_12 && m_kStoragePrefs.m_eLayout == LAYOUT_BUMP) {
        m_kStoragePrefs.m_eLayout = LAYOUT_DEFAULT;
    }
    kStream.Read(m_bFixedImage);
    // Any nonzero byte becomes 1, so a stored 7 loads as 1 and IsSameAs can compare the flags
    // directly.
    m_bFixedImage = m_bFixedImage ? 1 : 0;
}

void QmSourceTexture::LinkRefs(QmStream& kStream) {
    QmTexture::LinkRefs(kStream);
    // The count has to be taken even when it is 0, or later objects would read counts that belong
    // to this one.
    if (kStream.NextStoredCount() != 0) m_spPixelData = kStream.ResolveNextObjectRefAs<QmPixelData>();
}

bool QmSourceTexture::RegisterForSave(QmStream& kStream) {
    if (!QmTexture::RegisterForSave(kStream)) return false;
    // SaveToStream passes the same name and pixel data to its writer, so neither should change
    // between registering and saving.
    QmRegisterImageSource(kStream, m_pcImageName, m_spPixelData);
    return true;
}

void QmSourceTexture::SaveToStream(QmStream& kStream) {
    QmTexture::SaveToStream(kStream);
    QmWriteImageSource(kStream, m_pcImageName, m_spPixelData);
    kStream.Write(m_kStoragePrefs.m_eLayout);
    kStream.Write(m_kStoragePrefs.m_eMipmapMode);
    kStream.Write(m_kStoragePrefs.m_eAlphaMode);
    kStream.Write(m_bFixedImage);
}

bool QmSourceTexture::IsSameAs(const QmObject* pkOther) const {
    if (!QmTexture::IsSameAs(pkOther)) return false;
    const QmSourceTexture* pkTexture = QmDynamicCast<QmSourceTexture>(pkOther);
    if (!pkTexture) return false;
    // Once this passes, both names are null or both are set, which makes the strcmp below valid.
    // Open names are not compared.
    if ((m_pcImageName == nullptr) != (pkTexture->m_pcImageName == nullptr)) return false;
    if (m_pcImageName && std::strcmp(m_pcImageName, pkTexture->m_pcImageName) != 0) return false;
    // An image on one side alone makes the textures differ, so two textures of the same file are
    // unequal while just one has been read.
    if (m_spPixelData) {
        if (!pkTexture->m_spPixelData || !m_spPixelData->IsSameAs(pkTexture->m_spPixelData)) return false;
    } else if (pkTexture->m_spPixelData) {
        return false;
    }
    return m_kStoragePrefs == pkTexture->m_kStoragePrefs && m_bFixedImage == pkTexture->m_bFixedImage;
}

void QmSourceTexture::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTexture::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmSourceTexture"));
}
