#include "LiquidationFixture.h"

#include "midas/Field.h"
#include "report/Report.h"
#include "report/ReportFixture.h"
#include "report/uDBReport.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/LiqImputation.h"
#include "qntrcli/services/uCliLiqFiltro.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QRegularExpression>

#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace CliCbteLiquidacionTests {

class CliCbteLiquidacionTest : public LiquidationFixture
{
protected:
    // The agreement chosen and its balances loaded through a filter of the
    // department (empty: no criterion).
    void load(const QString& department = QString())
    {
        pick(dialog->cbConvCli, agreement);
        query(dialog->acQuery, department);
    }

    void query(TAction* action, const QString& department)
    {
        driveModal<TdlgCliLiqFiltro>([&] { action->Execute(); }, [&](TdlgCliLiqFiltro& filtro) {
            if (!department.isEmpty())
                typeInto(filtro.edReparticion, department);
            filtro.acOk()->Execute();
        });
    }

    TClientDataSet& list() { return *dialog->tbCbteSaldosAux; }

    // The members listed, by code, each once in list order.
    QStringList members()
    {
        QStringList codes;
        TClientDataSet clone;
        clone.CloneCursor(&list(), true);
        for (clone.First(); !clone.Eof(); clone.Next()) {
            const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs,
                                        {clone.FieldByName(u"ID"_qs)->AsInteger()})
                                     .toString();
            if (!codes.contains(code))
                codes.append(code);
        }
        return codes;
    }

    Currency footerTotal()
    {
        TClientDataSet& footer = *MDC().tbCbtePie;
        footer.First();
        return footer.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    }

    void selectRows(std::initializer_list<int> cbteIDs)
    {
        dialog->tvCbtes->ClearRowSelection();
        QItemSelection selection;
        TClientDataSet clone;
        clone.CloneCursor(&list(), true);
        int row = 0;
        for (clone.First(); !clone.Eof(); clone.Next(), ++row)
            if (std::find(cbteIDs.begin(), cbteIDs.end(), clone.FieldByName(u"CBTE_ID"_qs)->AsInteger()) != cbteIDs.end())
                dialog->tvCbtes->selectionModel()->select(dialog->tvCbtes->model()->index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// The agreement sets the party and the account and shows the filter page;
// a department filter loads its members' balances, a second filter adds
// the others' without listing a voucher twice; each filter is a row with
// Null where it left a value empty.
TEST_F(CliCbteLiquidacionTest, FiltersLoadAndAppendTheMembersBalances)
{
    dialog->open();
    EXPECT_FALSE(dialog->tsFiltros->TabVisible());
    load(u"Escuela 12"_qs);
    EXPECT_TRUE(dialog->tsFiltros->TabVisible());
    EXPECT_EQ(dialog->tsFiltros->Caption(), u"&3. Filtros"_qs) << "numbered after the footer's two pages";
    EXPECT_EQ(dialog->frmCliente->CliID(), member("000090"));
    EXPECT_EQ(members(), (QStringList{u"A000091"_qs, u"A000093"_qs}));
    const int first = list().RecordCount();
    EXPECT_EQ(first, 3 + 6 + 3) << "fees of June to August and the instalments due by August";
    // The amounts and their footer read as money.
    const GridTableView& grid = *dialog->tvCbtes;
    const int balance = grid.ColumnByFieldName(u"SALDO"_qs);
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString shown = grid.model()->index(row, balance).data().toString();
        EXPECT_TRUE(QRegularExpression(u"^\\d{1,3}(\\.\\d{3})*,\\d{2}$"_qs).match(shown).hasMatch()) << shown.toStdString();
    }
    // Each voucher shows whole, its number too.
    const int voucher = grid.ColumnByFieldName(u"CbteDscr"_qs);
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString shown = grid.model()->index(row, voucher).data().toString();
        EXPECT_GT(grid.columnWidth(voucher), grid.fontMetrics().horizontalAdvance(shown)) << shown.toStdString();
    }
    query(dialog->acQueryFilter, QString());
    EXPECT_EQ(members(), (QStringList{u"A000091"_qs, u"A000093"_qs, u"A000092"_qs}));
    EXPECT_EQ(list().RecordCount(), first + 3);
    TClientDataSet& filters = *dialog->tbCbteLiqConvFilter;
    ASSERT_EQ(filters.RecordCount(), 2);
    filters.First();
    EXPECT_EQ(filters.FieldByName(u"REPARTICION"_qs)->AsString(), u"Escuela 12"_qs);
    EXPECT_TRUE(filters.FieldByName(u"EMP_ID"_qs)->IsNull());
    EXPECT_TRUE(filters.FieldByName(u"ING_NETO_INI"_qs)->IsNull());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTROS"_qs).toInt(), 0) << "the selection was released";
    dialog->finish();
}

