#pragma once
// The parsed track description: names of the track's scenes and data files, drawing
// distances, timing gates, starting grid and nominal weather. Plain records, copied member by
// member; owned by the track descriptor.

#include <string>
#include <vector>

namespace VykResource {

struct TDFXY {
    virtual ~TDFXY() = default;
    float x = 0.0f;  // ft, track frame
    float y = 0.0f;
};

struct TDFXYZ {
    virtual ~TDFXYZ() = default;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct TDFColor {
    virtual ~TDFColor() = default;
    float red = 0.0f;    // 0..1
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// Gate types by the text of a gate's "type" element; anything else is a checkpoint.
enum TDFGateType {
    kGateStartFinish = 0, kGateRaceStart = 1, kGateRaceEnd = 2, kGateLapStart = 3,
    kGateLapEnd = 4, kGatePitStart = 5, kGatePitEnd = 6, kGateCheckpoint = 7
};

struct TDFGate {
    virtual ~TDFGate() = default;
    int type = kGateStartFinish;
    TDFXY first;   // the reader always puts the ends at (-100, 0) and (100, 0)
    TDFXY second;
};

struct TDFStartingGrid {
    virtual ~TDFStartingGrid() = default;
    float trackDistanceStart = 0.0f;
    int courseID = 0;
    int numVehPerRow = 2;
    float distanceBetweenRows = 50.0f;
    float fullGridWidth = 20.0f;
    bool staggerEna = false;
    bool polePositionLeft = true;
    int doubleRowDistanceInterval = 999;
    float gridLateralBias = 0.0f;
};

struct TDFNominalWeather {
    virtual ~TDFNominalWeather() = default;
    float airTemp = 70.0f;  // deg F
    float corrAlt = 0.0f;
    float relHumid = 0.0f;
    float pSun = 0.0f;
    int trackSurfaceFacilityID = 19;
};

struct TrackData {
    virtual ~TrackData() = default;
    std::string displayName;
    std::string secondText;  // never read from the file
    std::string renderQMF;
    std::string vistaQMF;
    std::string skyQMF;
    std::string envMap;
    std::string drivingPathFileName;
    std::string sectorFileName;
    int integer = 0;         // never read from the file
    float clippingPlaneDistance = 5200.0f;
    float fogPlaneDistance = 0.3f;
    TDFColor colour;         // fixed (0.4, 0.4, 0.4, 0.0) by the reader
    TDFXYZ point;            // fixed (0, 0, 500000) by the reader
    std::vector<TDFGate> gates;
    bool dragExitLeft = true;
    TDFStartingGrid startingGrid;
    TDFNominalWeather nominalWeather;
};

} // namespace VykResource
