#pragma once
// "Edit Preferences": the time axis's user scale, the mouse style, the cartridge card's port
// address, the logger COM port, the channel and log font sizes and the user title; and "Select
// Printing Type". The caller presets the values and reads them back after OK. OK is refused
// (the dialog stays) for an address outside 0..65536 or a scale shorter than one second.

#include <QDialog>

#include <string>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSlider;

struct PreferenceValues {
    double m_UserBegin = -0.5;
    double m_UserEnd = 10.0;
    int m_MouseStyle = 0;  // 0 traditional, 1 standard
    unsigned m_CardAddress = 768;
    std::string m_ComPort = "COM1";
    int m_ChannelFont = 16;
    int m_LogFont = 16;
    std::string m_UserTitle;
};

class CPreferencesDlg : public QDialog {
public:
    CPreferencesDlg(const PreferenceValues& values, QWidget* parent);
    const PreferenceValues& Values() const { return m_Values; }
    // OK: the values from the controls, refused with a message (false) when they do not hold.
    bool TryAccept();

    QLineEdit* BeginEdit() const { return m_Begin; }
    QLineEdit* EndEdit() const { return m_End; }
    QLineEdit* AddressEdit() const { return m_Address; }
    QRadioButton* PortButton(int n) const { return m_Ports[n]; }
    QRadioButton* MouseButton(int style) const { return m_Mouse[style]; }
    QSlider* ChannelFontSlider() const { return m_ChannelFont; }
    QSlider* LogFontSlider() const { return m_LogFont; }

private:
    PreferenceValues m_Values;
    QLineEdit* m_Begin;
    QLineEdit* m_End;
    QLineEdit* m_Address;
    QLineEdit* m_Title;
    QRadioButton* m_Mouse[2];
    QRadioButton* m_Ports[4];
    QSlider* m_ChannelFont;
    QSlider* m_LogFont;
};

class CPrintTypeDlg : public QDialog {
public:
    enum : int { kChartOnly = 0, kWholeWindow = 10 };
    CPrintTypeDlg(int type, QWidget* parent);
    int Type() const { return m_Type; }
    QRadioButton* Button(int n) const { return m_Buttons[n]; }

private:
    int m_Type;
    QRadioButton* m_Buttons[2];
};
