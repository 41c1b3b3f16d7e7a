#pragma once

// Whether the captions of a window fit their controls in the fonts the controls really draw with.
// A text's width is its horizontal advance in the control's font; each kind of control adds the
// room it draws around its text:
// - push button: the style's label area (its frame and button margin off the width); its picture
//   shows no ink of the caption in the two columns inside its frame;
// - speed and tool button: glyph, spacing and text centred inside a 1-pixel frame, a pixel of air
//   at each side;
// - label: its own width, a word-wrapped label its height for the wrapped lines (a label that
//   ends in "…" by design is left alone); text that runs under a control placed over it is cut;
// - check box and radio button: the style's width for mark, spacing and text;
// - the message windows' plain Qt push buttons, one-line labels and group box titles: as the
//   framework's buttons, the text's own width, the style's least width for the title;
// - group box: the title starts 8 pixels in with a blank at each side, and keeps 8 pixels before
//   the right edge;
// - tabs (the Qt tab row and the own page control): every tab as wide as its text wants, the
//   last one inside the control;
// - table columns: the own table's bold title with 3 pixels at each side of the column; a Qt
//   header's title with the style's header margin at each side (and its sort mark where shown);
// - combo box: the shown text inside the field left of the arrow (an editable one's editor keeps
//   2 pixels at each side of its text, a list-only one's label 1 pixel); its drop-down list,
//   opened for real, shows each item whole: the item's text and the room its painter keeps
//   around a text, against the list's width;
// - the sliding panels' tab strips: every page shares the strip evenly and its bold title starts
//   5 pixels into its slot and keeps 5 pixels before the slot's end.
// Every control also needs that room inside its parent: what sticks out is cut off.

#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claImage32.h"
#include "claJOVAnimationPanel.h"
#include "claJOVPageControl.h"
#include "claJOVTableView.h"
#include "claStdCtrls.h"
#include "screens.h"
#include "testenv.h"
#include "uControlTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace captionfit {

struct TCut
{
    QString Control; // class and object name
    QString Text;
    int Need = 0; // pixels the text needs
    int Room = 0; // pixels the control gives it
};

// The text as drawn: "&&" is an ampersand, a single "&" marks the next letter.
inline QString Drawn(const QString &ACaption)
{
    QString text;
    for (int i = 0; i < ACaption.size(); ++i) {
        if (ACaption.at(i) == QLatin1Char('&') && i + 1 < ACaption.size())
            ++i;
        text += ACaption.at(i);
    }
    return text;
}

// Width of a text in the font a control of this framework paints with (its own or its parent's).
inline int PaintedWidth(const TControl *AControl, const QString &AText, bool ABold = false)
{
    TFont32 font = AControl->Font();
    if (ABold)
        font.Bold = true;
    return QFontMetrics(QFontOf(font)).horizontalAdvance(AText);
}

// Room a control's parent leaves it from its left edge (its own width when it has no parent).
inline int RoomInParent(const QWidget *AControl)
{
    const QWidget *parent = AControl->parentWidget();
    if (!parent || AControl->isWindow())
        return AControl->width();
    return std::min(AControl->width(), parent->width() - std::max(0, AControl->x()));
}

// The first shown sibling stacked over ARect of AControl (in parent coordinates), or nullptr.
inline const QWidget *CoveredBy(const QWidget *AControl, const QRect &ARect)
{
    const QWidget *parent = AControl->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &siblings = parent->children();
    const qsizetype own = siblings.indexOf(const_cast<QWidget *>(AControl));
    for (qsizetype i = own + 1; i < siblings.size(); ++i) {
        const auto *w = qobject_cast<const QWidget *>(siblings.at(i));
        if (w && !w->isWindow() && w->isVisibleTo(parent) && w->geometry().intersects(ARect))
            return w;
    }
    return nullptr;
}

// The control's class (its C++ type: most controls carry no meta-object of their own) and name.
inline QString NameOf(const QObject *AControl)
{
    const char *mangled = typeid(*AControl).name();
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    if (!AControl->objectName().isEmpty())
        name += QLatin1Char(' ') + AControl->objectName();
    return name;
}

