#pragma once
// Builds scene-file bytes by hand for tests: the frame and the fields of a record, little-endian.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class QmfBytes {
public:
    QmfBytes& Bytes(const void* pData, std::size_t uiSize) {
        const auto* puc = static_cast<const unsigned char*>(pData);
        m_kBytes.insert(m_kBytes.end(), puc, puc + uiSize);
        return *this;
    }
    QmfBytes& U8(std::uint8_t uc) { return Bytes(&uc, 1); }
    QmfBytes& U16(std::uint16_t us) { return Bytes(&us, 2); }
    QmfBytes& I16(std::int16_t s) { return Bytes(&s, 2); }
    QmfBytes& U32(std::uint32_t ui) { return Bytes(&ui, 4); }
    QmfBytes& I32(std::int32_t i) { return Bytes(&i, 4); }
    QmfBytes& F32(float f) { return Bytes(&f, 4); }
    QmfBytes& Floats(std::initializer_list<float> kValues) {
        for (float f : kValues) F32(f);
        return *this;
    }
    QmfBytes& Text(const std::string& kText) { return Bytes(kText.data(), kText.size()); }
    // u32 length and the bytes.
    QmfBytes& Counted(const std::string& kText) { return U32(static_cast<std::uint32_t>(kText.size())).Text(kText); }
    // Header line, version, object count.
    QmfBytes& Header(std::uint32_t uiVersion, std::uint32_t uiObjects,
                     const std::string& kLine = "Quellmarin File Format, Version 4.1.0.12") {
        return Text(kLine).U8('\n').U32(uiVersion).U32(uiObjects);
    }
    // The QmObjectNET part: name, extra-data link, controller link.
    QmfBytes& Named(const std::string& kName, std::int32_t iExtra = -1, std::int32_t iController = -1) {
        return Counted(kName).I32(iExtra).I32(iController);
    }
    // The QmAVObject part after QmObjectNET (identity transform, no properties, no volume).
    QmfBytes& Spatial(std::uint16_t usFlags, bool bOldVolumeFlag = false) {
        U16(usFlags).Floats({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f).Floats({0, 0, 0}).U32(0);
        return bOldVolumeFlag ? U32(0) : U8(0);
    }

    const std::vector<unsigned char>& Get() const { return m_kBytes; }
    const unsigned char* Data() const { return m_kBytes.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_kBytes.size()); }

private:
    std::vector<unsigned char> m_kBytes;
};
