/*
 * Provides the forms that edit a task's parameters, one per task kind, picked by
 * CreateTaskParamsEditor. The base class holds the name field and the layout: the Add methods
 * register controls with a fixed top, and Resize gives them their width. An editor is used in the
 * order Init, which fills the choice lists, LoadParams, which copies the task into the fields, and
 * SaveParams, which copies them back. The derived versions of the last two call the base first and
 * then cast the task to their own kind. SaveParams returns 0, or 1 when the name is refused.
 */
#include "claJOVTestViewTaskParams.h"

#include "claExtCtrls.h"
#include "claJOVTestArea.h"
#include "claJOVTestProjectTasksItem.h"
#include "claStdCtrls.h"
#include "uJOVTestGlobal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The drop-down list of the connection-string templates: each entry on two lines, what it is for
// in bold and the whole template beneath it (never shortened), the list as wide as the longest
// template needs. The entry's text, which goes into the edit, is the template itself.
constexpr int kTitleRole = Qt::UserRole + 1;

class TTemplateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = index.data(kTitleRole).toString();
        const QString text = index.data(Qt::DisplayRole).toString();
        // With the text removed the style draws only the item's background and selection;
        // otherwise it would print the template once more across the two lines drawn below.
        opt.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses one painter for its rows, so font and pen are put back at the end.
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect.adjusted(4, 2, -4, -2);
        // Both lines take the height of the normal font. At 15 pixels sizeHint asks for 36, the
        // margins of 2 leave 32, and the lines fill 30 of them.
        const int line = option.fontMetrics.height();
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(QRect(r.left(), r.top(), r.width(), line),
                          Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->setFont(option.font);
        painter->drawText(QRect(r.left(), r.top() + line, r.width(), line),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont bold = option.font;
        bold.setBold(true);
        const int width =
            std::max(QFontMetrics(bold).horizontalAdvance(index.data(kTitleRole).toString()),
                     option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
        // Of the 12 extra pixels, paint uses 4 on each side as a margin, which leaves 4 to spare
        // beside the longest text.
        return QSize(width + 12, 2 * option.fontMetrics.height() + 6);
    }
};

// The labels are wider than the classic 120 pixels: DejaVu Sans needs about 140 for the longest
// ("In DB gespeichertes Foto").
constexpr int kLabelLeft = 6;
constexpr int kLabelWidth = 150;
// Labels end at 6 + 150 = 156, which leaves 4 pixels before the fields.
constexpr int kFieldLeft = 160;
constexpr int kFieldHeight = 22;
} // namespace

TJOVTestViewTaskParamsVirtual::TJOVTestViewTaskParamsVirtual(QWidget *aParent)
    : TJOVShapePanel(aParent)
{
    SetBorder(0);
    // Labels and fields become children of this panel, and Resize uses its width, so it has to
    // exist before the first AddLabel or AddField.
    FPanBorder = new TJOVShapePanel(this);
    FPanBorder->SetBorder(1);
    AddLabel(QStringLiteral("Modulbezeichnung"), 10);
    FName = new TEdit(FPanBorder);
    AddField(FName, 6);
}

TLabel *TJOVTestViewTaskParamsVirtual::AddLabel(const QString &aText, int aTop)
{
    auto *label = new TLabel(FPanBorder);
    // A fixed box with right alignment lets texts of different length end beside their fields. Its
    // place does not depend on the editor's width, so the label is not registered for Resize.
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    label->SetAlignment(taRightJustify);
    label->SetCaption(aText);
    label->SetBounds(kLabelLeft, aTop, kLabelWidth, 16);
    return label;
}

void TJOVTestViewTaskParamsVirtual::AddField(QWidget *aField, int aTop)
{
    // Only the top is kept with the field; Resize supplies left, width and height, at once and
    // when the size changes.
    FFields.emplace_back(aField, aTop);
    Resize();
}

void TJOVTestViewTaskParamsVirtual::AddSeparator(int aTop)
{
    auto *line = new TJOVShapePanel(FPanBorder);
    line->SetBorder(1);
    FSeparators.emplace_back(line, aTop);
    Resize();
}

