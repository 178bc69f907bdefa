/*
 * Takes a note's text and amount straight into the row of TMDP's tbPersonaPerfil. SetParams keeps
 * the profile and attribute ids; PostData validates the input, writes those ids, copies the
 * classification found through tbPerPerfilesAtrib, and only then lets the base class post.
 */
#include "qntrcli/fiscal/uPersonaPerfilDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QScopeGuard>

TdlgPersonaPerfilDet::TdlgPersonaPerfilDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPersonaPerfil(CreateComponent<TDataSource>(QStringLiteral("dsPersonaPerfil")))
    , tbPerPerfilesAtrib(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerPerfilesAtrib")))
    , edTexto(CreateComponent<TDBTextEdit>(QStringLiteral("edTexto")))
    , edImporte(CreateComponent<TDBCurrencyEdit>(QStringLiteral("edImporte")))
{
    // TMDP and TMDL must have been created before this dialog, because the data set and the
    // connection used here belong to them.
    TFBClientDataSet* rows = TCustomDM::Find<TMDP>()->tbPersonaPerfil;
    SetDataSet(rows);
    dsPersonaPerfil->SetDataSet(rows);
    tbPerPerfilesAtrib->SetRemoteServer(&TCustomDM::Find<TMDL>()->shcMDL());
    tbPerPerfilesAtrib->SetProviderName(QStringLiteral("prPerPerfilesAtrib"));
    tbPerPerfilesAtrib->Params().CreateParam(ftSmallint, QStringLiteral("PER_PERFIL_ID"), TParamType::Input);
    edTexto->DataBinding()->SetDataSource(dsPersonaPerfil);
    edTexto->DataBinding()->SetDataField(QStringLiteral("ATRIBUTO"));
    edImporte->DataBinding()->SetDataSource(dsPersonaPerfil);
    edImporte->DataBinding()->SetDataField(QStringLiteral("MONTO"));
    auto* form = new QFormLayout(ClientArea());
    form->addRow(QStringLiteral("Texto :"), edTexto);
    form->addRow(QStringLiteral("Importe :"), edImporte);
    resize(460, 140);
}

void TdlgPersonaPerfilDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Nota"));
    // The note is stored with the whole profile.
    SetApplyChanges(false);
}

void TdlgPersonaPerfilDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // An id that is not passed becomes -1.
    m_perPerfilID = GetParam(Params, 2, -1).toInt();
    m_notaAtribID = GetParam(Params, 3, -1).toInt();
}

void TdlgPersonaPerfilDet::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // A text of blanks alone counts as empty. Both checks come before the first write, so a
    // refused note has no ids or classification filled in.
    if (row.FieldByName(QStringLiteral("ATRIBUTO"))->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar un texto."));
    // Zero is refused as well: 0 raises and 0.01 passes.
    if (row.FieldByName(QStringLiteral("MONTO"))->AsCurrency() <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar un importe mayor a 0"));
    row.FieldByName(QStringLiteral("PER_PERFIL_ID"))->SetAsInteger(m_perPerfilID);
    row.FieldByName(QStringLiteral("PER_PERFIL_ATRIB_ID"))->SetAsInteger(m_notaAtribID);
    // A note has no separate operating amount: an entered 1500 is stored in both fields.
    row.FieldByName(QStringLiteral("MONTO_OPER"))->SetAsCurrency(row.FieldByName(QStringLiteral("MONTO"))->AsCurrency());
    // The lookup is used again at each post. Without clearing, the condition added for an earlier
    // attempt would still apply beside the new one.
    tbPerPerfilesAtrib->Close();
    tbPerPerfilesAtrib->ClearConditions();
    tbPerPerfilesAtrib->Params().ParamByName(QStringLiteral("PER_PERFIL_ID")).SetValue(m_perPerfilID);
    if (m_notaAtribID > 0)
        tbPerPerfilesAtrib->AddCondition(QStringLiteral("PER_PERFILES_ATRIB.PER_PERFIL_ATRIB_ID"), m_notaAtribID, coEqual,
                                         false);
    tbPerPerfilesAtrib->Open();
    // Closes the lookup on leaving, also when the copying or the base class's post throws.
    const auto close = qScopeGuard([this] { tbPerPerfilesAtrib->Close(); });
    // When the lookup finds nothing, the three fields keep what they had and the note is still
    // posted.
    if (!tbPerPerfilesAtrib->IsEmpty())
        for (const char* name : {"PER_PERFIL_CLASIF_ID", "PER_PERFIL_CLASIF", "REQUERIDO"})
            row.FieldByName(QString::fromLatin1(name))
                ->SetValue(tbPerPerfilesAtrib->FieldByName(QString::fromLatin1(name))->Value());
    // Comes last because the row must be complete before it is posted.
    TDataBaseDialog::PostData();
}

#include "moc_uPersonaPerfilDet.cpp"
