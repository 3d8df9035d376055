/*
 * Binds the widgets of a dialog to m_Page, which holds the state: user edits are passed to it, and
 * refreshRows and showDetail copy its m_View back into the list and the editor. The name travels
 * through m_Controls[1008], filled from the edit before the page stores, sends or applies and read
 * back after calls that can change it. The hosts at the end choose a page by title and stay
 * attached to a document for their own lifetime.
 */
#include "chart/rundoc/qt_can_device_page.h"

#include "chart/rundoc/form_page_host.h"
#include "chart/rundoc/qt_form_dialog.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_parms.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QTreeWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Without a table the constructor stops after the static widgets: nothing is opened, the editing
// signals stay unconnected and m_pCanId and m_pCanIdTree stay null. Callers check HasTable before
// running the dialog.
QtCanDevicePage::QtCanDevicePage(CRtParms& parms, QWidget* parent) : QDialog(parent), m_Page(parms) {
    setWindowTitle(QString::fromStdString(m_Page.Caption()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pName = new QLineEdit(this);
    form->addRow("Name:", m_pName);
    layout->addLayout(form);
    m_pList = new QListWidget(this);
    layout->addWidget(m_pList);
    m_pValue = new QLineEdit(this);
    m_pRange = new QLabel(this);
    m_pCheck = new QLabel(this);
    m_pRadio0 = new QRadioButton(this);
    m_pRadio1 = new QRadioButton(this);
    m_pOptions = new QComboBox(this);
    auto* detail = new QHBoxLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pValue, m_pRange, m_pRadio0, m_pRadio1, m_pOptions}) {
        detail->addWidget(w);
    }
    layout->addLayout(detail);
    layout->addWidget(m_pCheck);
    m_pTemplates = new QListWidget(this);
    layout->addWidget(m_pTemplates);
    auto* canIds = new QFormLayout();
    layout->addLayout(canIds);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role emits neither accepted nor rejected, so SEND and READ leave the dialog open.
    QPushButton* send = buttons->addButton("SEND Configuration", QDialogButtonBox::ActionRole);
    QPushButton* read = buttons->addButton("READ Configuration", QDialogButtonBox::ActionRole);
    // "Extended Help" opens the template's help file with the desktop's program; shown only when
    // the template names one.
    m_pHelp = buttons->addButton("Extended Help", QDialogButtonBox::HelpRole);
    m_pHelp->setVisible(!m_Page.m_sHelpFile.empty());
    connect(m_pHelp, &QPushButton::clicked, this, [this] { m_Page.ExtendedHelp(); });
    layout->addWidget(buttons);
    // accept is virtual, so this connection reaches the override below and OK still goes through
    // Apply.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!m_Page.HasTable()) {
        return;
    }
    m_Page.Open();
    m_pName->setText(QString::fromStdString(m_Page.m_Controls[1008]));
    for (const std::string& t : m_Page.Params()->m_View.templates) {
        m_pTemplates->addItem(QString::fromStdString(t));
    }
    if (m_Page.Layout() == 261 || m_Page.Layout() == 263) {
        m_pCanId = new QComboBox(this);
        canIds->addRow(m_Page.Layout() == 261 ? "Zbus ID:" : "Output ID:", m_pCanId);
        const CCanPageView& v = m_Page.Params()->m_View;
        for (const std::string& line : v.canIds) {
            m_pCanId->addItem(QString::fromStdString(line));
        }
        m_pCanId->setCurrentIndex(v.canIdRow);
        connect(m_pCanId, &QComboBox::activated, this, [this](int row) { pickCanId(row); });
        std::vector<CCanIdTreeRoot> roots;
        int selected = -1;
        // The tree's leaf labels replace the lines added above. Both a combo index and a leaf's
        // stored row go to pickCanId, so rows have to count the leaves in tree order across
        // groups: after a first group of two leaves, the next group's first leaf is combo index 2.
        if (m_Page.CanIdTree(roots, selected)) {
            m_pCanIdTree = new QTreeWidget(this);
            m_pCanIdTree->setHeaderHidden(true);
            m_pCanIdTree->setRootIsDecorated(true);
            m_pCanId->clear();
            for (const CCanIdTreeRoot& root : roots) {
                auto* group = new QTreeWidgetItem(m_pCanIdTree, QStringList(QString::fromStdString(root.group)));
                QFont bold = group->font(0);
                bold.setBold(true);
                group->setFont(0, bold);
                // -1 marks a group heading, which the row >= 0 test in the selection handler
                // ignores.
                group->setData(0, Qt::UserRole, -1);
                for (const auto& [label, row] : root.rows) {
                    auto* leaf = new QTreeWidgetItem(group, QStringList(QString::fromStdString(label)));
                    leaf->setData(0, Qt::UserRole, row);
                    m_pCanId->addItem(QString::fromStdString(label));
                }
            }
            m_pCanId->setCurrentIndex(selected);
            m_pCanIdTree->expandAll();
            m_pCanIdTree->hide();
            canIds->addRow(m_pCanIdTree);
            m_pCanId->installEventFilter(this);
            connect(m_pCanIdTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
                const int row = item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
                if (row >= 0 && !m_pCanIdTree->isHidden()) {  // a row, not a group
                    pickCanId(row);
                    m_pCanIdTree->hide();
                    m_pCanId->setEnabled(true);
                }
            });
        }
    }
    refreshRows();
    showDetail();
    // Connected after the first fill, so filling the list does not count as a choice. Later
    // refills are held off by m_bUpdating.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_bUpdating) {
            m_Page.Params()->Page_ShowRow(row);
            showDetail();
        }
    });
    // textEdited fires for typing but not for setText, so showDetail cannot loop back here. Only
    // the check text and the rows are refreshed, as a full showDetail would rewrite the text under
    // the cursor.
    connect(m_pValue, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_Page.Params()->Page_ValueEdited(text.toStdString());
        m_pCheck->setText(QString::fromStdString(m_Page.Params()->m_View.check));
        refreshRows();
    });
    connect(m_pRadio0, &QRadioButton::clicked, this, [this] {
        m_Page.Params()->Page_RadioChosen(0);
        refreshRows();
    });
    connect(m_pRadio1, &QRadioButton::clicked, this, [this] {
        m_Page.Params()->Page_RadioChosen(1);
        refreshRows();
    });
    connect(m_pOptions, &QComboBox::activated, this, [this](int option) {
        m_Page.Params()->Page_OptionChosen(option);
        refreshRows();
    });
    // Store comes before the template and Load after it, so the typed name is already saved when
    // the controls are loaded again.
    connect(m_pTemplates, &QListWidget::itemDoubleClicked, this, [this] {
        m_Page.m_Controls[1008] = m_pName->text().toStdString();
        m_Page.Store();
        m_Page.Params()->Page_TemplateChosen(m_pTemplates->currentRow(), "_SENSOR_TYPE");
        m_Page.Load();
        refreshRows();
        showDetail();
    });
    connect(send, &QPushButton::clicked, this, [this] {
        m_Page.m_Controls[1008] = m_pName->text().toStdString();
        m_Page.Send();
    });
    connect(read, &QPushButton::clicked, this, [this] {
        m_Page.Read();
        m_pName->setText(QString::fromStdString(m_Page.m_Controls[1008]));
        refreshRows();
        showDetail();
    });
}

