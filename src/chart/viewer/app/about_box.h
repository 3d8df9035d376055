#pragma once
// The About box: the product name and version texts, the date, two notices and OK, with the
// animation "racecar2.avi" of the module folder playing at its top left. A file that cannot be
// opened or decoded is reported ("Could not open: " and the path) and the box still opens.

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QTimer;
namespace Pellam {
class CAviFile;
}

class CAboutDlg : public QDialog {
public:
    static constexpr const char* kAnimationFile = "racecar2.avi";

    // moduleFolder ends with '/'; report shows the message when the animation fails.
    CAboutDlg(const std::string& moduleFolder, QWidget* parent = nullptr);
    ~CAboutDlg() override;
    bool AnimationOpen() const;
    // The message shown when the animation could not be opened, "" when it opened.
    const std::string& OpenMessage() const { return m_OpenMessage; }
    // Shows the message box when the animation failed; the program calls it after showing.
    void ReportOpenFailure();
    QLabel* Animation() const { return m_Animation; }

private:
    void showFrame();

    std::unique_ptr<Pellam::CAviFile> m_Avi;
    QLabel* m_Animation = nullptr;
    QTimer* m_Timer = nullptr;
    int m_Frame = 0;
    std::string m_OpenMessage;
};
