#include "qntrcli/sales/uCliCbteNF.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteHeaderLists.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace CliCbteNFUnit {

// The stamp tax is issued by its own process, whatever the menu passes.
constexpr int SelladoPrc = 17;

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

TField* fieldOf(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

void closeList(const char* name)
{
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        mdl->List(QLatin1String(name))->Close();
}

} // namespace CliCbteNFUnit

TdlgCliCbteNF::TdlgCliCbteNF(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
    using namespace CliCbteNFUnit;
    using namespace BoundControls;
    dsCliConvenio = SourceOf(*this, QStringLiteral("dsCliConvenio"), &list("tbCliConvenio"));
    cbConvenio = CreateComponent<TDBLookupComboBox>(QStringLiteral("cbConvenio"), pnlCbteHeader);
    cbConvenio->SetListSource(dsCliConvenio);
    cbConvenio->SetKeyFieldNames(QStringLiteral("CONV_ID"));
    cbConvenio->SetListFieldNames(QStringLiteral("CONV_DSCR"));
    cbConvenio->DataBinding()->SetDataSource(dsCbte);
    cbConvenio->DataBinding()->SetDataField(QStringLiteral("CONV_CLI_ID"));

    dsTasasInt = SourceOf(*this, QStringLiteral("dsTasasInt"), &list("tbTasasInt"));
    cbTasasInt = CreateComponent<TDBLookupComboBox>(QStringLiteral("cbTasasInt"), pnlCbteHeader);
    cbTasasInt->SetListSource(dsTasasInt);
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION;CURRENT_PORC"));
    cbTasasInt->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Porc. actual")});
    cbTasasInt->DataBinding()->SetDataSource(dsCbte);
    cbTasasInt->DataBinding()->SetDataField(QStringLiteral("PUNIT_TASA_ID"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), pnlCbteHeader);
    edTasaPorc->setEnabled(false);

    edFecVenc2 = CreateComponent<TDBDateEdit>(QStringLiteral("edFecVenc2"), pnlCbteHeader);
    edFecVenc2->DataBinding()->SetDataSource(dsCbte);
    edFecVenc2->DataBinding()->SetDataField(QStringLiteral("FEC_VENC2"));
    edFecVenc2->setEnabled(false);

    dsCbteGruposPrc = SourceOf(*this, QStringLiteral("dsCbteGruposPrc"), &list("tbCbteGruposPrc"));
    cbCbteGrupo = CreateComponent<TDBLookupComboBox>(QStringLiteral("cbCbteGrupo"), pnlCbteHeader);
    cbCbteGrupo->SetListSource(dsCbteGruposPrc);
    cbCbteGrupo->SetKeyFieldNames(QStringLiteral("CBTEGRP_ID"));
    cbCbteGrupo->SetListFieldNames(QStringLiteral("GRP_DSCR"));
    cbCbteGrupo->DataBinding()->SetDataSource(dsCbte);
    cbCbteGrupo->DataBinding()->SetDataField(QStringLiteral("CBTEGRP_ID"));

    auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvenio), row, 0);
    grid->addWidget(cbConvenio, row, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. 2do. Venc :"), edFecVenc2), row, 2);
    grid->addWidget(edFecVenc2, row, 3);
    auto* tasa = new QHBoxLayout;
    tasa->addWidget(cbTasasInt, 1);
    tasa->addWidget(edTasaPorc);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Tasa Punit. :"), cbTasasInt), row + 1, 0);
    grid->addLayout(tasa, row + 1, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Grupo :"), cbCbteGrupo), row + 1, 2);
    grid->addWidget(cbCbteGrupo, row + 1, 3);

    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { showTasaPorc(); });
    QObject::connect(cbConvenio, &QComboBox::activated, this, [this] { cbConvenioPropertiesEditValueChanged(); });
}

void TdlgCliCbteNF::FormCreate()
{
    TdlgCustomCbteCliCptos::FormCreate();
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
}

void TdlgCliCbteNF::showTasaPorc()
{
    const TField* chosen = DataSet() ? DataSet()->FindField(QStringLiteral("PUNIT_TASA_ID")) : nullptr;
    edTasaPorc->setText(chosen && chosen->AsInteger() > 0 ? CbteHeaderLists::TasaPorc(chosen).toString() : QString());
}

void TdlgCliCbteNF::BeforeShow()
{
    using namespace CliCbteNFUnit;
    if (frmCta)
        frmCta->SetReadOnly(true);
    cbConvenio->setEnabled(false);
    m_shownConvID = 0;
    TdlgCustomCbteCliCptos::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    CbteHeaderLists::OpenTasasIntFijas();
    showTasaPorc();
    CbteHeaderLists::OpenCbteGruposPrc(PrcID, *fieldOf(cbte, "CBTEGRP_ID"));
    TField* venc = fieldOf(cbte, "FEC_VENC");
    if (venc->IsNull()) {
        venc->SetAsDateTime(fieldOf(cbte, "FEC_EMISION")->AsDateTime().addMonths(1));
        edFecVencimiento->setEnabled(true);
    } else {
        edFecVencimiento->setEnabled(false);
    }
    RememberNewCbte();
}

