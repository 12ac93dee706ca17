// Closing a lubricator and replacing its serial no. or RFID code at Enter.
#include "records/fmGeneral_Record.h"

bool fmGeneral_Record::Enter_Close_Or_Replace() { return true; }
