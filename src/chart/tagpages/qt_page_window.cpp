/*
 * Builds Qt widgets from toolkit-free control descriptions and reports what the user does with
 * them as an id and a notification code. CreateControl makes the widget, connects its signals to
 * Notify and wraps it in a QtControl, which maps the generic operations onto the widget's class.
 * Creation order matters, since a spin button takes the last edit field as its buddy and radio
 * buttons join the group opened before them. DestroyControls ends a page and resets that shared
 * state. Instruments draw into an image kept with their widget, so small updates can build on
 * earlier drawing.
 */
#include "chart/tagpages/qt_page_window.h"

#include "chart/tagpages/light_ctrl.h"
#include "chart/tagpages/qt_paint_surface.h"
#include "chart/tagpages/tag_page_router.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Pellam {

namespace {

// Right and bottom are exclusive edges while QRect takes a size: left 10 and right 60 give a width
// of 50.
QRect controlRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Expands tabs at the list's tab stop when the entries are drawn.
class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    int m_TabPixels = 0;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem copy(option);
        initStyleOption(&copy, index);
        const QString text = copy.text;
        copy.text.clear();
        QStyledItemDelegate::paint(painter, copy, index);
        QTextOption to;
        // m_TabPixels stays 0 until SetTabStop is called; the fallback is then eight average
        // characters.
        to.setTabStopDistance(m_TabPixels > 0 ? m_TabPixels : 8 * option.fontMetrics.averageCharWidth());
        painter->save();
        // This text is drawn without the style, so the highlight colour for a selected row has to
        // be set here; save and restore keep it from the next row.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(option.palette.highlightedText().color());
        }
        painter->drawText(QRectF(option.rect.adjusted(2, 0, 0, 0)), text, to);
        painter->restore();
    }
};

// An owner-drawn control: the instrument paints into a buffer kept with the widget, so
// inverting draws of needles and pointers can be undone by drawing them again.
class InstrumentWidget : public QWidget {
public:
    InstrumentWidget(QWidget* parent, std::shared_ptr<PageInstrument> instrument, const QFont& font, bool clickable)
        : QWidget(parent), m_Instrument(std::move(instrument)), m_Font(font), m_Clickable(clickable) {
        // Just lamps get a timer. It starts later, from syncBlink, once the lamp has been painted.
        if (dynamic_cast<CLightCtrl*>(m_Instrument.get())) {
            m_Blink = new QTimer(this);
            m_Blink->setInterval(CLightCtrl::kBlinkMs);
            QObject::connect(m_Blink, &QTimer::timeout, this, [this] { blink(); });
        }
    }
    std::function<void()> m_Clicked;

    void Repaint() {
        m_Dirty = true;
        update();
    }
    // Draws a changed value onto the existing picture. Without a buffer, or with a full repaint
    // pending, it just schedules the paint, since Paint will then draw the new state from scratch.
    void UpdateDrawing() {
        if (m_Buffer.isNull() || m_Dirty) {
            update();
            return;
        }
        QtPaintSurface s(m_Buffer, m_Font);
        m_Instrument->Update(s, width(), height());
        syncBlink();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The picture is rebuilt when the size changed or Repaint asked for it; other paint
        // events, such as an uncovered window, copy the kept image and run no instrument code.
        if (m_Buffer.size() != size() || m_Dirty) {
            m_Buffer = QImage(size(), QImage::Format_RGB32);
            m_Buffer.fill(QtPaintSurface::Colour(kColourBtnFace));
            QtPaintSurface s(m_Buffer, m_Font);
            m_Instrument->Paint(s, width(), height());
            m_Dirty = false;
            syncBlink();
        }
        QPainter p(this);
        p.drawImage(0, 0, m_Buffer);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Counts as a click when the button is released inside the widget, so dragging off it
        // cancels.
        if (m_Clickable && m_Clicked && rect().contains(event->position().toPoint())) {
            m_Clicked();
        }
    }

private:
    // Follows the lamp's state after a drawing. A running timer is left alone, because start()
    // would restart its interval and frequent updates could hold the blink back.
    void syncBlink() {
        auto* lamp = dynamic_cast<CLightCtrl*>(m_Instrument.get());
        if (!lamp || !m_Blink) {
            return;
        }
        if (lamp->Blinking() && !m_Blink->isActive()) {
            m_Blink->start();
        } else if (!lamp->Blinking()) {
            m_Blink->stop();
        }
    }
    void blink() {
        auto* lamp = dynamic_cast<CLightCtrl*>(m_Instrument.get());
        if (!lamp || m_Buffer.isNull()) {
            return;
        }
        QtPaintSurface s(m_Buffer, m_Font);
        lamp->BlinkStep(s);
        update();
    }