TComboBox *TJOVTestViewTaskParamsVirtual::AddCombo(const QString &aLabel, int aLabelTop,
                                                   int aFieldTop, bool aList)
{
    AddLabel(aLabel, aLabelTop);
    auto *combo = new TComboBox(FPanBorder);
    // With aList the user can only pick an entry; without it free text can be typed, such as a
    // name that the list does not offer.
    combo->SetStyle(aList ? csDropDownList : csDropDown);
    AddField(combo, aFieldTop);
    return combo;
}

TEdit *TJOVTestViewTaskParamsVirtual::AddEdit(const QString &aLabel, int aLabelTop, int aFieldTop)
{
    AddLabel(aLabel, aLabelTop);
    auto *edit = new TEdit(FPanBorder);
    AddField(edit, aFieldTop);
    return edit;
}

TSpinEdit *TJOVTestViewTaskParamsVirtual::AddSpin(const QString &aLabel, int aLabelTop,
                                                  int aFieldTop)
{
    AddLabel(aLabel, aLabelTop);
    auto *spin = new TSpinEdit(FPanBorder);
    spin->SetMinValue(100);
    spin->SetMaxValue(5000);
    AddField(spin, aFieldTop);
    return spin;
}

void TJOVTestViewTaskParamsVirtual::Resize()
{
    TJOVShapePanel::Resize();
    FPanBorder->SetBounds(4, 4, std::max(0, Width() - 8), std::max(0, Height() - 8));
    const int w = FPanBorder->Width();
    // An editor 370 wide gives the border panel 362 and the fields 362 - 160 - 16 = 186. In a very
    // narrow one the fields keep 20 pixels.
    for (auto &[field, top] : FFields)
        field->setGeometry(kFieldLeft, top, std::max(20, w - kFieldLeft - 16), kFieldHeight);
    for (auto &[line, top] : FSeparators)
        line->SetBounds(6, top, std::max(0, w - 12), 1);
}

// Returns 1 when the test area refuses the name, and the task is then left as it was. Derived
// versions call this first and write their own values only after a 0. A null item also gives 0,
// and a task without a test area takes the name unchecked.
int TJOVTestViewTaskParamsVirtual::SaveParams(TJOVTestProjectTasksItem *aItem)
{
    if (!aItem)
        return 0;
    const QString name = FName->Text();
    if (aItem->Testarea() && !aItem->Testarea()->CheckTaskName(name, aItem->Name()))
        return 1;
    aItem->SetName(name);
    return 0;
}

void TJOVTestViewTaskParamsVirtual::LoadParams(TJOVTestProjectTasksItem *aItem)
{
    if (aItem)
        FName->SetText(aItem->Name());
}

// --- Connect

QStringList TJOVTestViewTaskParamsDBConnect::Templates()
{
    // The order has to match TemplateTitles, since Init pairs both lists by index. The
    // placeholders are not filled in here; SaveParams stores the text as it stands in the field.
    // In the Firebird entry the five colons are the end of one placeholder, a single colon between
    // server and database, and the start of the next placeholder.
    return {QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=::SERVER::;Database=::DATABASE::;"
                           "User=::USER::; Password=::PASSWORD::;Option=3;"),
            QStringLiteral("Driver={Oracle in OraDb10g_home1};Dbq=::SERVER::;Uid=::USER::;"
                           "Pwd=::PASSWORD::;"),
            QStringLiteral("Driver={Oracle in OraClient10g_home1};Dbq=::SERVER::;Uid=::USER::;"
                           "Pwd=::PASSWORD::;"),
            QStringLiteral("Driver={Oracle in OraDb11g_home1};Dbq=::SERVER::;Uid=::USER::;"
                           "Pwd=::PASSWORD::;"),
            QStringLiteral("Driver={Oracle in OraClient11g_home1};Dbq=::SERVER::;Uid=::USER::;"
                           "Pwd=::PASSWORD::;"),
            QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=::USER::;Pwd=::PASSWORD::; "
                           "DbName=::SERVER:::::DATABASE::;Role=jov_role_user;")};
}

