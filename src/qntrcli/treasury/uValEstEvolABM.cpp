/*
 * Edits one value-state rule through seven lookup boxes bound to the data module's tbValEstEvol.
 * TwndValEstEvol opens that dataset on the wanted rule before running the dialog; the constructor
 * binds the boxes, InitForm sets what the dialog's own two lists may return, and BeforeShow sets
 * caption, provisional key and type box by mode. The other lists come from TMDL, so FormDestroy
 * closes only tbCtasTiposAll and tbCtasMovEst.
 */
#include "qntrcli/treasury/uValEstEvolABM.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

namespace ValEstEvolABMUnit {

// The movement state no rule gives.
constexpr int ExcludedMovementState = 7;

TMDL& mdl()
{
    return *TCustomDM::Find<TMDL>();
}

// Builds the text shown for an account type: CTA_TIPO "Caja" under parent "Fondos" gives "Caja
// (Fondos)", while a null, 0 or negative PARENT_ID gives plain "Caja".
QString typeName(const TClientDataSet& row)
{
    const QString name = row.FieldByName(QStringLiteral("CTA_TIPO"))->AsString();
    // Root types have no parent, or parent 0.
    const TField* parent = row.FieldByName(QStringLiteral("PARENT_ID"));
    if (parent->IsNull() || parent->AsInteger() <= 0)
        return name;
    return QStringLiteral("%1 (%2)").arg(name, row.FieldByName(QStringLiteral("CTA_TIPO_PARENT"))->AsString());
}

} // namespace ValEstEvolABMUnit

