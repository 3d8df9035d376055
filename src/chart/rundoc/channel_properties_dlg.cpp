/*
 * Fills three forms from an edit transaction or a selection dialog and writes the user's input
 * back: the general channel settings, the choice of driver and type, and the choice of a channel
 * to copy. In each, OnInitDialog builds the controls, and OnOK takes the input over and reports
 * whether the form may close. The forms hold references to the transaction or dialog they edit, so
 * results outlive the form. RtForm_ConnectChannelList plugs the three into the channel list's
 * hooks.
 */
#include "chart/rundoc/channel_properties_dlg.h"

#include "chart/rundoc/channel_list_dlg.h"

#include <cmath>

namespace {

// These numbers are the keys for Text, Checked, Enable and FindList. They are unique within one
// form only: 1048 is a check box here and the driver list in CDriverSelectForm.
enum {
    kPropChannels = 1000,
    kPropDrivers = 1001,
    kPropArguments = 1004,
    kPropPriority = 1006,
    kPropName = 1008,
    kPropDefinition = 1009,
    kPropTimer = 1010,
    kPropType = 1011,
    kPropBuffered = 1012,
    kPropStartValue = 1014,
    kPropKeepBuffer = 1047,
    kPropRenameRefs = 1048
};

// Gives null for a missing list, for a selection of -1 and for one past the end. The pointer leads
// into the list's own items, so use it before they are refilled.
const std::string* selected(const CRtFormDialog::List* list) {
    if (list == nullptr || list->choices.selected < 0 ||
        list->choices.selected >= static_cast<int>(list->choices.items.size())) {
        return nullptr;
    }
    return &list->choices.items[static_cast<std::size_t>(list->choices.selected)];
}

} // namespace

void CChannelPropertiesDlg::OnInitDialog() {
    m_WidthDlu = 365;
    m_HeightDlu = 202;
    m_Fields = {{kPropName, "Name:", m_Parms.m_sName},
                {kPropType, "Type:", m_Parms.m_sType},
                {kPropDefinition, "Definition:", m_Parms.m_sDefinition},
                {kPropArguments, "Arguments:", m_Parms.m_sArguments},
                {kPropPriority, "Priority (0=highest):", std::to_string(m_Parms.m_Priority)},
                {kPropStartValue, "Start Value:", RtForm_Number(m_Parms.m_StartVal)}};
    m_Checks = {{kPropBuffered, "Buffered", m_Parms.m_bBuffered != 0},
                {kPropKeepBuffer, "Keep Buffer Data", m_Parms.m_bKeepBuffer != 0},
                {kPropRenameRefs, "Rename References", m_Parms.m_bRenameRefs != 0}};
    if (m_Parms.m_Operation == CRtParms::opErrorEdit) {
        m_sCancel = "Remove Channel";
    }
    // Keeping buffer data and renaming references are offered for an ordinary edit alone; even
    // opErrorEdit disables them.
    if (m_Parms.m_Operation != CRtParms::opEdit) {
        Enable(kPropKeepBuffer, false);
        Enable(kPropRenameRefs, false);
    }
    List drivers{kPropDrivers, "Installed Drivers", {}, false};
    m_Parms.Enum_Drivers(drivers.choices);
    List channels{kPropChannels, "Currently Defined Channels", {}, false};
    m_Parms.Enum_Channels(channels.choices, 0);
    List timers{kPropTimer, "Timed By:", {}, true};
    m_Parms.Enum_Timers(timers.choices, 1, 0.0);
    m_Lists = {channels, drivers, timers};
    // OnOK reads the timer from the text, not from the list's selection, so the text has to start
    // with the selected entry. The lookup needs m_Lists to be filled first.
    const std::string* timer = selected(FindList(kPropTimer));
    Text(kPropTimer) = timer != nullptr ? *timer : "";
}

void CChannelPropertiesDlg::OnControl(int id, tEvent event) {
    if (event != evDoubleClicked) {
        return;
    }
    if (id == kPropDrivers) {
        if (const std::string* driver = selected(FindList(kPropDrivers))) {
            Text(kPropDefinition) = *driver;
        }
    } else if (id == kPropChannels) {
        if (const std::string* channel = selected(FindList(kPropChannels))) {
            // Passed on as a request to insert, so the arguments already typed are not overwritten
            // here.
            m_InsertField = kPropArguments;
            m_sInsert = "'" + *channel + "'";
        }
    }
}

