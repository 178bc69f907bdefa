#include "FixedTermFixture.h"

#include "common/qnBitsMngr.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/credit/uCbteEdit.h"
#include "qntrcli/credit/uCliCbtesAEC.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace CliCbtesAECTests {

class CliCbtesAECTest : public FixedTermFixture
{
protected:
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        FixedTermFixture::TearDown();
    }

public:
    void open()
    {
        window = CreateUnownedForm<TwndCliCbtesAEC>();
        window->show();
        window->edFecIni->setText(u"01/01/2024"_qs);
        window->edFecFin->setText(u"31/12/2026"_qs);
    }

    QStringList loans()
    {
        QStringList ids;
        TFBClientDataSet& rows = *window->tbCliCbteAEC;
        for (rows.First(); !rows.Eof(); rows.Next())
            ids << rows.FieldByName(u"CBTE_ID"_qs)->AsString();
        ids.sort();
        return ids;
    }

    TFormPtr<TwndCliCbtesAEC> window;
};

// The demo's loans of the period: those owing, all of them when asked, and
// the instalments and arrears states at the working date.
TEST_F(CliCbtesAECTest, TheLoansOfAPeriodWithTheirBalancesAndStates)
{
    if (!UserSession().IsUserAdmin())
        ActivateBit(2, UserSession().Grupos);
    open();
    // The window opens without a word, offering "no agreement" to its reports,
    // and the post-edit among its operations.
    QStringList groups;
    for (const TNavBarGroup* group : window->nbNavBar()->Groups())
        groups << group->Caption();
    EXPECT_EQ(groups, (QStringList{u"Herramientas"_qs, u"Consulta"_qs, u"Listados"_qs}));
    window->UpdateActions();
    EXPECT_TRUE(window->acEdit()->Visible());
    EXPECT_FALSE(window->acInsert()->Visible());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.first().text.toStdString() << " / " << boxes.boxes.last().text.toStdString();
    EXPECT_TRUE(window->Listados().tbConvenioCli->Locate(u"CONV_ID"_qs, 0));
    EXPECT_EQ(window->Listados().tbConvenioCli->FieldByName(u"CONV_DSCR"_qs)->AsString(), u"NINGUNO..."_qs);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = 7"_qs);
    window->acConsulta->Execute();
    const QStringList owing = loans();
    EXPECT_TRUE(owing.contains(u"136"_qs));
    EXPECT_FALSE(owing.contains(u"7"_qs)) << "annulled";
    window->chkAyudasConSaldo->setChecked(false);
    window->chkIncAnulados->setChecked(true);
    window->acConsulta->Execute();
    EXPECT_TRUE(loans().contains(u"7"_qs));
    EXPECT_TRUE(window->tsCuotas->TabVisible());

    // Overdue instalments come with those due from the date on.
    window->acCuotasSaldos->Execute();
    TFBClientDataSet& instalments = *window->tbCuotasAECSaldos;
    EXPECT_GT(instalments.RecordCount(), 0);
    for (instalments.First(); !instalments.Eof(); instalments.Next())
        EXPECT_GT(instalments.FieldByName(u"Saldo_Fecha"_qs)->AsCurrency(), Currency());

    window->cbFilterVencAEC->setCurrentIndex(0);
    window->acAEC_Estados->Execute();
    ASSERT_TRUE(window->tbAEC_Estados->Locate(u"CBTE_ID"_qs, 136));
    EXPECT_EQ(window->tbAEC_Estados->FieldByName(u"DIAS_MORA"_qs)->AsInteger(), 334);

    // Every list reads its columns by captions, none by a field's name.
    static const QRegularExpression fieldName(u"^[A-Za-z0-9]+(_[A-Za-z0-9]+)+$|^[A-Z0-9]{3,}$"_qs);
    for (GridTableView* grid : {window->grdBrowser(), window->tvCuotasAEC, window->tvAEC_Estados}) {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            if (!grid->isColumnHidden(column)) {
                EXPECT_FALSE(fieldName.match(caption).hasMatch()) << grid->objectName().toStdString() << ": "
                                                                  << caption.toStdString();
            }
        }
    }
}

// The options offer the lines of the loans the list shows, each loan's
// definition being the one its process issues: the demo's economic aid is 33
// and its cheque-backed aid 7101, while 3, 4 and 5 are a credit note, a
// receipt and a delivery note.
TEST_F(CliCbtesAECTest, TheOptionsOfferTheLinesOfTheLoansListed)
{
    open();
    QStringList offered;
    DriveModal([&] { window->acCustomSearch()->Execute(); },
               [](QWidget* shown) { return qobject_cast<TdlgCbteAecFiltro*>(shown) != nullptr; },
               [&](QWidget* shown) {
                   auto& options = *qobject_cast<TdlgCbteAecFiltro*>(shown);
                   TClientDataSet& lines = *options.cbLinea->ListSource()->DataSet();
                   for (lines.First(); !lines.Eof(); lines.Next())
                       offered << lines.FieldByName(u"LN_DESCRIPCION"_qs)->AsString();
                   options.acCancel()->Execute();
               });
    for (const QString& line : {u"Préstamo personal con seguro"_qs, u"Adelanto con cheque"_qs,
                                u"Financiación óptica"_qs, u"Financiación de librería"_qs, u"Préstamos migrados"_qs})
        EXPECT_TRUE(offered.contains(line)) << line.toStdString() << " in " << offered.join(u", "_qs).toStdString();
    EXPECT_FALSE(offered.contains(u"Cuota social mensual"_qs)) << offered.join(u", "_qs).toStdString();
}

