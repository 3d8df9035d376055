/*
 * Builds a grid of preset rows over a ScreenSequence held by reference; the widgets keep no values
 * of their own. Each user edit goes to the sequence first, and show() then copies the sequence's
 * state back into the widgets, so its rules decide what appears. Only signals raised by user
 * action are connected, so this copying back cannot trigger another edit. OK calls Save on the
 * sequence before the dialog closes, while Cancel closes it without that call.
 */
#include "chart/viewer/app/screen_sequence_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CScreenSequenceDlg::CScreenSequenceDlg(KorvexChart::ScreenSequence& sequence, QWidget* parent)
    : QDialog(parent), m_Sequence(sequence) {
    setWindowTitle(QStringLiteral("Edit Screen Size Sequence"));
    auto* grid = new QGridLayout(this);
    const char* const headers[] = {"Enabled", "Channels [%]", "Chart [%]", "Log [%]"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c])), 0, c);
    // Comes before any RowAt, Toggle or Edit call of this dialog, so the rows are filled from the
    // state it prepares.
    m_Sequence.BeginEdit();
    for (int row = 0; row < KorvexChart::ScreenSequence::kPresets; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        m_Enabled[r] = new QCheckBox(QString::number(row + 1));
        m_Channels[r] = new QLineEdit;
        m_Chart[r] = new QLineEdit;
        m_Log[r] = new QLineEdit;
        // Read-only because the log share is a result: it is refreshed by show() and has no edit
        // handler.
        m_Log[r]->setReadOnly(true);
        grid->addWidget(m_Enabled[r], row + 1, 0);
        grid->addWidget(m_Channels[r], row + 1, 1);
        grid->addWidget(m_Chart[r], row + 1, 2);
        grid->addWidget(m_Log[r], row + 1, 3);
        // clicked, unlike toggled, is not raised by setChecked, so show() can set the box without
        // toggling the preset again. All rows are refreshed, since the sequence, not the box,
        // decides the outcome of a click.
        QObject::connect(m_Enabled[r], &QCheckBox::clicked, this, [this, row] {
            m_Sequence.ToggleEnabled(row);
            showAll();
        });
        // textEdited is not raised by setText, so writing the corrected text below does not
        // re-enter this handler. The row is captured by value because the loop variable is gone
        // when the signal arrives.
        QObject::connect(m_Channels[r], &QLineEdit::textEdited, this, [this, row](const QString& text) {
            // The edit keeps what is typed unless it was clamped; the other fields follow.
            const std::string typed = text.toStdString();
            const std::string shown = m_Sequence.EditChannels(row, typed);
            // Setting the text moves the cursor to the end, so it is done only when the sequence
            // answers with a different text.
            if (shown != typed)
                m_Channels[static_cast<std::size_t>(row)]->setText(QString::fromStdString(shown));
            show(row, m_Channels[static_cast<std::size_t>(row)]);
        });
        QObject::connect(m_Chart[r], &QLineEdit::textEdited, this, [this, row](const QString& text) {
            // The edit keeps what is typed unless it was clamped; the other fields follow.
            const std::string typed = text.toStdString();
            const std::string shown = m_Sequence.EditChart(row, typed);
            if (shown != typed)
                m_Chart[static_cast<std::size_t>(row)]->setText(QString::fromStdString(shown));
            show(row, m_Chart[static_cast<std::size_t>(row)]);
        });
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, KorvexChart::ScreenSequence::kPresets + 1, 0, 1, 4);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        m_Sequence.Save();
        accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // Runs last because show() dereferences the four widgets of each row, which must all exist by
    // then.
    showAll();
}

// The row as the sequence holds it, but for the edit being typed in.
void CScreenSequenceDlg::show(int row, const QLineEdit* typing) {
    const std::size_t r = static_cast<std::size_t>(row);
    const KorvexChart::ScreenSequence::Row& state = m_Sequence.RowAt(row);
    m_Enabled[r]->setChecked(state.m_Checked);
    m_Channels[r]->setEnabled(state.m_EditsEnabled);
    m_Chart[r]->setEnabled(state.m_EditsEnabled);
    // Skips the field being typed in, so that a half-finished entry survives: with "05" typed and
    // 5 held, writing "5" back would change the text under the user's cursor. Equal text is left
    // alone too, which keeps cursor and selection.
    auto put = [typing](QLineEdit* edit, int value) {
        const QString text = QString::number(value);
        if (edit != typing && edit->text() != text)
            edit->setText(text);
    };
    put(m_Channels[r], state.m_Channels);
    put(m_Chart[r], state.m_Chart);
    put(m_Log[r], state.m_Log);
}

void CScreenSequenceDlg::showAll() {
    for (int row = 0; row < KorvexChart::ScreenSequence::kPresets; ++row)
        show(row);
}