bool CChannelPropertiesDlg::OnOK(std::string& message) {
    double priority = 0.0;
    // The range check alone would let 2.5 through; comparing with the truncated value refuses it,
    // while 7 passes.
    if (!RtForm_ReadNumber(Text(kPropPriority), 0, 255, priority) || priority != std::trunc(priority)) {
        message = "Please enter an integer between 0 and 255.";
        return false;
    }
    double start = 0.0;
    if (!RtForm_ReadNumber(Text(kPropStartValue), -HUGE_VAL, HUGE_VAL, start)) {
        message = "Please enter a number.";
        return false;
    }
    // Both numbers have been checked by now, so a refused entry leaves the transaction's fields as
    // they were.
    m_Parms.m_sName = Text(kPropName);
    m_Parms.m_sType = Text(kPropType);
    m_Parms.m_sDefinition = Text(kPropDefinition);
    m_Parms.m_Priority = static_cast<int>(priority);
    m_Parms.m_bBuffered = Checked(kPropBuffered) ? 1 : 0;
    m_Parms.m_StartVal = start;
    m_Parms.m_bKeepBuffer = Checked(kPropKeepBuffer) ? 1 : 0;
    m_Parms.m_bRenameRefs = Checked(kPropRenameRefs) ? 1 : 0;
    m_Parms.m_sTimer = Text(kPropTimer);
    m_Parms.m_sArguments = Text(kPropArguments);
    message.clear();
    return m_Parms.PreDefine() == 1;
}

// ---- Select Driver Name <and Type> ----

void CDriverSelectForm::OnInitDialog() {
    m_Dialog.OnInitDialog();
    m_Lists = {{1048, "Driver", m_Dialog.m_Drivers, false}, {1049, "Type <optional>", m_Dialog.m_Types, true}};
    showTypes();
}

// The form shows a copy of the dialog's types, so this must run again after SelectDriver. The text
// falls back to empty when the driver offers no type.
void CDriverSelectForm::showTypes() {
    List* types = FindList(1049);
    types->choices = m_Dialog.m_Types;
    const std::string* first = selected(types);
    Text(1049) = first != nullptr ? *first : "";
}

void CDriverSelectForm::OnControl(int id, tEvent /*event*/) {
    if (id == 1048) {
        m_Dialog.SelectDriver(FindList(1048)->choices.selected);
        showTypes();
    }
}

bool CDriverSelectForm::OnOK(std::string& message) {
    // The form's list is a separate copy; its selection must go back before m_Dialog.OnOK judges
    // the choice.
    m_Dialog.m_Drivers.selected = FindList(1048)->choices.selected;
    if (!m_Dialog.OnOK(Text(1049))) {
        message = "Please select a driver.";
        return false;
    }
    return true;
}

// ---- Easy Copy Channel ----

void CEasyCopyForm::OnInitDialog() {
    m_Dialog.OnInitDialog();
    CRtChoiceList lines;
    lines.items = m_Dialog.m_Lines;
    lines.selected = 0;
    m_Lists = {{1000, "Select channel to copy:", lines, false}};
    m_Fields = {{1060, "New Channel Name:", ""}};
}

bool CEasyCopyForm::OnOK(std::string& /*message*/) {
    // Cleared first, so that a line naming no channel cannot leave an older source behind.
    m_Dialog.m_Source = -1;
    m_Dialog.OnOK(FindList(1000)->choices.selected, Text(1060));
    return true;
}

// The hooks capture the host by reference, so it must live as long as the list can call them. Each
// form lives for one DoModal call.
void RtForm_ConnectChannelList(CChannelListDlg& list, CRtDialogHost& host) {
    list.m_Properties = [&host](CRtParms& parms) {
        CChannelPropertiesDlg page(parms);
        return host.DoModal(page);
    };
    list.m_DriverSelect = [&host](CDriverSelectDlg& dialog) {
        CDriverSelectForm form(dialog);
        return host.DoModal(form);
    };
    list.m_EasyCopy = [&host](CEasyCopyDlg& dialog) {
        CEasyCopyForm form(dialog);
        return host.DoModal(form);
    };
}
