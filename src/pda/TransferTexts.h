#pragma once
// The handheld exchange's own sentences for what can go wrong where the numbered texts have none
// (a copy that stops in the middle, a converter that fails, the database put back after an
// upload), in the current language. "%1" stands for a detail filled in by the caller.
#include <QString>

enum class Transfer_Message {
    Copy_From_Stopped,    // %1 bytes copied
    Copy_To_Stopped,      // %1 bytes copied
    Prepare_Failed,       // %1 reason
    Upload_Failed,        // %1 reason
    Keep_Failed,          // %1 reason
    Put_Back_Failed,      // %1 the kept copy
    Interrupted_Upload,
    Reason_Not_Started,   // %1 the program
    Reason_Time_Limit,    // %1 seconds
    Reason_Exit,          // %1 what the program said
    Reason_No_File,
    Reason_Bad_File,      // %1 the file
    Reason_Converter_Running,
    Converter_Still_Running,
    Kept_Not_Removed,     // %1 the kept copy
    // What the progress of an exchange says it is doing.
    Work_Preparing,       // the converter makes the PDA's file
    Work_To_PDA,          // the copy to the PDA
    Work_From_PDA,        // the copy from the PDA
    Work_Bringing_In,     // the converter brings the PDA's data into the database
};

QString Transfer_Text(Transfer_Message m);
QString Transfer_Text(Transfer_Message m, const QString& detail);
