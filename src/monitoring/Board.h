#pragma once
// The rules of the pre-warning board: which lubricators it lists and in what order, what each
// cell shows, its warning lights, its pages and page buttons, and the rows of its printout.
// The screen (fmPre_Warning) holds the controls; everything it decides comes from here.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

#include "shared/KeyPager.h"

namespace Platform {
class Report;
}

constexpr int kBoard_Page_Rows = 20;     // rows of one page
constexpr int kBoard_Page_Buttons = 10;  // page buttons below the grid
constexpr int kBoard_Columns = 9;

// ---- search fields -----------------------------------------------------------------------------
// The eight entries of the board's site-search list, by position.
struct Board_Search_Field {
    enum Kind { Serial, Text, Date, Number, Flag };
    const char* column;  // the column the bounds limit and the result is ordered by
    Kind kind;
    int maxLength;       // of the From and To boxes; 0 leaves them as they are
    int captionText;     // the entry's text number
};
int Board_Search_Field_Count();
const Board_Search_Field& Board_Search_Field_At(int index);
// The entry's caption in the current language.
QString Board_Search_Caption(int index);

// What the search bar and the options say.
struct Board_Filter {
    int field = 0;         // site-search entry
    QString from, to;      // the boxes' texts as typed
    bool descending = false;
    bool warningsOnly = true;
};

// The board's query: its conditions and order, with the bounds as bound values. A filter the
// database cannot answer (a Balance bound that is not a number) gives no query but the message the
// user is shown instead.
struct Board_Query {
    QString where;  // " where ..." or ""
    QVariantList binds;
    QString order;  // " order by ..."
    QVector<Key_Column> key;  // the same order, ending with the rows' own numbers
    // The result read a page at a time by key; made when the rows are counted.
    mutable std::shared_ptr<Key_Pager> pager;
    QString refusal;  // not empty: the filter was refused with this message
    bool valid() const { return refusal.isEmpty(); }
};
Board_Query Compose_Board_Query(const Board_Filter& filter);

// ---- rows and cells --------------------------------------------------------------------------------
// One row of the result, as stored.
struct Board_Row {
    qint64 number = 0;  // position in the whole result, from 1
    QString serialNo, installRegion, application, equipmentNo, etr, receiveTime;
    qint64 equType = 0;
    QVariant balance;   // null when the row holds none
    bool warning1 = false, warning2 = false, warning3 = false;
    bool hasWarning() const { return warning1 || warning2 || warning3; }
};

// The number of rows of the result. Throws DbError.
qint64 Count_Board_Rows(const Board_Query& query);
// The rows of page `page` (from 1) of the result: at most twenty, numbered in the whole result.
// Throws DbError.
QVector<Board_Row> Read_Board_Page(const Board_Query& query, qint64 page);

// The warning light: red for a low-level warning, silver for another warning, green for none.
enum class Board_Light { Red, Silver, Green };
Board_Light Light_Of(const Board_Row& row);
// Its colour (&HBBGGRR as the design gives it) and what it means, in the current language.
quint32 Light_Colour(Board_Light light);
QString Light_Meaning(Board_Light light);

// The warned date: for a row with a warning, its E.T.R. less 15 days as yyyy/mm/dd; else "".
QString Warned_Date(const Board_Row& row);
// The text of a grid cell (0 No. ... 8 warned date); the light's cell (7) is drawn, its text "".
QString Board_Cell(const Board_Row& row, int column);
// The grid's column titles and widths (twips).
QStringList Board_Titles();
int Board_Column_Width(int column);

// ---- pages ---------------------------------------------------------------------------------------
// Pages of twenty for a number of rows (0 for none).
qint64 Board_Page_Count(qint64 rows);
// The first page number of the block of ten that holds the page (1, 11, 21 ...); 1 for page 0.
qint64 Page_Block_First(qint64 page);

// The ten page buttons and the two block buttons for a block and a page count: a button is enabled
// exactly when its page exists; the previous block when this block is not the first; the next
// block when a page follows this block.
struct Page_Buttons {
    qint64 first = 1;
    qint64 pageCount = 0;
    qint64 number(int button) const { return first + button; }
    bool enabled(int button) const { return number(button) <= pageCount; }
    bool previous() const { return first > 1; }
    bool next() const { return first + kBoard_Page_Buttons - 1 < pageCount; }
};

// The page a typed page text asks for: its number, cut to the last page. 0 when the result is
// empty; the first page for 0 or a text that is no number.
qint64 Typed_Page(const QString& text, qint64 pageCount);

// ---- printout ------------------------------------------------------------------------------------
// The warned date the printout gives a row: with a warning, the warning_date of the newest open
// history row of its lubricator (`openWarningDate`; null when there is no such row), else the
// row's receive time; without a warning its receive time. A low-level warning left without a date
// this way (its pre-warning rows carry a maintain text) prints the date the board shows.
QString Print_Warned_Date(const Board_Row& row, const QVariant& openWarningDate);

// Refills gBoard_Print_Table with every row of the result, numbered from 1, in the board's order:
// its stored texts and balance, "★" for a low-level warning, and the warned date above. Throws
// DbError (the table then holds the rows read before the failure).
void Build_Board_Print_Table(const Board_Query& query);

// The printout of gBoard_Print_Table as it is, in the order of no_: layout DataReport3 on a
// landscape page, captions in the current language. nullptr when the layout cannot be made.
std::shared_ptr<Platform::Report> Make_Board_Report();
