// The stored form of an image that is either named (read from its file on load) or embedded
// (pixel data saved in the same stream), shared by source textures and blit sources.
#pragma once

#include <cstdint>

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_stream.h"

// Registers embedded pixel data for saving; a named image saves no pixels.
inline void QmRegisterImageSource(QmStream& kStream, const char* pcImageName, QmPixelData* pkPixels) {
    if (!pcImageName && pkPixels) pkPixels->RegisterForSave(kStream);
}

// Writes the external flag, then the name, or a has-pixels flag and the pixel data's link.
inline void QmWriteImageSource(QmStream& kStream, const char* pcImageName, const QmPixelData* pkPixels) {
    if (pcImageName) {
        kStream.Write<std::uint8_t>(1);
        kStream.PutCountedString(pcImageName);
    } else if (pkPixels) {
        kStream.Write<std::uint8_t>(0);
        kStream.Write<std::uint8_t>(1);
        kStream.WriteObjectRef(pkPixels);
    } else {
        kStream.Write<std::uint8_t>(0);
        kStream.Write<std::uint8_t>(0);
    }
}
