#pragma once
// Pictures of the cars drawn from their scenes at build time (see car_pictures.cpp). A source
// line reads
//   <picture> <view> <width> <height> <model> <paint>
// with the picture and the paint as paths inside the data folder ('/' between folders), the
// model a car folder's name (cars/<model>/<model>.qmf and .car, its tires' scenes in tires/), and
// the view one of
//   side      the car's left side, nose to the left, from a little ahead and above (thumbnails)
//   showcase  lower and more from the front (the class screen)
//   top       straight down, nose up, kTopViewWidth ft across, on a clear ground (the backup
//             indicator: every class at one scale)
//   shadow    the car's ground shadow (bmp, grey): straight down, nose up, the square centred
//             on the body and as wide as the body is long, where the race lays it under the car;
//             white (no shadow) round the car and on the picture's outermost texels
// A path holding spaces is written in double quotes. '#' starts a comment. Side and showcase pictures are written as 24-bit TGA on a studio
// backdrop, top views as 32-bit TGA whose alpha is the car, shadows as 24-bit BMP.

#include <cstdint>
#include <string>
#include <vector>

#include "texture_builder/texture_writers.h"

namespace VykSceneBuilder {

constexpr float kTopViewWidth = 10.0f;  // ft across a top view

struct CarPicture {
    std::string m_kPicture, m_kView, m_kModel, m_kPaint;
    std::uint32_t m_uiWidth = 0, m_uiHeight = 0;  // pixels
};

// The lines of a source text; false with a message naming the line for a bad one.
bool ParseCarPictures(const std::string& kText, std::vector<CarPicture>& kPictures, std::string& kError);
// Draws one picture from the data folder's car, tire and paint files; false with a message.
bool DrawCarPicture(const CarPicture& kPicture, const std::string& kDataFolder, VykTextureBuilder::Image& kImage,
                    std::string& kError);
// Draws and writes every picture of the source file into the data folder.
bool BuildCarPictures(const std::string& kSourcePath, const std::string& kDataFolder, std::string& kError);

}  // namespace VykSceneBuilder
