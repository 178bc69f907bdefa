/*
 * Edits one bracket row of TMDA.tbRetEscalaDet in a form of five amounts. DoInsert and DoEdit pass
 * the mode, and for an insert a starting amount, through Execute; SetParams keeps that amount and
 * BeforeShow writes it into the row. PostData compares the bracket with the others in the same
 * dataset before the base dialog posts it. Applying is switched off in FormCreate, so saving is
 * left to the scale dialog.
 */
#include "qntrcli/fiscal/uRetEscalaDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/RetEscalaRules.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace RetEscalaDetUnit {

TFBClientDataSet& brackets()
{
    return *RequireModule<TMDA>().tbRetEscalaDet;
}

// A null amount counts as zero, so a bracket with a blank lower bound is compared as if it started
// at 0.
Currency amount(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? Currency() : field->AsCurrency();
}

} // namespace RetEscalaDetUnit

TdlgRetEscalaDet::TdlgRetEscalaDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRetEscalaDet(
          BoundControls::SourceOf(*this, QStringLiteral("dsRetEscalaDet"), &RetEscalaDetUnit::brackets()))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    const auto edit = [&](const char* name, const char* field, const char* caption) {
        auto* box = Bound<TDBCurrencyEdit>(*this, QString::fromLatin1(name), ClientArea(), dsRetEscalaDet, field);
        form->addRow(QString::fromUtf8(caption), box);
        return box;
    };
    edImpDesde = edit("edImpDesde", "IMP_DESDE", "Desde ($) :");
    edImpHasta = edit("edImpHasta", "IMP_HASTA", "Hasta ($) :");
    edMontoRet = edit("edMontoRet", "MONTO_RET", "A retener ($) :");
    edPorcAdic = edit("edPorcAdic", "PORC_ADIC", "Porc. adic. (%) :");
    edMontoExced = edit("edMontoExced", "MONTO_EXCED", "Monto Exced. ($) :");
}

int TdlgRetEscalaDet::DoInsert(Currency ImpDesde)
{
    // The third element is what SetParams reads at index 2; DoEdit leaves it out and so gets the
    // zero default.
    return Execute<TdlgRetEscalaDet>({int(dmInsert), 0, ImpDesde});
}

int TdlgRetEscalaDet::DoEdit()
{
    return Execute<TdlgRetEscalaDet>({int(dmEdit), 0});
}

void TdlgRetEscalaDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Tramo de escala"));
    SetDataSet(&RetEscalaDetUnit::brackets());
    SetApplyChanges(false);
}

void TdlgRetEscalaDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    const Variant from = GetParam(Params, 2, Currency());
    m_impDesde = from.isEmptyOrNull() ? Currency() : from.toCurrency();
}

void TdlgRetEscalaDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Zero stands for "no start given" and leaves IMP_DESDE as the new row has it. An edit skips
    // this too, so a stored bound is not overwritten.
    if (Mode() == dmInsert && m_impDesde > Currency())
        DataSet()->FieldByName(QStringLiteral("IMP_DESDE"))->SetAsCurrency(m_impDesde);
}

void TdlgRetEscalaDet::PostData()
{
    using namespace RetEscalaDetUnit;
    TFBClientDataSet& row = *DataSet();
    const Currency from = RetEscalaDetUnit::amount(row, "IMP_DESDE");
    const Currency to = RetEscalaDetUnit::amount(row, "IMP_HASTA");
    // The search needs a proper range: 500 - 200, or two blank bounds read as 0 - 0, goes straight
    // to the base PostData.
    if (from >= Currency() && to >= Currency() && from < to) {
        const int id = row.FieldByName(QStringLiteral("RET_ESC_DET_ID"))->AsInteger();
        // Raised before the base posts, so a refused bracket stays in the form. Both ends count:
        // with 0 - 1000 present, 1000 - 2000 is refused, while 1000.01 - 2000 passes.
        if (const auto other = RetEscalaRules::FirstOverlap(RetEscalaRules::BracketsOf(row), id, from, to))
            RaiseCliErrorFmt(QStringLiteral("El tramo ingresado (%m - %m) se superpone con el siguiente:\r\n"
                                            "- Monto desde: %m\r\n- Monto hasta: %m"),
                             {from, to, other->from, other->to});
    }
    TDataBaseDialog::PostData();
}

#include "moc_uRetEscalaDet.cpp"
