/*
 * Shows the program's message boxes, input boxes, file dialogs and modal windows, or answers them
 * from a script without a user. A call describes its dialog in a DialogRecord; while a script is
 * active, the record is kept, and the next queue entry supplies the answer. Otherwise the Qt
 * dialog is run. The queue is filled by the Script functions or, once per process, from the
 * environment, and has to follow the order in which the dialogs appear. A dialog the script did
 * not foresee is counted and gets a default answer, so that a run without a user does not hang.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QTextStream>

#include "platform/Progress.h"

namespace Platform {

namespace {

// One queue entry. It is for a modal window when modal is set, for a text when isText is set, and
// otherwise a button answer.
struct Scripted {
    bool isText = false;
    std::function<void(QDialog*)> modal;
    Answer answer = Answer::OK;
    QString text;
    // Run while the dialog counts as open, before its answer is returned to the caller.
    std::function<void(const DialogRecord&)> during;
};

struct State {
    bool active = false;
    // The environment is read at most once; Script::begin sets this too, so a later dialog does
    // not add the environment's answers to a test's queue.
    bool envChecked = false;
    QString envLog;
    QQueue<Scripted> queue;
    QList<DialogRecord> shown;
    // Dialogs that came with no entry waiting, or with one of the wrong kind at the head of the
    // queue.
    int unexpected = 0;
};

State& state() {
    static State s;
    return s;
}

// Upper and lower case are the same, so "no" gives No. For an unknown word the result is OK with
// *ok false, so *ok alone tells it from a real "OK".
Answer parseAnswer(const QString& word, bool* ok) {
    static const QList<QPair<QString, Answer>> names = {
        {"OK", Answer::OK},       {"Cancel", Answer::Cancel}, {"Yes", Answer::Yes},
        {"No", Answer::No},       {"Retry", Answer::Retry},   {"Abort", Answer::Abort},
        {"Ignore", Answer::Ignore}};
    for (const auto& [name, a] : names)
        if (name.compare(word, Qt::CaseInsensitive) == 0) {
            *ok = true;
            return a;
        }
    *ok = false;
    return Answer::OK;
}

// End-to-end runs of the executable script their dialogs through the environment:
// TALLOWIN_DIALOG_ANSWERS="OK,No,text:abc" and TALLOWIN_DIALOG_LOG=<file to append records to>.
void checkEnvironment() {
    State& s = state();
    if (s.envChecked) return;
    s.envChecked = true;
    const QByteArray answers = qgetenv("TALLOWIN_DIALOG_ANSWERS");
    s.envLog = QString::fromLocal8Bit(qgetenv("TALLOWIN_DIALOG_LOG"));
    // One of the two variables is enough. With only the log set, the script is active with no
    // answers of its own, so dialogs are logged and take their default answers.
    if (answers.isNull() && s.envLog.isEmpty()) return;
    s.active = true;
    // The comma always separates, so a text cannot hold one: "text:a,b" becomes the text "a" and
    // the word "b". Spaces around a word are dropped, but "text:" has to follow its comma directly
    // to be recognised.
    for (const QString& item : QString::fromUtf8(answers).split(',', Qt::SkipEmptyParts)) {
        Scripted sc;
        if (item.startsWith("text:")) {
            sc.isText = true;
            sc.text = item.mid(5);
        } else {
            bool ok = false;
            sc.answer = parseAnswer(item.trimmed(), &ok);
        }
        s.queue.enqueue(sc);
    }
}

// Opens, appends and closes for each dialog, so the records written so far survive when the
// program ends early. A file that cannot be opened leaves the dialog unlogged and the run goes on.
void logToEnvironment(const DialogRecord& r) {
    State& s = state();
    if (s.envLog.isEmpty()) return;
    QFile f(s.envLog);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    QString text = r.text;
    // The backslash goes first, or the ones put in for line breaks would be doubled. Each record
    // thus stays on one line, and the text comes last, so a bar inside it does not shift the other
    // fields.
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r");
    out << r.kind << '|' << r.title << '|' << nameOf(r.icon) << '|' << nameOf(r.buttons)
        << '|' << int(r.def) << '|' << text << '\n';
}

// The answers stand in the same order as the lists in MsgBox, so that a script's default is the
// button a user would find preselected. A new Buttons value needs a case in both, or the list is
// empty and the index -1.
Answer defaultAnswer(Buttons b, DefaultButton d) {
    QList<Answer> order;
    switch (b) {
        case Buttons::OK: order = {Answer::OK}; break;
        case Buttons::OKCancel: order = {Answer::OK, Answer::Cancel}; break;
        case Buttons::YesNo: order = {Answer::Yes, Answer::No}; break;
        case Buttons::YesNoCancel: order = {Answer::Yes, Answer::No, Answer::Cancel}; break;
        case Buttons::RetryCancel: order = {Answer::Retry, Answer::Cancel}; break;
        case Buttons::AbortRetryIgnore: order = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
    }
    // A place beyond the last button means the last one: place 2 with YesNo becomes 1, which is
    // No.
    const int i = qMin(int(d), int(order.size()) - 1);
    return order[i];
}

// Records a dialog under a script and takes the next queued answer.
bool scripted(const DialogRecord& r, Scripted* out) {
    // Read here, at the first dialog, so that the program needs no call at start-up.
    checkEnvironment();
    State& s = state();
    // False tells the caller to show the real dialog.
    if (!s.active) return false;
    s.shown.append(r);
    logToEnvironment(r);
    if (s.queue.isEmpty()) {
        ++s.unexpected;
        qWarning("Unexpected dialog (%s): %s", qPrintable(r.title), qPrintable(r.text));
        // For the input and file dialogs an empty text is the answer, which their callers get on a
        // cancel too.
        out->isText = r.kind != "msgbox";
        out->answer = defaultAnswer(r.buttons, r.def);
        out->text.clear();
        return true;
    }
    // The entry is meant for ShowModal and stays at the head of the queue; taking it here would
    // put the later answers out of step.
    if (s.queue.head().modal) {
        ++s.unexpected;
        qWarning("Dialog (%s) shown where the script expected a modal window: %s", qPrintable(r.title),
                 qPrintable(r.text));
        out->isText = r.kind != "msgbox";
        out->answer = defaultAnswer(r.buttons, r.def);
        out->text.clear();
        return true;
    }
    *out = s.queue.dequeue();
    // The entry has already left the queue, so a dialog opened from within this call takes the
    // next one.
    if (out->during) out->during(r);
    return true;
}

QString titleOr(const QString& title) { return title.isEmpty() ? applicationTitle() : title; }

}  // namespace

QString applicationTitle() { return QStringLiteral("Tallowin"); }

// These words are written to the log, so a change here also changes what its readers find.
QString nameOf(Buttons b) {
    switch (b) {
        case Buttons::OK: return "OK";
        case Buttons::OKCancel: return "OKCancel";
        case Buttons::YesNo: return "YesNo";
        case Buttons::YesNoCancel: return "YesNoCancel";
        case Buttons::RetryCancel: return "RetryCancel";
        case Buttons::AbortRetryIgnore: return "AbortRetryIgnore";
    }
    return {};
}

QString nameOf(Icon i) {
    switch (i) {
        case Icon::None: return "None";
        case Icon::Critical: return "Critical";
        case Icon::Question: return "Question";
        case Icon::Exclamation: return "Exclamation";
        case Icon::Information: return "Information";
    }
    return {};
}

// Spelled as in parseAnswer, so a word from here can be used in the environment's script.
QString nameOf(Answer a) {
    switch (a) {
        case Answer::OK: return "OK";
        case Answer::Cancel: return "Cancel";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Retry: return "Retry";
        case Answer::Abort: return "Abort";
        case Answer::Ignore: return "Ignore";
    }
    return {};
}

// The list pairs Qt's buttons with the program's answers and serves for adding the buttons,
// choosing the default and translating the click back. Qt may arrange the buttons differently on
// the screen; the default goes by the place in the list.
Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              DefaultButton def) {
    DialogRecord r{"msgbox", text, buttons, icon, def, titleOr(title), {}, {}, {}};
    QList<QPair<QMessageBox::StandardButton, Answer>> list;
    switch (buttons) {
        case Buttons::OK: list = {{QMessageBox::Ok, Answer::OK}}; break;
        case Buttons::OKCancel:
            list = {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
            break;
        case Buttons::YesNo: list = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}}; break;
        case Buttons::YesNoCancel:
            list = {{QMessageBox::Yes, Answer::Yes},
                    {QMessageBox::No, Answer::No},
                    {QMessageBox::Cancel, Answer::Cancel}};
            break;
        case Buttons::RetryCancel:
            list = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
            break;
        case Buttons::AbortRetryIgnore:
            list = {{QMessageBox::Abort, Answer::Abort},
                    {QMessageBox::Retry, Answer::Retry},
                    {QMessageBox::Ignore, Answer::Ignore}};
            break;
    }
    // The box is made under a script too, so that the record holds the words its buttons show
    // (Qt's own, in the translation of the current language).
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title);
    box.setText(text);
    switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    // Has to happen before scripted(), which stores a copy of the record.
    for (const auto& [std, a] : list) r.buttonTexts.append(box.addButton(std)->text());
    Scripted sc;
    // A text entry cannot answer a message box, so the default button is taken.
    if (scripted(r, &sc)) return sc.isText ? defaultAnswer(buttons, def) : sc.answer;

    const int d = qMin(int(def), int(list.size()) - 1);
    box.setDefaultButton(list[d].first);
    // Escape and closing the box count as the last answer: Cancel or No where there is one, OK for
    // a lone OK, but Ignore for AbortRetryIgnore.
    box.setEscapeButton(list.last().first);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [std, a] : list)
        if (std == clicked) return a;
    // Reached when no listed button was clicked; the result is the same as for Escape.
    return list.last().second;
}

// A cancel gives a null string. Under a script a plain button answer does the same, even OK: the
// default text is not returned, so a script has to supply it with answerText.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    DialogRecord r{"input", prompt, Buttons::OKCancel, Icon::None, DefaultButton::First,
                   titleOr(title), defaultText, {}, {}};
    Scripted sc;
    if (scripted(r, &sc)) return sc.isText ? sc.text : QString();
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), r.title, prompt,
                                            QLineEdit::Normal, defaultText, &ok);
    return ok ? t : QString();
}

QString GetOpenFileName(const QString& title, const QString& initialPath, const QString& filter) {
    DialogRecord r{"open", {}, Buttons::OKCancel, Icon::None, DefaultButton::First, titleOr(title),
                   initialPath, {}, filter};
    Scripted sc;
    // A scripted path is returned as it stands, without the real dialog's demand that the file
    // exists.
    if (scripted(r, &sc)) return sc.isText ? sc.text : QString();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, initialPath, filter);
}

QString GetSaveFileName(const QString& title, const QString& initialPath, const QString& filter) {
    DialogRecord r{"save", {}, Buttons::OKCancel, Icon::None, DefaultButton::First, titleOr(title),
                   initialPath, {}, filter};
    Scripted sc;
    // No question about overwriting is asked under a script, unlike in the real dialog.
    if (scripted(r, &sc)) return sc.isText ? sc.text : QString();
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, initialPath, filter);
}

// Does not go through scripted(), because the answer is a function that works the window itself.
// The record holds the window's object name in place of a message.
int ShowModal(QDialog* dialog) {
    checkEnvironment();
    State& s = state();
    if (!s.active) return dialog->exec();
    DialogRecord r{"modal", dialog->objectName(), Buttons::OK, Icon::None, DefaultButton::First,
                   dialog->windowTitle(), {}, {}, {}};
    s.shown.append(r);
    logToEnvironment(r);
    // An entry of another kind stays queued for its own dialog. The window is rejected without
    // being shown.
    if (s.queue.isEmpty() || !s.queue.head().modal) {
        ++s.unexpected;
        qWarning("Unexpected modal dialog %s", qPrintable(dialog->objectName()));
        dialog->reject();
        return dialog->result();
    }
    // Taken out before it runs, so that dialogs opened by the function find their own entries at
    // the head.
    const Scripted sc = s.queue.dequeue();
    // exec() would clear the result of an earlier showing; show() does not, so it is done here.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    sc.modal(dialog);
    // A function that accepted the window has hidden it, and its result stands. One that left it
    // open is treated as a cancel.
    if (dialog->isVisible()) dialog->reject();
    return dialog->result();
}

namespace Script {

void onModal(std::function<void(QDialog*)> user) {
    Scripted sc;
    sc.modal = std::move(user);
    state().queue.enqueue(sc);
}

// Empties the queue, so answers have to be queued after this call.
void begin() {
    State& s = state();
    s.envChecked = true;  // a test's script replaces any from the environment
    s.active = true;
    s.queue.clear();
    s.shown.clear();
    s.unexpected = 0;
    resetProgress();
}

// Keeps the records and the count of unexpected dialogs, so a test can still check them
// afterwards.
void end() {
    State& s = state();
    s.active = false;
    s.queue.clear();
    resetProgress();
}

bool active() { return state().active; }

void answer(Answer a, std::function<void(const DialogRecord&)> during) {
    Scripted sc;
    sc.answer = a;
    sc.during = std::move(during);
    state().queue.enqueue(sc);
}

void answerText(const QString& text, std::function<void(const DialogRecord&)> during) {
    Scripted sc;
    sc.isText = true;
    sc.text = text;
    sc.during = std::move(during);
    state().queue.enqueue(sc);
}

// A reference to the live list: it grows with later dialogs and is emptied by begin() and
// clearShown().
const QList<DialogRecord>& shown() { return state().shown; }
void clearShown() { state().shown.clear(); }
int unexpected() { return state().unexpected; }
// Entries not used yet; more than 0 after a run means that expected dialogs did not appear.
int pending() { return int(state().queue.size()); }

}  // namespace Script

}  // namespace Platform
