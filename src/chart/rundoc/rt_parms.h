#pragma once
// CRtParms, the channel edit transaction: the one way a channel is created, changed, copied,
// moved or removed from the user interface and from the library's own editing operations.
//
// Build it for one operation on one channel (it snapshots the channel's settings and samples),
// let a page fill the new-settings members, PreDefine to check them, DoIt to apply them and
// recompile the document, RestoreOriginal to put the snapshot back. Errors are shown through
// the document's message host; the pages' lists are filled into CRtChoiceList, which the
// dialogs copy into their list and combo boxes.

#include "chart/rundoc/rt_io_buffer.h"

#include <string>
#include <vector>

class CRt;
class CRtIo;

// The lines of a list or combo box and its selection (-1 none), as the pages show them.
struct CRtChoiceList {
    std::vector<std::string> items;
    int selected = -1;
    int top = -1;
    void Clear() {
        items.clear();
        selected = -1;
    }
};

// The text of an edit control and its selection, characters start to end (the caret at end),
// as the pages show them; focus tells whether the control holds the keyboard.
struct CRtEditText {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
    bool focused = false;
};

// One element of a time-event list: time relative to the document's time base, event code.
struct CRtTimeEvent {
    double time = 0.0;
    unsigned event = 0;
};

class CRtParms {
public:
    enum tOperation {
        opEdit = 0,
        opInsert = 1,
        opRemove = 2,
        opErrorEdit = 3,
        opReset = 4,
        opShiftScaling = 5,
        opCopy = 6,
        opMove = 7
    };

    CRtParms(tOperation operation, int allowProtected, int allowHide, CRt* rt, int index, int sourceIndex,
             const char* name);

    CRt* Base() const { return m_pRt; }
    tOperation GetType() const { return m_Operation; }
    CRtIo* Channel_Pnt() const { return m_pChannel; }
    void Scrap_Buffer() { m_bKeepBuffer = 0; }

    int PreDefine();
    int DoIt();
    int RestoreOriginal();
    int RTError(int index);
    int Template_EasyEdit();
    int Channel_EasyEdit();

    void Enum_Timers(CRtChoiceList& box, int addBlank, double minPeriod);
    void Enum_StringChoices(CRtChoiceList& box, const char** choices, const char* current);
    void Enum_Types(CRtChoiceList& box, int templateID);
    void Enum_Types(CRtChoiceList& box, const char* driver);
    void Enum_Drivers(CRtChoiceList& list);
    void Enum_Channels(CRtChoiceList& list, int sel);
    void Enum_EventChannels(CRtChoiceList& list, int sel);
    void Enum_ChannelsSansTimers(CRtChoiceList& list, int sel);
    void Enum_FeedChannels(CRtChoiceList& list, int sel);
    void Enum_Functions(CRtChoiceList& list);
    void Enum_FormatChoices(CRtChoiceList& list);
    void Enum_FormatChoices(CRtChoiceList& list, const char* channelName, int top);
    void Enum_TimeEvents(CRtChoiceList& list);
    int Enum_SelName(CRtChoiceList& list, const char* name, int fallback);
    // Replaces the edit's selection by the list's selected line, in single quotes when quote is
    // nonzero; the caret just after it, focus to the edit. Nothing without a selected line.
    static void Enum_InsertItem(const CRtChoiceList& list, CRtEditText& edit, int quote);
    double TimeEvent_Time(int i) const;
    int TimeEvent_Event(int i) const { return static_cast<int>(m_Events[static_cast<std::size_t>(i)].event); }
    int TimeEvent_Size() const { return static_cast<int>(m_Events.size()); }

    int Parse_FormatDigits(int& before, int& after, int& hidden);
    int Parse_Unit(std::string& unit);
    int Parse_Limits(double& min, double& max);

    int m_bSkip = 0;
    tOperation m_Operation;
    CRt* m_pRt;
    int m_Index;
    int m_SourceIndex;
    int m_TemplateID = -1;
    CRtIo* m_pChannel = nullptr;
    int m_bAllowProtected;
    int m_bAllowHide;
    std::string m_sDriver;
    int m_bKeepBuffer = 0;
    int m_bRenameRefs = 0;
    std::string m_sOrgType;
    std::string m_sOrgName;
    std::string m_sOrgDefinition;
    std::string m_sOrgArguments;
    std::string m_sOrgTimer;
    int m_OrgPriority = 0;
    int m_bOrgBuffered = 0;
    double m_OrgStartVal = 0.0;
    std::string m_sOrgPreShiftDefinition;
    CRtIoBuffer m_OrgBuffer;
    std::vector<CRtTimeEvent> m_OrgEvents;
    int m_OrgProtBeg = 0;
    int m_OrgProtEnd = 0;
    std::vector<CRtTimeEvent> m_Events;
    std::string m_sType;
    std::string m_sName;
    std::string m_sDefinition;
    std::string m_sArguments;
    std::string m_sTimer;
    int m_Priority = 0;
    int m_bBuffered = 0;
    double m_StartVal = 0.0;
    std::string m_sPreShiftDefinition;

private:
    void apply();
    void restoreSamples(CRtIo* channel);
    int recover(const char* caption);
};
