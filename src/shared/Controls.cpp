#include "shared/Controls.h"

void On_Click(QAbstractButton* button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button, [handler] { handler(); });
}

void Select_Option(QAbstractButton* button) {
    button->setChecked(true);
    emit button->clicked(true);
}

void Set_Check(QAbstractButton* box, bool on) {
    box->setChecked(on);
    emit box->clicked(on);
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
