// The general record printout.
#include "records/fmGeneral_Record.h"

void fmGeneral_Record::buPrint_Click() {}
