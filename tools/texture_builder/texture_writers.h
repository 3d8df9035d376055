#pragma once
// Texture writers of the content builder: an RGBA image drawn from a readable description is
// written in one of the file forms the engine's image readers take (TGA, SGI, DDS, BMP, and
// pixel data in a .qmf file), in every variant those readers handle.
//
// A texture line of the source file reads
//   <file name> <encoding> <width> <height> <pattern> <colour A> <colour B>
// with colours as r,g,b,a (0-255) and patterns checker (8-pixel cells), stripes (4-pixel
// columns), gradient (A at the left to B at the right), radial (A at the centre to B at the
// edge), flat (A), arrow (a pointer arrow in A on B), dragstrip (a sky from A at the top to B
// at the horizon over a drag strip narrowing into the distance) and number<digits> (a race car
// panel: A all over, a disc of B in the middle with the one to three digits in A on it),
// portrait<variant> (a driver's head and shoulders in an open-face helmet of A striped with B,
// the suit in A; the variant 0-9 picks the face) and chief<variant> (the same head bare under a
// team cap, for a crew chief).
// The drag strip's scenery: lanes (asphalt A across the strip's 160 ft width, the centre line,
// the lanes' outer lines 30 ft out and the edge lines 78 ft out painted in B, the tire rubber
// dark in two tracks down each lane), padlanes (the same on concrete slabs), startline (lanes
// with B painted across both lanes), finishline (lanes with squares of B and black across
// both lanes, two rows deep), sky (a sky-box side: A at the top edge down to the haze B at the
// middle row, the horizon, and B below it), weathered (A blotched and grained toward B),
// wall (a guard wall's concrete A with a band of B along its top), stand (grandstand rows of
// seats in A with spectators, an aisle of B), tower (a facade of A with a row of windows of
// glass B each quarter of its height), board<digits> (a distance board: a panel of A, its
// border and the one to four digits in B) and slabs (paving slabs of concrete A, the joints in
// B along the top row and left column, with a few oil stains).
// Encodings: see Encodings().
// '#' starts a comment.

#include <cstdint>
#include <string>
#include <vector>

namespace VykTextureBuilder {

// Top-down pixels, 4 bytes each: red, green, blue, alpha.
struct Image {
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::vector<std::uint8_t> m_kRgba;
};

struct TextureLine {
    std::string m_kFileName;
    std::string m_kEncoding;
    Image m_kImage;
};

// The encodings, each naming its file form and variant (e.g. "tga-rle-mapped8").
const std::vector<std::string>& Encodings();

// Parses the source text; false with a message naming the line for a bad line.
bool ParseSource(const std::string& kText, std::vector<TextureLine>& kLines, std::string& kError);

// The file bytes of the image in the encoding; false with a message when the encoding is
// unknown or the image does not fit it (too many colours for a palette, a DXT side not a power
// of two).
bool Encode(const Image& kImage, const std::string& kEncoding, std::vector<std::uint8_t>& kFile, std::string& kError);

// Writes the image in the encoding to the path, through a temporary file renamed over it, so a
// failed write never leaves a half-written picture; false with a message.
bool WriteTexture(const Image& kImage, const std::string& kEncoding, const std::string& kPath, std::string& kError);

// Writes every texture of the source file into the folder (each through a temporary file).
bool BuildTextures(const std::string& kSourcePath, const std::string& kFolder, std::string& kError);

}  // namespace VykTextureBuilder