TJOVTestViewTaskParamsDBConnect::TJOVTestViewTaskParamsDBConnect(QWidget *aParent)
    : TJOVTestViewTaskParamsVirtual(aParent)
{
    AddSeparator(32);
    // Left editable, so that a template can be adapted or another connection string typed.
    ODBC = AddCombo(QStringLiteral("ODBC-Connectionstring"), 42, 38, false);
    // The combo box is the delegate's parent and so deletes it.
    ODBC->Editor()->setItemDelegate(new TTemplateDelegate(ODBC->Editor()));
    AddSeparator(64);
    Host = AddEdit(QStringLiteral("Hostname"), 74, 70);
    Database = AddEdit(QStringLiteral("Database"), 100, 96);
    User = AddEdit(QStringLiteral("Username"), 126, 122);
    Password = AddEdit(QStringLiteral("Passwort"), 152, 148);
    // Masked as in every login dialog of the programs.
    Password->SetPasswordChar(QLatin1Char('*'));
    AddSeparator(174);
    Expected = AddCombo(QStringLiteral("Erwartetes Ergebnis"), 182, 180, true);
}

QStringList TJOVTestViewTaskParamsDBConnect::TemplateTitles()
{
    return {QStringLiteral("MySQL / MariaDB (ODBC)"),
            QStringLiteral("Oracle 10g, Server (ODBC)"),
            QStringLiteral("Oracle 10g, Client (ODBC)"),
            QStringLiteral("Oracle 11g, Server (ODBC)"),
            QStringLiteral("Oracle 11g, Client (ODBC)"),
            QStringLiteral("Firebird: Server, oder ohne Hostname die Katalogdatei ohne Server")};
}

void TJOVTestViewTaskParamsDBConnect::Init(TJOVTestProjectTasksItem *)
{
    // LoadParams and SaveParams rely on True being entry 0 and False entry 1.
    Expected->SetItems({QStringLiteral("True"), QStringLiteral("False")});
    ODBC->SetItems(Templates());
    QComboBox *combo = ODBC->Editor();
    const QStringList titles = TemplateTitles();
    int width = combo->width();
    for (int i = 0; i < combo->count(); ++i) {
        // A template without a title gets an empty one, because value() returns a default beyond
        // the end of the list.
        combo->setItemData(i, titles.value(i), kTitleRole);
        combo->setItemData(i, combo->itemText(i), Qt::ToolTipRole);
        QStyleOptionViewItem option;
        option.initFrom(combo->view());
        width = std::max(
            width, combo->itemDelegate()->sizeHint(option, combo->model()->index(i, 0)).width());
    }
    combo->view()->setTextElideMode(Qt::ElideNone);
    // The list may become wider than the combo box itself. The scroll bar's width is added so that
    // it does not take room from the longest template.
    combo->view()->setMinimumWidth(width + combo->view()->verticalScrollBar()->sizeHint().width());
}

int TJOVTestViewTaskParamsDBConnect::SaveParams(TJOVTestProjectTasksItem *aItem)
{
    const int result = TJOVTestViewTaskParamsVirtual::SaveParams(aItem);
    auto *task = dynamic_cast<TJOVTestProjectTasksItemConnectDB *>(aItem);
    // A refused name stops here, before any connection value is written. For a null item or
    // another kind of task the cast gives null, and the base result is returned.
    if (result != 0 || !task)
        return result;
    task->ParamODBC = ODBC->Text();
    task->ParamHost = Host->Text();
    task->ParamDatabase = Database->Text();
    task->ParamUser = User->Text();
    task->ParamPassword = Password->Text();
    task->Return = Expected->ItemIndex() == 0;
    return 0;
}

void TJOVTestViewTaskParamsDBConnect::LoadParams(TJOVTestProjectTasksItem *aItem)
{
    TJOVTestViewTaskParamsVirtual::LoadParams(aItem);
    auto *task = dynamic_cast<TJOVTestProjectTasksItemConnectDB *>(aItem);
    if (!task)
        return;
    ODBC->SetText(task->ParamODBC);
    Host->SetText(task->ParamHost);
    Database->SetText(task->ParamDatabase);
    User->SetText(task->ParamUser);
    Password->SetText(task->ParamPassword);
    Expected->SetItemIndex(task->Return ? 0 : 1);
}

