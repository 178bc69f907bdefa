/*
 * Opens and closes the lookup lists behind a voucher's header, builds the boxes bound to them and
 * fills the voucher fields that follow from them. The lists belong to the TMDL module and are
 * fetched by name, so their parameters, conditions and current row are shared by whoever uses
 * them, and the last opening decides what they hold. The Create functions only make and bind
 * controls; opening the lists is a separate step. Percentages are looked up in the rates list,
 * which has to be open at that moment.
 */
#include "qntrcli/sales/CbteHeaderLists.h"

#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Form.h"
#include "vcl/TextEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace CbteHeaderListsUnit {

constexpr quint8 opEqual = 1;
constexpr int FixedRatesCategory = 1;

TFBClientDataSet& list(const QString& Name) { return *RequireModule<TMDL>().List(Name); }

TField* fieldOf(TClientDataSet& Row, const char* Name) { return Row.FieldByName(QString::fromLatin1(Name)); }

} // namespace CbteHeaderListsUnit

namespace CbteHeaderLists {

using namespace CbteHeaderListsUnit;

// Conditions are cleared before IS_FIXED is added, since the list outlives the dialog and may
// still carry those of an earlier opening.
TFBClientDataSet& OpenTasasIntFijas()
{
    TFBClientDataSet& rates = list(QStringLiteral("tbTasasInt"));
    rates.Close();
    rates.ClearConditions();
    rates.Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetValue(FixedRatesCategory);
    rates.AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), opEqual, false);
    rates.Open();
    return rates;
}

TFBClientDataSet& OpenCbteGruposPrc(int PrcID, TField& CbteGrpID)
{
    TFBClientDataSet& groups = list(QStringLiteral("tbCbteGruposPrc"));
    groups.Close();
    groups.Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(PrcID);
    groups.Open();
    // With no group or with several the field keeps what it had, and the choice is left to the
    // clerk.
    if (groups.RecordCount() == 1) {
        groups.First();
        CbteGrpID.SetValue(groups.FieldByName(QStringLiteral("CBTEGRP_ID"))->Value());
    }
    return groups;
}

// Looks the rate up in the rows now loaded and moves the shared list to it. A closed list or an id
// not among those rows also gives 0, so after OpenTasasIntFijas() a rate that is not fixed counts
// as 0.
Currency TasaPorc(const TField* PunitTasaID)
{
    TFBClientDataSet& rates = list(QStringLiteral("tbTasasInt"));
    if (!rates.Active() || !PunitTasaID || PunitTasaID->IsNull()
        || !rates.Locate(QStringLiteral("TASAS_INT_ID"), PunitTasaID->AsInteger()))
        return Currency();
    return rates.FieldByName(QStringLiteral("CURRENT_PORC"))->AsCurrency();
}

// CliID selects only the list; the agreement proposed comes from the client loaded in TMDO's
// tbCliente, so both must be the same client. That agreement is not looked up in the list, which
// only has to hold some row.
TFBClientDataSet& OpenCliConvenios(int CliID, TField& ConvCliID)
{
    TFBClientDataSet& agreements = list(QStringLiteral("tbCliConvenio"));
    agreements.Close();
    agreements.ClearConditions();
    agreements.Params().ParamByName(QStringLiteral("CLI_ID")).SetValue(CliID);
    agreements.Open();
    const TFBClientDataSet& client = *RequireModule<TMDO>().tbCliente;
    const TField* own = client.Active() && !client.IsEmpty() ? client.FindField(QStringLiteral("CONV_CLI_ID")) : nullptr;
    if (own && !own->IsNull() && !agreements.IsEmpty())
        ConvCliID.SetValue(own->Value());
    else
        ConvCliID.Clear();
    return agreements;
}

void SetNotaDebitoSaldo(TClientDataSet& Cbte)
{
    // A voucher already in insert or edit state is left in it, so that a note being created stays
    // an insert.
    if (Cbte.State() != dsEdit && Cbte.State() != dsInsert)
        Cbte.Edit();
    // Copies the amount as it stands, so IMPORTE must be final by now: 1500.00 gives a SALDO of
    // 1500.00, whatever SALDO held before.
    fieldOf(Cbte, "SALDO")->SetAsCurrency(fieldOf(Cbte, "IMPORTE")->AsCurrency());
    fieldOf(Cbte, "FEC_IMPUT")->SetValue(fieldOf(Cbte, "FEC_EMISION")->Value());
    const TField* tasa = fieldOf(Cbte, "PUNIT_TASA_ID");
    // An id of 0 or less means no rate and stores 0. The rates list must still be open, or a
    // chosen rate would be stored as 0 too; call this before CloseLists().
    fieldOf(Cbte, "PUNIT_TASA_PORC")->SetAsCurrency(tasa->AsInteger() > 0 ? TasaPorc(tasa) : Currency());
}

// Leaves the box out of any layout so the caller can choose its cell: AddGrupoRow() gives it a
// row, CreateConvTasaBoxes() puts it beside the rate.
TCbteGrupoBox CreateGrupoBox(TForm& Dialog, QWidget* Header, TDataSource* Cbte)
{
    using namespace BoundControls;
    TCbteGrupoBox made;
    made.dsCbteGruposPrc = SourceOf(Dialog, QStringLiteral("dsCbteGruposPrc"), &list(QStringLiteral("tbCbteGruposPrc")));
    made.cbCbteGrupo = BoundLookup(Dialog, QStringLiteral("cbCbteGrupo"), Header, Cbte, "CBTEGRP_ID",
                                   made.dsCbteGruposPrc, QStringLiteral("CBTEGRP_ID"), QStringLiteral("GRP_DSCR"));
    return made;
}

