#include "screens/frontend/file_dialog_use_case.h"

#include "content/game_file_store.h"
#include "core/events/trigger_event.h"
#include "files/file_subsystem.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <iostream>
#include <set>
#include <utility>

namespace VykVORNX {

namespace {

constexpr const char* kReplayExtension = ".rpl";

enum FileDialogDomains {
    kLine1Text = 5, kLineBar1 = 16, kLineBar9 = 24, kShadingOdd = 25, kShadingEven = 26, kSetTextString = 28,
    kActionSensitive = 29, kRemoveSensitive = 30
};

using namespace FrontEndKeys;

} // namespace

FileDialogUseCase::FileDialogUseCase(const std::string& layoutPath, bool saveMode)
    : UseCase("FileDialogUseCase"), _saveMode(saveMode) {
    const std::pair<const char*, int> triggers[] = {
        {"BUTTON_1_ACTIVE", kAction}, {"BUTTON_2_ACTIVE", kRemove}, {"BUTTON_3_ACTIVE", kCancel},
        {"LIST_SCROLL", kListScroll}, {"SCROLL_DRAG", kScrollDrag}, {"TYPE_TEXT", kTypeText}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    for (int line = 1; line <= kLines; ++line)
        registerTriggerEvent("LINE_" + std::to_string(line) + "_SELECT", kLine1 + line - 1);
    const std::pair<const char*, int> domains[] = {
        {"ACTION_TEXT", 1},        {"CANCEL_TEXT", 2},        {"REMOVE_TEXT", 3},        {"TITLE_TEXT", 4},
        {"SCROLL_VALUE", 14},      {"LIST_SCROLL_VALUE", 14}, {"SCROLL_RANGE", 15},      {"LIST_SCROLL_RANGE", 15},
        {"LINE_GREY_1_VIS", kShadingOdd}, {"LINE_GREY_2_VIS", kShadingEven}, {"SET_TEXT_STRING", kSetTextString},
        {"ACTION_SENSITIZE", kActionSensitive}, {"REMOVE_SENSITIZE", kRemoveSensitive}};
    for (const auto& [name, id] : domains)
        registerDomainEvent(name, id);
    for (int line = 1; line <= kLines; ++line) {
        registerDomainEvent("LINE_" + std::to_string(line) + "_TEXT", kLine1Text + line - 1);
        registerDomainEvent("LINE_GREEN_" + std::to_string(line) + "_VIS", kLineBar1 + line - 1);
    }
    using F = FileDialogUseCase;
    _stateMachine.addTransition(kAction, kShown, &F::runAction, kShown);
    _stateMachine.addTransition(kRemove, kShown, &F::askDelete, kShown);
    _stateMachine.addTransition(kCancel, kShown, &F::cancel, kShown);
    _stateMachine.addTransition(kListScroll, kShown, &F::scrollList, kShown);
    _stateMachine.addTransition(kScrollDrag, kShown, &F::scrollList, kShown);
    for (int line = kLine1; line <= kLine9; ++line)
        _stateMachine.addTransition(static_cast<Events>(line), kShown, &F::selectLine, kShown);
    _stateMachine.addTransition(kTypeText, kShown, &F::typeName, kShown);
    _stateMachine.addTransition(kDeleteConfirmed, kShown, &F::deleteSelectedFile, kShown);
    _stateMachine.addTransition(kRefresh, kShown, &F::refresh, kShown);
    _stateMachine.addTransition(kOverwriteConfirmed, kShown, &F::confirmOverwrite, kShown);
    try {
        FrontEnd::requireScreen(addScreen(kScreen, layoutPath), layoutPath, "FileDialogUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kCancel, kKeyDown);
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

FileDialogUseCase::~FileDialogUseCase() {
    FrontEnd::unregisterScreen(this);
}

void FileDialogUseCase::onStart() {
    if (getScreen(kScreen) == nullptr)
        setDone(true);
    // A visit starts with nothing asked: an answer or a failure of an earlier visit that was
    // never acted on is dropped, never taken for this one's.
    _overwriteConfirmed = false;
    _deleteFailure.clear();
    showScreen(kScreen);
    const std::string unlisted = buildFileList();
    fillLines();
    resetView();
    tellUnlisted(unlisted);
}

void FileDialogUseCase::onStop() {
    hideAllScreens();
}

void FileDialogUseCase::onResume(UseCase*) {
    if (_overwriteConfirmed) {
        _overwriteConfirmed = false;
        setScreenSensitive(true);
        runFileAction();  // _selectedName is still the name asked about
        return;
    }
    refresh();
    if (!_deleteFailure.empty())
        showError("Delete error", "The file was not deleted", std::exchange(_deleteFailure, {}));
}

void FileDialogUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

int FileDialogUseCase::maxTopIndex() const {
    return std::max(0, int(_fileList.size()) - kLines);
}

bool FileDialogUseCase::isListed(const std::string& name) const {
    return !name.empty() && std::find(_fileList.begin(), _fileList.end(), name) != _fileList.end();
}

namespace {

// Whether the name holds a folder separator, ".." or a drive: it would leave the dialog's folder.
bool leavesTheFolder(const std::string& name) {
    if (name.find("..") != std::string::npos || name.find_first_of("/\\") != std::string::npos)
        return true;
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// The store's reserved characters other than the separators: a typed name holding one was saved
// under another name ("a*b" as "a_b") without a word.
constexpr const char* kReservedInNames = ":*?\"<>|";

// The code point of the UTF-8 sequence at `at` and its length, or a length of 0 when the bytes
// there are no well-formed sequence.
std::pair<std::uint32_t, std::size_t> decodeUtf8(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return {0, 0};
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0, 0};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {0, 0};
    return {code, length};
}

std::string hexDigits(std::uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(std::size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[std::size_t(i)] = kHex[value & 0xF];
    return out;
}

// The name with every character the game's letters cannot draw written out: a letter beyond
// ASCII as <U+00E9>, a byte that is no UTF-8 as <xC3>, a control character as '?'. Drawn as it
// stood, "café" read "caf" and "ré2" "r 2".
std::string drawableName(const std::string& name) {
    std::string shown;
    for (std::size_t at = 0; at < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        if (c < 0x80) {
            shown += c < 0x20 || c == 0x7F ? '?' : char(c);
            ++at;
            continue;
        }
        const auto [code, length] = decodeUtf8(name, at);
        if (length == 0) {
            shown += "<x" + hexDigits(c, 2) + ">";
            ++at;
        } else {
            shown += "<U+" + hexDigits(code, code > 0xFFFF ? 6 : 4) + ">";
            at += length;
        }
    }
    return shown;
}

} // namespace

std::string FileDialogUseCase::listedName(const std::string& name) {
    const std::string shown = drawableName(name);
    // A space at either end is not seen on a line: the name is quoted ("g10 " read as "g10").
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return "\"" + shown + "\"";
    return shown;
}

std::string FileDialogUseCase::nameRefusal(const std::string& name) {
    if (leavesTheFolder(name))
        return "a name holds no \"/\", \"\\\", \"..\" or drive";
    if (name.find_first_of(kReservedInNames) != std::string::npos)
        return std::string("a name holds none of ") + ": * ? \" < > |";
    for (const char c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return "a name holds no control characters";
        if (b >= 0x80)
            return "a name holds only letters, digits and signs without accents, which the game can show";
    }
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return "a name does not begin or end with a space";
    return {};
}

bool FileDialogUseCase::savingNameAllowed(const std::string& name) const {
    if (name.empty() || !nameRefusal(name).empty())
        return false;
    // The path the store would write must be its own folder's file of that name.
    const GameFileStore& store = getGameFileStore();
    const std::string path = store.gameFilePath(name + _fileExtension, _fileType);
    const std::string folder = store.savePath + "\\" + _fileType + "\\";
    return !path.empty() && path.compare(0, folder.size(), folder) == 0 &&
           path.find_first_of("/\\", folder.size()) == std::string::npos;
}

std::string FileDialogUseCase::refusedNameReason(const std::string& name) {
    const std::string why = nameRefusal(name);
    return shownFileName(name) + " is not a name a file can be saved under: " +
           (why.empty() ? "it would not lie in the dialog's folder" : why);
}

void FileDialogUseCase::showError(const std::string& title, const std::string& message, const std::string& reason) {
    setScreenSensitive(false);
    // A write the store kept in logs/errors.txt is told in the box without a second entry.
    GameFileStore& store = getGameFileStore();
    if (std::exchange(_keptFailuresBefore, store.keptFailures) != store.keptFailures)
        ConfirmDialogUseCase::showFailureBox(title, message, reason, this, kRefresh);
    else
        ConfirmDialogUseCase::showFailure(title, message, reason, this, kRefresh);
}

void FileDialogUseCase::tellUnlisted(const std::string& unlisted) {
    if (!unlisted.empty())
        showError("Load error", "Not every " + _fileType + " file of the folder is listed", unlisted);
}

void FileDialogUseCase::setScreenSensitive(bool sensitive) {
    if (VykUi::Widget* screen = getScreen(kScreen))
        screen->setSensitive(sensitive, false);
}

void FileDialogUseCase::setLineHighlight(int id, bool visible) {
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(id, visible ? 1 : 0));
}

void FileDialogUseCase::hideLineBars() {
    for (int id = kLineBar1; id <= kLineBar9; ++id)
        setLineHighlight(id, false);
}

void FileDialogUseCase::showShading() {
    setLineHighlight(kShadingOdd, false);
    setLineHighlight(kShadingEven, false);
    setLineHighlight(_topIndex % 2 == 0 ? kShadingEven : kShadingOdd, true);
}

// A file of the folder that is left out (cut short, another version, another kind) is told
// once, so the player can tell why a saved file is missing from the list.
std::string FileDialogUseCase::buildFileList() {
    _fileList.clear();
    static std::set<std::string> logged;
    std::list<std::string> refused;
    const std::list<std::string> found =
        getGameFileStore().listGameFiles(_fileType, "*" + _fileExtension, _fileMagic, _fileVersion, true, &refused);
    std::string unlisted;
    for (const std::string& line : refused)
        if (logged.insert(line).second) {
            std::clog << "Not listed in the " << _fileType << " files: " << line << "\n";
            unlisted += (unlisted.empty() ? "" : "\n") + line;
        }
    for (std::string entry : found) {
        if (const std::size_t dot = entry.rfind('.'); dot != std::string::npos)
            entry.erase(dot);
        if (const std::size_t slash = entry.find_last_of("/\\"); slash != std::string::npos)
            entry.erase(0, slash + 1);
        _fileList.push_back(entry);
    }
    return unlisted;
}

void FileDialogUseCase::fillLines() {
    for (int line = 0; line < kLines; ++line)
        FrontEnd::sendText(this, kScreen, kLine1Text + line, "");
    auto it = _fileList.begin();
    for (int skipped = 0; skipped < _topIndex && it != _fileList.end(); ++skipped)
        ++it;
    for (int line = 0; line < kLines && it != _fileList.end(); ++line, ++it)
        FrontEnd::sendText(this, kScreen, kLine1Text + line, listedName(*it));
}

void FileDialogUseCase::resetView() {
    _topIndex = 0;
    VykUi::Widget* screen = getScreen(kScreen);
    VykUi::ScrollBar* bar = nullptr;
    if (screen != nullptr) {
        bar = dynamic_cast<VykUi::ScrollBar*>(screen->findWidget("StandardScroll_ScrollBar", false));
        if (bar == nullptr)
            bar = dynamic_cast<VykUi::ScrollBar*>(screen->findWidget("Scroll", false));
    }
    if (bar != nullptr && bar->getSlider() != nullptr) {
        const int count = int(_fileList.size());
        bar->getSlider()->setValue(float(_topIndex));
        bar->setVisibleItemCount(std::min(count, 7));
        bar->setItemCount(count);
        // The slider's value is the top line: it runs to the last top that fills the nine
        // lines, and an empty range keeps the thumb at 0.
        if (maxTopIndex() > 0) {
            bar->getSlider()->setRange(float(maxTopIndex()), 0.0f);
        } else {
            bar->getSlider()->setRange(1.0f, 0.0f);
            bar->getSlider()->setThumbSize(0.0f);
        }
        bar->getSlider()->setValue(0.0f);
    }
    showShading();
    if (_saveMode) {
        // Save writes the name box's text: the bar marks that name where the first lines list
        // it, and no line otherwise. A bar on the first name over an empty box looked chosen,
        // and Save then did nothing.
        _selectedName = isListed(entryText()) ? entryText() : std::string();
        const auto at = std::find(_fileList.begin(), _fileList.end(), _selectedName);
        const int line = _selectedName.empty() ? 0 : int(std::distance(_fileList.begin(), at)) + 1;
        _selectedLine = line <= kLines ? line : 0;
    } else {
        _selectedName = _fileList.empty() ? std::string() : _fileList.front();
        if (!_selectedName.empty())
            _selectedLine = 1;
    }
    // An empty list highlights no line: there is nothing to load or delete.
    const int highlighted = _saveMode ? _selectedLine : (_selectedName.empty() ? 0 : 1);
    for (int line = 1; line <= kLines; ++line)
        setLineHighlight(kLineBar1 + line - 1, line == highlighted);
    showButtons();
    if (_fileList.empty() || _saveMode)
        focusAwayFromTheLines();
}

VykUi::EditBox* FileDialogUseCase::entryField() {
    VykUi::Widget* screen = getScreen(kScreen);
    return screen != nullptr ? dynamic_cast<VykUi::EditBox*>(screen->findWidget("EntryField_EditBox", false)) : nullptr;
}

std::string FileDialogUseCase::entryText() {
    const VykUi::EditBox* entry = entryField();
    return entry != nullptr ? entry->getText() : std::string();
}

// The focus (drawn like a highlight) goes to what the player can use: in a save dialog the name
// to type, in a load dialog with nothing listed Cancel.
void FileDialogUseCase::focusAwayFromTheLines() {
    VykUi::Widget* screen = getScreen(kScreen);
    VykUi::Widget* target = screen != nullptr ? screen->findWidget(_saveMode ? "EntryField_EditBox" : "Cancel", false) : nullptr;
    if (target == nullptr)
        return;
    if (!target->hasFocus())
        target->focus();
    if (auto* entry = dynamic_cast<VykUi::EditBox*>(target))
        entry->beginEdit();
}

// Load and Delete act on a listed name: without one they are greyed. Save writes the name box's
// text and is greyed while the box is empty (checked every tick, as the player types).
void FileDialogUseCase::showButtons() {
    const bool listed = isListed(_selectedName);
    _saveShownUsable = !entryText().empty();
    sendDomainEvent(kScreen, VykUi::DomainSensitiveEvent(kActionSensitive, _saveMode ? _saveShownUsable : listed));
    sendDomainEvent(kScreen, VykUi::DomainSensitiveEvent(kRemoveSensitive, listed));
}

void FileDialogUseCase::tick() {
    if (!_saveMode)
        return;
    // The name box is what the player sees named: Delete acts on it, so the selection follows
    // every key typed into it, not only the box's end of editing.
    const std::string text = entryText();
    if (text != _followedEntryText) {
        _followedEntryText = text;
        followName(text);
    } else if (!text.empty() != _saveShownUsable) {
        showButtons();
    }
}

void FileDialogUseCase::selectLine() {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    const std::string source = event != nullptr && event->getWidget() != nullptr ? event->getWidget()->getName() : "";
    hideLineBars();
    std::string lineName;
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::size_t at = source.find(digit, 1);
        if (at != std::string::npos) {
            _selectedLine = digit - '0';
            lineName = std::string("Line") + digit + "_TextLine";
            setLineHighlight(kLineBar1 + _selectedLine - 1, true);
            break;
        }
    }
    VykUi::Widget* screen = getScreen(kScreen);
    if (!lineName.empty() && screen != nullptr)
        if (auto* line = dynamic_cast<VykUi::TextLine*>(screen->findWidget(lineName, true))) {
            // The line shows the name as the game can draw it; the selection is the file's name.
            const int index = _topIndex + _selectedLine - 1;
            _selectedName = !line->getText().empty() && index >= 0 && index < int(_fileList.size())
                                ? *std::next(_fileList.begin(), index)
                                : line->getText();
            FrontEnd::sendText(this, kScreen, kSetTextString, _selectedName);
        }
    if (_selectedName.empty()) {
        _selectedLine = 0;
        hideLineBars();
    }
    if (_saveMode)
        FrontEnd::sendText(this, kScreen, kSetTextString, _selectedName);
    showButtons();
}

void FileDialogUseCase::typeName() {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    auto* box = event != nullptr ? dynamic_cast<VykUi::EditBox*>(event->getWidget()) : nullptr;
    if (box == nullptr)
        return;
    followName(box->getText());
    // Return in the name box does what the dialog's main button does; a click in the box or
    // leaving it only reads the name (the box's wasEntered is the Return of this trigger alone).
    if (_saveMode && box->wasEntered() && !box->getText().empty())
        runAction();
}

void FileDialogUseCase::followName(const std::string& name) {
    _selectedName = name;
    hideLineBars();
    // A listed name typed in full is that line's file: its bar shows, where it is on screen.
    if (isListed(_selectedName)) {
        const auto at = std::find(_fileList.begin(), _fileList.end(), _selectedName);
        _selectedLine = int(std::distance(_fileList.begin(), at)) + 1 - _topIndex;
        if (_selectedLine >= 1 && _selectedLine <= kLines)
            setLineHighlight(kLineBar1 + _selectedLine - 1, true);
    }
    showButtons();
}

void FileDialogUseCase::scrollList() {
    const int position = _selectedLine + _topIndex;
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    VykUi::Widget* source = event != nullptr ? event->getWidget() : nullptr;
    VykUi::Slider* slider = dynamic_cast<VykUi::Slider*>(source);
    if (slider == nullptr)
        if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(source))
            slider = bar->getSlider();
    const float value = slider != nullptr ? slider->getValue() : 0.0f;
    _topIndex = std::isfinite(value) ? std::clamp(int(value), 0, maxTopIndex()) : 0;
    fillLines();
    showShading();
    hideLineBars();
    // With no listed name chosen (an empty line picked, a new name typed) no bar follows.
    if (!isListed(_selectedName))
        return;
    _selectedLine = position - _topIndex;
    if (_selectedLine >= 1 && _selectedLine <= kLines)
        setLineHighlight(kLineBar1 + _selectedLine - 1, true);
}

void FileDialogUseCase::runAction() {
    if (_saveMode) {
        _selectedName = entryText();
        // A name that cannot be saved as typed is refused before any question: "a/b" asked to
        // replace "a_b", then refused it.
        if (!_selectedName.empty() && !savingNameAllowed(_selectedName)) {
            showError("Save error", "The file was not saved", refusedNameReason(_selectedName));
            return;
        }
        if (savedFileExists(_selectedName)) {
            setScreenSensitive(false);
            ConfirmDialogUseCase::showConfirmDialog(
                "overwrite", "\"" + GameFileStore::cleanName(_selectedName) + "\" already exists. Do you want to replace it?",
                "No", "Yes", this, kOverwriteConfirmed, 0);
            return;
        }
    }
    if (!_selectedName.empty())
        runFileAction();
}

void FileDialogUseCase::runFileAction() {
    _keptFailuresBefore = getGameFileStore().keptFailures;
    fileAction();
}

bool FileDialogUseCase::savedFileExists(const std::string& name) const {
    const std::string cleaned = GameFileStore::cleanName(name);
    // A name the save refuses is told by the save itself.
    return savingNameAllowed(cleaned) && fileInFolder(cleaned + _fileExtension);
}

bool FileDialogUseCase::fileInFolder(const std::string& file) const {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    const std::string path = getGameFileStore().gameFilePath(file, _fileType);
    return files != nullptr && !path.empty() && files->fileExists(path);
}

// The question names the file that a Yes deletes: in a save dialog the name in the box (a bar
// left on another line once deleted that file while the box named a new one), in a load dialog
// the line picked. With no listed file named there is nothing to ask about (Delete is greyed).
void FileDialogUseCase::askDelete() {
    if (_saveMode)
        _selectedName = entryText();
    if (!isListed(_selectedName)) {
        showButtons();
        return;
    }
    const ConfirmDialogUseCase* shown = ConfirmDialogUseCase::findInstance();
    if (shown != nullptr && shown->isActive())
        return;  // another box is up: no question is asked under it
    setScreenSensitive(false);
    ConfirmDialogUseCase::showConfirmDialog("delete", "Are you sure you want to delete the file?", "No", "Yes", this,
                                            kDeleteConfirmed, 0);
    if (ConfirmDialogUseCase* question = ConfirmDialogUseCase::findInstance(); question != nullptr && question->isActive())
        question->setReason(shownFileName(_selectedName + _fileExtension));
}

std::string FileDialogUseCase::shownFileName(const std::string& file) {
    // A name from the disk may hold any byte: control characters are shown as '?' and letters the
    // game cannot draw written out, so the name cannot break the question's lines or pass for
    // another name.
    return "\"" + drawableName(file) + "\"";
}

// Only a listed file is deleted, through the store's own root and folder; with nothing (or a
// name not in the list) selected, a Yes deletes nothing. A file that is there but cannot be
// removed (a folder that cannot be written) is told once the question has closed.
void FileDialogUseCase::deleteSelectedFile() {
    if (isListed(_selectedName)) {
        GameFileStore& store = getGameFileStore();
        const auto remove = [&](const std::string& file) {  // whether the file was there
            if (!fileInFolder(file))
                return false;
            if (!store.deleteGameFile(file, _fileType) && _deleteFailure.empty())
                _deleteFailure = file + ": " + store.lastError;
            return true;
        };
        const std::string file = _selectedName + _fileExtension;
        if (_fileExtension == kReplayExtension) {
            // A replay whose header file stays keeps its parts too, so it still plays.
            if (remove(file) && _deleteFailure.empty()) {
                for (int part = 1; remove(file + std::to_string(part)); ++part) {
                }
                remove(file + "t");
            }
        } else {
            remove(file);
        }
        if (_deleteFailure.empty())
            _fileList.remove(_selectedName);
        _selectedName.clear();
    }
    fillLines();
    resetView();
    setScreenSensitive(true);
}

void FileDialogUseCase::refresh() {
    setScreenSensitive(true);
    showScreen(kScreen);
    const std::string unlisted = buildFileList();
    fillLines();
    resetView();
    tellUnlisted(unlisted);
}

} // namespace VykVORNX
