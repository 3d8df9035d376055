#pragma once
// "Convert Old Configurations": one text box holding the path of the old set-up file (preset by
// the caller), OK and Cancel.

#include "chart/viewer/app/one_line_dialog.h"

class CConvertConfigDlg : public COneLineDlg {
public:
    CConvertConfigDlg(const std::string& path, QWidget* parent)
        : COneLineDlg(QStringLiteral("Convert Old Configurations"), path, 40, parent) {}
    std::string Path() const { return Text(); }
};
