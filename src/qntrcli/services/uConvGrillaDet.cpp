/*
 * Edits one row of tbConvGrillaDet: a capital, a number of instalments and the two instalment
 * amounts. The boxes are bound to fields of that data set, so PostData reads the fields rather
 * than the boxes, checks them against each other and against the other rows, and then hands over
 * to the base class to post.
 */
#include "qntrcli/services/uConvGrillaDet.h"

#include "common/CliError.h"
#include "common/Format.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/AgreementGrid.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgConvGrillaDet::TdlgConvGrillaDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvGrillaDet(
          BoundControls::SourceOf(*this, QStringLiteral("dsConvGrillaDet"), PersonsModules::MDG().tbConvGrillaDet))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    const auto edit = [&](const char* name, const char* caption, const char* fieldName) {
        auto* box = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsConvGrillaDet, fieldName);
        layout->addRow(QString::fromUtf8(caption), box);
        return box;
    };
    edCapital = edit("edCapital", "Capital : ", "CAPITAL");
    edCuotas = edit("edCuotas", "Cuotas : ", "CUOTAS");
    edCuotaProv = edit("edCuotaProv", "Cuota Financiador : ", "IMP_CUOTA_PROV");
    edCuotaCli = edit("edCuotaCli", "Cuota Entidad : ", "IMP_CUOTA_CLI");
}

void TdlgConvGrillaDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de grilla"));
    SetDataSet(PersonsModules::MDG().tbConvGrillaDet);
    // Posting a row here does not save it; the change waits in the grid's data set until the whole
    // grid is applied.
    SetApplyChanges(false);
}

void TdlgConvGrillaDet::AfterShow()
{
    TDataBaseDialog::AfterShow();
    // A new row starts at the capital, or at the instalments when the capital box is disabled and
    // could not take the focus.
    if (Mode() == dmInsert)
        (edCapital->isEnabled() ? edCapital : edCuotas)->setFocus();
}

void TdlgConvGrillaDet::PostData()
{
    TFBClientDataSet& rows = *DataSet();
    const Currency provider = rows.FieldByName(QStringLiteral("IMP_CUOTA_PROV"))->AsCurrency();
    const Currency member = rows.FieldByName(QStringLiteral("IMP_CUOTA_CLI"))->AsCurrency();
    if (!AgreementGrid::IsConsistent(provider, member))
        RaiseCliError(QStringLiteral("El importe de cuota de la entidad debe ser mayor o igual al importe de cuota del "
                                     "financiador (o bien $0)"));
    const Currency capital = rows.FieldByName(QStringLiteral("CAPITAL"))->AsCurrency();
    const int instalments = rows.FieldByName(QStringLiteral("CUOTAS"))->AsInteger();
    // Capital and instalments form the key of a row: 10000 in 12 and 10000 in 24 may stand side by
    // side, a second 10000 in 12 is refused.
    if (AgreementGrid::OtherRowHasPair(rows, capital, instalments))
        RaiseCliError(Format(QStringLiteral("Ya existe un registro con este importe de capital [%m] y cantidad de "
                                            "cuotas [%d]."),
                             {Variant(capital), instalments}));
    TDataBaseDialog::PostData();
}

#include "moc_uConvGrillaDet.cpp"
