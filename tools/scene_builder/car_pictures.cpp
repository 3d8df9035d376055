// Pictures of the cars drawn from their own scenes: each car's body scene with its tires' scenes
// on the wheels its car file places, in a team's paint, through the picture renderer. The
// vehicle screens' thumbnails, the class screen's pictures and the backup indicator's top views
// come from here, so every picture shows the car the race shows.
#include "scene_builder/car_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_pixel_format.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "scene_builder/picture_render.h"
#include "scene_builder/scene_builder.h"

namespace VykSceneBuilder {
namespace {

constexpr std::uint32_t kMaxSide = 512;  // pixels, the largest picture side a line may ask for

// A path under the data folder: forward slashes, no parent steps, not absolute.
bool IsDataPath(const std::string& kPath) {
    if (kPath.empty() || kPath.front() == '/' || kPath.find('\\') != std::string::npos || kPath.find(':') != std::string::npos)
        return false;
    std::istringstream kParts(kPath);
    std::string kPart;
    while (std::getline(kParts, kPart, '/'))
        if (kPart.empty() || kPart == "." || kPart == "..") return false;
    return true;
}

bool IsPlainName(const std::string& kName) {
    if (kName.empty()) return false;
    for (char c : kName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// The top object of a scene file, or null.
QmRef<QmNode> LoadScene(const std::string& kPath, std::string& kError) {
    QmStream kStream;
    QmRef<QmNode> spRoot;
    if (kStream.LoadFromFile(kPath.c_str()) && kStream.TopObjectCount() > 0)
        spRoot = QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
    if (spRoot == nullptr) kError = "cannot read the scene " + kPath + " (" + QmStream::LastErrorText() + ")";
    return spRoot;
}

// A picture file read through the engine's image readers as RGBA rows from the top.
bool LoadPaint(const std::string& kPath, VykTextureBuilder::Image& kPaint) {
    QmDevImageConverter kConverter;
    QmRef<QmPixelData> spRead = kConverter.LoadImage(kPath.c_str(), nullptr);
    if (spRead == nullptr) return false;
    QmRef<QmPixelData> spRgba = kConverter.Convert(spRead, QmPixelFormat::COLOR_ALPHA_32, nullptr, false);
    if (spRgba == nullptr) return false;
    kPaint.m_uiWidth = spRgba->GetWidth(), kPaint.m_uiHeight = spRgba->GetHeight();
    const unsigned char* pucPixels = spRgba->GetPixels();
    kPaint.m_kRgba.assign(pucPixels, pucPixels + std::size_t(kPaint.m_uiWidth) * kPaint.m_uiHeight * 4);
    return true;
}

// The view of each kind of picture.
bool ViewOf(const std::string& kKind, PictureView& kView) {
    if (kKind == "side") {  // the nose to the left, seen from a little ahead and above
        kView.kToCamera = {-1.0f, 0.42f, 0.30f};
        return true;
    }
    if (kKind == "showcase") {  // lower and more from the front, as a car shown at a meeting
        kView.kToCamera = {-1.0f, 0.75f, 0.22f};
        kView.fMargin = 0.04f;
        return true;
    }
    if (kKind == "top" || kKind == "shadow") {  // straight down, the nose up the picture
        kView.kToCamera = {0.0f, 0.0f, 1.0f};
        kView.kUp = {0.0f, 1.0f, 0.0f};
        kView.bOrthographic = true;
        kView.fOrthoWidth = kTopViewWidth;  // every class at one scale; a shadow is framed by its body
        kView.eBackdrop = PictureBackdrop::Clear;
        return true;
    }
    return false;
}

// The ground shadow from a clear top view framed on the body: the car's coverage blurred into a
// soft edge and darkening the ground by up to kShadowDarkness, faded out towards the picture's
// sides so that its outermost texels are exactly white. The race clamps the picture at its
// edges, so any shade left on them would darken the ground everywhere the picture does not reach.
void ShadowFromCoverage(VykTextureBuilder::Image& kImage) {
    constexpr float kShadowDarkness = 0.55f;  // share of the ground's light taken under the car
    const int iW = int(kImage.m_uiWidth), iH = int(kImage.m_uiHeight);
    std::vector<float> kCover(std::size_t(iW) * std::size_t(iH));
    for (std::size_t i = 0; i < kCover.size(); ++i) kCover[i] = float(kImage.m_kRgba[i * 4 + 3]) / 255.0f;
    const int iBlur = std::max(1, std::min(iW, iH) / 64);  // cells; three passes make about three times that
    SoftenCover(kCover, iW, iH, iBlur);
    const float fRamp = float(4 * iBlur);  // texels over which the shade fades out at the sides
    for (int y = 0; y < iH; ++y)
        for (int x = 0; x < iW; ++x) {
            const float fEdge = float(std::min({x, y, iW - 1 - x, iH - 1 - y}));
            const float fKeep = std::clamp(fEdge / fRamp, 0.0f, 1.0f);
            const float fCover = std::min(1.0f, kCover[std::size_t(y) * std::size_t(iW) + std::size_t(x)]) * fKeep;
            std::uint8_t* p = &kImage.m_kRgba[(std::size_t(y) * std::size_t(iW) + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = std::uint8_t(std::lround(255.0f * (1.0f - kShadowDarkness * fCover)));
            p[3] = 255;
        }
}

}  // namespace

bool ParseCarPictures(const std::string& kText, std::vector<CarPicture>& kPictures, std::string& kError) {
    std::istringstream kLines(kText);
    std::string kLine;
    for (int iLine = 1; std::getline(kLines, kLine); ++iLine) {
        if (const std::size_t uiHash = kLine.find('#'); uiHash != std::string::npos) kLine.erase(uiHash);
        std::istringstream kWords(kLine);
        CarPicture k;
        std::string kExtra;
        if (!(kWords >> std::quoted(k.m_kPicture))) continue;
        const std::string kWhere = "line " + std::to_string(iLine) + ": ";
        if (!(kWords >> k.m_kView >> k.m_uiWidth >> k.m_uiHeight >> k.m_kModel >> std::quoted(k.m_kPaint)) ||
            (kWords >> kExtra)) {
            kError = kWhere + "expected <picture> <view> <width> <height> <model> <paint>";
            return false;
        }
        PictureView kView;
        if (!ViewOf(k.m_kView, kView)) {
            kError = kWhere + "unknown view '" + k.m_kView + "' (side, showcase, top, shadow)";
            return false;
        }
        if (k.m_uiWidth == 0 || k.m_uiHeight == 0 || k.m_uiWidth > kMaxSide || k.m_uiHeight > kMaxSide) {
            kError = kWhere + "picture sides must be 1 to " + std::to_string(kMaxSide);
            return false;
        }
        if (!IsDataPath(k.m_kPicture) || !IsDataPath(k.m_kPaint) || !IsPlainName(k.m_kModel)) {
            kError = kWhere + "pictures and paints are paths inside the data folder, a model a plain name";
            return false;
        }
        kPictures.push_back(k);
    }
    return true;
}

bool DrawCarPicture(const CarPicture& kPicture, const std::string& kDataFolder, VykTextureBuilder::Image& kImage,
                    std::string& kError) {
    const std::string kCarFolder = kDataFolder + "/cars/" + kPicture.m_kModel + "/";
    QmRef<QmNode> spCar = LoadScene(kCarFolder + kPicture.m_kModel + ".qmf", kError);
    if (spCar == nullptr) return false;
    CarWheels kWheels;
    if (!ReadCarWheels(kCarFolder + kPicture.m_kModel + ".car", kWheels, kError)) return false;
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AddChild(spCar);
    for (int i = 0; i < 4; ++i) {
        QmRef<QmNode> spTire = LoadScene(kDataFolder + "/tires/" + kWheels.akTire[i] + ".qmf", kError);
        if (spTire == nullptr) return false;
        spTire->SetTranslate(kWheels.akPlace[i]);
        spRoot->AddChild(spTire);
    }
    VykTextureBuilder::Image kPaint;
    if (!LoadPaint(kDataFolder + "/" + kPicture.m_kPaint, kPaint)) {
        kError = "cannot read the paint " + kPicture.m_kPaint;
        return false;
    }
    spRoot->UpdateBranch(0.0f, true);
    std::vector<PictureTriangle> kTriangles;
    CollectTriangles(spCar, kTriangles);
    PictureView kView;
    ViewOf(kPicture.m_kView, kView);
    kView.uiWidth = kPicture.m_uiWidth, kView.uiHeight = kPicture.m_uiHeight;
    if (kPicture.m_kView == "shadow") {
        // The frame the race lays the picture in: centred on the body's extent across the ground,
        // as long on each side as the body is from nose to tail.
        float fX0 = 1e9f, fX1 = -1e9f, fY0 = 1e9f, fY1 = -1e9f;
        for (const PictureTriangle& t : kTriangles)
            for (const QmPoint3& p : t.akP)
                fX0 = std::min(fX0, p.x), fX1 = std::max(fX1, p.x), fY0 = std::min(fY0, p.y), fY1 = std::max(fY1, p.y);
        if (kTriangles.empty() || !(fY1 - fY0 > 0.1f)) {
            kError = "the body of " + kPicture.m_kModel + " has no length to frame its shadow by";
            return false;
        }
        kView.fOrthoWidth = fY1 - fY0;
        kView.bCentreGiven = true;
        kView.kCentre = QmPoint3(0.5f * (fX0 + fX1), 0.5f * (fY0 + fY1), 0.0f);
    }
    kTriangles.clear();
    CollectTriangles(spRoot, kTriangles);  // the body with its tires
    kImage = RenderPicture(kTriangles, kPaint, kView);
    if (kPicture.m_kView == "shadow") ShadowFromCoverage(kImage);
    return true;
}

bool BuildCarPictures(const std::string& kSourcePath, const std::string& kDataFolder, std::string& kError) {
    std::ifstream kIn(kSourcePath, std::ios::binary);
    std::stringstream kText;
    kText << kIn.rdbuf();
    std::vector<CarPicture> kPictures;
    if (!kIn || !ParseCarPictures(kText.str(), kPictures, kError)) {
        kError = kSourcePath + ": " + (kIn ? kError : std::string("cannot be read"));
        return false;
    }
    for (const CarPicture& k : kPictures) {
        VykTextureBuilder::Image kImage;
        const std::string kEncoding = k.m_kView == "top" ? "tga-rgba32" : k.m_kView == "shadow" ? "bmp-24" : "tga-rgb24";
        if (!DrawCarPicture(k, kDataFolder, kImage, kError) ||
            !VykTextureBuilder::WriteTexture(kImage, kEncoding, kDataFolder + "/" + k.m_kPicture, kError)) {
            kError = k.m_kPicture + ": " + kError;
            return false;
        }
    }
    return true;
}

}  // namespace VykSceneBuilder
