// The login dialog offscreen with the program's real language file: the rows follow the
// protocol, OK and Return hand back what was typed, abort answers mrAbort.

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgLogin.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh program folder holding the listed settings and language files,
// then works on a TfrmLogin built with a protocol name and the loaded language. Layout is checked
// on a dialog that is simply shown; the answers are checked through ShowModal, where a presenter
// registered with TDialogs plays the user and its return value becomes the result.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramName(QStringLiteral("JOVSystem"));
        testenv::MakeProgramFolder({QStringLiteral("JOVSystem.ini"),
                                    QStringLiteral("JOVSystem_de.lng"), QStringLiteral("odbc.ini"),
                                    QStringLiteral("listen.ini"), QStringLiteral("favorits.ini")});
        // The settings have to be read before the language gets them and initialises. A fatal
        // failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(FOptions.ReadConfig());
        FLanguage.SetJOVOptionen(&FOptions);
        ASSERT_TRUE(FLanguage.Init());
    }
    void TearDown() override
    {
        // The presenters capture the test's local dialog by reference, so none may stay registered
        // once the test body has returned.
        TDialogs::SetPresenter(nullptr);
        SetProgramName(QString());
    }

    // Declared before FLanguage, which is given its address, and therefore destroyed after it.
    TJOVOptionen FOptions;
    TJOVLanguage FLanguage;
};

TEST_F(LoginTest, RowsFollowTheProtocol)
{
    struct Case
    {
        const char *Protocol;
        bool DatabaseRow;
        const char *HostCaption;
        // The user field moves up when the database row is hidden: 73 with the row, 58 without it,
        // so 15 pixels higher.
        int UserEditTop;
        // Null saves no picture; of the five cases only "mysql-5" and "oracle-11g_client" save
        // one.
        const char *Screen;
    } cases[] = {
        {"mysql-5", true, "Server:", 73, "dlgLogin"},
        {"firebird-3.0", true, "Server:", 73, nullptr},
        {"oracle-11g_client", false, "Datenbank:", 58, "dlgLogin_oracle"},
        {"oracle-10g", false, "Datenbank:", 58, nullptr},
        {"Oracle-10g", true, "Server:", 73, nullptr}, // the protocol names are compared exactly
    };
    for (const Case &c : cases) {
        TfrmLogin dlg(nullptr, QLatin1String(c.Protocol), &FLanguage);
        dlg.SetHost(QStringLiteral("127.0.0.1"));
        dlg.SetDatabase(QStringLiteral("jovkatalog"));
        dlg.SetUsername(QStringLiteral("jov"));
        dlg.SetPassword(QStringLiteral("geheim"));
        dlg.Show();
        QApplication::processEvents();
        // The right panel keeps the left panel's margin on its right: 123 + 254 + 3.
        EXPECT_EQ(dlg.ClientWidth(), 380) << c.Protocol;
        // isVisible() is true only when the parents are shown too, so these checks need the Show()
        // above.
        EXPECT_EQ(dlg.EdtDatabase()->isVisible(), c.DatabaseRow) << c.Protocol;
        EXPECT_EQ(dlg.LblDatabase()->isVisible(), c.DatabaseRow) << c.Protocol;
        EXPECT_EQ(dlg.LblHost()->Caption(), QString::fromUtf8(c.HostCaption)) << c.Protocol;
        EXPECT_EQ(dlg.EdtUsername()->Top(), c.UserEditTop) << c.Protocol;
        EXPECT_EQ(dlg.Caption(), QStringLiteral("Anmeldung an den Katalog"));
        EXPECT_EQ(dlg.BtnAbort()->Caption(), QStringLiteral("Abbrechen"));
        // The password is never shown as typed.
        EXPECT_EQ(dlg.EdtPassword()->findChild<QLineEdit *>()->echoMode(), QLineEdit::Password);
        if (c.Screen)
            testscreens::Save(testscreens::Grab(&dlg), QLatin1String(c.Screen));
    }
}

TEST_F(LoginTest, OkAndReturnHandBackTheFieldsAsTyped)
{
    struct Case
    {
        const char *Name;
        bool UseReturn;
        // Quotes, semicolons and equals signs must come back unescaped, and empty fields must come
        // back empty.
        QString Host, Database, User, Password;
    } cases[] = {
        {"OK button", false, QStringLiteral("db.example"), QStringLiteral("kat'alog"),
         QStringLiteral("Anna"), QStringLiteral("p@ss;word=\"x\"")},
        {"Return in the user field", true, QStringLiteral("localhost"), QString(), QString(),
         QString()},
    };
    for (const Case &c : cases) {
        TfrmLogin dlg(nullptr, QStringLiteral("mysql-5"), &FLanguage);
        // Differs from the host of both cases, so a matching Host() afterwards proves that the
        // typed text replaced it.
        dlg.SetHost(QStringLiteral("alt"));
        // Registered anew on each pass, because it refers to this pass's dialog and case.
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            EXPECT_EQ(r.Kind, QStringLiteral("TfrmLogin"));
            dlg.EdtHost()->SetText(c.Host);
            dlg.EdtDatabase()->SetText(c.Database);
            dlg.EdtUsername()->SetText(c.User);
            dlg.EdtPassword()->SetText(c.Password);
            if (c.UseReturn) {
                dlg.Show();
                // The key goes to the inner QLineEdit, where a user's typing would arrive, and the
                // dialog is shown first so that the line can take the focus.
                QLineEdit *line = dlg.EdtUsername()->findChild<QLineEdit *>();
                line->setFocus();
                QTest::keyClick(line, Qt::Key_Return);
            } else {
                dlg.BtnOK()->Click();
            }
            return dlg.ModalResult();
        });
        EXPECT_EQ(dlg.ShowModal(), int(mrOk)) << c.Name;
        EXPECT_EQ(dlg.Host(), c.Host) << c.Name;
        EXPECT_EQ(dlg.Database(), c.Database) << c.Name;
        EXPECT_EQ(dlg.Username(), c.User) << c.Name;
        EXPECT_EQ(dlg.Password(), c.Password) << c.Name;
    }
}

TEST_F(LoginTest, AbortAnswersAbortAndKeepsTheProperties)
{
    TfrmLogin dlg(nullptr, QStringLiteral("mysql-5"), &FLanguage);
    dlg.SetUsername(QStringLiteral("jov"));
    TDialogs::SetPresenter([&](const TDialogRequest &, const std::function<int()> &) {
        // Typed but then aborted: Username() must still answer "jov", which shows that editing a
        // field alone does not change the property.
        dlg.EdtUsername()->SetText(QStringLiteral("andere"));
        dlg.BtnAbort()->Click();
        return dlg.ModalResult();
    });
    EXPECT_EQ(dlg.ShowModal(), int(mrAbort));
    EXPECT_EQ(dlg.Username(), QStringLiteral("jov"));
}

} // namespace
