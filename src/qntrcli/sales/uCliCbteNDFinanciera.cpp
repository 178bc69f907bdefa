/*
 * Runs a debit note whose account and agreement stay locked until a client is picked. The
 * agreement, rate, group and due-date controls come ready made from CbteHeaderLists and are kept
 * in m_boxes, which opens their lists after the base has shown its data and closes them at the
 * end. A concept change leads to RecalcTotales, which renews the footer and then the due dates.
 */
#include "qntrcli/sales/uCliCbteNDFinanciera.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

TdlgCliCbteNDFinanciera::TdlgCliCbteNDFinanciera(QWidget* owner)
    : TdlgCustomCbteCliFinanciera(owner)
    , m_boxes(CbteHeaderLists::CreateConvTasaBoxes(*this, pnlCbteHeader, dsCbte, QStringLiteral("cbConvCli")))
{
    dsCliConvenio = m_boxes.dsCliConvenio;
    cbConvCli = m_boxes.cbConvenio;
    dsTasasInt = m_boxes.dsTasasInt;
    cbTasasInt = m_boxes.cbTasasInt;
    edTasaPorc = m_boxes.edTasaPorc;
    edFecVenc2 = m_boxes.edFecVenc2;
    dsCbteGruposPrc = m_boxes.dsCbteGruposPrc;
    cbCbteGrupo = m_boxes.cbCbteGrupo;
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { m_boxes.ShowTasaPorc(DataSet()); });
}

void TdlgCliCbteNDFinanciera::FormCreate()
{
    TdlgCustomCbteCliFinanciera::FormCreate();
    AddImporteTotal();
    // The agreement is only named on the note: it adds no line of its own.
    FConvArtEnabled = false;
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
}

void TdlgCliCbteNDFinanciera::BeforeShow()
{
    if (frmCta)
        frmCta->SetReadOnly(true);
    // Unlocked in ClienteChange, since the agreements listed are those of the client.
    cbConvCli->setEnabled(false);
    TdlgCustomCbteCliFinanciera::BeforeShow();
    // Comes after the base's BeforeShow because it works on the header dataset.
    m_boxes.OpenLists(PrcID, *DataSet(), edFecVencimiento);
}

// Another client: the lines go, and the client's own agreement is proposed.
void TdlgCliCbteNDFinanciera::ClienteChange()
{
    if (hasLines())
        MDC().tbCbteDet->DeleteAll();
    cbConvCli->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    TFBClientDataSet& cbte = *DataSet();
    // The header must be in edit before its CONV_CLI_ID field is handed over for the proposal.
    if (!cbte.IsEditing())
        cbte.Edit();
    CbteHeaderLists::OpenCliConvenios(frmCliente->CliID(), *cbte.FieldByName(QStringLiteral("CONV_CLI_ID")));
    // The box reads its list again now that it holds the new client's agreements.
    cbConvCli->RefreshList();
}

bool TdlgCliCbteNDFinanciera::CanInsertCpto() const { return frmCliente->CliID() > 0; }

void TdlgCliCbteNDFinanciera::RecalcTotales()
{
    RecalcPie();
    RecalcVencimientos(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
}

Currency TdlgCliCbteNDFinanciera::GetTasaPorc() const
{
    return CbteHeaderLists::TasaPorc(DataSet()->FieldByName(QStringLiteral("PUNIT_TASA_ID")));
}

void TdlgCliCbteNDFinanciera::PostData()
{
    // With no lines the balance is left alone and the base still gets to post.
    if (hasLines())
        CbteHeaderLists::SetNotaDebitoSaldo(*DataSet());
    TdlgCustomCbteCliFinanciera::PostData();
}

void TdlgCliCbteNDFinanciera::AfterShow()
{
    m_boxes.CloseLists();
    TdlgCustomCbteCliFinanciera::AfterShow();
}

#include "moc_uCliCbteNDFinanciera.cpp"