// "Vista Previa" prints the chosen report over the selected loans with the
// agreement chosen and its name; the choices left empty go as -1.
TEST_F(CliCbtesAECTest, TheReportTakesTheSelectedLoansAndTheAgreement)
{
    int printed = 0;
    QHash<QString, Variant> sent;
    mdr->OnRunSysReport = [&](int report, const TVariables& variables) {
        printed = report;
        sent.clear();
        for (const char16_t* name : {u"CBTES", u"SALDOS", u"CBTE_EST_ID", u"CONV_CLI_ID", u"CONVENIO"})
            sent.insert(QString::fromUtf16(name), variables.GetValue(QString::fromUtf16(name)));
    };
    mdr->ReportOutput = [](TDBReport&) {};
    open();
    window->acConsulta->Execute();
    LoanReportsNavGroup& listados = window->Listados();
    listados.cbReportes->SetEditValue(18);
    listados.cbConvenio->SetEditValue(Variant());
    window->UpdateActions();
    listados.acPrint->trigger();
    EXPECT_EQ(printed, 18);
    EXPECT_EQ(sent.value(u"SALDOS"_qs).toInt(), 1);
    EXPECT_EQ(sent.value(u"CBTE_EST_ID"_qs).toInt(), -1);
    EXPECT_EQ(sent.value(u"CONV_CLI_ID"_qs).toInt(), -1);
    EXPECT_EQ(sent.value(u"CBTES"_qs).count(), 1);

    const int agreement = scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS"_qs).toInt();
    listados.cbReportes->SetEditValue(30);
    listados.cbConvenio->SetEditValue(agreement);
    window->UpdateActions();
    listados.acPrint->trigger();
    EXPECT_EQ(printed, 30);
    EXPECT_EQ(sent.value(u"CONV_CLI_ID"_qs).toInt(), agreement);
    EXPECT_EQ(sent.value(u"CONVENIO"_qs).toString(),
              scalar(u"SELECT CONV_DSCR FROM CONVENIOS WHERE CONV_ID = ?"_qs, {agreement}).toString());
}

// The post-edit changes the request number and keeps the rest as saved.
TEST_F(CliCbtesAECTest, ThePostEditSavesTheAdministrativeData)
{
    auto dialog = CreateUnownedForm<Open<TdlgCbteEdit>>();
    dialog->open({2, 1, 136});
    EXPECT_TRUE(dialog->edFecVencimiento->isEnabled());
    MDC().tbCbteEdit->FieldByName(u"NRO_CBTE"_qs)->SetAsString(u"SOL-136"_qs);
    EXPECT_EQ(outcome([&] { dialog->ok(); }), QString());
    EXPECT_EQ(scalar(u"SELECT NRO_CBTE FROM CBTES WHERE CBTE_ID = 136"_qs).toString(), u"SOL-136"_qs);
    dialog->finish();
}

// The loan shows as saved around what may change: its header, lines and
// footer read-only; the note typed in the footer is saved with the rest.
TEST_F(CliCbtesAECTest, ThePostEditShowsTheLoanAsSavedAndKeepsTheNote)
{
    // The demo loan lends its capital and charges its service rate in lines
    // of its own, under a «Total» footer.
    exec(u"UPDATE CBTES SET NOTA = 'Legajo en archivo' WHERE CBTE_ID = 136"_qs);
    auto dialog = CreateUnownedForm<Open<TdlgCbteEdit>>();
    dialog->open({2, 1, 136});
    EXPECT_EQ(dialog->Caption(), u"Ayuda económica [136]"_qs);
    EXPECT_EQ(dialog->lbCbteDscr->text(), u"Ayuda económica"_qs);
    EXPECT_TRUE(dialog->lbObjName->text().endsWith(u" :"_qs));
    const auto shown = [&](const char* name) {
        auto* box = dialog->findChild<TDBTextEdit*>(QLatin1String(name));
        return box ? box->text() : u"missing"_qs;
    };
    EXPECT_TRUE(shown("edNumero").contains(u"Nº"_qs)) << shown("edNumero").toStdString();
    EXPECT_FALSE(shown("edCodRzSoc").isEmpty());
    EXPECT_EQ(shown("edCuotas"), u"6"_qs);
    EXPECT_FALSE(dialog->findChild<TDBTextEdit*>(u"edImpSolicitado"_qs)->isEnabled());
    EXPECT_EQ(dialog->tbCbteDet->RecordCount(), 2);
    EXPECT_EQ(dialog->tbCbtePie->FieldByName(u"TEXTO"_qs)->AsString(), u"Total"_qs);
    EXPECT_EQ(dialog->mmNota->toPlainText(), u"Legajo en archivo"_qs);

    dialog->mmNota->setFocus();
    dialog->mmNota->selectAll();
    QTest::keyClicks(dialog->mmNota, u"Legajo digitalizado"_qs);
    EXPECT_EQ(outcome([&] { dialog->ok(); }), QString());
    EXPECT_EQ(scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = 136"_qs).toString(), u"Legajo digitalizado"_qs);
    dialog->finish();
}

} // namespace CliCbtesAECTests
