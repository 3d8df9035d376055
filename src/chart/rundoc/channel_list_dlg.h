#pragma once
// "IO Channel Edit", toolkit-free: the channels of a document with the details of the selected
// one, and the maintenance actions, each one edit transaction. The modal dialogs an action
// opens (the property page, the type's page, the driver selection, Easy Copy) and the message
// boxes go through the hooks and the document's message host; the window shows the state and
// calls the actions.

#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/select_dialogs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CRt;

class CChannelListDlg {
public:
    static constexpr int kResource = 230;

    CChannelListDlg(int allowProtected, int allowFullEdit, int allowEasyEdit, int allowRearrange, CRt* document);
    void Refresh();
    void ShowDetails(int index);
    void SelectionChanged(int line);
    void EditChannel();
    void InsertNewChannel();
    void RemoveChannel();
    void EasyEditChannel();
    void EasyInsertChannel();
    void EasyCopyChannel();
    void SelectChannelToMove();
    void MoveChannel();

    // The modal dialogs: each returns 1 for OK.
    std::function<int(CRtParms&)> m_Properties;
    std::function<int(CDriverSelectDlg&)> m_DriverSelect;
    std::function<int(CEasyCopyDlg&)> m_EasyCopy;

    std::vector<std::string> m_Lines;     // list 1000, with the empty last line
    std::map<int, std::string> m_Details;  // 1002-1009
    std::map<int, bool> m_Enabled;         // buttons 3-10
    int m_Selection = 0;
    int m_MoveSource = -1;

private:
    void done(CRtParms& parms);

    CRt* m_pDocument;
    int m_bAllowProtected;
    int m_bAllowFullEdit;
    int m_bAllowEasyEdit;
    int m_bAllowRearrange;
};
