#include "qntrcli/services/uCliPlan.h"

#include "ClientNeighboursFixture.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"

#include <QRegularExpression>

namespace CliPlanTest {

class CliPlanTest : public ClientNeighboursFixture
{
protected:
    // The period being edited in the dialog: its category and start.
    void typePeriod(TdlgCliPlan& dialog, int PlanID, TDateTime Start)
    {
        mdp->tbCliPlanes->FieldByName(u"PLAN_ID"_qs)->SetAsInteger(PlanID);
        mdp->tbCliPlanes->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(Start);
        EXPECT_EQ(dialog.cbPlanes->EditValue().toInt(), PlanID);
    }

    // OK that must be refused with Message, leaving the dialog open.
    void refused(TdlgCliPlan& dialog, const QString& Message)
    {
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
        EXPECT_EQ(boxTexts(), QStringList{Message});
    }

    QString dateOf(const QString& sql, const QVariantList& binds) const
    {
        return scalar(sql, binds).toString().left(10);
    }
};

// A member in "Activo" since 01/03 moves to "Adherente" from 15/06: the old
// period ends on 14/06, the new one is open, and the other series gives the
// member a new code after the clerk accepts the numbering change. Starts
// that do not follow the current period, or lie after the working date, are
// refused; declining the numbering question keeps everything as it was.
TEST_F(CliPlanTest, ANewCategoryClosesTheCurrentOneAndTakesTheCodeOfItsSeries)
{
    setWorkDate(2026, 3, 1);
    const int cliID = newMember(u"30111222"_qs, u"Gómez"_qs);
    ASSERT_GT(cliID, 0);
    const QString oldCode = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliID}).toString();
    ASSERT_TRUE(oldCode.startsWith(u"SA"_qs)) << oldCode.toStdString();

    setWorkDate(2026, 6, 30);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        driveModal<TdlgCliPlan>([&] { client.PlanesButtonClick(0); }, [&](TdlgCliPlan& dialog) {
            EXPECT_EQ(dialog.Mode(), int(dmInsert));
            EXPECT_EQ(dialog.CliMode(), 2);
            typePeriod(dialog, 2, TDateTime::encodeDate(2026, 3, 1));
            refused(dialog, u"La fecha de inicio de la nueva categoría debe ser mayor a la fecha inicio de la "
                            "categoría actual."_qs);
            typePeriod(dialog, 2, TDateTime::encodeDate(2026, 7, 1));
            refused(dialog, u"La fecha de inicio de la categoría no puede ser mayor que la fecha actual."_qs);
            mdp->tbCliPlanes->FieldByName(u"PLAN_ID"_qs)->Clear();
            refused(dialog, u"Debe seleccionar una categoría."_qs);

            typePeriod(dialog, 2, TDateTime::encodeDate(2026, 6, 15));
            boxes.answers = {mrNo};
            refused(dialog, u"El cambio de categoría implica cambios en la numeración.\r\r\n¿Desea continuar?"_qs);
            EXPECT_EQ(text(mdp->tbCliente, "COD_CLI"), oldCode);
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_EQ(mdp->tbCliente->FieldByName(u"PLAN_ID"_qs)->AsInteger(), 2);
        EXPECT_EQ(client.edPlanes->text(), u"Adherente"_qs);
        // The adherents' book goes on after the demo's A000001 and A000002.
        EXPECT_TRUE(QRegularExpression(u"^A\\d{6}$"_qs).match(text(mdp->tbCliente, "COD_CLI")).hasMatch())
            << text(mdp->tbCliente, "COD_CLI").toStdString();
        accept(client);
    });

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_PLANES WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 2);
    EXPECT_EQ(dateOf(u"SELECT FEC_FIN FROM CLI_PLANES WHERE CLI_ID = ? AND PLAN_ID = 1"_qs, {cliID}), u"2026-06-14"_qs);
    EXPECT_EQ(dateOf(u"SELECT FEC_INI FROM CLI_PLANES WHERE CLI_ID = ? AND PLAN_ID = 2"_qs, {cliID}), u"2026-06-15"_qs);
    EXPECT_TRUE(scalar(u"SELECT FEC_FIN FROM CLI_PLANES WHERE CLI_ID = ? AND PLAN_ID = 2"_qs, {cliID}).isNull());
    const QString newCode = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliID}).toString();
    EXPECT_TRUE(QRegularExpression(u"^A\\d{6}$"_qs).match(newCode).hasMatch()) << newCode.toStdString();
    EXPECT_EQ(scalar(u"SELECT PLAN_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 2);

    // Reopened, the client shows the new category and both periods.
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        EXPECT_EQ(client.edPlanes->text(), u"Adherente"_qs);
        EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 2);
        client.acCancel()->Execute();
    });
}

// A start equal to the working date is accepted; the previous period, closed
// on 31/05, moves its end to the day before a start of 10/06 once the clerk
// agrees.
TEST_F(CliPlanTest, AGapAfterAClosedPeriodAsksToMoveItsEnd)
{
    setWorkDate(2026, 3, 1);
    const int cliID = newMember(u"30111333"_qs, u"Pereyra"_qs);
    ASSERT_GT(cliID, 0);
    setWorkDate(2026, 6, 10);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        TFBClientDataSet* periods = mdp->tbCliPlanes;
        periods->First();
        periods->Edit();
        periods->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 5, 31));
        periods->Post();
        driveModal<TdlgCliPlan>([&] { client.PlanesButtonClick(0); }, [&](TdlgCliPlan& dialog) {
            typePeriod(dialog, 3, TDateTime::encodeDate(2026, 6, 10));
            boxes.answers = {mrYes, mrYes};
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.first().text,
                      u"Para guardar la categoría se cerrará la anterior con los siguientes cambios.\r\nFecha de fin "
                      "categoría anterior: 31/05/2026\r\nFecha de fin categoría anterior (Cambio): 09/06/2026\r\n"
                      "¿Continúa?"_qs);
        });
        accept(client);
    });
    EXPECT_EQ(dateOf(u"SELECT FEC_FIN FROM CLI_PLANES WHERE CLI_ID = ? AND PLAN_ID = 1"_qs, {cliID}), u"2026-06-09"_qs);
    EXPECT_EQ(dateOf(u"SELECT FEC_INI FROM CLI_PLANES WHERE CLI_ID = ? AND PLAN_ID = 3"_qs, {cliID}), u"2026-06-10"_qs);
}

} // namespace CliPlanTest
