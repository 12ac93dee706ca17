#pragma once
// The printout of the registration list: the lubricators the screen lists, one ruled line each,
// then one line of averages; layout DataReport2 in English, DataReport7 in the other languages.
#include <memory>

class MemTable;
namespace Platform {
class Report;
}

// Takes out any average row an earlier print left, appends the one of the numbered rows (its
// no_ text 271 of the current language; active setting, volume and interval their means) and
// orders the table by no_, so the average row comes last. False, with the table untouched, when
// it holds no numbered row.
bool Add_Average_Row(MemTable& list);

// The report of the list as gRS_Registration_List holds it now, with its average row added;
// nullptr when the list is empty (nothing is printed then and nothing is said).
std::shared_ptr<Platform::Report> Make_Registration_List_Report();
