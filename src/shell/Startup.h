#pragma once
// Files the start of the program looks after in the program folder.
#include <QString>

// Makes sure system_data.mdb exists: when it is missing, it is copied from the template of the
// system's language (empty_data_CHT.mdb for language id 1028, else empty_data.mdb), and after a
// complete copy both templates are deleted. When the chosen template is missing or the copy
// fails, nothing is created and the templates stay.
// Returns false only when a copy was attempted and failed.
bool Create_Database_From_Template(const QString& folder, int systemLangId);

// Creates an empty process log when no file of that name exists.
bool Ensure_Process_Log(const QString& path);

// The database file of the program folder.
QString Database_Path();