// Whether any part of a control shows inside all its parents up to AWindow (a control inside a
// closed or scrolled-away panel shows nothing and is not measured).
inline bool ShowsAnything(const QWidget *AControl, const QWidget *AWindow)
{
    QRect shown = AControl->rect();
    for (const QWidget *w = AControl; w && w != AWindow; w = w->parentWidget()) {
        shown.translate(w->pos());
        if (const QWidget *parent = w->parentWidget())
            shown &= parent->rect();
    }
    return !shown.isEmpty();
}

// Whether a button's caption leaves ink next to its frame: the button is drawn once with and once
// without its caption, and the two pictures differ in the two pixel columns inside the frame at
// either side (a caption wider than the face runs into them).
inline bool InkAtButtonEdges(TButton *AButton)
{
    const int w = AButton->width();
    if (w < 8)
        return false;
    const QString caption = AButton->Caption();
    const QImage with = testscreens::Grab(AButton);
    AButton->SetCaption(QString());
    const QImage without = testscreens::Grab(AButton);
    AButton->SetCaption(caption);
    for (const int x : {2, 3, w - 4, w - 3})
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y))
                return true;
    return false;
}

// The shown text of a combo box against the field left of its arrow, then every item of its list
// against the list as it drops down.
inline void CutComboTexts(QComboBox *ACombo, std::vector<TCut> &ACuts)
{
    // named by the control around Qt's combo box, where there is one
    const QObject *control = ACombo;
    if (dynamic_cast<const TComboBox *>(ACombo->parentWidget()))
        control = ACombo->parentWidget();
    const QFontMetrics fm(ACombo->font());
    const QString text = ACombo->currentText();
    int room = 0;
    if (const QLineEdit *editor = ACombo->lineEdit(); editor && ACombo->isEditable()) {
        const QMargins margins = editor->textMargins();
        room = editor->contentsRect().width() - margins.left() - margins.right() - 4;
    } else {
        QStyleOptionComboBox option;
        option.initFrom(ACombo);
        option.editable = false;
        option.frame = ACombo->hasFrame();
        const QRect field = ACombo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, ACombo);
        room = std::min(field.width(), RoomInParent(ACombo) - field.x()) - 2;
    }
    if (!text.isEmpty() && fm.horizontalAdvance(text) > room)
        ACuts.push_back({NameOf(control), text, fm.horizontalAdvance(text), room});
    if (ACombo->count() == 0 || !ACombo->isEnabled())
        return;
    ACombo->showPopup();
    QApplication::processEvents();
    QAbstractItemView *list = ACombo->view();
    // The room the list's items keep around their text, from the item size its painter asks for
    // a text longer than any least width it keeps.
    QStandardItemModel probe;
    const QString longText(200, QLatin1Char('W'));
    probe.appendRow(new QStandardItem(longText));
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = ACombo->font();
    const int around = list->itemDelegate()->sizeHint(option, probe.index(0, 0)).width() -
                       fm.horizontalAdvance(longText);
    for (int row = 0; row < ACombo->count(); ++row) {
        const QModelIndex index = list->model()->index(row, ACombo->modelColumn());
        const int need = fm.horizontalAdvance(ACombo->itemText(row)) + around;
        const int has = std::min(list->visualRect(index).width(), list->viewport()->width());
        if (need > has)
            ACuts.push_back(
                {NameOf(control) + QStringLiteral(" list"), ACombo->itemText(row), need, has});
    }
    ACombo->hidePopup();
    QApplication::processEvents();
}

