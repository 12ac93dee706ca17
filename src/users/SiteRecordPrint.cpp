/*
 * Reads the stored site row and fills the report DataReport1 with it. The columns go over as
 * report rows, while names and mobiles that share one line are first put together by Compose_Parts
 * and set as captions. A missing row, a failed read or a report that cannot be created gives a
 * null pointer.
 */
#include "users/SiteRecordPrint.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/Report.h"
#include "shared/ReportRows.h"
#include "shared/Db.h"
#include "shared/Printout.h"

QString Compose_Parts(const QStringList& parts) {
    QString out;
    // Even indexes hold parts and odd ones separators, so parts[i - 1] is the separator in front
    // of part i. {"A", ",", "", ";", "B", ",", "0911"} gives "A;B,0911": the empty mobile drops
    // its own comma but not the semicolon of "B".
    for (int i = 0; i < parts.size(); i += 2) {
        const QString& part = parts[i];
        if (part.isEmpty()) continue;
        if (i > 0) out += parts[i - 1];
        out += part;
    }
    return out;
}

std::shared_ptr<Platform::Report> Make_Site_Record_Report() {
    // Only the columns the sheet shows: the scrambled passwords never reach the report.
    static const QString kColumns =
        "u_company_name, u_address, u_tel, u_fax, u_email, u_remark, u_operating_director_0, "
        "u_director_mobile_0, u_operating_director_1, u_director_mobile_1, u_staff_mobile, c_supplier, "
        "c_address, c_tel, c_fax, c_email, c_remark, c_sales_manager, c_manager_mobile, c_sales_staff_0, "
        "c_staff_mobile_0, c_sales_staff_1, c_staff_mobile_1, c_servicing_director, c_director_mobile, "
        "c_staff_mobile";
    std::shared_ptr<Platform::Report> report;
    MemTable site;
    try {
        QSqlQuery q = gConn.exec("select " + kColumns + " from user_ref");
        report = Platform::Report::create("DataReport1");
        if (!report) return nullptr;
        report->setLandscape(true);
        site = Read_Table(q);
    } catch (const DbError&) {
        return nullptr;
    }
    if (site.rowCount() < 1) return nullptr;
    report->setRows(Rows_Of(site));

    Set_Printout_Texts(*report);
    // The captions take row 0 alone, so this may only run after the rowCount check above.
    auto col = [&](const char* name) { return site.value(0, name).toString(); };
    report->setCaption("laU_Operating_Director_",
                       Compose_Parts({col("u_operating_director_0"), ",", col("u_director_mobile_0"), ";",
                                      col("u_operating_director_1"), ",", col("u_director_mobile_1")}));
    report->setCaption("laC_Sales_Manager_", Compose_Parts({col("c_sales_manager"), ",", col("c_manager_mobile")}));
    report->setCaption("laC_Sales_Staff_", Compose_Parts({col("c_sales_staff_0"), ",", col("c_staff_mobile_0"), ";",
                                                          col("c_sales_staff_1"), ",", col("c_staff_mobile_1")}));
    report->setCaption("laC_Servicing_Director_",
                       Compose_Parts({col("c_servicing_director"), ",", col("c_director_mobile")}));
    return report;
}
