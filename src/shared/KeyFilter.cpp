/*
 * Decides which keys count as typing and lets a handler change or drop a typed character before
 * the box gets it. The installed filter passes character codes to the handler; separately, the
 * keys held down are kept in a property of the control, which the release checks read and update.
 * That set is right only when presses, releases and focus changes all reach it.
 */
#include "shared/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSet>
#include <QVariant>

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QLineEdit* box, std::function<void(int&)> handler) : QObject(box), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (Is_Navigation_Key(key) || key->text().isEmpty()) return false;
        const int typed = key->text().at(0).unicode();
        int code = typed;
        m_handler(code);
        // An unchanged code goes on to the box as usual; any other result is swallowed here. With
        // Digits_Only, "5" (53) passes, while "a" (97) becomes 0 and nothing is inserted.
        if (code == typed) return false;
        if (code != 0) static_cast<QLineEdit*>(watched)->insert(QString(QChar(code)));
        return true;
    }

private:
    std::function<void(int&)> m_handler;
};

// The keys that went down in a control since it got the focus and have not come up yet: a property
// of the control.
constexpr const char* kKeysDown = "keysDown";

bool movesFocus(const QKeyEvent* key) { return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab; }

}  // namespace

bool Is_Navigation_Key(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab: case Qt::Key_Backtab:
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
            return true;
        default: return false;
    }
}

bool Is_Own_Key_Release(QWidget* control, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // A control without the property yet gives an empty set. This is a copy, so it has to be
    // stored back below.
    auto keys = control->property(kKeysDown).value<QSet<int>>();
    bool own = false;
    switch (type) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!movesFocus(key)) keys.insert(key->key());
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key held down repeats as releases and presses; only its last release ends it.
            own = key->isAutoRepeat() ? keys.contains(key->key()) : keys.remove(key->key());
            break;
        }
        default: keys.clear(); break;  // the focus came or went
    }
    control->setProperty(kKeysDown, QVariant::fromValue(keys));
    return own;
}

bool Is_Typing(QWidget* box, QEvent* event) {
    // Runs before any early return, because focus changes and navigation keys must reach the set
    // of held keys too.
    const bool own = Is_Own_Key_Release(box, event);
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (Is_Navigation_Key(static_cast<QKeyEvent*>(event))) return false;
    return event->type() == QEvent::KeyPress || own;
}

void On_Key_Press(QLineEdit* box, std::function<void(int& keyAscii)> handler) {
    // The box is the filter's parent and deletes it, so nothing else has to own it.
    box->installEventFilter(new KeyPressFilter(box, std::move(handler)));
}

void Digits_Only(int& keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == 127) return;
    keyAscii = 0;
}