// Shared by the combo and the tree. The typed name is handed over first and read back afterwards,
// because choosing another row can change it. A pick in the tree still has to move the combo;
// setCurrentIndex does not emit activated, so that move does not come back here.
void QtCanDevicePage::pickCanId(int row) {
    m_Page.m_Controls[1008] = m_pName->text().toStdString();
    m_Page.CanIdChosen(row);
    m_pName->setText(QString::fromStdString(m_Page.m_Controls[1008]));
    if (m_pCanId != nullptr && m_pCanId->currentIndex() != row) {
        m_pCanId->setCurrentIndex(row);
    }
    refreshRows();
    showDetail();
}

void QtCanDevicePage::ShowCanIdTree() {
    if (m_pCanIdTree == nullptr || !m_pCanIdTree->isHidden()) {
        return;
    }
    m_pCanIdTree->show();
    m_pCanIdTree->setFocus();
}

// Watches the combo only when a tree was built. The event is passed on to the base class, so the
// combo still handles its own focus.
bool QtCanDevicePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pCanId && event->type() == QEvent::FocusIn) {
        ShowCanIdTree();
    }
    return QDialog::eventFilter(watched, event);
}

void QtCanDevicePage::refreshRows() {
    m_bUpdating = true;
    const CCanPageView& v = m_Page.Params()->m_View;
    // With an unchanged row count the texts are replaced in place and the items survive; going
    // from 3 rows to 5 rebuilds the list. Clearing and setCurrentRow can emit currentRowChanged,
    // and without m_bUpdating that would call Page_ShowRow in the middle of the refill.
    if (m_pList->count() != static_cast<int>(v.rows.size())) {
        m_pList->clear();
        for (const std::string& r : v.rows) {
            m_pList->addItem(QString::fromStdString(r));
        }
    } else {
        for (int i = 0; i < m_pList->count(); ++i) {
            m_pList->item(i)->setText(QString::fromStdString(v.rows[static_cast<std::size_t>(i)]));
        }
    }
    m_pList->setCurrentRow(v.row);
    m_bUpdating = false;
}

