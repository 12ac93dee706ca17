#include "shared/Controls.h"
#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>


namespace {

// The click handling tied to one button. A command button runs it when it is clicked; an option
// or check box whenever its state changes, however the change came: mouse, keys, a screen
// reader's toggle action (which changes the state without a click) or code.
class Click_Tie : public QObject {
public:
    Click_Tie(QAbstractButton* button, std::function<void()> handler)
        : QObject(button), m_button(button), m_handler(std::move(handler)) {
        setObjectName(QStringLiteral("Click_Tie"));
        connect(button, &QAbstractButton::toggled, this, [this](bool on) {
            // Of an option group only the newly chosen option runs its handling.
            if (on || !isOption()) run();
        });
        connect(button, &QAbstractButton::clicked, this, [this] {
            // A checkable button's click has run the handling through its change of state.
            if (!m_button->isCheckable()) run();
        });
    }

    void run() { m_handler(); }

private:
    // An option button, also while its group's exclusivity is lifted to clear it.
    bool isOption() const {
        if (m_button->autoExclusive()) return true;
        QButtonGroup* g = m_button->group();
        return g && g->exclusive();
    }

    QAbstractButton* m_button;
    std::function<void()> m_handler;
};

Click_Tie* tieOf(QAbstractButton* button) {
    return button->findChild<Click_Tie*>(QStringLiteral("Click_Tie"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void On_Click(QAbstractButton* button, std::function<void()> handler) { new Click_Tie(button, std::move(handler)); }

void Select_Option(QAbstractButton* button) {
    if (button->isChecked()) {
        // Choosing the chosen option changes nothing but still runs its handling.
        if (Click_Tie* tie = tieOf(button)) tie->run();
        else emit button->clicked(true);
        return;
    }
    button->setChecked(true);
    if (!tieOf(button)) emit button->clicked(true);
}

void Set_Check(QAbstractButton* box, bool on) {
    if (box->isChecked() == on) {
        if (Click_Tie* tie = tieOf(box)) tie->run();
        else emit box->clicked(on);
        return;
    }
    box->setChecked(on);
    if (!tieOf(box)) emit box->clicked(on);
}

void Clear_Options(QButtonGroup* group) {
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) {
        const bool blocked = b->blockSignals(true);
        b->setChecked(false);
        b->blockSignals(blocked);
    }
    group->setExclusive(exclusive);
}

void Set_List_Index(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

bool Set_List_Text(QComboBox* list, const QString& text) {
    const int i = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return false;
    Set_List_Index(list, i);
    return true;
}

void Show_From_Start(QWidget* box) {
    if (auto* list = qobject_cast<QComboBox*>(box)) {
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] {
            if (list->lineEdit()) list->lineEdit()->setCursorPosition(0);
        });
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // Every setText puts the cursor at the end, a text it already holds too; a user reading the
        // box with the focus in it moves the cursor freely.
        QObject::connect(line, &QLineEdit::cursorPositionChanged, line, [line](int, int now) {
            if (now != 0 && line->isReadOnly() && !line->hasFocus()) line->setCursorPosition(0);
        });
    }
}

void Fit_Popup_To_Entries(QComboBox* list) {
    const auto fit = [list] {
        QAbstractItemView* v = list->view();
        const int scrollBar = list->count() > list->maxVisibleItems() ? v->verticalScrollBar()->sizeHint().width() : 0;
        v->setMinimumWidth(v->sizeHintForColumn(0) + 2 * v->frameWidth() + scrollBar);
    };
    QAbstractItemModel* m = list->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(m, &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(m, &QAbstractItemModel::dataChanged, list, fit);
    fit();
}

#include <QLabel>

void Name_List(QComboBox* list, const QString& name, bool ownLabel) {
    list->setAccessibleName(name);
    if (QLineEdit* edit = list->lineEdit()) edit->setAccessibleName(name);
    QWidget* parent = list->parentWidget();
    if (!ownLabel || !parent) return;
    const QString labelName = list->objectName() + QStringLiteral("_Name");
    auto* label = parent->findChild<QLabel*>(labelName, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(labelName);
        label->hide();
        label->setBuddy(list);
    }
    label->setText(name);
}

namespace {
class Event_Watch : public QObject {
public:
    Event_Watch(QObject* watched, QEvent::Type type, std::function<void()> handler)
        : QObject(watched), m_type(type), m_handler(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type) m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};
}  // namespace

void On_Event(QObject* watched, QEvent::Type type, std::function<void()> handler) {
    new Event_Watch(watched, type, std::move(handler));
}

void Keep_Typed_Text(QComboBox* list) {
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    // The list's own handling of the end of an edit chooses an entry equal to the text, in any letter
    // case, and reports it as picked.
    QObject::disconnect(list->lineEdit(), &QLineEdit::editingFinished, list, nullptr);
}
