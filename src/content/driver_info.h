#pragma once
// Driver files (Drivers\<category>\*.DVR, root DRIVER): the driver's names, pictures, home,
// statistics as text, the two driving parameters handed to the race, career and personal
// entries, and the cars the driver races (each read from its own vehicle file); the biography
// sheet the driver information screen shows. And the driver list: the drivers of the four
// categories, each category read the first time it is asked for.

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class VehicleInfo;

class DriverInfo {
public:
    static constexpr float kDefaultEfficiency = 1.0f;
    static constexpr float kDefaultTireSmokeFraction = 0.08f;
    static constexpr int kDefaultDisplayOrder = 10101;

    DriverInfo() = default;
    explicit DriverInfo(const std::string& path);
    ~DriverInfo();
    DriverInfo(const DriverInfo&) = delete;
    DriverInfo& operator=(const DriverInfo&) = delete;

    // Each career entry's text on its own line, without the last line break.
    std::string getCareerText() const;
    // Each personal entry as "tag: text" on its own line, without the last line break.
    std::string getPersonalText() const;
    std::string getBiographySheet() const;

    std::string name, nickname, category, portrait, thumbnail, residence, hometown, birthDate, car2002, crewChief;
    float efficiency = kDefaultEfficiency;               // non-dimensional
    float tireSmokeFraction = kDefaultTireSmokeFraction;  // non-dimensional
    std::string teamOwner, wins2001, finals2001, wins2002, finals2002, wins2003, finals2003, careerWins,
        careerFinals, bestPoints, firstStart, firstWin, firstQualify1, careerQualify1, careerBestTime,
        careerBestSpeed;
    int displayOrder = kDefaultDisplayOrder;
    std::vector<std::pair<std::string, std::string>> career;    // (tag, text)
    std::vector<std::pair<std::string, std::string>> personal;  // (tag, text)
    // (car name as written, the vehicle read from the driver's folder); owned.
    std::vector<std::pair<std::string, VehicleInfo*>> cars;

    // The driver from a document already read (path names the file, for the vehicle files it
    // names beside it).
    void readDocument(VykFile::Xml& document, const std::string& path);

private:
    void read(const std::string& path);
};

class DriverList {
public:
    static DriverList* getSingletonPtr();
    static void releaseSingleton();

    // Copies of a category's list; an empty category is read first. The records stay owned
    // by the list until it is released.
    std::list<DriverInfo*> getRailDrivers() { return loaded(railDrivers, 0); }
    std::list<DriverInfo*> getFunnyCarDrivers() { return loaded(funnyCarDrivers, 1); }
    std::list<DriverInfo*> getProStockCarDrivers() { return loaded(proStockCarDrivers, 2); }
    std::list<DriverInfo*> getProStockTruckDrivers() { return loaded(proStockTruckDrivers, 3); }
    // One new record per .DVR file below Drivers\<category>, in the order the file layer
    // lists them; the caller owns them. Throws when the file layer has not been made.
    static std::list<DriverInfo*> loadCategory(const std::string& category);

private:
    DriverList() = default;
    ~DriverList();
    std::list<DriverInfo*> loaded(std::list<DriverInfo*>& drivers, int categoryIndex);

    std::list<DriverInfo*> railDrivers, funnyCarDrivers, proStockCarDrivers, proStockTruckDrivers;
    static DriverList* _instance;
};

} // namespace VykVORNX