// Every caption of AWindow's shown controls that needs more room than its control gives it.
inline std::vector<TCut> CutCaptions(QWidget *AWindow)
{
    std::vector<TCut> cuts;
    const auto add = [&](const QWidget *c, const QString &text, int need, int room) {
        if (!text.isEmpty() && need > room)
            cuts.push_back({NameOf(c), text, need, room});
    };
    const auto styleMetric = [](const QWidget *c, QStyle::PixelMetric m) {
        return c->style()->pixelMetric(m, nullptr, c);
    };
    for (QWidget *c : AWindow->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(AWindow) || c->width() <= 0 || !ShowsAnything(c, AWindow))
            continue;
        if (auto *b = dynamic_cast<TButton *>(c)) {
            const QString text = Drawn(b->Caption());
            const int margins = styleMetric(c, QStyle::PM_ButtonMargin) +
                                2 * styleMetric(c, QStyle::PM_DefaultFrameWidth);
            add(c, text, QFontMetrics(c->font()).horizontalAdvance(text) + margins,
                RoomInParent(c));
            // the same seen in the picture
            if (!text.isEmpty() && InkAtButtonEdges(b))
                cuts.push_back({NameOf(c) + QStringLiteral(" (ink at the frame)"), text,
                                QFontMetrics(c->font()).horizontalAdvance(text) + margins,
                                b->Width()});
        } else if (auto *s = dynamic_cast<TSpeedButton *>(c)) {
            const QString text = Drawn(s->Caption());
            if (text.isEmpty())
                continue;
            int glyph = 0;
            if (s->Images() && s->ImageIndex() >= 0)
                glyph = s->Images()->Width() + s->Spacing();
            else if (!s->Glyph().Empty())
                glyph = s->Glyph().Width() + s->Spacing();
            add(c, text, PaintedWidth(s, text) + glyph + 4, RoomInParent(c));
        } else if (auto *l = dynamic_cast<TLabel *>(c)) {
            if (l->Caption().isEmpty() || l->EndEllipsis())
                continue;
            const QString text = l->ShowAccelChar() ? Drawn(l->Caption()) : l->Caption();
            const QFontMetrics fm(QFontOf(l->Font()));
            const int flags = l->ShowAccelChar() ? int(Qt::TextShowMnemonic) : 0;
            if (l->WordWrap()) {
                const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, l->Width()), 100000),
                                                   flags | Qt::TextWordWrap, l->Caption());
                add(c, text, need.height(), l->Height());
                // a single word longer than the line
                add(c, text, need.width(), RoomInParent(c));
                continue;
            }
            // the widest line's advance
            int need = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                need = std::max(need, fm.horizontalAdvance(line));
            add(c, text, need, RoomInParent(c));
            // The text's own span in the parent: it ends under a control stacked over it.
            int left = l->x();
            if (l->Alignment() == taRightJustify)
                left = l->x() + l->Width() - need;
            else if (l->Alignment() == taCenter)
                left = l->x() + (l->Width() - need) / 2;
            const QRect span(left, l->y(), std::min(need, l->Width()), l->Height());
            if (const QWidget *over = CoveredBy(c, span))
                cuts.push_back({NameOf(c) + QStringLiteral(" under ") + NameOf(over), text, need,
                                over->x() - left});
        } else if (auto *g = dynamic_cast<TGroupBox *>(c)) {
            const QString title = Drawn(g->Caption());
            if (title.isEmpty())
                continue;
            add(c, title,
                8 + PaintedWidth(g, QStringLiteral(" ") + title + QStringLiteral(" ")) + 8,
                RoomInParent(c));
        } else if (auto *q = qobject_cast<QPushButton *>(c)) {
            const QString text = Drawn(q->text());
            const int margins = styleMetric(c, QStyle::PM_ButtonMargin) +
                                2 * styleMetric(c, QStyle::PM_DefaultFrameWidth);
            add(c, text, QFontMetrics(c->font()).horizontalAdvance(text) + margins,
                RoomInParent(c));
        } else if (auto *ql = qobject_cast<QLabel *>(c)) {
            if (ql->text().isEmpty() || ql->wordWrap() || ql->textFormat() == Qt::RichText)
                continue;
            int need = 0;
            for (const QString &line : ql->text().split(QLatin1Char('\n')))
                need = std::max(need, QFontMetrics(c->font()).horizontalAdvance(line));
            add(c, ql->text(), need, RoomInParent(c));
        } else if (auto *qg = qobject_cast<QGroupBox *>(c)) {
            if (!qg->title().isEmpty())
                add(c, qg->title(), qg->minimumSizeHint().width(), RoomInParent(c));
        } else if (auto *x = qobject_cast<QCheckBox *>(c)) {
            add(c, x->text(), x->sizeHint().width(), RoomInParent(c));
        } else if (auto *r = qobject_cast<QRadioButton *>(c)) {
            add(c, r->text(), r->sizeHint().width(), RoomInParent(c));
        } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
            CutComboTexts(combo, cuts);
        } else if (auto *h = qobject_cast<QHeaderView *>(c)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            const int margin = styleMetric(c, QStyle::PM_HeaderMargin);
            const int viewport = h->viewport()->width();
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
                int need = QFontMetrics(h->font()).horizontalAdvance(title) + 2 * margin;
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                    need += styleMetric(c, QStyle::PM_HeaderMarkSize) + margin;
                const int room =
                    std::min(h->sectionSize(i), viewport - h->sectionViewportPosition(i));
                if (!title.isEmpty() && need > room)
                    cuts.push_back(
                        {NameOf(c) + QStringLiteral(" column %1").arg(i), title, need, room});
            }
        } else if (auto *t = qobject_cast<QTabBar *>(c)) {
            QStringList texts;
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
            add(c, texts.join(QLatin1Char('|')), t->sizeHint().width(), RoomInParent(c));
        } else if (auto *p = dynamic_cast<TJOVPageControl *>(c)) {
            if (p->PageCount() == 0)
                continue;
            QStringList texts;
            for (int i = 0; i < p->PageCount(); ++i)
                texts << p->Pages(i)->Caption();
            add(c, texts.join(QLatin1Char('|')), p->TabRect(p->PageCount() - 1).Right,
                RoomInParent(c));
        } else if (auto *strip = dynamic_cast<TJOVAnimationPanelCaption *>(c)) {
            auto *panel = dynamic_cast<TJOVAnimationPanel *>(c->parentWidget());
            const int n = panel ? panel->PageCountVisible() : 0;
            if (n == 0)
                continue;
            const TJOVAnimationPanelTyp typ = strip->Typ();
            const int length = (typ == apNone || typ == apLeft || typ == apRight) ? strip->Height()
                                                                                  : strip->Width();
            const int slot = (length - strip->OffsetTop() - strip->OffsetBottom()) / n;
            for (int e = 0; e < n; ++e) {
                const QString text = panel->GetPage(panel->GetIndexOfVisiblePage(e))->Caption();
                const int need = PaintedWidth(strip, text, true) + 10;
                if (!text.isEmpty() && need > slot)
                    cuts.push_back(
                        {NameOf(c) + QStringLiteral(" tab %1").arg(e), text, need, slot});
            }
        } else if (auto *v = dynamic_cast<TJOVTableView *>(c)) {
            int fixed = 0;
            for (int i = 0; i < v->ColumnCount(); ++i)
                fixed += std::max(0, v->Column(i)->Width());
            for (int i = 0; i < v->ColumnCount(); ++i) {
                const TJOVTableViewColumn *column = v->Column(i);
                const int width =
                    column->Width() == -1 ? v->Surface()->Width() - fixed : column->Width();
                if (PaintedWidth(v, column->Titel(), true) + 6 > width)
                    cuts.push_back({NameOf(c) + QStringLiteral(" column %1").arg(i),
                                    column->Titel(), PaintedWidth(v, column->Titel(), true) + 6,
                                    width});
            }
        }
    }
    return cuts;
}