// Shows the one editor that fits the selected parameter. A detail kind other than these three
// leaves all of them hidden.
void QtCanDevicePage::showDetail() {
    const CCanPageView& v = m_Page.Params()->m_View;
    const bool radios = v.detail == CCanPageView::kRadios;
    const bool options = v.detail == CCanPageView::kOptions;
    const bool value = v.detail == CCanPageView::kValue;
    m_pRadio0->setVisible(radios);
    m_pRadio1->setVisible(radios);
    m_pOptions->setVisible(options);
    m_pValue->setVisible(value);
    m_pRange->setVisible(value);
    m_pCheck->setVisible(value);
    // Radio buttons with the same parent exclude each other, so checking one clears the other.
    if (radios) {
        m_pRadio0->setText(QString::fromStdString(v.radio0));
        m_pRadio1->setText(QString::fromStdString(v.radio1));
        (v.radioChecked ? m_pRadio1 : m_pRadio0)->setChecked(true);
    } else if (options) {
        m_pOptions->clear();
        for (const std::string& o : v.options) {
            m_pOptions->addItem(QString::fromStdString(o));
        }
        m_pOptions->setCurrentIndex(v.option);
    } else if (value) {
        m_pValue->setText(QString::fromStdString(v.value));
        m_pRange->setText(QString::fromStdString(v.range));
        m_pCheck->setText(QString::fromStdString(v.check));
    }
}

// The dialog gets its Accepted result only after Apply succeeds, and ShowChannelPage turns that
// result into 1.
void QtCanDevicePage::accept() {
    m_Page.m_Controls[1008] = m_pName->text().toStdString();
    if (!m_Page.Apply()) {
        return;  // the transaction showed why; the page stays open
    }
    QDialog::accept();
}

// Returns 1 for OK and 2 for Cancel; a CAN device page without a table also gives 2, without being
// shown. Other titles go to the form host, whose dialog host lives only for this call.
int QtRtPageHost::ShowChannelPage(const std::string& title, CRtParms& parms) {
    if (title != "CAN Device Channel Parameters") {
        QtDialogHost dialogs(parms.Base()->Messages(), m_pParent);
        return CRtFormPageHost(dialogs).ShowChannelPage(title, parms);
    }
    QtCanDevicePage page(parms, m_pParent);
    if (!page.HasTable()) {
        return 2;
    }
    return page.exec() == QDialog::Accepted ? 1 : 2;
}

// The document is given pointers to members of this object, so it must not use them after this
// object is gone.
QtRtHosts::QtRtHosts(CRt& document, QWidget* parent)
    : m_Document(document), m_Dialogs(document.Messages(), parent), m_Pages(parent) {
    m_Document.SetDialogHost(&m_Dialogs);
    m_Document.SetPageHost(&m_Pages);
}

QtRtHosts::~QtRtHosts() {
    // Detaches only what is still attached: if a second QtRtHosts has taken over the document,
    // destroying the first leaves the second in place. The document must still exist at this
    // point.
    if (m_Document.Dialogs() == &m_Dialogs) {
        m_Document.SetDialogHost(nullptr);
    }
    if (m_Document.Pages() == &m_Pages) {
        m_Document.SetPageHost(nullptr);
    }
}
