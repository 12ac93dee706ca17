/*
 * Walks the widgets below a screen and turns what it finds into lines of text, so a caller sees
 * the faults of a whole screen at once and an empty list means it passed. The name check sends
 * each widget down one path, as a picture, a label, a list or another control, and collects the
 * names met so far to find duplicates. The caption check compares font metrics with the sizes the
 * widgets have at that moment, so the screen must be laid out before the call. The two checks
 * share small helpers but no state, can run in either order and leave the screen as it was.
 */
#include "support/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "shared/Picture.h"

namespace {

// Both checks ask this before they treat a widget as a label, so a label that carries a pixmap is
// judged as a picture and its text is not measured as a caption.
bool isPicture(const QWidget* w) {
    if (qobject_cast<const PictureBox*>(w) || w->property("picture").toBool()) return true;
    auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->pixmap().isNull();
}

bool takesInputOrShowsResult(const QWidget* w) {
    // A scroll bar is also a QAbstractSlider, so without this early exit the last test below would
    // demand a name for it.
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// A part of a compound control (a list's box, a calendar's day grid, a tab bar's scroll buttons):
// the compound control is what is announced.
bool isPartOfCompound(const QWidget* w, const QWidget* screen) {
    // The walk starts at the parent, so a compound control is not taken for a part of itself, and
    // it stops before the screen, whose own type and ancestors have no say.
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Hidden by the screen, not merely on a tab page that is not in front.
bool hiddenByScreen(const QWidget* w, const QWidget* screen) {
    // isHidden() is true for a widget hidden explicitly, unlike a test of isVisible(), which would
    // fail everything on a screen not yet shown. A QStackedWidget hides the pages that are not in
    // front, so a hidden direct child of one is let through. The screen's own state is not looked
    // at.
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget())) return true;
    return false;
}

// The tab page a control lies on (null outside any): names must differ within one page and from
// the names outside the pages.
const QWidget* pageOf(const QWidget* w, const QWidget* screen) {
    // A page is a direct child of a QStackedWidget, which a tab widget uses inside. With nested
    // tabs the walk upwards meets the innermost page first and returns that one.
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QStackedWidget*>(p->parentWidget())) return p;
    return nullptr;
}

