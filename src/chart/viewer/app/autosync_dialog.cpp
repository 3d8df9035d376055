/*
 * Offers the system types as radio buttons and keeps the chosen name in m_System. The buttons are
 * not exclusive by themselves, so the click handler sets all their states.
 */
#include "chart/viewer/app/autosync_dialog.h"

#include "chart/viewer/logger_transfer.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sensor-network models with a network link; the first is the one autosync reads.
const char* const kModels[] = {KorvexChart::kAutoSyncNetworkType, "ZBus11C", "ZBus12C", "ZBus13C"};

} // namespace

CAutoSyncTypeDlg::CAutoSyncTypeDlg(const std::string& system, QWidget* parent) : QDialog(parent), m_System(system) {
    setWindowTitle(QStringLiteral("Autosync System Type"));
    auto* layout = new QVBoxLayout(this);
    // No exclusive group: an unknown preset shows no button selected.
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);
    auto add = [&](const QString& text, const std::string& value, bool enabled) {
        auto* button = new QRadioButton(text);
        button->setEnabled(enabled);
        // Qt makes radio buttons with the same parent exclusive by default, so this is switched
        // off as well as the group's exclusiveness.
        button->setAutoExclusive(false);
        button->setChecked(value == m_System);
        layout->addWidget(button);
        group->addButton(button);
        m_Buttons.push_back(button);
        // The handler runs after the constructor has returned, so it captures button and value by
        // copy.
        QObject::connect(button, &QRadioButton::clicked, this, [this, button, value] {
            m_System = value;
            // The clicked button is set too, since a second click on a non-exclusive button would
            // clear it. setChecked does not emit clicked, so the handler does not call itself.
            for (QRadioButton* other : m_Buttons)
                other->setChecked(other == button);
        });
    };
    // The empty value makes an empty preset check this button.
    add(QStringLiteral("Disabled"), std::string(), true);
    for (std::size_t k = 0; k < std::size(kModels); ++k)
        add(QString::fromLatin1(kModels[k]), kModels[k], k == 0);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}
