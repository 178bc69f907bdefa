/*
 * Fills the header of a person view with a client's data and contact lists. InitForm reads the
 * client by EntityID(), showClient() writes the labels, and the client's PER_ID then opens the
 * contact datasets from which fillList() loads the three combos. The contacts must be opened after
 * the client and before the combos are filled. AfterShow closes the client and the contacts.
 */
#include "qntrcli/persons/uCliView.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace CliViewUnit {

// A row with DOMICILIO "Calle 10", LOCALIDAD "Centro" and CP "1000" becomes "Calle 10  Centro
// (1000)". Without DOMICILIO the other two are ignored and "S/D" is returned.
QString fullDom(const TClientDataSet& address)
{
    if (address.FieldByName(u"DOMICILIO"_qs)->IsNull())
        return u"S/D"_qs;
    // The three texts go in one arg() call, so a percent sign followed by a digit inside an
    // address isn't taken for a placeholder.
    return u"%1  %2 (%3)"_qs.arg(address.FieldByName(u"DOMICILIO"_qs)->AsString(),
                                 address.FieldByName(u"LOCALIDAD"_qs)->AsString(),
                                 address.FieldByName(u"CP"_qs)->AsString());
}

// One item per row, as "text - classification"; the default row chosen.
void fillList(QComboBox& box, TClientDataSet& rows, const std::function<QString(const TClientDataSet&)>& text,
              const QString& classField)
{
    // Cleared before the test, so a closed dataset gives an empty list instead of old items.
    box.clear();
    if (!rows.Active())
        return;
    int chosen = -1;
    // The loop moves the dataset's own cursor and leaves it at the end.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QString item = text(rows);
        const QString kind = rows.FieldByName(classField)->AsString();
        if (!kind.isEmpty())
            item += u" - "_qs + kind;
        // count() is read before the item is added, so it is that item's index: a default in the
        // third row gives 2. If several rows are marked S, the first one wins.
        if (chosen < 0 && rows.FieldByName(u"DEFECTO"_qs)->AsString() == u"S"_qs)
            chosen = box.count();
        box.addItem(item);
    }
    // Still -1 when no row is the default, which leaves the combo with nothing selected.
    box.setCurrentIndex(chosen);
}

} // namespace CliViewUnit

