#pragma once

// A date or time picker (a calendar drop-down or up-down arrows) that fills its client area in its
// own Color. Date and Time are parts of one date-time value; OnChange fires on the user's changes
// only. A new picker shows the current date and time. Dates read as the program's texts do, in
// German (month names, order, calendar), whatever the system's own locale is.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "uFormat.h"

#include <QDateTime>
#include <QLocale>

class QDateTimeEdit;

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateMode { dmComboBox, dmUpDown };

class TJOVDateTimePicker : public TControl
{
public:
    explicit TJOVDateTimePicker(QWidget *AOwner = nullptr);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode Value);
    // Display format in Qt's date-time pattern ("dd.MM.yyyy"); empty: the short German form.
    static QLocale DisplayLocale();
    QString Format() const { return FFormat; }
    void SetFormat(const QString &Value);

    QDateTime DateTime() const;
    void SetDateTime(const QDateTime &Value);
    // The date part (whole days of the value) and the time part (its fraction of a day).
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    TDateTime Time() const;
    void SetTime(TDateTime Value);
    void SetColor(TColor Value) override;

    QDateTimeEdit *Editor() const { return FEditor; }

    TNotifyEvent OnChange;

private:
    void ApplyFormat();

    QDateTimeEdit *FEditor; // inner widget
    TDateTimeKind FKind = dtkDate;
    TDTDateMode FDateMode = dmComboBox;
    QString FFormat;
    bool FSetting = false;
};
