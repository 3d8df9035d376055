#pragma once
// "Edit Log Page Title": the title of one log page, preset by the caller, the result after OK.

#include "chart/viewer/app/one_line_dialog.h"

class CPageTitleDlg : public COneLineDlg {
public:
    CPageTitleDlg(const std::string& title, QWidget* parent)
        : COneLineDlg(QStringLiteral("Edit Log Page Title"), title, 0, parent) {}
    std::string Title() const { return Text(); }
};
