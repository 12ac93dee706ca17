/*
 * Keeps at most one current instance of each working screen and moves it through creation,
 * loading, display and unloading. bringToFront reuses an instance or builds one with its factory,
 * places it in the work area and loads it before showing it. unload takes the screen out of the
 * registry at once, while the object itself is deleted later by the event loop. The global open
 * variables run in parallel with the registry and are reached through openVariable.
 */
#include "shell/Screens.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <array>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "registration/Register.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"

namespace {

// Both arrays are indexed by the number of the screen code, so a code above 9 would need larger
// arrays and a wider loop in unloadAll. The guarded pointers turn null if Qt deletes a screen or
// the area first.
struct Host {
    std::array<Screens::Factory, 10> factories;
    std::array<QPointer<WorkingScreen>, 10> instances;
    QPointer<QMdiArea> area;
};

Host& host() {
    static Host h;
    return h;
}

int idx(ScreenCode c) { return int(c); }

}  // namespace

WorkingScreen::WorkingScreen(ScreenCode code, const QString& formName) : m_code(code) {
    setObjectName(formName);
    // Closing the window must not delete the screen; unload does that.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void WorkingScreen::Keep_Whole(QWidget* frame, int above) {
    const bool first = !m_frame;
    m_frame = frame;
    m_above = above;
    if (first) {
        On_Event(frame, QEvent::Resize, [this] { fitWhole(); });
        // Before this move the parent is no QMdiSubWindow, so fitWhole could not yet set the
        // minimum of the surrounding window.
        On_Event(this, QEvent::ParentChange, [this] { fitWhole(); });  // its move into the work area
    }
    fitWhole();
}

void WorkingScreen::fitWhole() {
    if (!m_frame) return;
    // A frame of 900 by 600 with 40 above it needs at least 900 by 640.
    const QSize whole(m_frame->width(), m_frame->height() + m_above);
    setMinimumSize(whole);
    // A maximised screen fills its window in the work area, which keeps it whole.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setMinimumSize(whole);
}

void WorkingScreen::load() {
    if (m_loaded) return;
    // Set before Form_Load, so a nested call returns at once; the open variable is also set by
    // then, and code run by Form_Load sees the screen as open.
    m_loaded = true;
    Screens::openVariable(m_code) = this;
    Form_Load();
}

void WorkingScreen::unload() {
    if (m_unloading) return;
    // From here on instance() no longer returns this screen, and a nested unload does nothing.
    m_unloading = true;
    // A failing unload still closes the screen.
    try {
        if (m_loaded) Form_Unload();
    } catch (const std::exception& e) {
        qWarning("Unloading %s: %s", qPrintable(objectName()), e.what());
    }
    QPointer<QWidget>& var = Screens::openVariable(m_code);
    // Cleared only if it still points here, so a newer screen under the same code keeps its entry.
    if (var == this) var = nullptr;
    auto& inst = host().instances[idx(m_code)];
    if (inst == this) inst = nullptr;
    QWidget* frame = this;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) frame = sub;
    frame->hide();
    // Deletion waits for the event loop because the call may come from one of the screen's own
    // handlers. Deleting the subwindow deletes the screen inside it.
    frame->deleteLater();
}

namespace Screens {

void setFactory(ScreenCode code, Factory factory) { host().factories[idx(code)] = std::move(factory); }
bool hasFactory(ScreenCode code) { return bool(host().factories[idx(code)]); }

void setHost(QMdiArea* area) { host().area = area; }

WorkingScreen* instance(ScreenCode code) {
    WorkingScreen* s = host().instances[idx(code)];
    return s && !s->isUnloading() ? s : nullptr;
}

WorkingScreen* bringToFront(ScreenCode code) {
    if (code == ScreenCode::None) return nullptr;
    if (WorkingScreen* s = instance(code)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget())) {
            sub->showMaximized();
            if (host().area) host().area->setActiveSubWindow(sub);
            sub->raise();
        } else {
            s->show();
            s->raise();
        }
        return s;
    }
    const Factory& make = host().factories[idx(code)];
    if (!make) return nullptr;
    WorkingScreen* s = make();
    // Registered before load, so that Form_Load can already reach the screen through instance().
    host().instances[idx(code)] = s;
    if (host().area) {
        QMdiSubWindow* sub = host().area->addSubWindow(s, Qt::FramelessWindowHint);
        // addSubWindow turns this attribute on, so it is switched off again here.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setObjectName(s->objectName() + "_Frame");
        s->load();
        // Form_Load may have unloaded its own screen. The object still exists, as its deletion is
        // only queued, but it must not be shown.
        if (s->isUnloading()) return nullptr;
        sub->showMaximized();
        host().area->setActiveSubWindow(sub);
    } else {
        s->load();
        if (s->isUnloading()) return nullptr;
        s->show();
    }
    return s;
}