// A filter that selects nobody keeps the list, and the selection of a
// query that fails is released all the same.
TEST_F(CliCbteLiquidacionTest, ASelectionIsReleasedWhateverTheQueryDoes)
{
    dialog->open();
    load(u"Escuela 12"_qs);
    const int listed = list().RecordCount();
    query(dialog->acQueryFilter, u"Escuela 99"_qs);
    EXPECT_EQ(boxes.boxes.last().text, u"No se obtuvieron resultados con los filtros seleccionados"_qs);
    EXPECT_EQ(list().RecordCount(), listed);

    exec(u"DROP VIEW CBTES_PENDIENTES"_qs);
    WidgetTestSupport::toleratedWarnings().append(u"CBTES_PENDIENTES"_qs);
    EXPECT_ANY_THROW(query(dialog->acQueryFilter, u"Escuela 40"_qs));
    WidgetTestSupport::toleratedWarnings().removeLast();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTROS"_qs).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTRO_CLI"_qs).toInt(), 0);
    dialog->finish();
}

// Changing the agreement with something imputed asks; No keeps the
// agreement and what was loaded.
TEST_F(CliCbteLiquidacionTest, NoToTheAgreementQuestionKeepsEverything)
{
    dialog->open();
    load();
    dialog->acImputAll->Execute();
    const Currency total = dialog->GetTotalImput();
    EXPECT_EQ(total, Currency::fromInt(5000 * 9 + 10000 * 6));
    EXPECT_EQ(footerTotal(), total);
    boxes.answers = {mrNo};
    const int other = scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt();
    pick(dialog->cbConvCli, other);
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"Si cambia de convenio se borrarán las imputaciones realizadas."));
    EXPECT_EQ(dialog->cbConvCli->EditValue().toInt(), agreement);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"CONV_CLI_ID"_qs)->AsInteger(), agreement);
    EXPECT_EQ(dialog->GetTotalImput(), total);
    dialog->acDesImputAll->Execute();
    EXPECT_EQ(footerTotal(), Currency());
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency());
    dialog->finish();
}

// The keys "+" and "-" impute and unimpute the focused row and move on;
// the selection actions act on the selected rows and ask for one.
TEST_F(CliCbteLiquidacionTest, KeysAndSelectionImputeWholeBalances)
{
    dialog->open();
    load();
    dialog->tvCbtes->setFocus();
    list().First();
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Plus);
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list().RecNo(), 3);
    EXPECT_EQ(dialog->GetTotalImput(), Currency::fromInt(5000 + 5000)) << "each member's fees come first";
    list().First();
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Minus);
    EXPECT_EQ(dialog->GetTotalImput(), Currency::fromInt(5000));
    EXPECT_EQ(footerTotal(), Currency::fromInt(5000));
    dialog->tvCbtes->ClearRowSelection();
    dialog->acImputSelec->Execute();
    EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar al menos 1 comprobante para realizar esta acción."_qs);
    dialog->finish();
}

