// The general record screen's Print: the rows of the last search with the columns chosen.
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "records/RecordPrint.h"
#include "records/fmGeneral_Record.h"
#include "records/fmSelect_Fields.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"

void fmGeneral_Record::buPrint_Click() {
    try {
        // With no lubricator registered there is nothing to print: no choice, no report.
        if (!gConn.hasRow("select 1 from kv_ref limit 1")) return;
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    fmSelect_Fields choice(this);
    Platform::ShowModal(&choice);
    // The rows of the last search as the database holds them now, read a page at a time.
    if (auto report = Make_General_Record_Report(Printed_Record_Rows(Record_Query_, gPrint_Fields))) {
        Platform::Report::showPreview(report);
        if (!report->error().isEmpty()) Report_Db_Error(DbError(report->error(), QString()));
    }
}
