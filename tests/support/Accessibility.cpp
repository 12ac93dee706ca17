#include "support/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>

#include "shared/Picture.h"

namespace {

bool isPicture(const QWidget* w) {
    if (qobject_cast<const PictureBox*>(w) || w->property("picture").toBool()) return true;
    auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->pixmap().isNull();
}

bool takesInputOrShowsResult(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// A part of a compound control (a list's box, a calendar's day grid, a tab bar's scroll buttons):
// the compound control is what is announced.
bool isPartOfCompound(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Hidden by the screen, not merely on a tab page that is not in front.
bool hiddenByScreen(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget())) return true;
    return false;
}

// The tab page a control lies on (null outside any): names must differ within one page and from
// the names outside the pages.
const QWidget* pageOf(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QStackedWidget*>(p->parentWidget())) return p;
    return nullptr;
}

QString stripMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove('&');
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

QString describe(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

}  // namespace

QString Accessible_Name_Of(QWidget* w) {
    QString name = w->accessibleName().simplified();
    if (!name.isEmpty()) return name;
    // As Qt's accessibility does: the label among the control's siblings whose buddy it is.
    if (const QWidget* parent = w->parentWidget())
        for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == w) return stripMnemonic(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return stripMnemonic(b->text());
    return {};
}

QStringList Missing_Accessible_Names(QWidget* screen) {
    QStringList faults;
    struct Named {
        QWidget* control;
        const QWidget* page;
    };
    QHash<QString, QList<Named>> byName;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (hiddenByScreen(w, screen) || isPartOfCompound(w, screen)) continue;
        if (isPicture(w)) {
            if (w->accessibleName().trimmed().isEmpty() && w->accessibleDescription().trimmed().isEmpty())
                faults << QString("picture %1: no name and no description").arg(describe(w));
            continue;
        }
        if (!takesInputOrShowsResult(w)) continue;
        const QString name = Accessible_Name_Of(w);
        if (name.isEmpty()) {
            faults << QString("%1: no accessible name").arg(describe(w));
            continue;
        }
        const QWidget* page = pageOf(w, screen);
        for (const Named& other : byName.value(name))
            if (!other.page || !page || other.page == page)
                faults << QString("%1 and %2: both named \"%3\"").arg(describe(other.control), describe(w), name);
        byName[name].append({w, page});
    }
    return faults;
}
