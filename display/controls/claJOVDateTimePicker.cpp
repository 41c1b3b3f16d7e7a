/*
 * Wraps a Qt date-time editor as a control and exchanges its value as a QDateTime or as day-number
 * parts. The editor holds the one value: SetDate and SetTime replace one half, keep the other and
 * pass through SetDateTime, which raises FSetting so that the editor's change signal does not
 * reach OnChange. Kind, date mode and format are stored first and then applied together by
 * ApplyFormat.
 */
#include "claJOVDateTimePicker.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QPalette>

#include <cmath>

TJOVDateTimePicker::TJOVDateTimePicker(QWidget *AOwner)
    : TControl(AOwner), FEditor(new QDateTimeEdit)
{
    SetInnerWidget(FEditor);
    FEditor->setLocale(DisplayLocale());
    SetTabStop(true);
    SetParentColor(false);
    TJOVDateTimePicker::SetColor(clWindow); // this class's own: a subclass does not exist yet
    FSetting = true;
    FEditor->setDateTime(QDateTime::currentDateTime());
    FSetting = false;
    QObject::connect(FEditor, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!FSetting && OnChange)
            OnChange(this);
    });
    ApplyFormat();
    SetBounds(Left(), Top(), 186, 21);
}

QLocale TJOVDateTimePicker::DisplayLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

void TJOVDateTimePicker::ApplyFormat()
{
    QString format = FFormat;
    // A format set by the caller wins over the kind; setting an empty one brings the kind's own
    // form back.
    if (format.isEmpty())
        format = FKind == dtkDate ? DisplayLocale().dateFormat(QLocale::ShortFormat)
                                  : DisplayLocale().timeFormat(QLocale::LongFormat);
    FEditor->setDisplayFormat(format);
    // The calendar needs both the date kind and combo box mode; a time picker keeps the arrows in
    // either mode.
    FEditor->setCalendarPopup(FKind == dtkDate && FDateMode == dmComboBox);
}

void TJOVDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    ApplyFormat();
}

void TJOVDateTimePicker::SetDateMode(TDTDateMode Value)
{
    FDateMode = Value;
    ApplyFormat();
}

void TJOVDateTimePicker::SetFormat(const QString &Value)
{
    FFormat = Value;
    ApplyFormat();
}

QDateTime TJOVDateTimePicker::DateTime() const
{
    return FEditor->dateTime();
}

void TJOVDateTimePicker::SetDateTime(const QDateTime &Value)
{
    // Qt emits dateTimeChanged inside setDateTime, so the flag must be up before the call and down
    // after it.
    FSetting = true;
    FEditor->setDateTime(Value);
    FSetting = false;
}

TDateTime TJOVDateTimePicker::Date() const
{
    return std::floor(QDateTimeToTDateTime(QDateTime(FEditor->date(), QTime(0, 0))));
}

void TJOVDateTimePicker::SetDate(TDateTime Value)
{
    SetDateTime(QDateTime(TDateTimeToQDateTime(Value).date(), FEditor->time()));
}

TDateTime TJOVDateTimePicker::Time() const
{
    const TDateTime whole = QDateTimeToTDateTime(FEditor->dateTime());
    // The fraction of the day: 45000.75 gives 0.75, which is 18:00.
    return whole - std::floor(whole);
}

void TJOVDateTimePicker::SetTime(TDateTime Value)
{
    SetDateTime(QDateTime(FEditor->date(), TDateTimeToQDateTime(Value).time()));
}

void TJOVDateTimePicker::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    // The client area shows the picker's own colour; the frame stays the style's.
    QPalette palette = FEditor->palette();
    const QColor c = QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
    // A plain colour has a zero top byte and red in the lowest: 0x0000FF is red. Other values
    // leave the editor's palette as it is.
    if (!(Value & 0xFF000000)) {
        palette.setColor(QPalette::Base, c);
        palette.setColor(QPalette::Window, c);
        FEditor->setPalette(palette);
    }
}
