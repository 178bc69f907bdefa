/*
 * Ties a checkbox and a read-only receipt box to one picked cancellation receipt, and turns that
 * pick into a row of the relations dataset. Ticking the box enables the picker; the pick keeps the
 * receipt's id and amount, which Relacionar later compares with the requested capital. An id of 0
 * or less means no receipt, so a box left unticked, or ticked with nothing picked, adds no
 * relation and raises no error.
 */
#include "qntrcli/credit/uRefinanciacion.h"

#include "common/CliError.h"
#include "common/Variant.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/vouchers/uSelectCbteCanc.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Form.h"
#include "vcl/MessageDialogs.h"
#include "vcl/TextEdits.h"

namespace {

constexpr int RefinancedRelation = 4;
constexpr int Approved = 8;
// The cancellation receipts a refinancing pays.
constexpr int CancelReceiptDefinition = 52;

} // namespace

void AddCbteRelacion(TClientDataSet& Relations, int RelatedID, int State, const Variant& InitialState, int Kind,
                     const QString& Original)
{
    // The search goes by CBTE_REL_ID alone: a voucher already related with another kind or state
    // keeps its row as it is.
    if (Relations.Locate(QStringLiteral("CBTE_REL_ID"), RelatedID))
        return;
    Relations.Append();
    Relations.FieldByName(QStringLiteral("CBTE_REL_ID"))->SetAsInteger(RelatedID);
    Relations.FieldByName(QStringLiteral("CBTE_ORIG_EST_ID"))->SetAsInteger(State);
    Relations.FieldByName(QStringLiteral("CBTE_INI_EST_ID"))->SetValue(InitialState);
    Relations.FieldByName(QStringLiteral("CBTEREL_CLASIF_ID"))->SetAsInteger(Kind);
    Relations.FieldByName(QStringLiteral("CBTE_ORIG"))->SetAsString(Original);
    Relations.Post();
}

TRefinanciacion::TRefinanciacion(TForm& Owner, QWidget* Parent, std::function<int()> MemberID)
    : QObject(&Owner)
    , m_memberID(std::move(MemberID))
{
    chkRefinanciacion = Owner.CreateComponent<TCheckBox>(QStringLiteral("chkRefinanciacion"), Parent);
    chkRefinanciacion->setText(QStringLiteral("  Refinanciación :"));
    edRecibo = Owner.CreateComponent<TButtonEdit>(QStringLiteral("edRecibo"), Parent);
    edRecibo->SetReadOnly(true);
    edRecibo->SetButtonsVisible(true);
    edRecibo->setEnabled(false);
    edRecibo->OnButtonClick = [this](TButtonEdit&, int) { SelectRecibo(); };
    QObject::connect(chkRefinanciacion, &QCheckBox::toggled, this, [this](bool on) { checked(on); });
}

void TRefinanciacion::Reset()
{
    chkRefinanciacion->setChecked(false);
    // setChecked emits toggled only on a change, so the clearing is called directly to cover a box
    // that was already unticked.
    checked(false);
}

void TRefinanciacion::SetEnabled(bool Enabled) { chkRefinanciacion->setEnabled(Enabled); }

void TRefinanciacion::checked(bool On)
{
    edRecibo->setEnabled(On);
    if (!On) {
        m_reciboID = -1;
        m_reciboImporte = Currency();
        edRecibo->clear();
    }
}

void TRefinanciacion::SelectRecibo()
{
    const int member = m_memberID();
    if (member <= 0) {
        MsgWarning(QStringLiteral("Primero debe seleccionar el socio."));
        return;
    }
    Variant reply;
    // Any outcome but 1, or a reply with fewer than three items, leaves the earlier pick in place.
    // Items: 0 the id, 1 the text, 2 the amount.
    if (ExecuteWithResult<TdlgSelectCbteCanc>({1, member, CancelReceiptDefinition}, reply) != 1 || !reply.isArray()
        || reply.count() < 3)
        return;
    m_reciboID = reply[0].toInt();
    m_reciboImporte = reply[2].toCurrency();
    edRecibo->setText(reply[1].toString() + QStringLiteral(": $") + reply[2].toString());
}

void TRefinanciacion::Relacionar(TClientDataSet& Relations, Currency Capital) const
{
    if (m_reciboID <= 0)
        return;
    // Equal amounts pass: a receipt of 1000.00 accepts a capital of 1000.00, while 999.99 is
    // refused before any row is added.
    if (Capital < m_reciboImporte)
        RaiseCliError(QStringLiteral("No se puede relacionar el comprobante.\r\nEl recibo de cancelación tiene "
                                     "un importe mayor que el solicitado!"));
    AddCbteRelacion(Relations, m_reciboID, Approved, Variant(), RefinancedRelation, QStringLiteral("S"));
}

#include "moc_uRefinanciacion.cpp"
