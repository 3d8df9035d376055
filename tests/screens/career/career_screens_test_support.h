// What the career screen tests on shipped layouts share: four rail vehicles' identifiers, a stub
// screen that counts its starts and records its events, and a fixture that copies the named
// layouts into the test's data folder, registers stubs under screen names, writes vehicle and
// unlockables files and reads what the screens show; and a smaller rig for a test that shows one
// shipped layout without the content settings' fixture.
#pragma once
#include "ui/widgets/text_box.h"

#include "ui/widgets/recording_impl_factory.h"

#include "../../content/content_test_support.h"
#include "files/files_test_support.h"
#include "content/single_player_settings.h"
#include "content/vehicle_list.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/frontend/screen_registry.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace VykCareerTest {

// Rail vehicles A, B, C, D; a locked vehicle's identifier starts with 0101, as B's does.
inline const std::string kA = "00000001-0101-4000-8000-00000000000A";
inline const std::string kB = "01010002-0101-4000-8000-00000000000B";
inline const std::string kC = "00000003-0101-4000-8000-00000000000C";
inline const std::string kD = "00000004-0101-4000-8000-00000000000D";

class TargetStub : public VykApplication::UseCase {
public:
    explicit TargetStub(const std::string& name) : UseCase(name) {}
    void onStart() override { ++starts; }
    void handleEvent(int id) override { events.push_back(id); }
    int starts = 0;
    std::vector<int> events;
};

class CareerScreens : public VykContentTest::ContentTest {
protected:
    // The content folder with copies of the shipped layouts named, and the layout loader.
    void setUpLayouts(std::initializer_list<const char*> layouts) {
        ContentTest::SetUp();
        const std::filesystem::path screens = _folder.path() / "Data" / "Screens";
        std::filesystem::create_directories(screens);
        for (const char* layout : layouts)
            std::filesystem::copy_file(std::filesystem::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, screens / layout);
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    }
    // After the test's own screens are deleted.
    void TearDown() override {
        _useCases.reset();
        VykVORNX::ScreenRegistry::clear();
        VykVORNX::VehicleList::releaseSingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    TargetStub* addStub(const std::string& name) {
        auto* stub = new TargetStub(name);
        _useCases->registerUseCase(stub);
        VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        return stub;
    }
    void writeVehicle(const std::string& category, const std::string& file, const std::string& guid,
                      const std::string& name, const std::string& model) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Drivers" / category / (file + ".VEH"),
                                 "<CAR><GUID>" + guid + "</GUID><NAME>" + name + "</NAME><THUMBNAIL>" + name +
                                     ".tga</THUMBNAIL><MODEL>" + model + "</MODEL></CAR>");
    }
    // The unlockables list holding the one vehicle, which is locked until unlocked.
    void writeSecrets(const std::string& lockedGuid) {
        VykFilesTest::writeBytes(userFile("Secrets", "SecretsFile.sff"),
                                 VykContentTest::gameFileBytes(
                                     "SCMF", "0010",
                                     VykContentTest::encipheredBody("<SECRETLIST><SECRET><GUID>" + lockedGuid +
                                                                    "</GUID></SECRET></SECRETLIST>")));
    }
    // The text a line or a text box shows (a box's whole text, before it is broken into lines).
    static std::string text(VykApplication::UseCase* screen, int id, const std::string& widget) {
        VykUi::Widget* found = screen->getScreen(id)->findWidget(widget, false);
        if (const auto* box = dynamic_cast<const VykUi::TextBox*>(found))
            return box->getText();
        return static_cast<VykUi::TextLine*>(found)->getText();
    }
    // The picture file an image box shows, or "" for none.
    static std::string picture(VykApplication::UseCase* screen, int id, const std::string& widget) {
        const auto* box = static_cast<VykUi::ImageBox*>(screen->getScreen(id)->findWidget(widget, false));
        const VykUi::TextureInfo* texture = box->getImagePattern().texture;
        return texture != nullptr ? texture->getFileName() : std::string();
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

// One shipped layout in a temporary data folder, the file and resource subsystems reading it, the
// UI and the use-case subsystem; going, it ends them and the settings the screens made. Declare
// it before anything a screen holds, so that those go first.
class ShippedLayoutRig {
public:
    explicit ShippedLayoutRig(const char* layout) : _subsystems(_folder.path(), {layout}) {}
    // Several layouts: a screen with the dialogs it opens.
    explicit ShippedLayoutRig(std::initializer_list<const char*> layouts) : _subsystems(_folder.path(), layouts) {}
    ShippedLayoutRig(const ShippedLayoutRig&) = delete;
    ShippedLayoutRig& operator=(const ShippedLayoutRig&) = delete;

private:
    struct Subsystems {
        Subsystems(const std::filesystem::path& folder, std::initializer_list<const char*> layouts) {
            const std::filesystem::path screens = folder / "Data" / "Screens";
            std::filesystem::create_directories(screens);
            for (const char* layout : layouts)
                std::filesystem::copy_file(std::filesystem::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, screens / layout);
            VykFile::FileSubsystem::createSingleton();
            VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string());
            VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        }
        ~Subsystems() {
            VykVORNX::SinglePlayerSettings::destroySingleton();
            VykResource::ResourceSubsystem::destroySingleton();
            VykFile::FileSubsystem::destroySingleton();
        }
    };
    VykFilesTest::TempFolder _folder;
    Subsystems _subsystems;

public:
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

} // namespace VykCareerTest