// CutCaptions of AWindow with every page of every page control in it shown in turn (an own
// sliding panel only while it is open), each cut once. AOnPage runs for each page once it shows
// (its caption given), e.g. to save the window's picture.
inline std::vector<TCut>
CutCaptionsOnEveryPage(QWidget *AWindow, const std::function<void(const QString &)> &AOnPage = {})
{
    std::vector<TCut> cuts;
    const auto measure = [&](const QString &APage) {
        QApplication::processEvents();
        if (AOnPage)
            AOnPage(APage);
        for (const TCut &cut : CutCaptions(AWindow))
            if (std::none_of(cuts.begin(), cuts.end(), [&](const TCut &c) {
                    return c.Control == cut.Control && c.Text == cut.Text;
                }))
                cuts.push_back(cut);
    };
    measure(QString());
    for (QWidget *c : AWindow->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(AWindow))
            continue;
        if (auto *p = dynamic_cast<TPageControl *>(c)) {
            TTabSheet *was = p->ActivePage();
            for (int i = 0; i < p->PageCount(); ++i) {
                p->SetActivePage(p->Pages(i));
                measure(p->Pages(i)->Caption());
            }
            p->SetActivePage(was);
        } else if (auto *j = dynamic_cast<TJOVPageControl *>(c)) {
            const int was = j->ActivePageIndex();
            for (int i = 0; i < j->PageCount(); ++i) {
                j->SetActivePageIndex(i);
                measure(j->Pages(i)->Caption());
            }
            j->SetActivePageIndex(was);
        } else if (auto *a = dynamic_cast<TJOVAnimationPanel *>(c);
                   a && (a->Open() || a->Typ() == apClient)) {
            TJOVAnimationPanelTabsheet *was = a->ActivePage();
            for (int i = 0; i < a->PageCount(); ++i) {
                TJOVAnimationPanelTabsheet *page = a->GetPage(i);
                if (!page->TabVisible())
                    continue;
                a->SetActivePage(page);
                measure(page->Caption());
            }
            a->SetActivePage(was);
        }
    }
    QApplication::processEvents();
    return cuts;
}