QString stripMnemonic(QString text) {
    // The doubled ampersand stands for a literal one, so it is parked as a control character while
    // the single ones go: "Save && E&xit" becomes "Save & Exit". simplified() then turns line
    // breaks and runs of blanks into one space, so texts compare equal however they are laid out.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove('&');
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

QString describe(const QWidget* w) {
    // Falls back on the class name, so that a fault about an unnamed widget still says what kind
    // it is.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

}  // namespace

namespace {

// Qt owns the interface it hands out, so callers must not delete it, and they must be ready for
// null.
QAccessibleInterface* accessible(QObject* o) { return o ? QAccessible::queryAccessibleInterface(o) : nullptr; }

// The names of the labels a control is labelled by (its Label relations), in their order.
QStringList labelsOf(QAccessibleInterface* a) {
    QStringList labels;
    if (!a) return labels;
    // The flag is tested again for each entry, so that another kind of relation is not taken for a
    // label. Labels whose text is empty once the mnemonic is stripped add nothing, which keeps
    // stray blanks out of the joined name.
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (label && (relation & QAccessible::Label)) {
            const QString t = stripMnemonic(label->text(QAccessible::Name));
            if (!t.isEmpty()) labels << t;
        }
    return labels;
}

// What a label shows, as plain text.
QString shownText(const QLabel* l) {
    QString text = l->text();
    // For automatic format this asks the same question as QLabel does when it draws. Rich text is
    // reduced to its plain text, since a comparison with the markup still in it would fail against
    // what is read out.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    return stripMnemonic(text);
}

}  // namespace

QString Accessible_Name_Of(QWidget* w) {
    QAccessibleInterface* a = accessible(w);
    // A control without an interface gets an empty name, which the checker reports just like a
    // missing one.
    if (!a) return {};
    // A list is spoken by its current entry; only its labels tell it apart.
    if (qobject_cast<QComboBox*>(w)) return labelsOf(a).join(' ');
    const QString name = stripMnemonic(a->text(QAccessible::Name));
    // The control's own name wins; the labels count only when that is empty after stripping.
    return name.isEmpty() ? labelsOf(a).join(' ') : name;
}

QStringList Missing_Accessible_Names(QWidget* screen) {
    QStringList faults;
    struct Named {
        QWidget* control;
        const QWidget* page;
    };
    // Names are compared exactly, case included, after stripping. One name can hold several
    // controls, because the same name is allowed on different pages.
    QHash<QString, QList<Named>> byName;
    // Reports a clash with each earlier holder of the name, so three controls with one name on one
    // page give three lines: one for the second and two for the third. A control outside the pages
    // has a null page and clashes with any page. The owner is the list a text box belongs to,
    // which may bear the same name as its box.
    const auto add = [&](QWidget* w, const QString& name, const QWidget* owner) {
        const QWidget* page = pageOf(w, screen);
        for (const Named& other : byName.value(name))
            if ((!other.page || !page || other.page == page) && other.control != owner)
                faults << QString("%1 and %2: both named \"%3\"").arg(describe(other.control), describe(w), name);
        // Entered after the comparison, so a control does not clash with itself.
        byName[name].append({w, page});
    };
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // The inner text box of an editable list is dropped here as a part, and is checked below
        // together with its list.
        if (hiddenByScreen(w, screen) || isPartOfCompound(w, screen)) continue;
        // Has to come before the label branch: a label with a pixmap usually has no text and would
        // pass there unchecked.
        if (isPicture(w)) {
            if (w->accessibleName().trimmed().isEmpty() && w->accessibleDescription().trimmed().isEmpty())
                faults << QString("picture %1: no name and no description").arg(describe(w));
            continue;
        }
        QAccessibleInterface* a = accessible(w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // What a label shows is read out: as its name, its description or its value.
            const QString shown = shownText(l);
            // An empty label shows nothing that could go unread, so it is no fault.
            if (shown.isEmpty() || !a) continue;
            const QString read = (a->text(QAccessible::Name) + ' ' + a->text(QAccessible::Description) + ' ' +
                                  a->text(QAccessible::Value)).simplified();
            // The three texts are joined and searched, not compared whole, because the shown text
            // may sit in any of them. An accessible name that replaces the caption is therefore
            // accepted as long as the description or value still carries the caption.
            if (!stripMnemonic(read).contains(shown))
                faults << QString("%1: shows \"%2\", a screen reader reads \"%3\"").arg(describe(w), shown, read);
            continue;
        }
        // Frames, group boxes and other plain containers end here without needing a name.
        if (!takesInputOrShowsResult(w)) continue;
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Spoken by its current entry: its name comes from the labels it is labelled by.
            const QString name = Accessible_Name_Of(w);
            if (name.isEmpty()) {
                faults << QString("%1: no label relation (only its entry \"%2\" is read)").arg(describe(w), list->currentText());
                // Leaves before the name is registered; otherwise two nameless lists would also be
                // reported as sharing the empty name.
                continue;
            }
            add(w, name, nullptr);
            if (QLineEdit* edit = list->lineEdit()) {
                // In Qt's interface for a combo box child 0 is the drop-down list and child 1 the
                // text box. The count is tested first, so child 1 is not asked for where it does
                // not exist.
                const QString editName = a && a->childCount() > 1 && a->child(1)
                                             ? stripMnemonic(a->child(1)->text(QAccessible::Name))
                                             : QString();
                if (editName.isEmpty()) faults << QString("%1: its text box has no name").arg(describe(w));
                else add(edit, editName, w);
            }
            continue;
        }
        const QString name = Accessible_Name_Of(w);
        if (name.isEmpty()) {
            faults << QString("%1: no accessible name").arg(describe(w));
            continue;
        }
        add(w, name, nullptr);
    }
    return faults;
}