TCbteGrupoBox AddGrupoRow(TForm& Dialog, QWidget* Header, TDataSource* Cbte)
{
    const TCbteGrupoBox made = CreateGrupoBox(Dialog, Header, Cbte);
    auto* grid = qobject_cast<QGridLayout*>(Header->layout());
    // rowCount() is one past the last row, so a grid with rows 0 to 4 gets row 5. Header must
    // already have a QGridLayout.
    const int row = grid->rowCount();
    grid->addWidget(BoundControls::BuddyLabel(Header, QStringLiteral("Grupo :"), made.cbCbteGrupo), row, 0);
    grid->addWidget(made.cbCbteGrupo, row, 1);
    return made;
}

// Without a voucher, an open dataset or a chosen rate the box is blank; a 0 appears only for a
// chosen rate whose percentage is 0 or cannot be found.
void TCbteConvTasaBoxes::ShowTasaPorc(const TClientDataSet* Cbte) const
{
    const TField* chosen = Cbte && Cbte->Active() ? Cbte->FindField(QStringLiteral("PUNIT_TASA_ID")) : nullptr;
    edTasaPorc->setText(chosen && chosen->AsInteger() > 0 ? TasaPorc(chosen).toString() : QString());
}

void TCbteConvTasaBoxes::OpenLists(int PrcID, TClientDataSet& Cbte, QWidget* FecVencBox) const
{
    // The rates open first because ShowTasaPorc() searches them.
    OpenTasasIntFijas();
    ShowTasaPorc(&Cbte);
    OpenCbteGruposPrc(PrcID, *fieldOf(Cbte, "CBTEGRP_ID"));
    TField* venc = fieldOf(Cbte, "FEC_VENC");
    // The box is set before the default is written: afterwards the field is no longer null and the
    // clerk would find it locked. An issue date of 31 January falls due on the last day of
    // February.
    FecVencBox->setEnabled(venc->IsNull());
    if (venc->IsNull())
        venc->SetAsDateTime(fieldOf(Cbte, "FEC_EMISION")->AsDateTime().addMonths(1));
}

void TCbteConvTasaBoxes::CloseLists() const
{
    cbConvenio->SetEditValue(Variant());
    // Find() may give no module, and then there are no lists to close.
    TMDL* mdl = TCustomDM::Find<TMDL>();
    if (!mdl)
        return;
    // Otherwise the IS_FIXED condition would stay on the shared list and narrow it for its next
    // user.
    mdl->List(QStringLiteral("tbTasasInt"))->ClearConditions();
    for (const char* name : {"tbTasasInt", "tbCbteGruposPrc", "tbCliConvenio"})
        mdl->List(QLatin1String(name))->Close();
}

TCbteConvTasaBoxes CreateConvTasaBoxes(TForm& Dialog, QWidget* Header, TDataSource* Cbte, const QString& ConvBoxName)
{
    using namespace BoundControls;
    TCbteConvTasaBoxes made;
    // Fills only the inherited part, the group's source and box; the other members are set below.
    static_cast<TCbteGrupoBox&>(made) = CreateGrupoBox(Dialog, Header, Cbte);
    made.dsCliConvenio = SourceOf(Dialog, QStringLiteral("dsCliConvenio"), &list(QStringLiteral("tbCliConvenio")));
    made.cbConvenio = BoundLookup(Dialog, ConvBoxName, Header, Cbte, "CONV_CLI_ID", made.dsCliConvenio,
                                  QStringLiteral("CONV_ID"), QStringLiteral("CONV_DSCR"));
    made.dsTasasInt = SourceOf(Dialog, QStringLiteral("dsTasasInt"), &list(QStringLiteral("tbTasasInt")));
    made.cbTasasInt = BoundLookup(Dialog, QStringLiteral("cbTasasInt"), Header, Cbte, "PUNIT_TASA_ID", made.dsTasasInt,
                                  QStringLiteral("TASAS_INT_ID"), QStringLiteral("DESCRIPCION;CURRENT_PORC"));
    // One caption for each field of "DESCRIPCION;CURRENT_PORC", in the same order.
    made.cbTasasInt->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Porc. actual")});
    made.edTasaPorc = Dialog.CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), Header);
    made.edTasaPorc->setEnabled(false);
    made.edFecVenc2 = Bound<TDBDateEdit>(Dialog, QStringLiteral("edFecVenc2"), Header, Cbte, "FEC_VENC2");
    made.edFecVenc2->setEnabled(false);

    auto* grid = qobject_cast<QGridLayout*>(Header->layout());
    // Read once, before anything is added: rowCount() grows with the first new row, so the second
    // is counted as row + 1.
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(Header, QStringLiteral("Convenio :"), made.cbConvenio), row, 0);
    grid->addWidget(made.cbConvenio, row, 1);
    grid->addWidget(BuddyLabel(Header, QStringLiteral("Fec. 2do. Venc :"), made.edFecVenc2), row, 2);
    grid->addWidget(made.edFecVenc2, row, 3);
    auto* tasa = new QHBoxLayout;
    // The stretch of 1 gives the spare width to the rate's box, and the percentage keeps its own
    // size.
    tasa->addWidget(made.cbTasasInt, 1);
    tasa->addWidget(made.edTasaPorc);
    grid->addWidget(BuddyLabel(Header, QStringLiteral("Tasa Punit. :"), made.cbTasasInt), row + 1, 0);
    grid->addLayout(tasa, row + 1, 1);
    grid->addWidget(BuddyLabel(Header, QStringLiteral("Grupo :"), made.cbCbteGrupo), row + 1, 2);
    grid->addWidget(made.cbCbteGrupo, row + 1, 3);
    return made;
}

} // namespace CbteHeaderLists
