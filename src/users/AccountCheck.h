#pragma once
// The managing operator's account check before a guarded action.
//
// Shows the account-check dialog modally (through Platform::ShowModal). With no managing operator
// in the site record the check passes at once without a dialog. On return gAccount_Checked tells
// whether it passed and gApproval_By holds the account that passed it.
void Show_Account_Check();