// ---- captions --------------------------------------------------------------------------------

namespace {

// Widgets of other types give an empty text.
QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

QString plain(QString text) {
    // Removes an ampersand not followed by another: "&File" gives "File", and "A && B" loses its
    // second one and gives "A & B". Line breaks and spacing stay, unlike in stripMnemonic, because
    // the width is measured line by line.
    text.remove(QRegularExpression("&(?!&)"));
    return text;
}

// The width a caption needs and the width it has, in the control's font `f`.
std::pair<int, int> needAndRoom(const QWidget* w, const QFont& f) {
    // The font is passed in, so a caption can be tried at another size without touching the
    // widget.
    const QFontMetrics m(f);
    const QString text = plain(captionOf(w));
    int need = 0;
    for (const QString& line : text.split('\n')) need = qMax(need, m.horizontalAdvance(line));
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // A negative indent, which is QLabel's default, counts as none. With a margin of 2 and a
        // frame of 1 the margins are 6, so a label 100 pixels wide has room for 94.
        const int margins = 2 * l->margin() + 2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
        return {need, l->width() - margins};
    }
    // Push buttons and tool buttons are QAbstractButtons too, so their branches must stand before
    // the general one.
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        // The style is asked for the inside of the button, so the room follows the style in use
        // and not a fixed border.
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b);
        return {need, inside.width() - margin};
    }
    // The size hint already includes icon, text and the style's margins, so it is set against the
    // full width. It follows the button's own font, not the one passed in.
    if (auto* b = qobject_cast<const QToolButton*>(w)) return {b->sizeHint().width(), b->width()};
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const bool radio = qobject_cast<const QRadioButton*>(b);
        const QRect inside = b->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, b);
        return {need, inside.width()};
    }
    // One average character is kept free beside the title: a frame 200 pixels wide with an average
    // of 6 leaves 194.
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return {need, g->width() - m.averageCharWidth()};
    // Nothing needed in no room, which the caller does not count as cut.
    return {0, 0};
}

// Stricter than hiddenByScreen: a tab page that is not in front counts as hidden here, so its
// captions are measured only when the check runs with that page in front.
bool shownOnScreen(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (p->isHidden()) return false;
    return true;
}

QString rectText(const QRect& r) {
    return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a one-line label draws its caption; the whole control for any other widget.
QRect drawnAt(const QWidget* w) {
    // In the parent's coordinates, so the result can be compared with that of a sibling but not of
    // a widget elsewhere in the tree.
    const QRect g = w->geometry();
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l) return g;
    if (l->wordWrap() || !l->pixmap().isNull()) return g;
    int text = 0;
    for (const QString& line : plain(l->text()).split('\n')) text = qMax(text, l->fontMetrics().horizontalAdvance(line));
    text = qMin(g.width(), text + 2 * l->margin());
    // The ink of the glyphs, not the line's leading, is what two stacked captions must keep apart.
    const int h = qMin(g.height(), l->fontMetrics().tightBoundingRect(plain(l->text())).height());
    // Centred vertically, as QLabel does by default: ink 9 high in a label 20 high starts 5 pixels
    // down.
    const int top = g.top() + (g.height() - h) / 2;
    // QRect::right() is the last column inside, hence the 1. A label at x 10, 100 wide, has
    // right() 109; a text of 40 then starts at 70 and ends at 109.
    if (l->alignment() & Qt::AlignRight) return QRect(g.right() + 1 - text, top, text, h);
    if (l->alignment() & Qt::AlignHCenter) return QRect(g.left() + (g.width() - text) / 2, top, text, h);
    return QRect(g.left(), top, text, h);
}

// The smallest size a caption is drawn in.
constexpr double kSmallest = 7;

// The calculator's two long notes, drawn in their designed 6.75 points in English and Chinese.
bool designedSmaller(const QWidget* w) {
    const QString name = w->objectName();
    // The exemption holds for that exact size, so the same notes drawn any smaller are still
    // reported.
    return (name == QLatin1String("laDescription1") || name == QLatin1String("laDescription2")) &&
           qFuzzyCompare(w->font().pointSizeF(), 6.75);
}