    std::shared_ptr<PageInstrument> m_Instrument;
    QFont m_Font;
    bool m_Clickable;
    QImage m_Buffer;
    bool m_Dirty = true;
    QTimer* m_Blink = nullptr;
};

// A spin button: two arrows that step the integer in its buddy field within a range.
class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, bool horizontal) : QWidget(parent) {
        m_Down = new QToolButton(this);
        m_Up = new QToolButton(this);
        m_Down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        m_Up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        m_Horizontal = horizontal;
        QObject::connect(m_Up, &QToolButton::clicked, this, [this] { step(1); });
        QObject::connect(m_Down, &QToolButton::clicked, this, [this] { step(-1); });
    }
    PageControl* m_Buddy = nullptr;
    int m_Low = -32767;
    int m_High = 32767;
    int m_Pos = 0;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_Horizontal) {
            m_Down->setGeometry(0, 0, width() / 2, height());
            m_Up->setGeometry(width() / 2, 0, width() - width() / 2, height());
        } else {
            m_Up->setGeometry(0, 0, width(), height() / 2);
            m_Down->setGeometry(0, height() / 2, width(), height() - height() / 2);
        }
    }

private:
    // The buddy's text is read first so that a typed number counts; an empty field continues from
    // m_Pos, and text that is not a number counts as 0. The range may be reversed: with low 100,
    // high 0 and position 50, an up click gives 49, clamped between 0 and 100. Writing the result
    // back changes the edit field, which sends its own notification.
    void step(int delta) {
        if (m_Buddy) {
            m_Pos = m_Buddy->GetText().empty() ? m_Pos : std::atoi(m_Buddy->GetText().c_str());
        }
        const int lo = std::min(m_Low, m_High);
        const int hi = std::max(m_Low, m_High);
        m_Pos = std::clamp(m_Pos + (m_High >= m_Low ? delta : -delta), lo, hi);
        if (m_Buddy) {
            m_Buddy->SetText(std::to_string(m_Pos));
        }
    }
    QToolButton* m_Up;
    QToolButton* m_Down;
    bool m_Horizontal = false;
};

// A simple combo box: an edit field above an always-open list; choosing a line puts it into
// the field.
class SimpleCombo : public QWidget {
public:
    explicit SimpleCombo(QWidget* parent) : QWidget(parent), m_Edit(new QLineEdit(this)), m_List(new QListWidget(this)) {
        // Clearing the list reports row -1; the field keeps its text then.
        QObject::connect(m_List, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0) {
                m_Edit->setText(m_List->item(row)->text());
            }
        });
    }
    QLineEdit* m_Edit;
    QListWidget* m_List;

protected:
    void resizeEvent(QResizeEvent*) override {
        const int h = m_Edit->sizeHint().height();
        m_Edit->setGeometry(0, 0, width(), h);
        m_List->setGeometry(0, h, width(), std::max(0, height() - h));
    }
};