// The filter's checks come in their order; a loan definition without its
// instalment definition cannot be imputed by.
TEST_F(CliCbteLiquidacionTest, TheImputationFilterChecksItsChoices)
{
    dialog->open();
    load();
    const auto refusal = [this] {
        try {
            dialog->acFilterExecute();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    };
    dialog->cbFilter->setCurrentIndex(1);
    EXPECT_EQ(refusal(), u"Debe seleccionar un tipo de comprobante."_qs);
    dialog->cbCbteDef->SetEditValue(9);
    dialog->edCant->setText(u"0"_qs);
    EXPECT_EQ(refusal(), u"Debe ingresar una cantidad mayor o igual a 1."_qs);
    dialog->edCant->setText(u"1"_qs);
    EXPECT_EQ(refusal(), QString());
    EXPECT_EQ(dialog->GetTotalImput(), Currency::fromInt(5000 * 3));
    dialog->cbFilter->setCurrentIndex(2);
    EXPECT_EQ(refusal(), u"Debe seleccionar un tipo de préstamo."_qs);
    dialog->cbCbteDefAec->SetEditValue(33);
    exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND BZOPROP_ID = 31 AND ID = 33"_qs);
    EXPECT_EQ(refusal(), u"No se pudo determinar el comprobante cuota para este tipo de préstamo."_qs);
    dialog->finish();
}

// «Tipo Préstamo» offers the enabled loan definitions: the economic aid and
// each of its variants, whatever process issues them.
TEST_F(CliCbteLiquidacionTest, TheLoanTypesAreTheEnabledLoanDefinitions)
{
    exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, ENABLED) "
         "VALUES (9606, 1, 6, 1, 'Ayuda dada de baja', 'N')"_qs);
    dialog->open();
    std::set<int> offered;
    TClientDataSet& loans = *dialog->tbCbteDefAec;
    for (loans.First(); !loans.Eof(); loans.Next())
        offered.insert(loans.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger());
    for (const int loan : {33, 42, 7101, 7103})
        EXPECT_EQ(offered.count(loan), 1u) << loan;
    EXPECT_EQ(offered.count(9606), 0u);
    EXPECT_EQ(int(offered.size()),
              scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = 6 AND ENABLED = 'S'"_qs).toInt());
    dialog->finish();
}

// OK saves the liquidation with a row per imputed balance, linked to the
// new voucher, collecting nothing yet; a refused OK keeps the imputations
// and the next OK saves only what is imputed then.
TEST_F(CliCbteLiquidacionTest, TheSavedRowsAreTheImputedBalancesOfTheLastOk)
{
    // A book's numbers run past a small integer.
    const int numbered = scalar(u"SELECT MIN(C.CBTE_ID) FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID "
                                "WHERE L.COD_CLI = 'A000091' AND C.CBTEDEF_ID = 9"_qs)
                             .toInt();
    exec(u"UPDATE CBTES SET CBTE_NRO = 40000 WHERE CBTE_ID = ?"_qs, {numbered});
    dialog->open();
    load();
    dialog->cbFilter->setCurrentIndex(1);
    dialog->cbCbteDef->SetEditValue(9);
    dialog->acFilterExecute();
    const int fee = scalar(u"SELECT MIN(C.CBTE_ID) FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID "
                           "WHERE L.COD_CLI = 'A000092' AND C.CBTEDEF_ID = 9"_qs)
                        .toInt();
    // Paid meanwhile: the server refuses to liquidate more than it owes.
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {fee});
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt();
    EXPECT_FALSE(pressOk().isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt(), before);
    EXPECT_EQ(dialog->GetTotalImput(), Currency::fromInt(5000 * 3));

    LiqImputation::ImputCbtes(list(), {fee}, false);
    QString printout;
    const auto countRows = mdr->TemplateOutput;
    mdr->TemplateOutput = [&printout, countRows](TDBReport& report, int templateId, bool preview) {
        countRows(report, templateId, preview);
        report.Report().PrepareReport();
        printout = ReportFixture::PdfText(report.Report().PdfBytes());
    };
    const QString answer = pressOk();
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt();
    ASSERT_GT(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt(), before) << answer.toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND MONTO_IMPUT = 0 AND IMPORTE = 5000"_qs,
                     {saved})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_CANCEL_ID = ?"_qs, {fee}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString(), u"2024-08-01"_qs);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 10000);
    EXPECT_EQ(scalar(u"SELECT CONV_CLI_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), agreement);
    EXPECT_EQ(printedRows, QList<int>{2}) << "printed by its book";
    EXPECT_TRUE(printout.contains(u"Comprobantes: 2"_qs)) << printout.toStdString();
    EXPECT_EQ(scalar(u"SELECT NRO_CUOTA FROM CBTE_LIQ WHERE CBTE_CANCEL_ID = ?"_qs, {numbered}).toInt(), 40000);
    dialog->finish();
}

// Opening again starts from an empty voucher, list and filter table.
TEST_F(CliCbteLiquidacionTest, EveryOpeningStartsEmpty)
{
    dialog->open();
    load();
    dialog->finish();
    dialog->open();
    EXPECT_TRUE(list().IsEmpty());
    EXPECT_TRUE(dialog->tbCbteLiqConvFilter->IsEmpty());
    EXPECT_TRUE(dialog->cbConvCli->EditValue().isEmptyOrNull());
    EXPECT_TRUE(MDC().tbCbteLiquidacion->IsEmpty());
    dialog->finish();
}

} // namespace CliCbteLiquidacionTests