TdlgValEstEvolABM::TdlgValEstEvolABM(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsValEstEvol(CreateComponent<TDataSource>(QStringLiteral("dsValEstEvol")))
    , tbCtasTiposAll(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasTiposAll")))
    , tbCtasMovEst(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMovEst")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    using namespace BoundControls;
    using namespace ValEstEvolABMUnit;
    // FormCreate sets the same dataset as the dialog's own, so what the boxes change is what OK
    // saves.
    dsValEstEvol->SetDataSet(TCustomDM::Find<TMDG>()->tbValEstEvol);

    tbCtasTiposAll->SetRemoteServer(&m_shcMDG);
    tbCtasTiposAll->SetProviderName(QStringLiteral("prCtasTiposAll"));
    tbCtasTiposAll->SetFetchOnDemand(false);
    tbCtasTiposAll->Params().CreateParam(ftInteger, QStringLiteral("USR_ID"), TParamType::Input);
    for (const char* name : {"CTA_TIPO_ID", "PARENT_ID"})
        tbCtasTiposAll->AddField(QString::fromLatin1(name), ftSmallint);
    tbCtasTiposAll->AddField(QStringLiteral("CTA_TIPO"), ftString, 50);
    tbCtasTiposAll->AddField(QStringLiteral("CHK_USR"), ftString, 1);
    tbCtasTiposAll->AddField(QStringLiteral("BZO_ID"), ftSmallint);
    tbCtasTiposAll->AddField(QStringLiteral("OBJ_NAME"), ftString, 50);
    tbCtasTiposAll->AddField(QStringLiteral("CTA_TIPO_PARENT"), ftString, 50);
    // Two names of up to 50 characters plus the space and brackets make at most 103, which fits in
    // 105.
    tbCtasTiposAll->AddField(QStringLiteral("CtaTipoDscr"), ftString, 105, fkInternalCalc);
    // An internally calculated field is kept with the row, so it can be sorted and looked up like
    // a stored one. The state test fills it only in the pass meant for such fields.
    tbCtasTiposAll->OnCalcFields = [](TClientDataSet& row) {
        if (row.State() == dsInternalCalc)
            row.FieldByName(QStringLiteral("CtaTipoDscr"))->SetAsString(typeName(row));
    };

    tbCtasMovEst->SetRemoteServer(&mdl().shcMDL());
    tbCtasMovEst->SetProviderName(QStringLiteral("prCtasMovEst"));
    tbCtasMovEst->SetFetchOnDemand(false);

    auto* valueTypes = SourceOf(*this, QStringLiteral("dsValTipos"), mdl().List(QStringLiteral("tbValTipos")));
    auto* accountTypes = SourceOf(*this, QStringLiteral("dsCtasTiposAll"), tbCtasTiposAll);
    auto* movementStates = SourceOf(*this, QStringLiteral("dsCtasMovEst"), tbCtasMovEst);
    auto* directions = SourceOf(*this, QStringLiteral("dsCtasMovOper"), mdl().List(QStringLiteral("tbCtasMovOper")));
    auto* valueStates = SourceOf(*this, QStringLiteral("dsValEstados"), mdl().List(QStringLiteral("tbValEstados")));

    auto* layout = new QFormLayout(ClientArea());
    // Makes one labelled box: the key of the row picked in list goes into field of the rule, and
    // shown names what the clerk reads. For cbValEstIni, a picked VAL_EST_ID of 5 is stored in
    // VALEST_INI_ID.
    const auto add = [&](const char* name, const char* caption, const char* field, TDataSource* list,
                         const char* key, const char* shown) {
        TDBLookupComboBox* box = BoundLookup(*this, QString::fromLatin1(name), ClientArea(), dsValEstEvol, field,
                                             list, QString::fromLatin1(key), QString::fromLatin1(shown));
        layout->addRow(BuddyLabel(ClientArea(), QString::fromUtf8(caption), box), box);
        return box;
    };
    cbValTipo = add("cbValTipo", "Tipo de valor :", "VAL_TIPO_ID", valueTypes, "VAL_TIPO_ID", "VAL_TIPO");
    cbCtaTipo = add("cbCtaTipo", "Tipo de cuenta :", "CTA_TIPO_ID", accountTypes, "CTA_TIPO_ID", "CtaTipoDscr");
    cbCtaTipoVirtual = add("cbCtaTipoVirtual", "Tipo cuenta virtual :", "CTA_TIPO_VIRTUAL_ID", accountTypes,
                           "CTA_TIPO_ID", "CtaTipoDscr");
    // The clerk looks a type up by its name.
    for (TDBLookupComboBox* box : {cbCtaTipo, cbCtaTipoVirtual})
        box->SetSorted(true);
    cbCtaMovEst =
        add("cbCtaMovEst", "Cta. Mov. Estado :", "CTAMOV_EST_ID", movementStates, "CTAMOV_EST_ID", "CTAMOV_ESTADO");
    cbCtaMovOper = add("cbCtaMovOper", "Cta. Mov. Operación :", "CTAMOV_OPER_ID", directions, "CTAMOV_OPER_ID",
                       "CTAMOV_OPERACION");
    // Both state boxes draw on the same list and name two fields to show, the state and the value
    // type's code.
    cbValEstIni = add("cbValEstIni", "Est. inicial valor :", "VALEST_INI_ID", valueStates, "VAL_EST_ID",
                      "VAL_ESTADO;COD_VALTIPO");
    cbValEstFin = add("cbValEstFin", "Est. final valor :", "VALEST_FIN_ID", valueStates, "VAL_EST_ID",
                      "VAL_ESTADO;COD_VALTIPO");
}

void TdlgValEstEvolABM::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Evolución de valor"));
    SetDataSet(TCustomDM::Find<TMDG>()->tbValEstEvol);
}

void TdlgValEstEvolABM::InitForm()
{
    // Old conditions are dropped first so that the exclusion is not added twice. States 6 and 8
    // would still be offered, 7 is not.
    tbCtasMovEst->ClearConditions();
    tbCtasMovEst->AddCondition(QStringLiteral("CTAMOV_EST_ID"), ValEstEvolABMUnit::ExcludedMovementState, coNotEqual,
                               false);
    // The user id and the condition above are both set before the base InitForm, so a list opened
    // from there on already uses them.
    tbCtasTiposAll->Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    TDataBaseDialog::InitForm();
}

void TdlgValEstEvolABM::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const QString caption = QStringLiteral("Evolución de valor");
    // Insert returns early and leaves cbValTipo enabled; the other modes get the rule's id in the
    // caption, as in "[VALESTEVOL_ID = 42]".
    if (Mode() == dmInsert) {
        SetCaption(QStringLiteral("%1 - Nueva").arg(caption));
        // The server numbers a new rule.
        DataSet()->FieldByName(QStringLiteral("VALESTEVOL_ID"))->SetAsInteger(-1);
        return;
    }
    SetCaption(QStringLiteral("%1 [VALESTEVOL_ID = %2]")
                   .arg(caption)
                   .arg(DataSet()->FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger()));
    // A stored rule's values were of its type; another type would misname them.
    cbValTipo->setEnabled(false);
}

void TdlgValEstEvolABM::FormDestroy()
{
    tbCtasMovEst->ClearConditions();
    tbCtasMovEst->Close();
    tbCtasTiposAll->Close();
    TDataBaseDialog::FormDestroy();
}

#include "moc_uValEstEvolABM.cpp"
