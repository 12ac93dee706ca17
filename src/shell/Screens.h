#pragma once
// The working screens of the main window: one instance of each, shown one at a time in the main
// window's MDI area. A screen is loaded on its first use ("brought to the front") and unloaded by
// another screen's load, its own Back button or a menu handler.
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;

enum class ScreenCode : quint8 {
    None = 0,  // used by the System Parameters window: closes all nine
    Guidebook = 1,
    User_Set_Up = 2,
    Registration = 3,
    Calculation = 4,
    Pre_Warning = 5,
    General_Record = 6,
    Individual_Record = 7,
    Home_Page = 8,
    Transfer = 9,
};

class WorkingScreen : public QWidget {
    Q_OBJECT
public:
    WorkingScreen(ScreenCode code, const QString& formName);
    ScreenCode screenCode() const { return m_code; }

    // Runs the screen's load once: records it in its open-screen variable, then Form_Load.
    void load();
    // Runs Form_Unload once, clears the open-screen variable, removes the screen from the main
    // window and deletes it later; safe inside the screen's own handlers.
    void unload();
    bool isUnloading() const { return m_unloading; }

    // The screen is never smaller than its main frame with `above` pixels of room over it (what its
    // centring keeps there), however small the main window is: a work area smaller than that
    // scrolls. Follows the frame's size.
    void Keep_Whole(QWidget* frame, int above);

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

private:
    void fitWhole();

    ScreenCode m_code;
    bool m_loaded = false;
    bool m_unloading = false;
    QPointer<QWidget> m_frame;
    int m_above = 0;
};

namespace Screens {

using Factory = std::function<WorkingScreen*()>;

// Where a screen of each code comes from; codes without a factory cannot be opened.
void setFactory(ScreenCode code, Factory factory);
bool hasFactory(ScreenCode code);

// The MDI area screens are shown in (the main window sets it).
void setHost(QMdiArea* area);

// The loaded instance of a screen, or null.
WorkingScreen* instance(ScreenCode code);
template <typename T>
T* instanceOf(ScreenCode code) {
    return qobject_cast<T*>(instance(code));
}

// Loads the screen when it is not loaded (which shows it and runs its load) and raises it.
// Returns the screen, or null when no factory is known.
WorkingScreen* bringToFront(ScreenCode code);
template <typename T>
T* bringToFrontAs(ScreenCode code) {
    return qobject_cast<T*>(bringToFront(code));
}

// Plain unload of a loaded screen (its unload code runs; nothing else).
void unload(ScreenCode code);
// Unloads and loads a screen again, so that its load reads everything afresh.
WorkingScreen* Reload_Form(ScreenCode code);
// Unloads every loaded screen (end of the program, tests).
void unloadAll();

// The open-screen variable of a code (gHome_Page_Open and the others).
QPointer<QWidget>& openVariable(ScreenCode code);
bool isOpen(ScreenCode code);

}  // namespace Screens

// Closes every working screen but the one of `code` (0 closes all nine), in the order of the codes,
// and clears their open-screen variables. The registration screen is kept for code 3, and for
// code 4 while the calculator was opened from it; otherwise the waiting calculation is dropped
// first. An open pre-warning board has its filter saved before it closes. Failures are passed over.
void Close_Other_Child_Forms(quint8 code);

// Saves the pre-warning board's search state (gBoard_Site_Index, gBoard_From, gBoard_To,
// gBoard_Ascending, gBoard_Warning_Only); a control that cannot be read counts as not set.
void Save_Board_Filter(QWidget* board);
