/*
 * Fills the fields, checks and lists of the calculated channels' forms and reads them back when
 * the user presses OK. OnInitDialog copies the page object's values into controls found by number.
 * OnOK first reads the display fields into the page, then the form's own fields, puts the name
 * into the transaction and leaves the final checks and the definition to the page's OnOK. A false
 * result from any of these steps comes back to the caller as a refusal.
 */
#include "chart/rundoc/calc_forms.h"

#include "chart/rundoc/rt_parms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// RtForm_ReadDisplay looks the fields up by these same numbers, so the two functions must change
// together. Field 1016 is the only optional one, and the label of 1017 changes with it.
void RtForm_ShowDisplay(CRtFormDialog& form, const CPageDisplay& display, bool allowHide, bool withMinimum) {
    if (withMinimum) {
        form.m_Fields.push_back({1016, "Minimum result value:", RtForm_Number(display.minimum)});
    }
    form.m_Fields.push_back({1017, withMinimum ? "maximum:" : "Maximum result value:", RtForm_Number(display.maximum)});
    form.m_Fields.push_back({1014, "Display: digits before decimal point", std::to_string(display.before)});
    form.m_Fields.push_back({1015, "digits after", std::to_string(display.after)});
    form.m_Fields.push_back({1013, "Result Unit:", display.unit});
    form.m_Checks.push_back({1057, "Do not display", display.hidden});
    form.Enable(1057, allowHide);
}

bool RtForm_ReadDisplay(CRtFormDialog& form, CPageDisplay& display, std::string& message) {
    double before = 0.0;
    double after = 0.0;
    // Values are read into a copy and assigned at the end, so a bad field leaves the caller's
    // display as it was.
    CPageDisplay read = display;
    // The numbers are read as doubles and compared with their whole part: 3 passes, while 3.5 is
    // refused because trunc gives 3. The limits passed here lie within the range of a 32-bit int,
    // which the casts below rely on.
    if (!RtForm_ReadNumber(form.Text(1014), -1e9, 1e9, before) || !RtForm_ReadNumber(form.Text(1015), -1e9, 1e9, after) ||
        before != std::trunc(before) || after != std::trunc(after)) {
        message = "Please enter an integer.";
        return false;
    }
    // Whether the form has a minimum is told from its fields, so no flag has to match the one
    // given to RtForm_ShowDisplay. Without the field, the copy keeps the old minimum.
    const bool withMinimum = std::any_of(form.m_Fields.begin(), form.m_Fields.end(),
                                         [](const CRtFormDialog::Field& f) { return f.id == 1016; });
    if ((withMinimum && !RtForm_ReadNumber(form.Text(1016), -HUGE_VAL, HUGE_VAL, read.minimum)) ||
        !RtForm_ReadNumber(form.Text(1017), -HUGE_VAL, HUGE_VAL, read.maximum)) {
        message = "Please enter a number.";
        return false;
    }
    read.before = static_cast<int>(before);
    read.after = static_cast<int>(after);
    read.unit = form.Text(1013);
    read.hidden = form.Checked(1057);
    display = read;
    return true;
}

std::string RtForm_Selected(CRtFormDialog& form, int id) {
    const CRtFormDialog::List* l = form.FindList(id);
    // The selection is tested against the list size as well, so an index past the end counts as no
    // selection.
    if (l == nullptr || l->choices.selected < 0 || l->choices.selected >= static_cast<int>(l->choices.items.size())) {
        return "";
    }
    return l->choices.items[static_cast<std::size_t>(l->choices.selected)];
}