void unload(ScreenCode code) {
    if (WorkingScreen* s = instance(code)) s->unload();
}

WorkingScreen* Reload_Form(ScreenCode code) {
    // Empties the registry entry at once, so the next call builds a fresh screen even though the
    // old object may still await deletion.
    unload(code);
    return bringToFront(code);
}

void unloadAll() {
    for (int c = 1; c <= 9; ++c) unload(ScreenCode(c));
}

QPointer<QWidget>& openVariable(ScreenCode code) {
    static QPointer<QWidget> none;
    switch (code) {
        case ScreenCode::Guidebook: return gOperating_System_Open;
        case ScreenCode::User_Set_Up: return gUser_Set_Up_Open;
        case ScreenCode::Registration: return gRegistration_Open;
        case ScreenCode::Calculation: return gCalculation_Open;
        case ScreenCode::Pre_Warning: return gPre_Warning_Open;
        case ScreenCode::General_Record: return gGeneral_Record_Open;
        case ScreenCode::Individual_Record: return gIndividual_Record_Open;
        case ScreenCode::Home_Page: return gHome_Page_Open;
        case ScreenCode::Transfer: return gTransfer_Open;
        case ScreenCode::None: break;
    }
    // Cleared on each call, so nothing assigned through the shared dummy survives.
    none = nullptr;
    return none;
}

bool isOpen(ScreenCode code) { return !openVariable(code).isNull(); }

}  // namespace Screens

void Save_Board_Filter(QWidget* board) {
    auto* site = board->findChild<QComboBox*>("cobSite_Search");
    auto* from = board->findChild<QLineEdit*>("txFrom");
    auto* to = board->findChild<QLineEdit*>("txTo");
    auto* desc = board->findChild<QRadioButton*>("opDesc");
    auto* all = board->findChild<QRadioButton*>("opAll");
    // A list without a choice cannot be stored; the saved position stays.
    if (site && site->currentIndex() >= 0) gBoard_Site_Index = quint8(site->currentIndex());
    if (from) gBoard_From = from->text();
    if (to) gBoard_To = to->text();
    // A missing button counts as checked: without opDesc the order is descending, and without
    // opAll the warning filter is off.
    gBoard_Ascending = true;
    if (!desc || desc->isChecked()) gBoard_Ascending = false;
    gBoard_Warning_Only = true;
    if (!all || all->isChecked()) gBoard_Warning_Only = false;
}

// A code outside 1 to 9 closes all nine screens.
void Close_Other_Child_Forms(quint8 code) {
    const auto closeOne = [](ScreenCode c) {
        Screens::unload(c);
        Screens::openVariable(c) = nullptr;
    };
    if (code != 1) closeOne(ScreenCode::Guidebook);
    if (code != 2) closeOne(ScreenCode::User_Set_Up);
    // Code 4 with gCalc_From_Registration set keeps both the registration screen and kv_tmp;
    // without the flag both go. A database error is only logged, so the screen still closes.
    if (code != 3 && !(code == 4 && gCalc_From_Registration)) {
        try {
            Delete_kv_tmp();
        } catch (const DbError& e) {
            qWarning("%s", e.what());
        }
        closeOne(ScreenCode::Registration);
    }
    if (code != 4) {
        closeOne(ScreenCode::Calculation);
        gCalc_Serial_No.clear();
    }
    if (code != 5) {
        // The filter is read before closing, while the board's controls still exist.
        if (QWidget* board = gPre_Warning_Open) Save_Board_Filter(board);
        closeOne(ScreenCode::Pre_Warning);
    }
    if (code != 6) {
        closeOne(ScreenCode::General_Record);
        gSearch_Serial.clear();
    }
    if (code != 7) closeOne(ScreenCode::Individual_Record);
    if (code != 8) closeOne(ScreenCode::Home_Page);
    if (code != 9) closeOne(ScreenCode::Transfer);
}
