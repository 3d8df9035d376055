/*
 * Shows the cursor time and the closest marker as a SegmentMarkerEdit sees them, and offers five
 * edits on the run's events. The displayed values are read once during construction; they need no
 * refresh because any edit also closes the dialog. Each button runs its action on m_Edit and then
 * accepts, so at most one edit is made per showing.
 */
#include "chart/viewer/app/segment_marker_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

CSegmentMarkerDlg::CSegmentMarkerDlg(CRtAux_TimeEvent& events, double t, QWidget* parent)
    : QDialog(parent), m_Edit(events, t) {
    setWindowTitle(QStringLiteral("Edit/Add/Remove Segment Markers"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Both times are shown with three decimals, so 1.5 appears as "1.500".
    auto timeEdit = [](double value) {
        auto* edit = new QLineEdit(QString::number(value, 'f', 3));
        edit->setReadOnly(true);
        return edit;
    };
    form->addRow(QStringLiteral("Cursor Time:"), timeEdit(m_Edit.CursorTime()));
    form->addRow(QStringLiteral("Marker Time:"), timeEdit(m_Edit.MarkerTime()));
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Marker Type"));
    auto* types = new QVBoxLayout(group);
    auto* segment = new QRadioButton(QStringLiteral("Segment Marker"));
    auto* lap = new QRadioButton(QStringLiteral("Lap Marker"));
    // Type 1 checks the segment button and type 2 the lap button; any other value leaves both
    // clear.
    segment->setChecked(m_Edit.MarkerType() == 1);
    lap->setChecked(m_Edit.MarkerType() == 2);
    // The buttons only show the type.
    segment->setEnabled(false);
    lap->setEnabled(false);
    types->addWidget(segment);
    types->addWidget(lap);
    layout->addWidget(group);
    // The captions and the actions below are parallel arrays, in the button order that
    // EditButton() documents. A new or moved entry has to change in both, and in the index test
    // that enables the buttons.
    const char* const texts[5] = {"Remove Closest Marker", "Move Closest Marker to Cursor Time",
                                  "Toggle Type of the Closest Marker", "Insert New Lap Marker at Cursor",
                                  "Insert New Segment Marker at Cursor"};
    const std::function<void()> edits[5] = {[this] { m_Edit.RemoveClosest(); }, [this] { m_Edit.MoveClosestToCursor(); },
                                            [this] { m_Edit.ToggleClosestType(); }, [this] { m_Edit.InsertLapMarker(); },
                                            [this] { m_Edit.InsertSegmentMarker(); }};
    for (int i = 0; i < 5; ++i) {
        m_Buttons[i] = new QPushButton(QString::fromLatin1(texts[i]));
        // Push buttons in a dialog are auto-default, so Enter on a focused one would press it.
        // Switching this off keeps Enter from changing markers.
        m_Buttons[i]->setAutoDefault(false);
        // Buttons 0 to 2 act on an existing marker and need a closest one; the two inserts, 3 and
        // 4, do not. With Closest() at -1 only the inserts can be pressed.
        m_Buttons[i]->setEnabled(i >= 3 || m_Edit.Closest() >= 0);
        // Copied so that the handler owns its action: the edits array is local and is destroyed
        // when the constructor returns.
        const std::function<void()> edit = edits[i];
        QObject::connect(m_Buttons[i], &QPushButton::clicked, this, [this, edit] {
            edit();
            accept();
        });
        layout->addWidget(m_Buttons[i]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel);
    // Enter therefore leaves the dialog without an edit.
    box->button(QDialogButtonBox::Cancel)->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(box);
}