TdlgCliView::TdlgCliView(QWidget* owner)
    : TdlgCustomPerView(owner)
    , tbCliente(CreateComponent<TFBClientDataSet>(u"tbCliente"_qs))
{
    tbCliente->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbCliente->SetProviderName(u"prClientes"_qs);
    auto* grid = new QGridLayout(pnlViewHeader());
    // Creates a bold label for a value, so that it stands out from its caption in the normal font.
    const auto value = [&](const QString& name) {
        auto* label = CreateComponent<QLabel>(name, pnlViewHeader());
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    m_lbBizObj = CreateComponent<QLabel>(u"lbBizObj"_qs, pnlViewHeader());
    grid->addWidget(m_lbBizObj, 0, 0);
    m_edCliente = value(u"edCliente"_qs);
    grid->addWidget(m_edCliente, 0, 1, 1, 3);
    grid->addWidget(new QLabel(u"Nro. Doc. :"_qs, pnlViewHeader()), 1, 0);
    m_edNroDoc = value(u"edNroDoc"_qs);
    grid->addWidget(m_edNroDoc, 1, 1);
    grid->addWidget(new QLabel(u"Categoría :"_qs, pnlViewHeader()), 1, 2);
    m_edPlan = value(u"edPlan"_qs);
    grid->addWidget(m_edPlan, 1, 3);
    grid->addWidget(new QLabel(u"Fec. Alta :"_qs, pnlViewHeader()), 2, 0);
    m_edFecAlta = value(u"edFecAlta"_qs);
    grid->addWidget(m_edFecAlta, 2, 1);
    grid->addWidget(new QLabel(u"Fec. Baja :"_qs, pnlViewHeader()), 2, 2);
    m_edFecBaja = value(u"edFecBaja"_qs);
    grid->addWidget(m_edFecBaja, 2, 3);
    // Adds a caption and a combo that spans the other three columns of the grid row.
    const auto list = [&](int row, const QString& caption, const QString& name) {
        grid->addWidget(new QLabel(caption, pnlViewHeader()), row, 0);
        auto* box = CreateComponent<QComboBox>(name, pnlViewHeader());
        grid->addWidget(box, row, 1, 1, 3);
        return box;
    };
    m_cbDomicilios = list(3, u"Domicilios :"_qs, u"cbDomicilios"_qs);
    m_cbTelefonos = list(4, u"Teléfonos :"_qs, u"cbTelefonos"_qs);
    m_cbMails = list(5, u"E-Mails :"_qs, u"cbMails"_qs);
    pnlViewHeader()->setVisible(true);
}

void TdlgCliView::FormCreate()
{
    TdlgCustomPerView::FormCreate();
    SetCaption(u"Posición consolidada"_qs);
    m_lbBizObj->setText(u"Cliente :"_qs);
}

void TdlgCliView::showClient()
{
    const auto text = [this](const QString& name) { return tbCliente->FieldByName(name)->AsString(); };
    // A null date gives an empty text, so a client without an end date shows a blank there.
    const auto date = [this](const QString& name) {
        const TField* field = tbCliente->FieldByName(name);
        return field->IsNull() ? QString() : field->AsDateTime().toQDate().toString(u"dd/MM/yyyy"_qs);
    };
    m_edCliente->setText(u"%1 - %2"_qs.arg(text(u"COD_CLI"_qs), text(u"RZ_SOC"_qs)));
    m_edNroDoc->setText(text(u"NRO_DOC"_qs));
    m_edPlan->setText(text(u"CATEGORIA"_qs));
    m_edFecAlta->setText(date(u"FEC_ALTA"_qs));
    m_edFecBaja->setText(date(u"FEC_BAJA"_qs));
    const TField* end = tbCliente->FieldByName(u"FEC_BAJA"_qs);
    // An end date of today already counts as ended. With the server on 10 March, an end on 10
    // March turns red and one on 11 March keeps the normal look.
    if (!end->IsNull() && end->AsDateTime().toQDate() <= MD().GetServerDate().toQDate())
        m_edFecBaja->setStyleSheet(u"color: red; font-weight: bold;"_qs);
}

void TdlgCliView::InitForm()
{
    using namespace CliViewUnit;
    TdlgCustomPerView::InitForm();
    tbCliente->Close();
    tbCliente->ClearConditions();
    tbCliente->AddCondition(u"CLIENTES.CLI_ID"_qs, EntityID(), coEqual, false);
    tbCliente->Open();
    // Without a client the header values stay blank and no contacts are opened.
    if (tbCliente->IsEmpty())
        return;
    showClient();
    // The contacts belong to the person, so they are opened by PER_ID and not by the client id.
    // This has to come before the fillList() calls, which leave a combo empty when its dataset is
    // closed.
    OpenPerContacts(tbCliente->FieldByName(u"PER_ID"_qs)->AsInteger());
    fillList(*m_cbDomicilios, *tbPerDom, fullDom, u"DOM_CLASIF"_qs);
    fillList(
        *m_cbTelefonos, *tbPerTel, [](const TClientDataSet& row) { return row.FieldByName(u"NRO_TEL"_qs)->AsString(); },
        u"TEL_CLASIF"_qs);
    fillList(
        *m_cbMails, *tbPerMail, [](const TClientDataSet& row) { return row.FieldByName(u"MAIL"_qs)->AsString(); },
        u"MAIL_CLASIF"_qs);
}

void TdlgCliView::AfterShow()
{
    tbCliente->Close();
    ClosePerContacts();
    TdlgCustomPerView::AfterShow();
}

// Fecha is handed on to the person view; the header doesn't use it and judges the end date by the
// server's date instead.
int ShowCliView(int CliID, TDateTime Fecha)
{
    return ShowPerView<TdlgCliView>(1, CliID, Fecha);
}

#include "moc_uCliView.cpp"
