#pragma once
// The printouts of the record screens: the general record (the rows of the last search, with the
// columns the user chose) and the individual record of one lubricator.
#include <QHash>
#include <QString>
#include <array>
#include <memory>

class MemTable;
namespace Platform {
class Report;
}

// The column of the history view that choice i of the printed-column choice stands for.
QString Print_Field_Column(int choice);
constexpr int kPrint_Field_Count = 11;

// Empties, in every row of the view, each column whose choice is off (texts to "", the balance
// to 0). The running number and the RFID code are always printed.
void Blank_Unchosen_Columns(MemTable& view, const std::array<bool, kPrint_Field_Count>& chosen);

// The general record report over the view table as it stands; nullptr without its layout.
std::shared_ptr<Platform::Report> Make_General_Record_Report(const MemTable& view);

// The individual record report over its rows; `block` gives the caption of each label of the
// lubricator block by the label's name. Nullptr when there is no row to print.
std::shared_ptr<Platform::Report> Make_Individual_Record_Report(const MemTable& rows,
                                                                const QHash<QString, QString>& block);
