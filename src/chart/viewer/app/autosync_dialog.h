#pragma once
// "Autosync System Type": "Disabled" or one of the sensor-network logger models whose unit File
// New looks for on the network (only the first model can be chosen); the choice is the model's
// name, empty for "Disabled". A preset that is no button's leaves every button clear and is
// kept on OK.

#include <QDialog>

#include <string>
#include <vector>

class QRadioButton;

class CAutoSyncTypeDlg : public QDialog {
public:
    CAutoSyncTypeDlg(const std::string& system, QWidget* parent);
    const std::string& System() const { return m_System; }
    // "Disabled" first, then the models.
    const std::vector<QRadioButton*>& Buttons() const { return m_Buttons; }

private:
    std::string m_System;
    std::vector<QRadioButton*> m_Buttons;
};
