/*
 * Asks for a managing operator's name and password and leaves the outcome in the globals
 * gAccount_Checked and gApproval_By. Show_Account_Check creates the dialog, and Form_Load reads
 * the accounts and decides whether it needs to be shown. buEnter_Click hands the typed text to
 * Verify_Account and closes the dialog on Passed alone; after a refusal it stays open for another
 * try. The accounts are read once per showing, so a change to the record during the dialog is not
 * noticed.
 */
#include "users/AccountCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "users/Password.h"
#include "users/SiteRecord.h"

void Show_Account_Check() {
    fmCheck_Account dialog;
    // False stands for two opposite outcomes: no recorded operator, where the check has passed,
    // and a database error, where it has failed. Callers therefore have to read gAccount_Checked
    // and cannot judge by whether a dialog appeared.
    if (!dialog.Form_Load()) return;
    Platform::ShowModal(&dialog);
}

QList<Operator_Account> Load_Operator_Accounts() {
    QList<Operator_Account> accounts;
    const auto row = gConn.firstRow("select * from user_ref");
    if (!row) return accounts;
    for (int i = 0; i < 2; ++i) {
        // A slot without a name is skipped together with its password, so a position in the list
        // is not the slot number: with only the second operator recorded, that one is item 0.
        const QString name = Text(*row, QString("u_operating_director_%1").arg(i));
        if (!name.isEmpty()) accounts.append({name, Text(*row, QString("u_password_%1").arg(i))});
    }
    return accounts;
}

Account_Verdict Verify_Account(const QList<Operator_Account>& accounts, const QString& account,
                               const QString& password) {
    const QString name = Trim_Spaces(account);
    const QString typed = Trim_Spaces(password);
    if (name.isEmpty()) return Account_Verdict::Account_Missing;
    if (typed.isEmpty()) return Account_Verdict::Password_Missing;
    for (const Operator_Account& a : accounts) {
        if (a.name != name) continue;
        // A character outside the code page gives no scrambled form and counts as a wrong
        // password. The scrambled form is upper-case hexadecimal, hence the toUpper on the stored
        // one. The typed password is not empty here, so an operator with an empty stored password
        // gets Password_Wrong.
        const std::optional<QString> scrambled = Scramble_Password(typed);
        return scrambled && *scrambled == a.stored_password.toUpper() ? Account_Verdict::Passed
                                                                        : Account_Verdict::Password_Wrong;
    }
    return Account_Verdict::Account_Unknown;
}

fmCheck_Account::fmCheck_Account(QWidget* parent) : QDialog(parent) {
    setObjectName("fmCheck_Account");
    // With these flags the title bar has no close button; the dialog is left by its buttons or by
    // Escape, which QDialog treats as reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(300, 130);

    laAccount = new QLabel(this);
    laAccount->setObjectName("laAccount");
    laAccount->setGeometry(10, 20, 90, 22);
    laAccount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txAccount = new QLineEdit(this);
    txAccount->setObjectName("txAccount");
    txAccount->setGeometry(108, 20, 170, 22);
    laPassword = new QLabel(this);
    laPassword->setObjectName("laPassword");
    laPassword->setGeometry(10, 52, 90, 22);
    laPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txPassword = new QLineEdit(this);
    txPassword->setObjectName("txPassword");
    txPassword->setGeometry(108, 52, 170, 22);
    txPassword->setEchoMode(QLineEdit::Password);
    laAccount->setBuddy(txAccount);
    laPassword->setBuddy(txPassword);

    buEnter = new QPushButton(this);
    buEnter->setObjectName("buEnter");
    buEnter->setGeometry(40, 90, 90, 28);
    buEnter->setDefault(true);
    Set_Button_Colour(buEnter, 0x0000FF);
    buCancel = new QPushButton(this);
    buCancel->setObjectName("buCancel");
    buCancel->setGeometry(170, 90, 90, 28);
    // Buttons in a QDialog are auto-default and take over the Return key while focused; switching
    // this off keeps Return on buEnter.
    buCancel->setAutoDefault(false);
    Set_Button_Colour(buCancel, 0xFFFFFF);

    cobAccount = new QComboBox(this);
    cobAccount->setObjectName("cobAccount");
    cobAccount->hide();

    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buCancel, [this] { buCancel_Click(); });
}

bool fmCheck_Account::Form_Load() {
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    txAccount->setMaxLength(20);
    txPassword->setMaxLength(10);
    cobAccount->clear();
    try {
        m_accounts = Load_Operator_Accounts();
    } catch (const DbError& e) {
        // Without the site record's accounts nothing can be checked: the check fails.
        Report_Database_Error(e);
        gAccount_Checked = false;
        return false;
    }
    for (const Operator_Account& a : m_accounts) cobAccount->addItem(a.name);
    if (m_accounts.isEmpty()) {
        gAccount_Checked = true;
        return false;
    }
    // The check stands as failed before the dialog opens, so cancelling needs no code of its own
    // to record a refusal.
    gAccount_Checked = false;
    gApproval_By.clear();
    Load_Captions();
    return true;
}

void fmCheck_Account::Load_Captions() {
    setWindowTitle(Get_Res_Text(219));
    laAccount->setText(Get_Res_Text(245));
    laPassword->setText(Get_Res_Text(160));
    buEnter->setText(Get_Res_Text(149));
    buCancel->setText(Get_Res_Text(127));
    txAccount->setAccessibleName(laAccount->text());
    txPassword->setAccessibleName(laPassword->text());
}

void fmCheck_Account::buEnter_Click() {
    const auto refuse = [](QLabel* label, int text, QLineEdit* focus) {
        Platform::MsgBox(label->text() + Get_Res_Text(text), Platform::Buttons::OK, Platform::Icon::Exclamation,
                         Get_Res_Text(122));
        focus->setFocus();
    };
    switch (Verify_Account(m_accounts, txAccount->text(), txPassword->text())) {
        case Account_Verdict::Account_Missing: return refuse(laAccount, 116, txAccount);
        case Account_Verdict::Password_Missing: return refuse(laPassword, 116, txPassword);
        case Account_Verdict::Account_Unknown: return refuse(laAccount, 120, txAccount);
        case Account_Verdict::Password_Wrong: return refuse(laPassword, 120, txPassword);
        case Account_Verdict::Passed: break;
    }
    gAccount_Checked = true;
    // Trimmed as in Verify_Account, so this is exactly the recorded name that matched.
    gApproval_By = Trim_Spaces(txAccount->text());
    accept();
}

void fmCheck_Account::buCancel_Click() { reject(); }
