/*
 * Supplies the texts of backup, restore and update checks in the language currently chosen.
 * Get_Shell_Message fetches the four translations of a message from textsOf and picks one by
 * gLanguage on each call, so a language switch shows up in the next message fetched. Placeholders
 * such as %1 come back unfilled, and the caller puts the names in.
 */
#include "shell/Messages.h"

#include <array>

#include "shared/Globals.h"

namespace {
// English, Traditional Chinese, Simplified Chinese, Spanish.
using Texts = std::array<const char*, 4>;

// The array holds pointers to string literals, which live as long as the program, so returning it
// by value is cheap and leaves nothing to free. The order of the four texts must match the
// numbering of gLanguage.
Texts textsOf(Shell_Message m) {
    switch (m) {
        case Shell_Message::File_Unreadable:
            return {"The file cannot be read.", "無法讀取此檔案。", "无法读取此文件。", "No se puede leer el archivo."};
        case Shell_Message::Access_Format:
            // Adjacent literals without a comma join into one text, as in the Spanish entry here.
            // A comma lost between two languages would therefore merge them, shift the later ones
            // and leave a null pointer at the end.
            return {"The file is a database of the earlier release (Access format), which this version cannot read.",
                    "此檔案是舊版本的資料庫（Access 格式），此版本無法讀取。",
                    "此文件是旧版本的数据库（Access 格式），此版本无法读取。",
                    "El archivo es una base de datos de la versión anterior (formato Access), que esta versión no "
                    "puede leer."};
        case Shell_Message::Not_Our_Database:
            return {"The file is not a database of this program.", "此檔案不是本程式的資料庫。",
                    "此文件不是本程序的数据库。", "El archivo no es una base de datos de este programa."};
        case Shell_Message::File_Damaged:
            return {"The file is damaged.", "此檔案已損壞。", "此文件已损坏。", "El archivo está dañado."};
        case Shell_Message::File_Incomplete:
            return {"The file is incomplete: it was cut short.", "此檔案不完整：內容被截斷。",
                    "此文件不完整：内容被截断。", "El archivo está incompleto: quedó cortado."};
        case Shell_Message::Table_Missing:
            return {"The file lacks the table %1.", "此檔案缺少資料表 %1。", "此文件缺少数据表 %1。",
                    "Al archivo le falta la tabla %1."};
        case Shell_Message::Column_Unknown:
            // Table and column keep the same numbers in every translation, so one order of
            // arguments serves all four.
            return {"The table %1 of the file has a column %2 that this program does not know.",
                    "此檔案的資料表 %1 含有本程式不認識的欄位 %2。",
                    "此文件的数据表 %1 含有本程序不认识的字段 %2。",
                    "La tabla %1 del archivo tiene una columna %2 que este programa no conoce."};
        case Shell_Message::Restore_Failed:
            // Promises unchanged data, so it fits only a failure that leaves the old content in
            // place.
            return {"The database could not be written; it is as it was before the restore.",
                    "資料庫無法寫入，內容維持還原前的狀態。", "数据库无法写入，内容保持还原前的状态。",
                    "No se pudo escribir la base de datos; sigue como estaba antes de restaurar."};
        case Shell_Message::Backup_Failed:
            return {"The backup file could not be written.", "無法寫入備份檔案。", "无法写入备份文件。",
                    "No se pudo escribir el archivo de copia de seguridad."};
        case Shell_Message::No_Update_Server:
            return {"No update server is set (setting UpdateServer).", "未設定更新伺服器（設定 UpdateServer）。",
                    "未设置更新服务器（设置 UpdateServer）。",
                    "No hay ningún servidor de actualizaciones configurado (ajuste UpdateServer)."};
        case Shell_Message::Updater_Missing:
            return {"The update program %1 is missing in the program folder.", "程式資料夾中缺少更新程式 %1。",
                    "程序文件夹中缺少更新程序 %1。",
                    "Falta el programa de actualización %1 en la carpeta del programa."};
        case Shell_Message::Updater_Failed:
            return {"The update program %1 could not be started.", "無法啟動更新程式 %1。", "无法启动更新程序 %1。",
                    "No se pudo iniciar el programa de actualización %1."};
        case Shell_Message::Database_Files:
            // Only the words before the parentheses are translated; the pattern inside is what a
            // Qt file dialog filters by.
            return {"Database (*.mdb)", "資料庫 (*.mdb)", "数据库 (*.mdb)", "Base de datos (*.mdb)"};
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {"", "", "", ""};
}
}  // namespace

// A gLanguage of 4 or more falls back to index 0, English: 3 gives Spanish, 7 gives English. The
// literals are decoded as UTF-8, so the source must be compiled with that encoding.
QString Get_Shell_Message(Shell_Message m) {
    const Texts t = textsOf(m);
    return QString::fromUtf8(t[size_t(gLanguage < 4 ? gLanguage : 0)]);
}
