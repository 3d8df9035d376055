// The text entry dialog: Enter hands the caller the field's text and its event, Escape leaves
// both alone, and the title shows in capitals.

#include "option_screens_test_support.h"

#include "screens/frontend/general_input_use_case.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_line.h"

#include <vector>

using VykApplication::UseCase;
using VykVORNX::GeneralInputUseCase;

namespace {

// Records its events and what the caller's string held when each arrived.
struct Caller : UseCase {
    explicit Caller(const std::string* watched) : UseCase("Caller"), _watched(watched) {}
    void handleEvent(int id) override { heard.push_back(std::to_string(id) + ":" + *_watched); }
    const std::string* _watched;
    std::vector<std::string> heard;
};

class TextEntry : public VykFrontEndTest::ScreenTest {};


} // namespace

TEST_F(TextEntry, EnterHandsTheTextOverAndEscapeLeavesEverythingAlone) {
    std::string result = "untouched";
    auto* caller = new Caller(&result);
    _useCases->registerUseCase(caller);
    caller->start();
    GeneralInputUseCase::showTextEntryDialog(&result, "start", "Name the Car", "Type a name", "Cancel", "OK", caller, 7);
    GeneralInputUseCase* dialog = GeneralInputUseCase::findInstance();
    ASSERT_EQ(top(), dialog);
    EXPECT_EQ(dialog->getTitle(), "NAME THE CAR");
    EXPECT_EQ(widget<VykUi::TextLine>(dialog, "Title")->getText(), "NAME THE CAR");
    auto* field = widget<VykUi::EditBox>(dialog, "EntryField_EditBox");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "start");
    key(0);  // Escape
    EXPECT_EQ(top(), caller);
    EXPECT_EQ(result, "untouched");
    EXPECT_TRUE(caller->heard.empty());

    GeneralInputUseCase::showTextEntryDialog(&result, "start", "t", "m", "b", "c", caller, 7);
    dialog = GeneralInputUseCase::findInstance();
    widget<VykUi::EditBox>(dialog, "EntryField_EditBox")->setText("Red Rocket");
    dialog->handleEvent(GeneralInputUseCase::kConfirm);  // Enter, or the OK button
    EXPECT_EQ(result, "Red Rocket");
    EXPECT_EQ(caller->heard, std::vector<std::string>{"7:Red Rocket"});
    EXPECT_EQ(top(), caller) << "the dialog was off the stack when the caller heard";
}
