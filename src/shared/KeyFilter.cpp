#include "shared/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QLineEdit* box, std::function<void(int&)> handler) : QObject(box), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty()) return false;
        const int typed = key->text().at(0).unicode();
        int code = typed;
        m_handler(code);
        if (code == typed) return false;
        if (code != 0) static_cast<QLineEdit*>(watched)->insert(QString(QChar(code)));
        return true;
    }

private:
    std::function<void(int&)> m_handler;
};

}  // namespace

void On_Key_Press(QLineEdit* box, std::function<void(int& keyAscii)> handler) {
    box->installEventFilter(new KeyPressFilter(box, std::move(handler)));
}

void Digits_Only(int& keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == 127) return;
    keyAscii = 0;
}
