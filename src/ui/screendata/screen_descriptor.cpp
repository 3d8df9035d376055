#include "ui/screendata/screen_descriptor.h"

#include "core/developer_mode.h"
#include "core/error.h"
#include "files/file_subsystem.h"
#include "ui/screendata/screen_data_script.h"

namespace VykResource {

namespace {

using namespace VykScript;

const char* kindLabel(int kind) {
    static const char* const kLabels[] = {
        "UNKNOWN", "SDF_FRAME", "SDF_PUSH_BUTTON", "SDF_TEXTLINE", "SDF_GAUGE", "SDF_CHECK_BOX",
        "SDF_STATE_BUTTON", "SDF_RADIO_BOX", "SDF_PROGRESS_BAR", "SDF_SLIDER", "SDF_IMAGE_BOX",
        "SDF_TEXT_BOX", "SDF_SCROLL_BAR", "SDF_EDIT_BOX", "SDF_COMBO_BOX", "UNKNOWN", "UNKNOWN",
        "SDF_LIST_BOX", "SDF_SCENE"};
    return kind >= 0 && kind <= SDF_SCENE ? kLabels[kind] : "UNKNOWN";
}

void appendListingLine(int depth, const char* kindText, const std::string& lineText,
                       std::string& text) {
    text.append(static_cast<std::size_t>(depth), '\t');
    text += kindText;
    text += ": ";
    text += lineText;
    text += '\n';
}

struct KeyLabel {
    const std::string* key;
    const char* label;
};

void listWidgetKeys(const SDFBaseWidget& record, int depth, std::string& text) {
    const char* kindText = kindLabel(record.kind);
    // A frame's children come before its own lines.
    if (record.kind == SDF_FRAME)
        for (const auto& child : static_cast<const SDFFrame&>(record).children)
            listWidgetKeys(*child, depth + 1, text);
    const SDFAttributes& a = record.attributes;
    const SDFDomainEvents& d = a.domainEvents;
    const SDFNavigationEvents& n = a.navigationEvents;
    const KeyLabel keys[] = {
        {&a.soundSet.FocusSound, " soundSet.FocusSound"},
        {&a.soundSet.ArmedSound, " soundSet.ArmedSound"},
        {&a.soundSet.ActivateSound, " soundSet.ActivateSound"},
        {&a.soundSet.DesensitizeSound, " soundSet.DesensitizeSound"},
        {&a.triggerEvents.FocusEvent, " triggerEvents.FocusEvent"},
        {&a.triggerEvents.ArmedEvent, " triggerEvents.ArmedEvent"},
        {&a.triggerEvents.ActivateEvent, " triggerEvents.ActivateEvent"},
        {&a.triggerEvents.DesensitizeEvent, " triggerEvents.DesensitizeEvent"},
        {&a.triggerEvents.DragEvent, " triggerEvents.DragEvent"},
        {&d.StringEvent, " domainEvents.StringEvent"},
        {&d.ValueEvent, " domainEvents.ValueEvent"},
        {&d.RangeEvent, " domainEvents.RangeEvent"},
        {&d.ImageEvent, " domainEvents.ImageEvent"},
        {&d.SceneEvent, " domainEvents.SceneEvent"},
        {&d.AudioEvent, " domainEvents.AudioEvent"},
        {&d.StringListEvent, " domainEvents.StringListEvent"},
        {&d.SensitizeEvent, " domainEvents.SensitizeEvent"},
        {&d.VisibleEvent, " domainEvents.VisibleEvent"},
        {&d.ActivateEvent, " domainEvents.ActivateEvent"},
        {&d.FocusEvent, " domainEvents.FocusEvent"},
        {&d.FocusNextEvent, " domainEvents.FocusNextEvent"},
        {&d.FocusPrevEvent, " domainEvents.FocusPrevEvent"},
        {&n.UpEvent, " navigationEvents.UpEvent"},
        {&n.DownEvent, " navigationEvents.DownEvent"},
        {&n.LeftEvent, " navigationEvents.LeftEvent"},
        {&n.RightEvent, " navigationEvents.RightEvent"},
        {&n.ButtonAEvent, " navigationEvents.ButtonAEvent"},
        {&n.ButtonBEvent, " navigationEvents.ButtonBEvent"},
    };
    for (const KeyLabel& key : keys)
        if (!key.key->empty())
            appendListingLine(depth, kindText, record.name + " " + *key.key + key.label, text);
}

} // namespace

std::string screenKeyListing(const ScreenData& data, const std::string& listingName) {
    std::string text = "File: " + listingName + "\n\n";
    if (!data.window)
        return text;
    text += "Window " + data.window->name + "\n";
    for (const auto& child : data.window->children)
        listWidgetKeys(*child, 1, text);
    return text;
}

std::string screenKeyListingName(const std::string& layoutName) {
    // The last component only: a "." in a folder name must not cut the name there.
    const std::size_t slash = layoutName.find_last_of("\\/");
    std::string base = slash == std::string::npos ? layoutName : layoutName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    return "Logs\\ScreenKeys\\" + base + ".txt";
}

Resource* getScreenDescriptor(const std::string& name) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    std::string text;
    if (files == nullptr || !files->readFile(name, text, false))
        return nullptr;
    ScreenDataScript script;
    bool parsed = false;
    try {
        parsed = script.parse(text);
    } catch (const VykError::Error& error) {
        throw VykError::Error(error.getMessage() + "File: " + name, ScreenDataScript::kGrammarTag, "Parser");
    }
    if (!parsed)
        throw VykError::Error("Error Parsing Config File", "VykResourceSubsystem", "getScreenDescriptor");
    std::unique_ptr<ScreenData> data = script.getScreenData();
    if (VykApplication::isDeveloperModeEnabled()) {
        const std::string listingName = screenKeyListingName(name);
        files->writeFile(listingName, screenKeyListing(*data, listingName), false);
    }
    return new ScreenDescriptor(name, std::move(data));
}

} // namespace VykResource