namespace {

// The name field and the display fields, and the error edit's Cancel caption.
void showCommon(CRtFormDialog& form, CRtParms& parms, const CPageDisplay& display, bool withMinimum = true) {
    // The name goes in front of whatever the form has already added, while the display fields
    // follow at the end. Forms that assign m_Fields as a whole must do so before calling this.
    form.m_Fields.insert(form.m_Fields.begin(), CRtFormDialog::Field{1008, "Name:", parms.m_sName});
    RtForm_ShowDisplay(form, display, parms.m_bAllowHide != 0, withMinimum);
    if (parms.m_Operation == CRtParms::opErrorEdit) {
        form.m_sCancel = "Remove Channel";
    }
}

bool readInteger(const std::string& text, int& value, std::string& message) {
    double v = 0.0;
    if (!RtForm_ReadNumber(text, -1e9, 1e9, v) || v != std::trunc(v)) {
        message = "Please enter an integer.";
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

// ---- Ratio ----

void CRatioForm::OnInitDialog() {
    // A ratio's range starts at zero, so its form has no minimum field.
    showCommon(*this, m_Parms, m_Page.m_Display, false);
    List divide{1045, "Divide Channel", {}, false};
    m_Parms.Enum_ChannelsSansTimers(divide.choices, 0);
    List by{1046, "by Channel", divide.choices, false};
    // The second list took its copy of the channels above, before this selection, so each list has
    // its own. The row passed along with the stored name is 0 here and 1 for the second list, or
    // -1 when the list is too short; with two channels that is one row each.
    m_Parms.Enum_SelName(divide.choices, m_Page.m_sDivide.c_str(), divide.choices.items.empty() ? -1 : 0);
    by.choices.selected = -1;
    m_Parms.Enum_SelName(by.choices, m_Page.m_sBy.c_str(), by.choices.items.size() > 1 ? 1 : -1);
    m_Lists = {divide, by};
}

bool CRatioForm::OnOK(std::string& message) {
    if (!RtForm_ReadDisplay(*this, m_Page.m_Display, message)) {
        return false;
    }
    m_Parms.m_sName = Text(1008);
    return m_Page.OnOK(RtForm_Selected(*this, 1045), RtForm_Selected(*this, 1046), message);
}

// ---- Expression ----

void CExpressionForm::OnInitDialog() {
    m_Fields = {{1009, "Expr.:", m_Parms.m_sArguments}};
    const std::string title = m_Page.Title();
    // The text must match CExpressionPage::Title letter for letter, including its spelling.
    // Otherwise an integrator would get the smoothing field in place of its start check.
    if (title != "Integrator Channel Paramaters") {
        m_Fields.push_back({1143, "Smoothing Factor:", std::to_string(m_Page.m_Smoothing)});
    } else {
        m_Checks.push_back({1058, "Start Integrator From Zero", m_Page.m_bStartFromZero});
    }
    showCommon(*this, m_Parms, m_Page.m_Display);
    List channels{1000, "Currently Defined Channels", {}, false};
    m_Parms.Enum_Channels(channels.choices, 0);
    List functions{1002, "Built In Functions", {}, false};
    m_Parms.Enum_Functions(functions.choices);
    m_Lists = {channels, functions};
}

void CExpressionForm::OnControl(int id, tEvent event) {
    if (event != evDoubleClicked || (id != 1000 && id != 1002)) {
        return;
    }
    const std::string line = RtForm_Selected(*this, id);
    if (!line.empty()) {
        // The form only records what to insert and into which field. A channel line RPM becomes
        // 'RPM' in quotes, while a function line goes in unchanged.
        m_InsertField = 1009;
        m_sInsert = id == 1000 ? "'" + line + "'" : line;
    }
}

bool CExpressionForm::OnOK(std::string& message) {
    if (!RtForm_ReadDisplay(*this, m_Page.m_Display, message)) {
        return false;
    }
    // Only the control that OnInitDialog added is found here. An integrator has no field 1143, so
    // its smoothing stays at the default of 1 and passes the page's range check.
    for (const Field& f : m_Fields) {
        if (f.id == 1143 && !readInteger(f.text, m_Page.m_Smoothing, message)) {
            return false;
        }
    }
    for (const Check& c : m_Checks) {
        if (c.id == 1058) {
            m_Page.m_bStartFromZero = c.checked;
        }
    }
    m_Parms.m_sName = Text(1008);
    return m_Page.OnOK(Text(1009), message);
}

// ---- Attached ----

void CAttachedForm::OnInitDialog() {
    m_Fields = {{1140, "Feed Number:", std::to_string(m_Page.m_Feed)}};
    showCommon(*this, m_Parms, m_Page.m_Display);
    List feeds{1000, "Channels with Attached Extra Feeds", {}, false};
    m_Parms.Enum_FeedChannels(feeds.choices, 0);
    m_Lists = {feeds};
}

bool CAttachedForm::OnOK(std::string& message) {
    // The display is read first, so its message wins when both it and the feed number are wrong.
    // The range of the feed is left to the page.
    if (!RtForm_ReadDisplay(*this, m_Page.m_Display, message) || !readInteger(Text(1140), m_Page.m_Feed, message)) {
        return false;
    }
    m_Parms.m_sName = Text(1008);
    return m_Page.OnOK(RtForm_Selected(*this, 1000), message);
}
