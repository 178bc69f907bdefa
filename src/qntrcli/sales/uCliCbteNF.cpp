/*
 * Two dialogs built on concept lines. The first keeps an agreement line among them: FConvArtID
 * names its article, choosing an agreement applies it, a change of concepts applies it again on
 * the new total, and clearing it deletes the line. The second has no agreement and always runs
 * under its own process number. Both fill in the header's balance before the base posts.
 */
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

TField* fieldOf(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

} // namespace CliCbteNFUnit

TdlgCliCbteNF::TdlgCliCbteNF(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
    const CbteHeaderLists::TCbteConvTasaBoxes boxes =
        CbteHeaderLists::CreateConvTasaBoxes(*this, pnlCbteHeader, dsCbte, QStringLiteral("cbConvenio"));
    // Kept whole for showing the rate and for opening and closing the lists; the public pointers
    // below refer to the same controls.
    m_boxes = boxes;
    dsCliConvenio = boxes.dsCliConvenio;
    cbConvenio = boxes.cbConvenio;
    dsTasasInt = boxes.dsTasasInt;
    cbTasasInt = boxes.cbTasasInt;
    edTasaPorc = boxes.edTasaPorc;
    edFecVenc2 = boxes.edFecVenc2;
    dsCbteGruposPrc = boxes.dsCbteGruposPrc;
    cbCbteGrupo = boxes.cbCbteGrupo;
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { showTasaPorc(); });
    QObject::connect(cbConvenio, &QComboBox::activated, this, [this] { cbConvenioPropertiesEditValueChanged(); });
}

void TdlgCliCbteNF::FormCreate()
{
    TdlgCustomCbteCliCptos::FormCreate();
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
}

void TdlgCliCbteNF::showTasaPorc() { m_boxes.ShowTasaPorc(DataSet()); }

void TdlgCliCbteNF::BeforeShow()
{
    using namespace CliCbteNFUnit;
    // Account and agreement wait for a client; ClienteChange unlocks both.
    if (frmCta)
        frmCta->SetReadOnly(true);
    cbConvenio->setEnabled(false);
    m_shownConvID = 0;
    TdlgCustomCbteCliCptos::BeforeShow();
    // Needs the header, so it follows the base's BeforeShow.
    m_boxes.OpenLists(PrcID, *DataSet(), edFecVencimiento);
}

// Another client: the lines go, and the client's own agreement is proposed.
void TdlgCliCbteNF::ClienteChange()
{
    using namespace CliCbteNFUnit;
    TMDC& mdc = MDC();
    if (hasLines())
        mdc.tbCbteDet->DeleteAll();
    // The agreement's line went with the others, so its article must no longer be matched by
    // isConvenioLine.
    FConvArtID = 0;
    cbConvenio->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    TField* convenio = fieldOf(*DataSet(), "CONV_CLI_ID");
    CbteHeaderLists::OpenCliConvenios(frmCliente->CliID(), *convenio);
    cbConvenio->RefreshList();
    m_shownConvID = convenio->AsInteger();
    UpdateCbtePieTotal();
}

void TdlgCliCbteNF::cbConvenioPropertiesEditValueChanged()
{
    TMDC& mdc = MDC();
    if (!DataSet() || !DataSet()->Active())
        return;
    const Variant chosen = cbConvenio->EditValue();
    // Null, 0 and negative values all mean that no agreement is chosen.
    if (chosen.isEmptyOrNull() || chosen.toInt() <= 0) {
        // The agreement's own line goes with it.
        if (FConvArtID > 0 && mdc.tbCbteDet->Locate(QStringLiteral("ART_ID"), FConvArtID))
            mdc.tbCbteDet->Delete();
        // Cleared only after the delete above, which finds the line by this article.
        FConvArtID = 0;
        DataSet()->FieldByName(QStringLiteral("CONV_CLI_ID"))->Clear();
    } else {
        SetConvCliId(chosen.toInt());
    }
    m_shownConvID = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    UpdateCbtePieTotal();
}

bool TdlgCliCbteNF::CanInsertCpto() const { return frmCliente->CliID() > 0; }

// Tests the current row only. The article must be above 0, so a line with no article is not taken
// for the agreement's when none is set.
bool TdlgCliCbteNF::isConvenioLine() const
{
    const TFBClientDataSet& lines = *MDC().tbCbteDet;
    return FConvArtID > 0 && GetConvCliId() > 0 && lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger() == FConvArtID;
}

// hasLines is tested first, so the current row is looked at only when there is one.
bool TdlgCliCbteNF::CanEditCpto() const { return hasLines() && !isConvenioLine(); }

// The agreement line is priced again on the lines' new total.
void TdlgCliCbteNF::CptosChanged()
{
    // Without an agreement there is no line to price, and only the footer is renewed.
    if (const int convID = GetConvCliId(); convID > 0)
        ApplyConvenio(convID);
    UpdateCbtePieTotal();
}

void TdlgCliCbteNF::PostData()
{
    using namespace CliCbteNFUnit;
    CbteHeaderLists::SetNotaDebitoSaldo(*DataSet());
    TdlgCustomCbteCliCptos::PostData();
}

void TdlgCliCbteNF::AfterShow()
{
    // The lists are closed before the base finishes its own closing.
    m_boxes.CloseLists();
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
    // Set after the base's FormCreate, so this number stands over one given earlier.
    PrcID = CliCbteNFUnit::SelladoPrc;
}

void TdlgCliCbteSellado::BeforeShow()
{
    TdlgCustomCbteCliCptos::BeforeShow();
    // A due date that is already there is fixed; an empty one can still be typed in.
    if (!DataSet()->FieldByName(QStringLiteral("FEC_VENC"))->IsNull())
        edFecVencimiento->setEnabled(false);
}

// Goes by the amount, not by the number of lines: lines that add up to 0 do not allow editing.
bool TdlgCliCbteSellado::CanEditCpto() const { return GetTotalCptos() > Currency(); }

void TdlgCliCbteSellado::PostData()
{
    using namespace CliCbteNFUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The voucher is owed whole: an IMPORTE of 500 gives a SALDO of 500, and it counts from the
    // issue date.
    fieldOf(cbte, "SALDO")->SetAsCurrency(fieldOf(cbte, "IMPORTE")->AsCurrency());
    fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    // Runs before the base posts, so if it raises, the voucher is not posted.
    CheckArtFecBaja(MDC().tbCbteDet, QString());
    TdlgCustomCbteCliCptos::PostData();
}

#include "moc_uCliCbteNF.cpp"