// One wrapper for the different widgets, told apart by trial casts. The widget classes declared
// above have no Q_OBJECT macro, so dynamic_cast finds them where qobject_cast cannot. The widget
// is not owned here: DestroyControls deletes it.
class QtControl : public PageControl {
public:
    QtControl(int id, QWidget* widget) : m_Id(id), m_Widget(widget) {}
    int Id() const override { return m_Id; }
    void SetText(const std::string& text) override {
        const QString s = QString::fromStdString(text);
        if (auto* e = qobject_cast<QLineEdit*>(m_Widget)) {
            e->setText(s);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(m_Widget)) {
            m->setPlainText(s);
        } else if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            c->setEditText(s);
        } else if (auto* simple = dynamic_cast<SimpleCombo*>(m_Widget)) {
            simple->m_Edit->setText(s);
        } else if (auto* b = qobject_cast<QAbstractButton*>(m_Widget)) {
            b->setText(s);
        } else if (auto* l = qobject_cast<QLabel*>(m_Widget)) {
            l->setText(s);
        } else {
            // Widgets without a text of their own, such as sliders and instruments, keep it as
            // their window title, where GetText finds it again.
            m_Widget->setWindowTitle(s);
        }
    }
    std::string GetText() const override {
        if (auto* e = qobject_cast<QLineEdit*>(m_Widget)) {
            return e->text().toStdString();
        }
        if (auto* m = qobject_cast<QPlainTextEdit*>(m_Widget)) {
            return m->toPlainText().toStdString();
        }
        if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            return c->currentText().toStdString();
        }
        if (auto* simple = dynamic_cast<SimpleCombo*>(m_Widget)) {
            return simple->m_Edit->text().toStdString();
        }
        if (auto* b = qobject_cast<QAbstractButton*>(m_Widget)) {
            return b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(m_Widget)) {
            return l->text().toStdString();
        }
        if (auto* list = qobject_cast<QListWidget*>(m_Widget)) {
            return list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
        }
        return m_Widget->windowTitle().toStdString();
    }
    void SetCheck(bool on) override {
        if (auto* b = qobject_cast<QAbstractButton*>(m_Widget)) {
            b->setChecked(on);
        }
    }
    bool GetCheck() const override {
        auto* b = qobject_cast<QAbstractButton*>(m_Widget);
        return b && b->isChecked();
    }
    int AddString(const std::string& text) override {
        if (auto* list = this->list()) {
            list->addItem(QString::fromStdString(text));
            return list->count() - 1;
        }
        if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            // The first item added to an empty combo box becomes current and replaces the edit
            // text, so that text is saved and put back.
            const QString edit = c->currentText();
            c->addItem(QString::fromStdString(text));
            c->setEditText(edit);
            return c->count() - 1;
        }
        return -1;
    }
    void ResetContent() override {
        if (auto* list = this->list()) {
            list->clear();
        } else if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            c->clear();
        }
    }
    int GetCount() const override {
        if (auto* list = this->list()) {
            return list->count();
        }
        if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            return c->count();
        }
        return 0;
    }
    std::string GetString(int index) const override {
        if (auto* list = this->list()) {
            return index >= 0 && index < list->count() ? list->item(index)->text().toStdString() : std::string();
        }
        if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            return c->itemText(index).toStdString();
        }
        return std::string();
    }
    void SetCurSel(int index) override {
        if (auto* list = this->list()) {
            list->setCurrentRow(index);
        } else if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            c->setCurrentIndex(index);
        }
    }
    int GetCurSel() const override {
        if (auto* list = this->list()) {
            return list->currentRow();
        }
        if (auto* c = qobject_cast<QComboBox*>(m_Widget)) {
            return c->currentIndex();
        }
        return -1;
    }
    // A dialog unit is a quarter of the average character width: 16 units at 7 pixels give 28. The
    // product is formed in 64 bits, so a large number cannot overflow before it is clamped. Zero
    // or less leads to the delegate's default stop.
    void SetTabStop(int dialogUnits) override {
        auto* list = qobject_cast<QListWidget*>(m_Widget);
        if (!list) {
            return;
        }
        // The cast relies on CreateControl, which gives list boxes a TabStopDelegate; the list
        // inside a simple combo does not get here, as m_Widget is then the SimpleCombo.
        auto* delegate = static_cast<TabStopDelegate*>(list->itemDelegate());
        // Dialog units come from the page file: held to what a screen could show.
        const long long pixels =
            static_cast<long long>(dialogUnits) * QFontMetrics(list->font()).averageCharWidth() / 4;
        delegate->m_TabPixels = static_cast<int>(std::clamp(pixels, 0LL, 1LL << 28));
        list->viewport()->update();
    }
    void SetRange(int low, int high) override {
        if (auto* s = qobject_cast<QSlider*>(m_Widget)) {
            s->setRange(low, high);
        } else if (auto* spin = dynamic_cast<SpinWidget*>(m_Widget)) {
            // Kept in the order given, because step reads the direction of counting from it.
            spin->m_Low = low;
            spin->m_High = high;
        }
    }
    void SetPos(int pos) override {
        if (auto* s = qobject_cast<QSlider*>(m_Widget)) {
            s->setValue(pos);
        } else if (auto* spin = dynamic_cast<SpinWidget*>(m_Widget)) {
            spin->m_Pos = pos;
        }
    }
    int GetPos() const override {
        if (auto* s = qobject_cast<QSlider*>(m_Widget)) {
            return s->value();
        }
        if (auto* spin = dynamic_cast<SpinWidget*>(m_Widget)) {
            return spin->m_Pos;
        }
        return 0;
    }
    void SetFocus() override { m_Widget->setFocus(); }
    void Repaint() override {
        if (auto* w = dynamic_cast<InstrumentWidget*>(m_Widget)) {
            w->Repaint();
        } else {
            m_Widget->update();
        }
    }
    void UpdateDrawing() override {
        if (auto* w = dynamic_cast<InstrumentWidget*>(m_Widget)) {
            w->UpdateDrawing();
        }
    }
    QWidget* widget() const { return m_Widget; }

