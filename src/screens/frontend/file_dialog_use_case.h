#pragma once
// The common file screen of the game, replay and tune dialogs: it lists the game files of one
// folder whose header carries the kind's magic and version (files directly in the folder, not
// in sub-folders), nine names at a time beside a scroll bar, keeps one name as the selection
// (picked from a line, typed, or in save mode read from the entry field), deletes the selected
// file after a question and runs the subclass's file action on the action button.
//
// Names reach the disk only in safe forms and as typed: loading and deleting take a name of the
// listed files and nothing else, and a typed save name is refused with its reason before any
// question (nameRefusal, savingNameAllowed) when it holds "..", a folder separator or a drive
// letter, a character the store would replace, a control character or a letter the game cannot
// draw, begins or ends with a space, or would not lie in the dialog's folder. Each line shows its
// file's name as the game can draw it (listedName). The scroll bar
// runs from 0 to the last top line that still fills the nine lines.
//
//   event                               action
//   2 BUTTON_1_ACTIVE (action)          runAction
//   3 BUTTON_2_ACTIVE (remove)          askDelete
//   4 BUTTON_3_ACTIVE (cancel), Escape  stop
//   5 LIST_SCROLL, 6 SCROLL_DRAG        scrollList
//   7-15 LINE_1_SELECT..LINE_9_SELECT   selectLine
//   16 TYPE_TEXT                        typeName; by Return in the name box, also runAction
//   17 (the delete question's Yes)      deleteSelectedFile
//   18 (re-show; after a message)       refresh
//   19 (the overwrite question's Yes)   save over the file once the question closed
//
// An empty list highlights no line, and Load and Delete are greyed while no listed name is
// selected; in save mode the selection is the name box's name (followed as it is typed), so
// Delete is greyed while the box names no listed file, and its question names the file. In save mode the name box holds what Save writes: Save is greyed while it is empty,
// the box takes the keys when the dialog opens (keeping the name typed last), and the bar marks
// the box's name where the first lines list it. Files left out of the list are logged with the reason; a delete that fails is told.
//
// In save mode a name whose file is already in the folder is asked about first, naming it: the
// player's Yes saves over it, No leaves the dialog open with the name typed.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <list>
#include <string>

namespace VykUi {
class EditBox;
}

namespace VykVORNX {

class FileDialogUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kAction = 2, kRemove = 3, kCancel = 4, kListScroll = 5, kScrollDrag = 6, kLine1 = 7, kLine9 = 15, kTypeText = 16,
        kDeleteConfirmed = 17, kRefresh = 18, kOverwriteConfirmed = 19
    };
    enum States { kShown = 0 };
    static constexpr int kScreen = 1;
    static constexpr int kLines = 9;

    ~FileDialogUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;
    // The subclass's load or save of _selectedName + _fileExtension.
    virtual void fileAction() {}

    const std::list<std::string>& getFileList() const { return _fileList; }
    const std::string& getSelectedName() const { return _selectedName; }
    int getTopIndex() const { return _topIndex; }
    int getSelectedLine() const { return _selectedLine; }
    // The highest top line: the list's length less the nine lines, at least 0.
    int maxTopIndex() const;
    bool isListed(const std::string& name) const;  // one of the listed names
    // A file's name as the delete question shows it: quoted, control characters as '?', letters
    // the game's font cannot draw written out (<U+00E9>, a byte that is no UTF-8 <xC3>).
    static std::string shownFileName(const std::string& file);
    // A listed file's name as its line shows it: written out as in shownFileName, quoted when it
    // begins or ends with a space. Picking the line selects the file's own name.
    static std::string listedName(const std::string& name);
    // Why a typed name cannot be saved as it stands, "" when it can: it leaves the folder, holds
    // one of : * ? " < > | (the store would save it under another name), a control character or a
    // letter beyond ASCII (the game's letters cannot show it), or begins or ends with a space.
    static std::string nameRefusal(const std::string& name);

protected:
    FileDialogUseCase(const std::string& layoutPath, bool saveMode);

    // Whether a typed name may be saved in the dialog's folder.
    bool savingNameAllowed(const std::string& name) const;
    // Why a name savingNameAllowed refuses cannot be saved under, the name shown safely.
    static std::string refusedNameReason(const std::string& name);
    // Shows a one-button message above the dialog, whose OK refreshes the dialog.
    // The one-button message over the insensitive dialog; a reason, when given, on the line below.
    void showError(const std::string& title, const std::string& message, const std::string& reason = {});

    std::list<std::string> _fileList;
    std::string _fileType;
    std::string _fileExtension;
    std::string _selectedName;
    std::string _fileMagic;
    std::string _fileVersion;
    bool _saveMode;
    int _topIndex = 0;
    int _selectedLine = 0;

private:
    // Lists the folder's files; the ones left out that were not told before, a line each with
    // its reason ("" when none).
    std::string buildFileList();
    // Tells the files left out of the list (see buildFileList), when there are any.
    void tellUnlisted(const std::string& unlisted);
    void fillLines();
    void resetView();
    void selectLine();
    void typeName();
    // The selection becomes the name (typed or in the box); its bar shows where it is listed.
    void followName(const std::string& name);
    void scrollList();
    void runAction();
    // The subclass's fileAction, noting which store failures were kept before it.
    void runFileAction();
    void askDelete();
    void deleteSelectedFile();
    void refresh();
    void confirmOverwrite() { _overwriteConfirmed = true; }
    // Whether saving under the name would replace a file of the folder.
    bool savedFileExists(const std::string& name) const;
    // Whether the file (name with extension) is in the dialog's folder.
    bool fileInFolder(const std::string& file) const;
    void showButtons();
    void focusAwayFromTheLines();
    // The save mode's name box ("EntryField_EditBox") and its text; null and empty without one.
    VykUi::EditBox* entryField();
    std::string entryText();
    void cancel() { stop(); }
    void setLineHighlight(int id, bool visible);
    void hideLineBars();
    void showShading();
    void setScreenSensitive(bool sensitive);

    // Yes to the overwrite question: the save runs when the question has closed and the dialog is
    // on top again (a save that closes the dialog must pop the dialog, not the question).
    bool _overwriteConfirmed = false;
    bool _saveShownUsable = false;  // Save was last shown usable (the name box held a name)
    std::string _followedEntryText;  // the name box's text the selection last followed
    // Why the delete the question's Yes asked for failed, told when the question has closed.
    std::string _deleteFailure;
    int _keptFailuresBefore = 0;  // the store's kept failures when the last file action began
    VykApplication::StateMachine<Events, 20, States, 1, FileDialogUseCase> _stateMachine;
};

} // namespace VykVORNX
