#pragma once
// "Select Items to Paste" with its "Edit Excluded Key List" button, and the "Select Keys to
// Exclude From Paste" dialog it opens: what Paste Runlog copies from the copy source, and the
// keys whose values it leaves out.

#include "chart/viewer/run_log_paste.h"

#include <QDialog>

class CTagCompiler;
class QCheckBox;
class QListWidget;
class QPushButton;

// The key exclusion dialog: the source's keys on the left, the excluded keys (sorted) on the
// right; "Exclude =>" and "<= Include" move a key in or out of the list at once.
class CKeyExcludeDlg : public QDialog {
public:
    CKeyExcludeDlg(const CTagCompiler& source, KorvexChart::ExclusionList& list, QWidget* parent);
    bool Changed() const { return m_Editor.Changed(); }
    QListWidget* SourceList() const { return m_Source; }
    QListWidget* ExcludedList() const { return m_Excluded; }
    void ExcludeSelected();
    void IncludeSelected();

private:
    void fillExcluded(const std::string& select);

    KorvexChart::ExclusionList& m_List;
    KorvexChart::KeyExclusionEditor m_Editor;
    QListWidget* m_Source;
    QListWidget* m_Excluded;
};

class CPasteItemsDlg : public QDialog {
public:
    CPasteItemsDlg(const CTagCompiler& source, KorvexChart::ExclusionList& list, QWidget* parent);
    // The choice after OK, with whether the key list was changed.
    KorvexChart::RunLogPasteChoice Choice() const;
    QCheckBox* DataBox() const { return m_Data; }
    QCheckBox* LayoutsBox() const { return m_Layouts; }
    QPushButton* EditKeysButton() const { return m_EditKeys; }

private:
    const CTagCompiler& m_Source;
    KorvexChart::ExclusionList& m_List;
    QCheckBox* m_Data;
    QCheckBox* m_Layouts;
    QPushButton* m_EditKeys;
    bool m_ListChanged = false;
};