inline std::string Describe(const std::vector<TCut> &ACuts)
{
    std::string text;
    for (const TCut &c : ACuts)
        text += (c.Control + QStringLiteral(" \"") + c.Text +
                 QStringLiteral("\": needs %1, has %2\n").arg(c.Need).arg(c.Room))
                    .toStdString();
    return text;
}

// Shows AWindow, measures it on every page and saves the picture of each page under build/screens
// ("captions_<name>", then "_p<n>" for the n-th page shown); the cuts found go into AReport under
// the window's name.
inline void CheckWindow(QWidget *AWindow, const QString &AName, std::string &AReport)
{
    QString file = QStringLiteral("captions_") + AName;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("_"));
    AWindow->show();
    int page = 0;
    const std::vector<TCut> cuts = CutCaptionsOnEveryPage(AWindow, [&](const QString &) {
        testscreens::Save(AWindow, page == 0 ? file : file + QStringLiteral("_p%1").arg(page));
        ++page;
    });
    if (!cuts.empty())
        AReport += AName.toStdString() + ":\n" + Describe(cuts);
}

// Runs ACommand, which opens one of the programs' file or folder dialogs (Qt's own, in Qt's German
// texts as the programs load them); the dialog is shown for real, turned to AFolder, measured by
// CheckWindow once it lists ARows rows, and cancelled. Other questions are answered "Nein".
inline void CheckFileDialogs(const std::function<void()> &ACommand, const QString &AName,
                             const QString &AFolder, int ARows, std::string &AReport)
{
    QTranslator german;
    if (german.load(QStringLiteral("qtbase_de"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&german);
    int shown = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &run) {
        if (!r.Choose)
            return int(mrNo);
        ++shown;
        testenv::ExpectModalWindow();
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog shows";
                return;
            }
            dialog->setDirectory(AFolder);
            auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            EXPECT_TRUE(testenv::WaitUntil(
                [&] { return tree && tree->model()->rowCount(tree->rootIndex()) >= ARows; },
                10000));
            CheckWindow(dialog, AName, AReport);
            dialog->reject();
        });
        return run();
    });
    ACommand();
    TDialogs::SetPresenter(nullptr);
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(shown, 1) << AName.toStdString();
}

} // namespace captionfit
