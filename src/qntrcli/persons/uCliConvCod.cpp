/*
 * Lets the user give a client's value for one code of an agreement and checks it before posting.
 * SetParams receives the agreement, BeforeShow loads the codes it defines, and PostData looks up
 * the chosen one, refuses duplicates and bad values, and only then hands over to the base dialog.
 * CheckConvCodValue holds the value rules by itself, without touching a dataset.
 */
#include "qntrcli/persons/uCliConvCod.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QRegularExpression>

QString CheckConvCodValue(const QString& CodName, const QString& Value, int CodLong, const QString& CodMask,
                          const QString& ConvDscr)
{
    if (Value.isEmpty())
        return QStringLiteral("Debe ingresar un valor para el código %1 del convenio [%2]").arg(CodName, ConvDscr);
    // A length below 1 means any length is accepted. With CodLong 8, a value of 7 characters is
    // refused.
    if (CodLong >= 1 && Value.size() != CodLong)
        return QStringLiteral("El %1 debe tener una longitud de %2 caracteres.").arg(CodName).arg(CodLong);
    // An empty mask accepts everything. The mask is searched for within the value, so one meant
    // for the whole text carries its own ^ and $.
    if (!CodMask.isEmpty() && !QRegularExpression(CodMask).match(Value).hasMatch())
        return QStringLiteral("El %1 debe respetar la máscara: %2.").arg(CodName, CodMask);
    return {};
}

TdlgCliConvCod::TdlgCliConvCod(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliConvCod(BoundControls::SourceOf(*this, QStringLiteral("dsCliConvCod"), PersonsModules::MDP().tbCliConvCod))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbCodigo = BoundLookup(*this, QStringLiteral("cbCodigo"), ClientArea(), dsCliConvCod, "CONV_COD_ID",
                           SourceOf(*this, QStringLiteral("dsConvCodigos"),
                                    PersonsModules::MDL().List(QStringLiteral("tbConvCodigos"))),
                           QStringLiteral("CONV_COD_ID"), QStringLiteral("COD_NAME"));
    layout->addRow(QStringLiteral("Código :"), cbCodigo);
    edCodConv = Bound<TDBTextEdit>(*this, QStringLiteral("edCodConv"), ClientArea(), dsCliConvCod, "COD_CONV");
    layout->addRow(QStringLiteral("Valor :"), edCodConv);
}

void TdlgCliConvCod::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Código de convenio"));
    SetDataSet(PersonsModules::MDP().tbCliConvCod);
    SetApplyChanges(false);
}

void TdlgCliConvCod::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The agreement's parameters are optional: a shorter array leaves the id at -1 and the
    // description empty.
    const qsizetype count = Params.array().size();
    m_convID = count > 2 ? Params[2].toInt() : -1;
    m_convDscr = count > 3 ? Params[3].toString() : QString();
}

void TdlgCliConvCod::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // An existing row keeps its code; only its value can be edited.
    cbCodigo->setEnabled(Mode() != dmEdit);
    // The codes must be loaded before the combo refreshes, or it would list those of an earlier
    // agreement.
    PersonsModules::MDL().OpenConvCodigos(m_convID);
    cbCodigo->RefreshList();
}

void TdlgCliConvCod::FormClose(TCloseAction& action)
{
    TDataBaseDialog::FormClose(action);
    PersonsModules::MDL().CloseConvCodigos();
}

void TdlgCliConvCod::PostData()
{
    TFBClientDataSet* codes = DataSet();
    const Variant kind = cbCodigo->EditValue();
    if (kind.isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un código del convenio."));
    TFBClientDataSet* kinds = PersonsModules::MDL().List(QStringLiteral("tbConvCodigos"));
    // Moves the list to the chosen code; the name, default flag, length and mask below are all
    // read from that row.
    if (!kinds->Locate(QStringLiteral("CONV_COD_ID"), kind))
        RaiseCliError(QStringLiteral("Debe seleccionar un código del convenio."));
    const QString name = kinds->FieldByName(QStringLiteral("COD_NAME"))->AsString();
    // Only an insert can introduce a duplicate, since the combo is disabled in edit mode.
    if (Mode() == dmInsert && LocateInClone(codes, QStringLiteral("CONV_COD_ID"), kind.toInt()))
        RaiseCliErrorFmt(QStringLiteral("El código %s del convenio [%s] ha sido asignado previamente"),
                         {name, m_convDscr});
    codes->FieldByName(QStringLiteral("COD_NAME"))->SetAsString(name);
    codes->FieldByName(QStringLiteral("DEFECTO"))->SetValue(kinds->FieldByName(QStringLiteral("DEFECTO"))->Value());
    const TField* length = kinds->FieldByName(QStringLiteral("COD_LONG"));
    // A null length is passed as 0, which switches the length check off. The refusal is raised
    // before the base PostData, so a bad value is not posted, although COD_NAME and DEFECTO are
    // already set in the record.
    const QString refusal = CheckConvCodValue(name, codes->FieldByName(QStringLiteral("COD_CONV"))->AsString(),
                                              length->IsNull() ? 0 : length->AsInteger(),
                                              kinds->FieldByName(QStringLiteral("COD_MASK"))->AsString(), m_convDscr);
    if (!refusal.isEmpty())
        RaiseCliError(refusal);
    TDataBaseDialog::PostData();
}

#include "moc_uCliConvCod.cpp"
