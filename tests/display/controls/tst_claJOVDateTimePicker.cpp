// The date-time picker: made with the current date, its own colour in the client area, date and
// time parts, and OnChange for the user's changes only.

#include "claJOVDateTimePicker.h"
#include "screens.h"

#include <QDateTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(DateTimePicker, ShowsItsColourAndReportsUserChangesOnly)
{
    auto host = std::make_unique<QWidget>();
    host->resize(220, 40);
    auto *picker = new TJOVDateTimePicker(host.get());
    picker->SetBounds(10, 10, 186, 21);
    picker->SetFormat(QStringLiteral("dd.MM.yyyy"));
    picker->SetColor(14740468);
    int changes = 0;
    picker->OnChange = [&](TObject *) { ++changes; };
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_EQ(picker->DateTime().date(), QDate::currentDate());

    picker->SetDateTime(QDateTime(QDate(2014, 5, 17), QTime(10, 30)));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picker->Editor()->text(), QStringLiteral("17.05.2014"));
    EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2014, 5, 17));
    EXPECT_NEAR(picker->Time(), 10.5 / 24, 1e-6);

    // the user steps the day up with the arrow key
    QDateTimeEdit *edit = picker->Editor();
    edit->setFocus();
    edit->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(picker->DateTime().date(), QDate(2014, 5, 18));
    EXPECT_EQ(changes, 1);

    const QImage picture = testscreens::Save(host.get(), QStringLiteral("TJOVDateTimePicker"));
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 120, 10 + 10), 14740468);
}

// The program speaks German, and so do its dates, whatever the system's locale: month names and
// the short date of the filter's day, month and year views.
TEST(DateTimePicker, DatesReadInGermanWhateverTheSystemLocale)
{
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget host;
    auto *picker = new TJOVDateTimePicker(&host);
    picker->SetBounds(0, 0, 186, 21);
    picker->SetDateTime(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const struct
    {
        const char *format;
        const char *shown;
    } cases[] = {{"", "15.12.26"},
                 {"MMM yyyy", "Dez. 2026"},
                 {"MMMM yyyy", "Dezember 2026"},
                 {"yyyy", "2026"}};
    for (const auto &c : cases) {
        picker->SetFormat(QLatin1String(c.format));
        EXPECT_EQ(picker->Editor()->text(), QString::fromUtf8(c.shown)) << c.format;
    }
    QLocale::setDefault(system);
}
