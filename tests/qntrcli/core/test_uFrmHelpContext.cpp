/*
 * Checks the help window and its web link. A table of addresses runs through IsOpenableHelpUrl(),
 * and a local path goes to OpenHelpUrl(), which must throw. The dialog is then built over an
 * in-memory row and driven while its modal loop runs, once with a null address and once with a web
 * one, so that the link's button and action can be compared with the stored address.
 */
#include "vcl/WidgetTestSupport.h"

#include "vcl/Actions.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "qntrcli/core/uFrmHelpContext.h"

#include <QTest>

#include <gtest/gtest.h>

namespace FrmHelpContextTests {

TEST(FrmHelpContext, OnlyWebPagesOpen)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://ayuda.example.org/clientes", true}, {"http://ayuda.example.org", true},
        {"HTTPS://ayuda.example.org", true},          {"mailto:soporte@example.org", false},
        {"file:///usr/bin/xterm", false},             {"/usr/bin/xterm", false},
        {"ftp://ayuda.example.org", false},           {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases)
        EXPECT_EQ(IsOpenableHelpUrl(QString::fromLatin1(url)), openable) << url;
    try {
        OpenHelpUrl(QStringLiteral("file:///usr/bin/xterm"));
        ADD_FAILURE() << "a local file opened";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no es una página web"))) << error.message().toStdString();
    }
}

TEST(FrmHelpContext, ShowsTheStoredHelpAndTheLinkOnlyWithAnAddress)
{
    for (const QString& url : {QString(), QStringLiteral("https://ayuda.example.org")}) {
        // The dialog receives a pointer to this row set, so it is declared first and destroyed
        // last.
        TClientDataSet formRow;
        formRow.AddField(QStringLiteral("FRM_HELP"), ftMemo);
        formRow.AddField(QStringLiteral("FRM_HELP_URL"), ftString, 500);
        formRow.CreateDataSet();
        formRow.Append();
        formRow.FieldByName(QStringLiteral("FRM_HELP"))->SetAsString(QStringLiteral("Cómo cargar un cliente"));
        formRow.FieldByName(QStringLiteral("FRM_HELP_URL"))->SetAsString(url);
        formRow.Post();

        auto dialog = CreateUnownedForm<TdlgFrmHelpContext>(&formRow);
        // Starts at a value other than mrCancel, so the final check proves that ShowNoParams()
        // returned it.
        int result = -1;
        DriveModal([&] { result = dialog->ShowNoParams(); }, [&](QWidget* widget) { return widget == dialog.get(); },
                   [&](QWidget*) {
                       EXPECT_EQ(dialog->Caption(), "Ayuda rápida");
                       EXPECT_EQ(dialog->reFormHelp()->toPlainText(), "Cómo cargar un cliente");
                       EXPECT_EQ(dialog->btnLinkWeb()->isVisible(), !url.isEmpty());
                       EXPECT_EQ(dialog->acHelpLink()->ImageIndex(), 37);
                       EXPECT_FALSE(dialog->btnLinkWeb()->icon().isNull());
                       EXPECT_FALSE(dialog->pnlBottom()->isVisible());
                       // Refreshes the action by hand, so the enabled state read next does not
                       // depend on when the dialog would do so itself.
                       dialog->UpdateActions();
                       EXPECT_EQ(dialog->acHelpLink()->isEnabled(), !url.isEmpty());
                       QTest::keyClick(dialog.get(), Qt::Key_Escape);
                   });
        EXPECT_EQ(result, mrCancel);
    }
}

} // namespace FrmHelpContextTests