// --- Disconnect

TJOVTestViewTaskParamsDBDisconnect::TJOVTestViewTaskParamsDBDisconnect(QWidget *aParent)
    : TJOVTestViewTaskParamsVirtual(aParent)
{
    AddSeparator(32);
    Connection = AddCombo(QStringLiteral("Datenbankverbindung"), 42, 38, false);
}

void TJOVTestViewTaskParamsDBDisconnect::Init(TJOVTestProjectTasksItem *aItem)
{
    QStringList names;
    // Asks the test area for the connect tasks, passing this task's index. Without a task or test
    // area the list is empty, yet a name can still be typed.
    if (aItem && aItem->Testarea())
        aItem->Testarea()->GetFilterObjectList(ttDBConnect, aItem->Index(), names);
    Connection->SetItems(names);
}

int TJOVTestViewTaskParamsDBDisconnect::SaveParams(TJOVTestProjectTasksItem *aItem)
{
    const int result = TJOVTestViewTaskParamsVirtual::SaveParams(aItem);
    if (auto *task = dynamic_cast<TJOVTestProjectTasksItemDisConnectDB *>(aItem); task && !result)
        task->ParamDBCon = Connection->Text();
    return result;
}

void TJOVTestViewTaskParamsDBDisconnect::LoadParams(TJOVTestProjectTasksItem *aItem)
{
    TJOVTestViewTaskParamsVirtual::LoadParams(aItem);
    if (auto *task = dynamic_cast<TJOVTestProjectTasksItemDisConnectDB *>(aItem))
        Connection->SetText(task->ParamDBCon);
}

// --- Test image

TJOVTestViewTaskParamsHelpImageCreate::TJOVTestViewTaskParamsHelpImageCreate(QWidget *aParent)
    : TJOVTestViewTaskParamsVirtual(aParent)
{
    AddSeparator(32);
    // Width and Height are the spin boxes in this class and hide the control's methods of the same
    // names; the base class's Resize still calls the methods.
    Width = AddSpin(QStringLiteral("Bildbreite"), 42, 38);
    Height = AddSpin(QStringLiteral("Bildhöhe"), 68, 64);
    AddSeparator(96);
    Expected = AddCombo(QStringLiteral("Erwartetes Ergebnis"), 106, 102, true);
}

void TJOVTestViewTaskParamsHelpImageCreate::Init(TJOVTestProjectTasksItem *)
{
    // Starting values within the spin boxes' range of 100 to 5000; LoadParams replaces them with
    // the task's own.
    Width->SetValue(1500);
    Height->SetValue(1000);
    Expected->SetItems({QStringLiteral("True"), QStringLiteral("False")});
    Expected->SetItemIndex(0);
}

int TJOVTestViewTaskParamsHelpImageCreate::SaveParams(TJOVTestProjectTasksItem *aItem)
{
    const int result = TJOVTestViewTaskParamsVirtual::SaveParams(aItem);
    auto *task = dynamic_cast<TJOVTestProjectTasksItemHelpImageCreate *>(aItem);
    if (result != 0 || !task)
        return result;
    task->ParamWidth = Width->Value();
    task->ParamHeight = Height->Value();
    task->Return = Expected->ItemIndex() == 0;
    return 0;
}

void TJOVTestViewTaskParamsHelpImageCreate::LoadParams(TJOVTestProjectTasksItem *aItem)
{
    TJOVTestViewTaskParamsVirtual::LoadParams(aItem);
    auto *task = dynamic_cast<TJOVTestProjectTasksItemHelpImageCreate *>(aItem);
    if (!task)
        return;
    Width->SetValue(task->ParamWidth);
    Height->SetValue(task->ParamHeight);
    Expected->SetItemIndex(task->Return ? 0 : 1);
}

// --- Store and delete image