// Controls that keep a designed font of their own in place of the screens' 8 points: the
// calculator's moisture boxes, caution and description notes (every element of an array carries
// the array's name).
bool keepsDesignedFont(const QWidget* w) {
    // Cuts an element's index off, so "ckMoisture1(2)" is looked up as "ckMoisture1".
    QString name = w->objectName();
    const int bracket = name.indexOf('(');
    if (bracket > 0) name.truncate(bracket);
    static const QStringList names = {"ckMoisture1", "ckMoisture2", "laCaution1", "laCaution2",
                                      "laDescription1", "laDescription2"};
    return names.contains(name);
}

// Whether the last line holding text of a multi-line text box ends below the box's inside.
bool textEndsBelow(const QAbstractScrollArea* box) {
    // The two text box classes share no base that offers cursorRect(), so each passes its own in.
    // Trailing blank blocks are skipped, and a box without text has nothing to cut. The cursor
    // goes to the end of the block because a long paragraph wraps, and its last line is the one
    // that matters.
    const auto endsBelow = [box](QTextDocument* doc, const std::function<QRect(const QTextCursor&)>& at) {
        QTextBlock b = doc->lastBlock();
        while (b.isValid() && b.text().trimmed().isEmpty()) b = b.previous();
        if (!b.isValid()) return false;
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock);
        // The viewport's rows run from 0 to its height less 1: at a height of 60, a bottom of 59
        // fits and 60 does not.
        return at(c).bottom() >= box->viewport()->height();
    };
    if (auto* e = qobject_cast<const QPlainTextEdit*>(box))
        return endsBelow(e->document(), [e](const QTextCursor& c) { return e->cursorRect(c); });
    if (auto* e = qobject_cast<const QTextEdit*>(box))
        return endsBelow(e->document(), [e](const QTextCursor& c) { return e->cursorRect(c); });
    return false;
}

// Whether sibling `a` is painted after (over) sibling `b`.
bool paintedAbove(const QWidget* a, const QWidget* b) {
    // Qt paints children in list order, the later over the earlier, and raise() moves a widget to
    // the end. Both widgets must have the same parent, or the index of b means nothing.
    const QObjectList& order = a->parentWidget()->children();
    return order.indexOf(a) > order.indexOf(b);
}

}  // namespace

