#pragma once
// The run document's small modal dialogs as data, toolkit-free: a caption, labelled fields of
// text, at most one radio group, and an OK that checks and stores. A window shows the fields,
// hands their texts to OnOK and stays open when OnOK refuses them (the message says why).
// CRtDialogHost shows a dialog modally; the Qt host draws it, tests script it.

#include "chart/rundoc/rt_parms.h"

#include <string>
#include <vector>

class CRt;
class CChannelListDlg;
class CRtDialogHost;

class CRtFormDialog {
public:
    struct Field {
        int id;             // control number
        std::string label;  // text beside the field
        std::string text;   // shown on opening, as typed on OK
    };

    struct Check {
        int id;
        std::string label;
        bool checked = false;
    };
    struct Slider {
        int id = 0;          // 0: none
        std::string label;   // group caption
        int low = 0;
        int high = 0;
        int tick = 0;        // tick marks every so many steps
        int position = 0;
    };
    struct List {
        int id;
        std::string label;
        CRtChoiceList choices;
        bool combo = false;  // a drop-down with an editable text (Text(id))
        int tabStopDlu = 0;  // lines with tabs: the tab stop in dialog units (0: none)
    };
    struct Button {
        int id;
        std::string caption;
    };
    // What the user did to a control, handed to OnControl.
    enum tEvent { evChanged = 0, evDoubleClicked = 1 };

    virtual ~CRtFormDialog() = default;
    virtual int Resource() const = 0;
    virtual std::string Caption() const = 0;
    // Fills the controls from the document; may set m_bCancelled to close at once as Cancel.
    virtual void OnInitDialog() = 0;
    // Checks the controls; false keeps the dialog open with the message (none when the
    // transaction has already shown it), storing nothing.
    virtual bool OnOK(std::string& message) = 0;
    // A check box, radio, list or button was used, or a field edited by the user; the window
    // has handed every control's state to the form first and shows the form's state after.
    virtual void OnControl(int /*id*/, tEvent /*event*/) {}

    std::vector<Field> m_Fields;
    std::vector<std::string> m_Notes;   // static lines
    std::string m_RadioGroup;           // group caption; empty: no radio group
    std::vector<std::string> m_Radios;  // the choices, in order
    int m_Radio = 0;                    // the choice made
    int m_RadioId = 0;                  // control number of the first choice (the rest follow)
    std::vector<Check> m_Checks;
    std::vector<List> m_Lists;
    std::vector<Button> m_Buttons;
    Slider m_Slider;
    std::vector<int> m_Disabled;        // controls shown greyed
    std::string m_sCancel = "Cancel";   // the Cancel button's caption
    int m_WidthDlu = 0;                 // the dialog's size in dialog units; 0: as laid out
    int m_HeightDlu = 0;
    bool m_bCancelled = false;          // OnInitDialog refused to open
    // Text to put at the caret of a field (replacing its selection) once OnControl returns;
    // without a caret (a scripted dialog) it goes to the end.
    int m_InsertField = 0;
    std::string m_sInsert;
    // A refusal from OnControl (a bad number for a button's action); the window shows it once.
    std::string m_sNotice;
    // The host showing the form, for the dialogs its buttons open (set by the host).
    CRtDialogHost* m_pHost = nullptr;

    std::string& Text(int id);
    bool& Checked(int id);
    List* FindList(int id);
    bool Enabled(int id) const;
    void Enable(int id, bool enable);
    // Applies a pending insertion to the field's text (headless hosts).
    void InsertAtEnd();
};

class CRtDialogHost {
public:
    virtual ~CRtDialogHost() = default;
    // Opens the dialog (OnInitDialog first) and returns 1 for OK, 2 for Cancel.
    virtual int DoModal(CRtFormDialog& dialog) = 0;
    // "IO Channel Edit" over the document (Refresh first); the dialog has only OK.
    virtual void ShowChannelList(CChannelListDlg& dialog) = 0;
    // A file dialog proposing a path; true with the chosen path. The filter lists
    // "description|pattern" pairs separated by '|'. Hosts without one answer false.
    virtual bool ChooseFile(const std::string& /*proposed*/, const std::string& /*extension*/,
                            const std::string& /*filter*/, std::string& /*chosen*/) {
        return false;
    }
};

// Shows a form modally through the document's dialog host (Cancel when there is none or the
// form refused to open).
int RtForm_Show(CRt& document, CRtFormDialog& dialog);

// A number in a field: the whole text (blanks around allowed) a real within [low, high].
bool RtForm_ReadNumber(const std::string& text, double low, double high, double& value);
std::string RtForm_Number(double value);
std::string RtForm_RangeMessage(double low, double high);

// "Timing Parameters": buffer length, time limit and screen update period.
class CTimingParmsDlg : public CRtFormDialog {
public:
    explicit CTimingParmsDlg(CRt* document) : m_pDocument(document) {}
    int Resource() const override { return 239; }
    std::string Caption() const override { return "Timing Parameters"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CRt* m_pDocument;
};

// "Default Time Boundaries": start and end of calculated channels' default window.
class CTimeBoundariesDlg : public CRtFormDialog {
public:
    explicit CTimeBoundariesDlg(CRt* document) : m_pDocument(document) {}
    int Resource() const override { return 255; }
    std::string Caption() const override { return "Default Time Boundaries"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CRt* m_pDocument;
};

// "Telemetering Parameters": circular buffer length and recording mode.
class CTelemParmsForm : public CRtFormDialog {
public:
    explicit CTelemParmsForm(CRt* document) : m_pDocument(document) {}
    int Resource() const override { return 274; }
    std::string Caption() const override { return "Telemetering Parameters"; }
    void OnInitDialog() override;
    bool OnOK(std::string& message) override;

private:
    CRt* m_pDocument;
};

// "Enter Start or End Contitions": a double-clicked channel name goes to the end of the text.
inline void RtCondition_Append(std::string& condition, const std::string& entry) { condition += entry; }
