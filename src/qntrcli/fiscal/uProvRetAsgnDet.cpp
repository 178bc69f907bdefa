/*
 * Adds one row to TMDO.tbProvRet, the list TdlgProvRetAsgn shows. Choosing a type narrows the
 * frame, and when the frame finds a withholding its callback loads the full definition through
 * TMDO and copies it into the row at once. By the time PostData runs the row is therefore already
 * filled, and only the selection and duplicate checks remain.
 */
#include "qntrcli/fiscal/uProvRetAsgnDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/WithholdingFields.h"
#include "qntrcli/fiscal/uFrameRetencion.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>
#include <QScopeGuard>

namespace ProvRetAsgnDetUnit {

TMDO& mdo()
{
    return RequireModule<TMDO>();
}

TFBClientDataSet* types()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbRetTipos"));
}

} // namespace ProvRetAsgnDetUnit

TdlgProvRetAsgnDet::TdlgProvRetAsgnDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRetTipos(BoundControls::SourceOf(*this, QStringLiteral("dsRetTipos"), ProvRetAsgnDetUnit::types()))
{
    auto* layout = new QFormLayout(ClientArea());
    cbRetTipo = CreateComponent<TLookupComboBox>(QStringLiteral("cbRetTipo"), ClientArea());
    cbRetTipo->SetListSource(dsRetTipos);
    cbRetTipo->SetKeyFieldNames(QStringLiteral("RET_TIPO_ID"));
    cbRetTipo->SetListFieldNames(QStringLiteral("RET_TIPO"));
    layout->addRow(QStringLiteral("Tipo :"), cbRetTipo);
    frmRet = CreateComponent<TfrmRetencion>(QStringLiteral("frmRet"), ClientArea());
    layout->addRow(frmRet);
    connect(cbRetTipo, &QComboBox::currentIndexChanged, this, &TdlgProvRetAsgnDet::retTipoChanged);
    // Copies only for a withholding that was found, while inserting and with the row open for
    // editing. Without the mode test, showing a stored row could overwrite its values with the
    // current definition.
    frmRet->OnChange = [this](TfrmPicker&, bool Found) {
        if (Found && Mode() == dmInsert && DataSet()->IsEditing())
            copyDefinition();
    };
}

int TdlgProvRetAsgnDet::DoInsert()
{
    return ExecuteInsert<TdlgProvRetAsgnDet>(false);
}

void TdlgProvRetAsgnDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Retención automática"));
    SetDataSet(ProvRetAsgnDetUnit::mdo().tbProvRet);
    SetApplyChanges(false);
}

void TdlgProvRetAsgnDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The combo lists types from this dataset, so it is opened here if no other screen has done
    // so.
    if (!ProvRetAsgnDetUnit::types()->Active())
        ProvRetAsgnDetUnit::types()->Open();
    frmRet->SetRetTipoFilter(-1);
    frmRet->AllowEditInPicker = false;
    frmRet->ShowViewRet = true;
    if (Mode() == dmInsert)
        return;
    ShowStoredDefinition(*frmRet, *cbRetTipo, *DataSet());
}

void TdlgProvRetAsgnDet::retTipoChanged()
{
    if (Mode() != dmInsert)
        return;
    RestrictToChosenType(*frmRet, *cbRetTipo);
}

// Opens the definition just long enough to copy it into the row being inserted. If nothing is
// loaded for the id, the row is left as it is.
void TdlgProvRetAsgnDet::copyDefinition()
{
    TMDO& mdo = ProvRetAsgnDetUnit::mdo();
    // Set up before opening, so the definition is closed again on the early return and when an
    // exception leaves the method.
    const auto closing = qScopeGuard([&mdo] { mdo.CloseRetencion(); });
    mdo.OpenRetencion(frmRet->RetID());
    if (!mdo.tbRetencion->Active() || mdo.tbRetencion->IsEmpty())
        return;
    CopyDefinitionFields(*mdo.tbRetencion, *DataSet());
    // Marks the row as added by hand. It is written after the copy so that no copied value can
    // replace it.
    DataSet()->FieldByName(QStringLiteral("IS_AUTO"))->SetAsString(QStringLiteral("N"));
}

void TdlgProvRetAsgnDet::PostData()
{
    if (frmRet->RetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una retención."));
    TFBClientDataSet& rows = *DataSet();
    // Only an insert can bring in a second copy. The scan uses a clone to keep the new row
    // current, and compares ids regardless of dates: with 4 and 7 in the list, choosing 7 is
    // refused and 9 is accepted.
    if (Mode() == dmInsert) {
        TClientDataSet others;
        others.CloneCursor(&rows, true);
        for (others.First(); !others.Eof(); others.Next()) {
            const TField* retention = others.FieldByName(QStringLiteral("RET_ID"));
            if (!retention->IsNull() && retention->AsInteger() == frmRet->RetID())
                RaiseCliErrorFmt(
                    QStringLiteral("El código de retención [%s] ya ha sido configurado para esta operación."),
                    {others.FieldByName(QStringLiteral("DESCRIPCION"))->AsString()});
        }
    }
    TDataBaseDialog::PostData();
}

#include "moc_uProvRetAsgnDet.cpp"
