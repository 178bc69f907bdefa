/*
 * Edits one code row of the agreement's list through editors bound to the same dataset that
 * FormCreate hands to the base dialog. PostData adds the two rules the bound editors cannot keep
 * by themselves: it turns down a negative length before the base class posts, and it settles the
 * single default once the row is in the list.
 */
#include "qntrcli/services/uConvCod.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgConvCod::TdlgConvCod(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvCodigos(BoundControls::SourceOf(*this, QStringLiteral("dsConvCodigos"), PersonsModules::MDG().tbConvCodigos))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edCodName = Bound<TDBTextEdit>(*this, QStringLiteral("edCodName"), ClientArea(), dsConvCodigos, "COD_NAME");
    layout->addRow(QStringLiteral("Nombre :"), edCodName);
    edCodLong = Bound<TDBTextEdit>(*this, QStringLiteral("edCodLong"), ClientArea(), dsConvCodigos, "COD_LONG");
    // Two characters allow lengths up to 99 but still let "-1" through, which is why PostData
    // tests the sign.
    edCodLong->setMaxLength(2);
    layout->addRow(QStringLiteral("Longitud :"), edCodLong);
    chkCodReq = Bound<TDBCheckBox>(*this, QStringLiteral("chkCodReq"), ClientArea(), dsConvCodigos, "COD_REQ");
    chkCodReq->setText(QStringLiteral("Requerido"));
    layout->addRow(chkCodReq);
    edCodMask = Bound<TDBTextEdit>(*this, QStringLiteral("edCodMask"), ClientArea(), dsConvCodigos, "COD_MASK");
    layout->addRow(QStringLiteral("Máscara :"), edCodMask);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsConvCodigos, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminada"));
    layout->addRow(chkDefecto);
}

void TdlgConvCod::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Códigos"));
    SetDataSet(PersonsModules::MDG().tbConvCodigos);
    SetApplyChanges(false);
}

void TdlgConvCod::PostData()
{
    // An empty length and 0 both pass. With -1 the error is raised before the base class posts.
    const TField* length = DataSet()->FieldByName(QStringLiteral("COD_LONG"));
    if (!length->IsNull() && length->AsInteger() < 0)
        RaiseCliError(QStringLiteral("La longitud del código no puede tener un valor negativo."));
    TDataBaseDialog::PostData();
    // Called after the post, with the key field that tells this row from the others.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("CONV_COD_ID")));
}

#include "moc_uConvCod.cpp"
