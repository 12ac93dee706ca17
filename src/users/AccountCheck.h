#pragma once
// The managing operator's account check before a guarded action.
//
// Show_Account_Check shows the account-check dialog fmCheck_Account modally (through
// Platform::ShowModal). With no managing operator in the site record the check passes at once
// without a dialog. On return gAccount_Checked tells whether it passed and gApproval_By holds the
// account that passed it. The dialog has one set of captions (gErase_Warning False).
//
// Passwords are never held or compared in clear text: what the user typed is scrambled the way
// the site record stores passwords and compared with the stored form.
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

void Show_Account_Check();

// A managing operator of the site record: the name as stored and the password's stored form.
struct Operator_Account {
    QString name;
    QString stored_password;
};

// The managing operators whose name is recorded, the first before the second; none without a site
// record. Throws DbError.
QList<Operator_Account> Load_Operator_Accounts();

enum class Account_Verdict { Passed, Account_Missing, Password_Missing, Account_Unknown, Password_Wrong };

// The typed account (trimmed) must be one of the recorded names exactly, the first equal one
// counting; the typed password (trimmed) must be that operator's password.
Account_Verdict Verify_Account(const QList<Operator_Account>& accounts, const QString& account,
                               const QString& password);

class fmCheck_Account : public QDialog {
    Q_OBJECT
public:
    explicit fmCheck_Account(QWidget* parent = nullptr);

    // Reads the recorded managing operators. With none the check has passed and the dialog is not
    // to be shown: false. With some the check stands failed until Enter passes it: true.
    bool Form_Load();

    QLabel* laAccount;
    QLineEdit* txAccount;
    QLabel* laPassword;
    QLineEdit* txPassword;
    QPushButton* buEnter;
    QPushButton* buCancel;
    QComboBox* cobAccount;  // hidden: the recorded names

public slots:
    void buEnter_Click();
    void buCancel_Click();

private:
    void Load_Captions();
    QList<Operator_Account> m_accounts;
};