// Another client: the lines go, and the client's own agreement is proposed.
void TdlgCliCbteNF::ClienteChange()
{
    using namespace CliCbteNFUnit;
    TMDC& mdc = MDC();
    if (hasLines())
        mdc.tbCbteDet->DeleteAll();
    FConvArtID = 0;
    cbConvenio->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    TFBClientDataSet& agreements = list("tbCliConvenio");
    agreements.Close();
    agreements.ClearConditions();
    agreements.Params().ParamByName(QStringLiteral("CLI_ID")).SetValue(frmCliente->CliID());
    agreements.Open();
    cbConvenio->RefreshList();
    TFBClientDataSet& cbte = *DataSet();
    TField* convenio = fieldOf(cbte, "CONV_CLI_ID");
    const TFBClientDataSet& client = *RequireModule<TMDO>().tbCliente;
    const TField* own = client.Active() && !client.IsEmpty() ? client.FindField(QStringLiteral("CONV_CLI_ID")) : nullptr;
    if (own && !own->IsNull() && !agreements.IsEmpty())
        convenio->SetValue(own->Value());
    else
        convenio->Clear();
    m_shownConvID = convenio->AsInteger();
    UpdateCbtePieTotal();
}

void TdlgCliCbteNF::cbConvenioPropertiesEditValueChanged()
{
    TMDC& mdc = MDC();
    if (!DataSet() || !DataSet()->Active())
        return;
    const Variant chosen = cbConvenio->EditValue();
    if (chosen.isEmptyOrNull() || chosen.toInt() <= 0) {
        // The agreement's own line goes with it.
        if (FConvArtID > 0 && mdc.tbCbteDet->Locate(QStringLiteral("ART_ID"), FConvArtID))
            mdc.tbCbteDet->Delete();
        FConvArtID = 0;
        DataSet()->FieldByName(QStringLiteral("CONV_CLI_ID"))->Clear();
    } else {
        SetConvCliId(chosen.toInt());
    }
    m_shownConvID = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    UpdateCbtePieTotal();
}

bool TdlgCliCbteNF::CanInsertCpto() const { return frmCliente->CliID() > 0; }

bool TdlgCliCbteNF::isConvenioLine() const
{
    const TFBClientDataSet& lines = *MDC().tbCbteDet;
    return FConvArtID > 0 && GetConvCliId() > 0 && lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger() == FConvArtID;
}

bool TdlgCliCbteNF::CanEditCpto() const { return hasLines() && !isConvenioLine(); }

// The agreement line is priced again on the lines' new total.
void TdlgCliCbteNF::CptosChanged()
{
    if (const int convID = GetConvCliId(); convID > 0)
        ApplyConvenio(convID);
    UpdateCbtePieTotal();
}

void TdlgCliCbteNF::PostData()
{
    using namespace CliCbteNFUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    fieldOf(cbte, "SALDO")->SetAsCurrency(fieldOf(cbte, "IMPORTE")->AsCurrency());
    fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    const TField* tasa = fieldOf(cbte, "PUNIT_TASA_ID");
    fieldOf(cbte, "PUNIT_TASA_PORC")->SetAsCurrency(tasa->AsInteger() > 0 ? CbteHeaderLists::TasaPorc(tasa) : Currency());
    TdlgCustomCbteCliCptos::PostData();
}

void TdlgCliCbteNF::AfterShow()
{
    using namespace CliCbteNFUnit;
    cbConvenio->SetEditValue(Variant());
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        mdl->List(QStringLiteral("tbTasasInt"))->ClearConditions();
    for (const char* name : {"tbTasasInt", "tbCbteGruposPrc", "tbCliConvenio"})
        closeList(name);
    TdlgCustomCbteCliCptos::AfterShow();
}

// ---- the stamp tax ----------------------------------------------------------------------

TdlgCliCbteSellado::TdlgCliCbteSellado(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
}

void TdlgCliCbteSellado::FormCreate()
{
    TdlgCustomCbteCliCptos::FormCreate();
    PrcID = CliCbteNFUnit::SelladoPrc;
}

void TdlgCliCbteSellado::BeforeShow()
{
    TdlgCustomCbteCliCptos::BeforeShow();
    if (!DataSet()->FieldByName(QStringLiteral("FEC_VENC"))->IsNull())
        edFecVencimiento->setEnabled(false);
    RememberNewCbte();
}

bool TdlgCliCbteSellado::CanEditCpto() const { return GetTotalCptos() > Currency(); }

void TdlgCliCbteSellado::PostData()
{
    using namespace CliCbteNFUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    fieldOf(cbte, "SALDO")->SetAsCurrency(fieldOf(cbte, "IMPORTE")->AsCurrency());
    fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    CheckArtFecBaja(MDC().tbCbteDet, QString());
    TdlgCustomCbteCliCptos::PostData();
}

#include "moc_uCliCbteNF.cpp"
