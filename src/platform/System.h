#pragma once
// Small stand-ins for what the program asks of the operating system: the program folder, the
// clock, short waits, the system's default language, opening documents and addresses, the check
// for a second running copy, and ending the program. Tests set each of them by hand.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace Platform {

// Turns on everything a test needs: instant waits, timers that tick only when fired by hand,
// recorded shell opens, and no real end of the program.
void setTestMode(bool on);
bool testMode();

// ---- program folder -------------------------------------------------------------------------
// The folder of the program's own executable, unless a test set another one.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() joined with a path written with "\" or "/" separators; each element that does
// not exist with its exact spelling is matched without regard to case, as on the original system.
QString programPath(const QString& relative);
// `base` joined with a relative path in the same way (elements matched without regard to case).
QString resolvePath(const QString& base, const QString& relative);

// ---- clock ------------------------------------------------------------------------------------
QDateTime now();
QDate today();
void setNow(const QDateTime& t);  // a fixed clock (tests)
void advanceClock(qint64 seconds);
void resetClock();  // back to the real clock

// ---- waits ------------------------------------------------------------------------------------
// Lets events run (no user input) for the given time. Instant in test mode.
void Sleep(int ms);
// Processes pending events once.
void DoEvents();
// Waits without handling any event (no timer tick, no gateway event, no repaint). Instant in test
// mode.
void Pause(int ms);

// ---- system default language id --------------------------------------------------------------
// Windows-style language id from the system locale: 1028 Traditional Chinese (Taiwan),
// 2052 Simplified Chinese, 13322 Spanish, else 1033.
int systemDefaultLangId();
void setSystemDefaultLangId(int id);  // tests; 0 = from the locale again

// ---- shell open --------------------------------------------------------------------------------
// Opens a document, a web page or a "mailto:" address with the desktop's handler. In test mode
// nothing is opened; the request is recorded.
void ShellOpen(const QString& target);
QStringList shellOpened();
void clearShellOpened();

// ---- second running copy ----------------------------------------------------------------------
// Tries to become the one running copy of the program in this program folder. False when another
// copy already holds it. The claim is held until releaseInstance() or the end of the process.
bool claimInstance();
void releaseInstance();

// ---- end of the program -----------------------------------------------------------------------
// Ends the program after the current event (exit code given). In test mode only recorded.
void endProgram(int code = 0);
bool programEnded();
void clearProgramEnded();

}  // namespace Platform