private:
    // Finds the list in a list box or a simple combo, so the string and selection methods treat
    // the two alike; a drop-down combo gives null and is handled by its own branch.
    QListWidget* list() const {
        if (auto* l = qobject_cast<QListWidget*>(m_Widget)) {
            return l;
        }
        auto* simple = dynamic_cast<SimpleCombo*>(m_Widget);
        return simple ? simple->m_List : nullptr;
    }

    int m_Id;
    QWidget* m_Widget;
};

} // namespace

QtPageWindow::QtPageWindow(QWidget* parent, const QFont& font) : QWidget(parent), m_Font(font) {
    setFont(m_Font);
}

// Controls go while the handler and the map still exist; the base destructor would delete the
// child widgets after those members are gone.
QtPageWindow::~QtPageWindow() { DestroyControls(); }

void QtPageWindow::Notify(int id, int notification) {
    if (m_Handler) {
        m_Handler(id, notification);
    }
}

// Makes the widget for spec.type, connects its signals, then applies the font, place, focus and
// visibility common to the types. A start text is passed to the constructor before connecting, so
// it causes no notification. The map owns the wrapper, and the returned pointer is borrowed.
PageControl* QtPageWindow::CreateControl(const ControlSpec& spec) {
    QWidget* w = nullptr;
    const int id = spec.id;
    const QString text = QString::fromStdString(spec.text);
    switch (spec.type) {
    case ControlType::Static:
        w = new QLabel(text, this);
        break;
    case ControlType::LinkButton:
        if (spec.instrument) {
            auto* picture = new InstrumentWidget(this, spec.instrument, m_Font, true);
            picture->m_Clicked = [this, id] { Notify(id, kClicked); };
            w = picture;
        } else {
            auto* b = new QPushButton(text, this);
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QPushButton { color: #0000ff; text-decoration: underline; border: none; }"));
            QObject::connect(b, &QPushButton::clicked, this, [this, id] { Notify(id, kClicked); });
            w = b;
        }
        break;
    case ControlType::Edit: {
        auto* e = new QLineEdit(text, this);
        e->setReadOnly(spec.style & kReadOnly);
        if (spec.style & kPassword) {
            e->setEchoMode(QLineEdit::Password);
        }
        if (!(spec.style & kClientEdge)) {
            e->setFrame(false);
        }
        // textChanged also fires for SetText, so values written by the page or a spin button are
        // reported like typed ones.
        QObject::connect(e, &QLineEdit::textChanged, this, [this, id] { Notify(id, kEditChange); });
        w = e;
        break;
    }
    case ControlType::MultiEdit: {
        auto* e = new QPlainTextEdit(text, this);
        w = e;
        break;
    }
    case ControlType::PushButton: {
        auto* b = new QPushButton(text, this);
        QObject::connect(b, &QPushButton::clicked, this, [this, id] { Notify(id, kClicked); });
        w = b;
        break;
    }
    case ControlType::Radio: {
        auto* b = new QRadioButton(text, this);
        // kGroup opens a new exclusive group and the radio buttons after it join that group.
        // Without groups Qt would make the radio buttons of one parent exclude one another across
        // the page. The first button opens a group even without the flag.
        if ((spec.style & kGroup) || !m_RadioGroup) {
            m_RadioGroup = new QButtonGroup(this);
        }
        m_RadioGroup->addButton(b);
        QObject::connect(b, &QRadioButton::clicked, this, [this, id] { Notify(id, kClicked); });
        w = b;
        break;
    }
    case ControlType::Check: {
        auto* b = new QCheckBox(text, this);
        QObject::connect(b, &QCheckBox::clicked, this, [this, id] { Notify(id, kClicked); });
        w = b;
        break;
    }
    case ControlType::ComboBox: {
        if (spec.style & kSimpleCombo) {
            auto* simple = new SimpleCombo(this);
            simple->setEnabled(!(spec.style & kDisabled));
            // textEdited and itemClicked come from user input alone, so copying a chosen line into
            // the field, or SetText, is not reported as an edit.
            QObject::connect(simple->m_Edit, &QLineEdit::textEdited, this, [this, id] { Notify(id, kComboEditChange); });
            QObject::connect(simple->m_List, &QListWidget::itemClicked, this, [this, id] { Notify(id, kSelChange); });
            w = simple;
            break;
        }
        auto* c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setEnabled(!(spec.style & kDisabled));
        QObject::connect(c, &QComboBox::editTextChanged, this, [this, id] { Notify(id, kComboEditChange); });
        QObject::connect(c, &QComboBox::activated, this, [this, id] { Notify(id, kSelChange); });
        w = c;
        break;
    }
    case ControlType::ListBox: {
        auto* list = new QListWidget(this);
        list->setItemDelegate(new TabStopDelegate(list));
        // Fires for SetCurSel and for clearing the list too, not just for user clicks.
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this, id] { Notify(id, kSelChange); });
        w = list;
        break;
    }
    case ControlType::Slider: {
        auto* s = new QSlider((spec.style & kVertical) ? Qt::Vertical : Qt::Horizontal, this);
        s->setTickPosition((spec.style & kVertical) ? QSlider::TicksLeft : QSlider::TicksBelow);
        QObject::connect(s, &QSlider::valueChanged, this, [this, id] { Notify(id, kClicked); });
        w = s;
        break;
    }
    case ControlType::Spin: {
        auto* spin = new SpinWidget(this, spec.style & kHorizontal);
        // Null when no single-line edit field was created before it; step then keeps its count in
        // m_Pos.
        spin->m_Buddy = m_LastEdit;
        w = spin;
        break;
    }
    case ControlType::Instrument:
        w = new InstrumentWidget(this, spec.instrument, m_Font, false);
        break;
    }
    w->setFont(m_Font);
    w->setGeometry(controlRect(spec.rect));
    w->setFocusPolicy((spec.style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    // For an instrument kDisabled means that it starts hidden. The show() is needed because a
    // child added to a window already on screen stays invisible until asked.
    if (spec.type == ControlType::Instrument && (spec.style & kDisabled)) {
        w->hide();
    } else {
        w->show();
    }
    auto control = std::make_unique<QtControl>(id, w);
    PageControl* result = control.get();
    if (spec.type == ControlType::Edit) {
        m_LastEdit = result;
    }
    m_Controls[id] = std::move(control);
    return result;
}

PageControl* QtPageWindow::Control(int id) {
    const auto found = m_Controls.find(id);
    return found == m_Controls.end() ? nullptr : found->second.get();
}

// CreateControl puts nothing but QtControl objects into the map, which makes the cast valid.
QWidget* QtPageWindow::Widget(int id) const {
    const auto found = m_Controls.find(id);
    return found == m_Controls.end() ? nullptr : static_cast<QtControl*>(found->second.get())->widget();
}

void QtPageWindow::DestroyControls() {
    for (auto& [id, control] : m_Controls) {
        QWidget* w = static_cast<QtControl*>(control.get())->widget();
        // Deleting a widget can change focus or selection; blocked signals keep that from calling
        // the handler in the middle of the teardown.
        w->blockSignals(true);
        delete w;
    }
    m_Controls.clear();
    // It pointed into the map just cleared.
    m_LastEdit = nullptr;
    if (m_RadioGroup) {
        // m_RadioGroup holds the latest group and earlier ones are known just as children of this
        // window, so they are looked up there.
        for (QButtonGroup* group : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly)) {
            delete group;
        }
        m_RadioGroup = nullptr;
    }
}

void QtPageWindow::TextMetrics(int& height, int& aveCharWidth) {
    const QFontMetrics m(m_Font);
    height = m.height();
    aveCharWidth = m.averageCharWidth();
}

// cy is the font height whatever the text, so an empty text measures 0 by one line.
void QtPageWindow::TextExtent(const std::string& text, int& cx, int& cy) {
    const QFontMetrics m(m_Font);
    cx = m.horizontalAdvance(QString::fromStdString(text));
    cy = m.height();
}

void QtPageWindow::SetCaption(const std::string& caption) {
    window()->setWindowTitle(QString::fromStdString(caption));
}

// The window around the page changes by the same amount as the page: a 400 wide page in a 420 wide
// window, resized to 500, gives 420 - 400 + 500 = 520. The window goes first, since the sum needs
// the page's old size.
void QtPageWindow::ResizeTo(int width, int height) {
    QWidget* top = window();
    if (top != this) {
        top->resize(top->width() - this->width() + width, top->height() - this->height() + height);
    }
    resize(width, height);
}

} // namespace Pellam
