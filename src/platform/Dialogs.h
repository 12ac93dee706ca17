#pragma once
// Message boxes, questions, input boxes and file dialogs.
//
// Every dialog the program shows goes through these calls. In the running program they are real
// modal Qt dialogs; under a script (tests, or the TALLOWIN_DIALOG_ANSWERS environment variable for
// end-to-end runs) nothing is shown: each dialog is recorded and answered from the script's queue.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace Platform {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };
// Which button is the default, counted from the left as in the Buttons list.
enum class DefaultButton { First, Second, Third };

// The title a message box gets when its caller gives none.
QString applicationTitle();

Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), DefaultButton def = DefaultButton::First);

// Returns the typed text, or "" when the user cancels.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// Return the chosen path, or "" when the user cancels.
QString GetOpenFileName(const QString& title, const QString& initialPath, const QString& filter);
QString GetSaveFileName(const QString& title, const QString& initialPath, const QString& filter);

// Shows one of the program's own dialogs (account check, date picker, ...) modally and returns its
// result code (QDialog::Accepted or Rejected). Under a script the next queued modal handler plays
// the user: it gets the shown dialog, fills it and presses its buttons; when it returns with the
// dialog still open, the dialog is rejected. Without a handler the dialog counts as unexpected.
int ShowModal(QDialog* dialog);

struct DialogRecord {
    QString kind;  // "msgbox", "input", "open", "save", "modal"
    QString text;  // message or prompt
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    DefaultButton def = DefaultButton::First;
    QString title;
    QString initialPath;  // file dialogs and the input box's default text
    QStringList buttonTexts;  // message boxes: the words on their buttons, from the left
    QString filter;           // file dialogs: the kinds of file offered
};

QString nameOf(Buttons b);
QString nameOf(Icon i);
QString nameOf(Answer a);

namespace Script {
// Turns scripting on (and clears the queue and the record) or off.
void begin();
void end();
bool active();

// Queue the answer for the next dialog. `during` runs while the dialog is "open", before it returns.
void answer(Answer a, std::function<void(const DialogRecord&)> during = {});
// For input boxes and file dialogs: the text or path to return ("" = cancel).
void answerText(const QString& text, std::function<void(const DialogRecord&)> during = {});

// Queue the user's part for the next ShowModal.
void onModal(std::function<void(QDialog*)> user);

// Every dialog shown since begin().
const QList<DialogRecord>& shown();
void clearShown();
// Dialogs shown while the queue was empty (each is answered with its default / cancel).
int unexpected();
int pending();  // answers queued but not used
}  // namespace Script

}  // namespace Platform