TJOVTestViewTaskParamsWorker::TJOVTestViewTaskParamsWorker(QWidget *aParent,
                                                           TJOVTestProjectTasksItemTyp aOwnKind)
    : TJOVTestViewTaskParamsVirtual(aParent), FOwnKind(aOwnKind)
{
    AddSeparator(32);
    Connection = AddCombo(QStringLiteral("Datenbankverbindung"), 42, 38, false);
    // One class serves both kinds: FOwnKind decides the label here and, in Init, which kind of
    // task is offered as the image's source.
    Image = AddCombo(aOwnKind == ttWorkerAddImage ? QStringLiteral("Testbild")
                                                  : QStringLiteral("In DB gespeichertes Foto"),
                     68, 64, false);
    AddSeparator(96);
    Expected = AddCombo(QStringLiteral("Erwartetes Ergebnis"), 106, 102, true);
}

void TJOVTestViewTaskParamsWorker::Init(TJOVTestProjectTasksItem *aItem)
{
    QStringList connections, images, names;
    if (aItem && aItem->Testarea()) {
        aItem->Testarea()->GetFilterObjectList(ttDBConnect, aItem->Index(), connections);
        // Storing needs a picture from a ttImageCreate task, while deleting refers to one that a
        // ttWorkerAddImage task has stored.
        aItem->Testarea()->GetFilterObjectList(FOwnKind == ttWorkerAddImage ? ttImageCreate
                                                                            : ttWorkerAddImage,
                                               aItem->Index(), images);
    }
    Connection->SetItems(connections);
    Image->ClearItems();
    Image->SetItems(images);
    FillWorkerResultNames(&names);
    Expected->SetItems(names);
    Expected->SetItemIndex(0);
}

int TJOVTestViewTaskParamsWorker::SaveParams(TJOVTestProjectTasksItem *aItem)
{
    const int result = TJOVTestViewTaskParamsVirtual::SaveParams(aItem);
    if (result != 0)
        return result;
    if (auto *task = dynamic_cast<TJOVTestProjectTasksItemWorkerImage *>(aItem)) {
        task->ParamDBCon = Connection->Text();
        task->ParamImage = Image->Text();
        // Without a selected entry an empty result is stored instead of whatever text the box
        // returns.
        task->Return = Expected->ItemIndex() >= 0 ? Expected->Text() : QString();
    }
    return 0;
}

void TJOVTestViewTaskParamsWorker::LoadParams(TJOVTestProjectTasksItem *aItem)
{
    TJOVTestViewTaskParamsVirtual::LoadParams(aItem);
    auto *task = dynamic_cast<TJOVTestProjectTasksItemWorkerImage *>(aItem);
    if (!task)
        return;
    Connection->SetText(task->ParamDBCon);
    Image->SetText(task->ParamImage);
    // Return holds the result's name, not its position, so it is looked up in the list, which Init
    // must have filled before.
    Expected->SetItemIndex(Expected->IndexOf(task->Return));
}

// The parent widget owns the new editor, and a caller that replaces one deletes the old one
// itself, as SetTask does. A new task kind with parameters needs its own case here, or its row
// cannot be opened.
TJOVTestViewTaskParamsVirtual *CreateTaskParamsEditor(TJOVTestProjectTasksItemTyp aTyp,
                                                      QWidget *aParent)
{
    switch (aTyp) {
    case ttDBConnect:
        return new TJOVTestViewTaskParamsDBConnect(aParent);
    case ttDBDisConnect:
        return new TJOVTestViewTaskParamsDBDisconnect(aParent);
    case ttImageCreate:
        return new TJOVTestViewTaskParamsHelpImageCreate(aParent);
    case ttWorkerAddImage:
        return new TJOVTestViewTaskParamsWorkerAddImage(aParent);
    case ttWorkerDelImage:
        return new TJOVTestViewTaskParamsWorkerDelImage(aParent);
    // ttNone, ttInit and ttDone end here too; a row without an editor stays closed in SetOpen, and
    // ClickParams does nothing.
    default:
        return nullptr;
    }
}