QStringList Cut_Captions(QWidget* screen) {
    QStringList faults;
    QList<QWidget*> all = screen->findChildren<QWidget*>();
    // findChildren() returns descendants alone, so the screen itself is added to have its own
    // caption checked.
    all.prepend(screen);
    for (QWidget* w : all) {
        if (!shownOnScreen(w, screen) || isPicture(w)) continue;
        const QString text = captionOf(w);
        const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
        if (captioned && !text.trimmed().isEmpty()) {
            const QString what = QString("%1 \"%2\" (%3 pt)").arg(w->objectName(), plain(text)).arg(w->font().pointSizeF());
            auto* l = qobject_cast<QLabel*>(w);
            if (l && l->wordWrap()) {
                // A wrapped label can break between words but not inside one, so width is tested
                // word by word and the number of lines through the height.
                const int room = l->width() - 2 * l->margin() - 2 * l->frameWidth();
                for (const QString& word : plain(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    if (l->fontMetrics().horizontalAdvance(word) > room) faults << what + ": a word is cut";
                if (l->heightForWidth(l->width()) > l->height()) faults << what + ": its lines do not fit";
            } else {
                const auto [need, room] = needAndRoom(w, w->font());
                if (need > room) faults << QString("%1 is cut: %2 px in %3").arg(what).arg(need).arg(room);
                if (w->font().pointSizeF() < kSmallest && !designedSmaller(w))
                    faults << QString("%1 is drawn below %2 pt").arg(what).arg(kSmallest);
                if (w->font().pointSizeF() < 8 && !keepsDesignedFont(w)) {
                    // A caption below 8 points is measured again at 8. If it needs 90 pixels there
                    // and has 100, the smaller size was not necessary and is reported; if it needs
                    // 110, the smaller size stands.
                    QFont normal = w->font();
                    normal.setPointSizeF(8);
                    const auto [needAt8, roomAt8] = needAndRoom(w, normal);
                    if (needAt8 <= roomAt8) faults << what + " is drawn smaller although it fits at 8 pt";
                }
            }
        }
        // A caption drawn over a neighbour, or a neighbour painted over it.
        if (auto* l = qobject_cast<QLabel*>(w); l && !plain(text).trimmed().isEmpty() && l->parentWidget()) {
            const QRect mine = drawnAt(l);
            // Direct children alone share the label's coordinates, which the comparison of
            // rectangles relies on.
            for (QWidget* s : l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (s == l || s->isHidden() || !s->isWidgetType()) continue;
                auto* other = qobject_cast<QLabel*>(s);
                // An empty label hides a caption only where it fills its background over it.
                const bool empty = other && plain(other->text()).trimmed().isEmpty();
                if (empty && !(other->autoFillBackground() && paintedAbove(s, l))) continue;
                // Two labels with text meet twice in the outer loop, once from each side. The
                // comparison of addresses lets one of the two meetings through, so a pair is
                // reported once.
                if (other && !empty && (!other->pixmap().isNull() || s < l)) continue;
                // Labels with text are compared by the strip their text takes up, so their boxes
                // may overlap where no text does. Other neighbours count with their whole area.
                const QRect theirs = other && !empty ? drawnAt(s) : s->geometry();
                if (mine.intersects(theirs))
                    faults << QString("%1 \"%2\" %3 overlaps %4 %5")
                                  .arg(l->objectName(), plain(text), rectText(mine), s->objectName(), rectText(theirs));
            }
        }
        // The text of a text box that cannot be scrolled ends inside the box.
        if (auto* box = qobject_cast<QAbstractScrollArea*>(w);
            box && box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && textEndsBelow(box))
            faults << QString("%1: its text is cut and cannot be scrolled").arg(w->objectName());
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QHeaderView* header = nullptr;
            if (auto* t = qobject_cast<QTableView*>(view)) header = t->horizontalHeader();
            if (auto* t = qobject_cast<QTreeView*>(view)) header = t->header();
            // Leaving the loop body here loses nothing, as the header is the last thing checked
            // for a widget.
            if (!header || header->isHidden() || !view->model()) continue;
            const bool wraps = header->defaultAlignment() & Qt::TextWordWrap;
            for (int c = 0; c < header->count(); ++c) {
                // A column of zero width is treated as hidden, although Qt does not mark it so.
                if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
                const QString title = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                if (title.isEmpty()) continue;
                const QString what = QString("%1 column \"%2\"").arg(view->objectName(), title);
                QStyleOptionHeader o;
                o.initFrom(header);
                o.section = c;
                o.text = title;
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &o, header);
                // The margin lies on both sides: a column 80 wide with a margin of 4 has room for
                // 72.
                const int room = header->sectionSize(c) - 2 * margin;
                const QFontMetrics m(header->font());
                if (!wraps) {
                    if (m.horizontalAdvance(title) > room)
                        faults << QString("%1 is cut: %2 px in %3").arg(what).arg(m.horizontalAdvance(title)).arg(room);
                    continue;
                }
                // Titles that wrap: every word on a line, every line in the header.
                for (const QString& word : title.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    if (m.horizontalAdvance(word) > room) faults << what + ": a word is cut";
                // This is a height in pixels, not a count of lines. The 10000 is just a rectangle
                // tall enough not to limit the wrapping.
                const int lines = m.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, title).height();
                // One pixel of tolerance: text 30 high with margins of 4 needs 38, which passes in
                // a header of 37 and fails in one of 36.
                if (lines + 2 * margin > header->height() + 1) faults << what + ": its lines do not fit the header";
            }
        }
    }
    return faults;
}
