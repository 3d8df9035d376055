/*
 * Keeps the state behind a channel list window and turns its buttons into edit transactions on the
 * document. Refresh rebuilds the lines, details and button states. An action builds a CRtParms
 * from the current selection, lets a hook or the transaction's own page fill it in, and on
 * acceptance hands it to done(), which applies it and refreshes. Refresh puts the selection back
 * to 0, so an index noted before an action must not be reused after it. Moving takes two calls:
 * SelectChannelToMove marks the source, then MoveChannel takes the new selection as target.
 */
#include "chart/rundoc/channel_list_dlg.h"

#include "chart/rundoc/rt.h"
#include "platform/mfc/message_host.h"

#include <cstdio>

CChannelListDlg::CChannelListDlg(int allowProtected, int allowFullEdit, int allowEasyEdit, int allowRearrange,
                                 CRt* document)
    : m_pDocument(document), m_bAllowProtected(allowProtected), m_bAllowFullEdit(allowFullEdit),
      m_bAllowEasyEdit(allowEasyEdit), m_bAllowRearrange(allowRearrange) {}

void CChannelListDlg::Refresh() {
    m_Lines.clear();
    for (int i = 0; i < m_pDocument->Total_Channels(); ++i) {
        m_Lines.push_back(m_pDocument->Channel_Name(i));
    }
    m_Lines.emplace_back();
    for (int b = 3; b <= 10; ++b) {
        m_Enabled[b] = true;
    }
    m_Selection = 0;
    ShowDetails(0);
    // The permission flags are applied after ShowDetails(0), which sets buttons 3, 5 and 6 itself;
    // in the other order it could undo what they take away.
    if (!m_bAllowFullEdit) {
        m_Enabled[3] = m_Enabled[4] = false;
    }
    if (!m_bAllowEasyEdit) {
        m_Enabled[5] = m_Enabled[7] = m_Enabled[8] = false;
    }
    if (!m_bAllowRearrange) {
        m_Enabled[9] = m_Enabled[10] = false;
    }
    // A move needs a marked source, so button 10 starts disabled even when rearranging is allowed;
    // SelectChannelToMove enables it.
    m_Enabled[10] = false;
}

// An index outside the channels, such as the empty last line (index 3 with three channels), shows
// the placeholder name and disables buttons 3, 5 and 6.
void CChannelListDlg::ShowDetails(int i) {
    if (i >= 0 && i < m_pDocument->Total_Channels()) {
        m_Details[1009] = m_pDocument->Channel_Type(i);
        m_Details[1002] = m_pDocument->Channel_Name(i);
        m_Details[1003] = m_pDocument->Channel_Definition(i);
        m_Details[1004] = m_pDocument->Channel_Arguments(i);
        m_Details[1005] = m_pDocument->Channel_Timer(i);
        m_Details[1006] = std::to_string(m_pDocument->Channel_Priority(i));
        m_Details[1007] = m_pDocument->Channel_IS_Buffered(i) ? "Enabled" : "Disabled";
        char start[40];
        std::snprintf(start, sizeof start, "%g", m_pDocument->Channel(i)->Channel_StartVal());
        m_Details[1008] = start;
        m_Enabled[6] = true;
        if (m_bAllowFullEdit) {
            m_Enabled[5] = m_Enabled[3] = true;
        }
        return;
    }
    for (int id : {1009, 1003, 1004, 1005, 1006, 1007, 1008}) {
        m_Details[id].clear();
    }
    m_Details[1002] = "Untitled New Channel";
    m_Enabled[5] = m_Enabled[3] = m_Enabled[6] = false;
}

void CChannelListDlg::SelectionChanged(int line) {
    m_Selection = line;
    ShowDetails(line);
}

void CChannelListDlg::done(CRtParms& parms) {
    parms.DoIt();
    Refresh();
}

void CChannelListDlg::EditChannel() {
    CRtParms parms(CRtParms::opEdit, m_bAllowProtected, 1, m_pDocument, m_Selection, -1, "");
    // An unset hook counts as Cancel: the transaction is dropped without DoIt.
    if (m_Properties && m_Properties(parms) == 1) {
        done(parms);
    }
}

void CChannelListDlg::InsertNewChannel() {
    CRtParms parms(CRtParms::opInsert, m_bAllowProtected, 1, m_pDocument, m_Selection, -1, "");
    if (m_Properties && m_Properties(parms) == 1) {
        done(parms);
    }
}

void CChannelListDlg::RemoveChannel() {
    // Tested for null because the selection may stand on the empty last line.
    CRtIo* channel = m_pDocument->Channel(m_Selection);
    if (channel == nullptr) {
        return;
    }
    if (!m_bAllowProtected && channel->Channel_IS_ProtectedHW()) {
        m_pDocument->Messages().MessageBox("You are not allowed to remove\nprotected hardware channels!", "Error!!!",
                                           VykPlatform::kMbOk);
        return;
    }
    if (m_pDocument->Messages().MessageBox("Are you sure you want to delete channel: " + channel->Channel_Name() + "?",
                                           "Please Confirm", VykPlatform::kMbYesNo) != VykPlatform::kIdYes) {
        return;
    }
    CRtParms parms(CRtParms::opRemove, m_bAllowProtected, 1, m_pDocument, m_Selection, -1, "");
    done(parms);
}

void CChannelListDlg::EasyEditChannel() {
    if (m_pDocument->Channel(m_Selection) == nullptr) {
        return;
    }
    CRtParms parms(CRtParms::opEdit, m_bAllowProtected, 1, m_pDocument, m_Selection, -1, "");
    if (parms.Channel_EasyEdit() == 1) {
        done(parms);
    }
}

void CChannelListDlg::EasyInsertChannel() {
    CRtParms parms(CRtParms::opInsert, m_bAllowProtected, 1, m_pDocument, m_Selection, -1, "");
    CDriverSelectDlg select(parms);
    select.OnInitDialog();
    // The && order is the page order: the type's page opens after the driver selection returned 1,
    // and both work on the same parms.
    if (m_DriverSelect && m_DriverSelect(select) == 1 && parms.Template_EasyEdit() == 1) {
        done(parms);
    }
}

void CChannelListDlg::EasyCopyChannel() {
    CEasyCopyDlg copy(m_bAllowProtected, m_pDocument);
    copy.OnInitDialog();
    if (!m_EasyCopy || m_EasyCopy(copy) != 1 || copy.m_Source < 0) {
        return;
    }
    CRtParms parms(CRtParms::opCopy, m_bAllowProtected, 1, m_pDocument, m_Selection, copy.m_Source,
                   copy.m_sNewName.c_str());
    parms.m_sName = copy.m_sNewName;
    done(parms);
}

void CChannelListDlg::SelectChannelToMove() {
    if (m_Selection >= 0 && m_Selection < m_pDocument->Total_Channels()) {
        m_MoveSource = m_Selection;
        m_Enabled[10] = true;
    } else {
        m_MoveSource = -1;
        m_Enabled[10] = false;
    }
}

void CChannelListDlg::MoveChannel() {
    if (m_MoveSource >= 0 && m_MoveSource != m_Selection) {
        CRtParms parms(CRtParms::opMove, m_bAllowProtected, 1, m_pDocument, m_Selection, m_MoveSource, "");
        done(parms);
    }
    // After a move Refresh has already cleared this; the line serves the case where nothing was
    // moved.
    m_Enabled[10] = false;
}
