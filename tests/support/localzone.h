#pragma once

// Runs a test under a chosen local time zone and puts the previous one back afterwards.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include <ctime>

namespace testzone {

// A zone with summer time: on 30 March 2014 the clocks jump from 02:00 to 03:00 (02:30 does not
// exist in local time), on 26 October 2014 they go back from 03:00 to 02:00 (02:30 happens twice).
inline constexpr const char *kSummerTimeZone = "Europe/Berlin";
inline const QDate kSpringDay(2014, 3, 30);
inline const QDate kAutumnDay(2014, 10, 26);

class TLocalZone
{
public:
    explicit TLocalZone(const char *zone)
        : FHad(qEnvironmentVariableIsSet("TZ")), FOld(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~TLocalZone()
    {
        if (FHad)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    TLocalZone(const TLocalZone &) = delete;
    TLocalZone &operator=(const TLocalZone &) = delete;

    // Whether the zone really skips 02:30 on the spring day: without it a test of the skipped
    // hour would prove nothing (the zone data could be missing).
    static bool SkipsSpringHour() { return !QDateTime(kSpringDay, QTime(2, 30)).isValid(); }

private:
    bool FHad;
    QByteArray FOld;
};

} // namespace testzone
