#pragma once
// The printouts of the record screens: the general record (the rows of the last search, with the
// columns the user chose) and the individual record of one lubricator.
#include <QHash>
#include <QString>
#include <array>
#include <memory>

class MemTable;
struct Record_Query;
namespace Platform {
class Report;
class ReportRows;
}

// The column of the history view that choice i of the printed-column choice stands for.
QString Print_Field_Column(int choice);
constexpr int kPrint_Field_Count = 11;

// The rows the general record printout reads: those of the query as the database holds them now,
// each column whose choice is off empty (texts "", the balance 0). The running number and the
// RFID code are always printed.
std::shared_ptr<Platform::ReportRows> Printed_Record_Rows(const Record_Query& q,
                                                         const std::array<bool, kPrint_Field_Count>& chosen);

// The general record report over those rows; nullptr without its layout.
std::shared_ptr<Platform::Report> Make_General_Record_Report(std::shared_ptr<Platform::ReportRows> rows);

// The individual record report over its rows; `block` gives the caption of each label of the
// lubricator block by the label's name. Nullptr when there is no row to print.
std::shared_ptr<Platform::Report> Make_Individual_Record_Report(const MemTable& rows,
                                                                const QHash<QString, QString>& block);
