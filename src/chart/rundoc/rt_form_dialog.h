#pragma once
// The run document's small modal dialogs as data, toolkit-free: a caption, labelled fields of
// text, at most one radio group, and an OK that checks and stores. A window shows the fields,
// hands their texts to OnOK and stays open when OnOK refuses them (the message says why).
// CRtDialogHost shows a dialog modally; the Qt host draws it, tests script it.

#include <string>
#include <vector>

class CRt;
class CChannelListDlg;

class CRtFormDialog {
public:
    struct Field {
        int id;             // control number
        std::string label;  // text beside the field
        std::string text;   // shown on opening, as typed on OK
    };

    virtual ~CRtFormDialog() = default;
    virtual int Resource() const = 0;
    virtual std::string Caption() const = 0;
    // Fills the fields (and the radio choice) from the document.
    virtual void OnInitDialog() = 0;
    // Checks the fields' texts; false keeps the dialog open with the message, storing nothing.
    virtual bool OnOK(std::string& message) = 0;

    std::vector<Field> m_Fields;
    std::vector<std::string> m_Notes;   // static lines
    std::string m_RadioGroup;           // group caption; empty: no radio group
    std::vector<std::string> m_Radios;  // the choices, in order
    int m_Radio = 0;                    // the choice made

    std::string& Text(int id);
};

class CRtDialogHost {
public:
    virtual ~CRtDialogHost() = default;
    // Opens the dialog (OnInitDialog first) and returns 1 for OK, 2 for Cancel.
    virtual int DoModal(CRtFormDialog& dialog) = 0;
    // "IO Channel Edit" over the document (Refresh first); the dialog has only OK.
    virtual void ShowChannelList(CChannelListDlg& dialog) = 0;
};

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
