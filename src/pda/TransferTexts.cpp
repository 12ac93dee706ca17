/*
 * Turns a message of the PDA exchange into a sentence in the current language, with or without a
 * detail. The message's number is its place in the table, and gLanguage picks the column; the form
 * with a detail asks the plain form for the sentence first and then works the detail in. Nothing
 * is kept between calls, so a change of gLanguage takes effect with the next call.
 */
#include "pda/TransferTexts.h"

#include "shared/Globals.h"
#include "shared/Helpers.h"

namespace {

// One message in four languages, as UTF-8 bytes that Transfer_Text decodes, so this file has to be
// saved and compiled as UTF-8. The four must agree on whether they hold %1, because the place for
// the detail is looked for in the current language's sentence alone.
struct Sentence {
    // Also used for a gLanguage value other than 1, 2 or 3.
    const char* eng;
    // Traditional Chinese, gLanguage 1.
    const char* tw;
    // Simplified Chinese, gLanguage 2.
    const char* cn;
    // Spanish, gLanguage 3.
    const char* sp;
};

// The order is that of Transfer_Message: Copy_From_Stopped is 0 and takes the first entry,
// Prepare_Failed is 2 and takes the third. Nothing checks the two against each other, so a message
// added, removed or moved in one needs the same in the other, or messages show a neighbour's
// sentence or read past the end.
const Sentence kSentences[] = {
    {"The copy from the PDA stopped after %1 bytes. Nothing was changed on the PC.",
     "從 PDA 複製資料在 %1 位元組後中斷，電腦上的資料沒有任何變更。",
     "从 PDA 复制数据在 %1 字节后中断，电脑上的数据没有任何变更。",
     "La copia desde la PDA se detuvo tras %1 bytes. No se cambió nada en el PC."},
    {"The copy to the PDA stopped after %1 bytes. The database on the PDA was left as it was.",
     "複製資料到 PDA 在 %1 位元組後中斷，PDA 上的資料庫保持原狀。",
     "复制数据到 PDA 在 %1 字节后中断，PDA 上的数据库保持原状。",
     "La copia a la PDA se detuvo tras %1 bytes. La base de datos de la PDA quedó como estaba."},
    // The reason follows these three on a line of its own.
    {"The database could not be prepared for the PDA. Nothing was copied to the PDA.",
     "無法為 PDA 準備資料庫。沒有資料複製到 PDA。",
     "无法为 PDA 准备数据库。没有数据复制到 PDA。",
     "No se pudo preparar la base de datos para la PDA. No se copió nada a la PDA."},
    {"The data from the PDA could not be brought into the database. The database was put back as it "
     "was before the upload.",
     "無法將 PDA 的資料匯入資料庫。資料庫已還原為上傳前的狀態。",
     "无法将 PDA 的数据导入数据库。数据库已还原为上传前的状态。",
     "No se pudieron incorporar los datos de la PDA a la base de datos. La base de datos se restauró "
     "como estaba antes de la carga."},
    {"The database could not be kept as a copy before the upload. Nothing was changed.",
     "上傳前無法保留資料庫的副本。沒有任何變更。",
     "上传前无法保留数据库的副本。没有任何变更。",
     "No se pudo guardar una copia de la base de datos antes de la carga. No se cambió nada."},
    {"The database could not be put back after the failed upload. Its copy from before the upload is the "
     "file %1.",
     "上傳失敗後無法還原資料庫。上傳前的副本為檔案 %1。",
     "上传失败后无法还原数据库。上传前的副本为文件 %1。",
     "No se pudo restaurar la base de datos tras la carga fallida. Su copia de antes de la carga es el "
     "archivo %1."},
    {"An upload from the PDA did not finish. The database was put back as it was before the upload.",
     "上次從 PDA 上傳未完成，資料庫已還原為上傳前的狀態。",
     "上次从 PDA 上传未完成，数据库已还原为上传前的状态。",
     "Una carga desde la PDA no terminó. La base de datos se restauró como estaba antes de la carga."},
    {"the converter program %1 cannot be started", "轉換程式 %1 無法啟動", "转换程序 %1 无法启动",
     "no se puede iniciar el programa de conversión %1"},
    {"the converter program did not end within %1 seconds", "轉換程式未在 %1 秒內結束",
     "转换程序未在 %1 秒内结束", "el programa de conversión no terminó en %1 segundos"},
    {"the converter program reported an error (%1)", "轉換程式回報錯誤（%1）", "转换程序报告错误（%1）",
     "el programa de conversión informó un error (%1)"},
    {"the converter program left no usable database file", "轉換程式沒有留下可用的資料庫檔案",
     "转换程序没有留下可用的数据库文件", "el programa de conversión no dejó un archivo de base de datos válido"},
    {"the file %1 is damaged or is not a database of this program", "檔案 %1 已損壞或不是本程式的資料庫",
     "文件 %1 已损坏或不是本程序的数据库", "el archivo %1 está dañado o no es una base de datos de este programa"},
    {"a converter program of this program folder is still running", "本程式資料夾的轉換程式仍在執行",
     "本程序文件夹的转换程序仍在运行", "un programa de conversión de esta carpeta del programa sigue en ejecución"},
    {"An upload from the PDA did not finish, and its converter program is still bringing the data into the "
     "database. Start the program again once the converter has ended.",
     "上次從 PDA 上傳未完成，其轉換程式仍在將資料匯入資料庫。請在轉換程式結束後再啟動本程式。",
     "上次从 PDA 上传未完成，其转换程序仍在将数据导入数据库。请在转换程序结束后再启动本程序。",
     "Una carga desde la PDA no terminó y su programa de conversión sigue incorporando los datos a la base de "
     "datos. Vuelva a iniciar el programa cuando el programa de conversión haya terminado."},
    {"The upload is complete, but the copy of the database from before the upload, the file %1, could not be "
     "removed. Remove it before the program is started again, or that start puts it back in place of the "
     "database.",
     "上傳已完成，但無法刪除上傳前的資料庫副本（檔案 %1）。請在下次啟動本程式前將其刪除，否則下次啟動時會以它取代資料庫。",
     "上传已完成，但无法删除上传前的数据库副本（文件 %1）。请在下次启动本程序前将其删除，否则下次启动时会用它取代数据库。",
     "La carga se completó, pero no se pudo eliminar la copia de la base de datos de antes de la carga, el "
     "archivo %1. Elimínelo antes de volver a iniciar el programa; si no, ese inicio la pondrá en lugar de la "
     "base de datos."},
    {"Preparing the database for the PDA…", "正在為 PDA 準備資料庫…", "正在为 PDA 准备数据库…",
     "Preparando la base de datos para la PDA…"},
    {"Copying the database to the PDA…", "正在將資料庫複製到 PDA…", "正在将数据库复制到 PDA…",
     "Copiando la base de datos a la PDA…"},
    {"Copying the database from the PDA…", "正在從 PDA 複製資料庫…", "正在从 PDA 复制数据库…",
     "Copiando la base de datos desde la PDA…"},
    {"Bringing the PDA's data into the database…", "正在將 PDA 的資料匯入資料庫…", "正在将 PDA 的数据导入数据库…",
     "Incorporando los datos de la PDA a la base de datos…"},
};

}  // namespace

// A %1 comes back unfilled, so a message with a place for a detail belongs in the form below.
QString Transfer_Text(Transfer_Message m) {
    const Sentence& s = kSentences[int(m)];
    const char* t = s.eng;
    if (gLanguage == 1) t = s.tw;
    if (gLanguage == 2) t = s.cn;
    if (gLanguage == 3) t = s.sp;
    return QString::fromUtf8(t);
}

// A sentence with a place for the detail takes it there (a count, a file name); the others put the
// reason after their own words, on a line of its own.
QString Transfer_Text(Transfer_Message m, const QString& detail) {
    // With Copy_From_Stopped and the detail 4096, the English sentence holds %1 and says "stopped
    // after 4096 bytes". Prepare_Failed has no %1, so its reason goes through With_Detail; arg()
    // would only warn there and lose the reason.
    const QString sentence = Transfer_Text(m);
    return sentence.contains("%1") ? sentence.arg(detail) : With_Detail(sentence, detail);
}
