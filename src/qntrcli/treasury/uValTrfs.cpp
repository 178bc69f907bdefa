/*
 * Lists transfers of a date range in a grid and starts the work done on them. The constructor
 * joins dataset, data source, grid and actions; FormCreate then builds the navigation bar, whose
 * check boxes do not exist before it runs, and sets both dates to the session's work date.
 * Consultar closes the dataset, rebuilds its conditions from those controls and opens it again.
 * After an edit just the current record is refreshed, while a change of export state or a newly
 * written file reopens the list.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/treasury/uValTrfs.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/treasury/TransferFileGroup.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uValTrfEdit.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

namespace ValTrfsUnit {

constexpr int PacketSize = 20;

} // namespace ValTrfsUnit

TwndValTrfs::TwndValTrfs(QWidget* owner)
    : TSearchBrowser(owner)
    , tbValTrfs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValTrfs")))
    , dsValTrfs(CreateComponent<TDataSource>(QStringLiteral("dsValTrfs")))
    , acExportable(CreateAction(QStringLiteral("acExportable"), QStringLiteral("Exportable")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
{
    tbValTrfs->SetRemoteServer(&RequireModule<TMDO>().shcMDO());
    tbValTrfs->SetProviderName(QStringLiteral("prValTrfs"));
    tbValTrfs->SetPacketRecords(ValTrfsUnit::PacketSize);
    dsValTrfs->SetDataSet(tbValTrfs);
    grdBrowser()->SetDataSource(dsValTrfs);
    QList<GridColumn> columns = CaptionedColumns({
        {"VAL_TRF_ID", "Id."},          {"CBU_NRO", "CBU"},           {"CBU_ALIAS", "CBU Alias"},
        {"CONCEPTO", "Concepto"},       {"MOTIVO", "Motivo"},         {"REFERENCIA", "Referencia"},
        {"EMAIL", "E-Mail"},            {"FEC_EXPORT", "Fec. Exportación"}, {"FECHA", "Fec. Transf."},
        {"IMPORTE", "Importe"},         {"MONEDA", "Moneda"},         {"VAL_ESTADO", "Estado actual"},
        {"BCO_RZ_SOC", "Banco"},        {"NOM_SUC", "Sucursal"},      {"TipoExport", "Tipo Exportación"},
    });
    for (const char* hidden : {"VAL_ID", "VAL_EST_ID", "VAL_TIPO_ID", "COD_BCO", "BCO_CTA_TIPO", "BCO_CTA_NRO"})
        columns.append(HiddenColumn(hidden));
    grdBrowser()->SetColumns(columns);
    // The column being painted is not handed on, so DrawValEstCell gets the row and the column
    // list but cannot tell which cell it is styling.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawValEstCell(grdBrowser()->Columns(), Row, Style);
    });
    acExportable->SetHint(QStringLiteral("Habilitar la exportación en las transferencias seleccionadas"));
    acExportable->SetOnExecute([this](TAction&) { Exportable(); });
    acExportable->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(HasRows()); });
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acEdit()->SetOnExecute([this](TAction&) { EditTransf(); });
    // State 0 is the one Consultar leaves out as annulled, and -1 is rowInt's answer for a missing
    // or null field, so neither can be edited.
    acEdit()->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(HasRows() && rowInt("VAL_EST_ID") > 0); });
    acView()->SetOnExecute([this](TAction&) {
        if (HasRows())
            ShowValor(rowInt("VAL_ID"), rowInt("VAL_TIPO_ID"));
    });
}

void TwndValTrfs::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Transferencias"));
    SetAllowInsert(false);
    SetAllowDelete(false);
    TNavBarGroup* actions = nbNavBar()->AddGroup(QStringLiteral("Acciones"));
    actions->AddLink(acExportable);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    chkAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkAnulados"), query);
    chkAnulados->setText(QStringLiteral(" Incluir Val. Anulados"));
    chkSoloExportados = CreateComponent<TCheckBox>(QStringLiteral("chkSoloExportados"), query);
    chkSoloExportados->setText(QStringLiteral(" Solo Exportados"));
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    fields->addRow(chkSoloExportados);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    // Created here and not in the constructor, which is why FormClose tests the pointer before
    // using it.
    Archivo = new TTransferFileGroup(*this);
    // The transfers just written now carry their export date.
    Archivo->OnGenerated = [this] {
        // A list that was never consulted stays closed; writing a file must not run a query the
        // clerk did not ask for.
        if (tbValTrfs->Active())
            tbValTrfs->Reopen(false);
    };
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    Archivo->Init();
}

void TwndValTrfs::FormClose(TCloseAction& action)
{
    tbValTrfs->Close();
    if (Archivo)
        Archivo->Close();
    TSearchBrowser::FormClose(action);
}

void TwndValTrfs::AfterSearch() { FocusGridIfData(); }

bool TwndValTrfs::HasRows() const { return tbValTrfs->Active() && !tbValTrfs->IsEmpty(); }

// Gives -1 both for a field the dataset lacks and for a null one, so a caller cannot tell the two
// apart. Tests such as "> 0" reject both.
int TwndValTrfs::rowInt(const char* Field) const
{
    const TField* field = tbValTrfs->FindField(QString::fromLatin1(Field));
    return !field || field->IsNull() ? -1 : field->AsInteger();
}

void TwndValTrfs::Consultar()
{
    const auto busy = NewCursorSnapshot();
    // The conditions of the last search have to go before new ones are added, otherwise two
    // searches would narrow each other. The dataset stays closed until the set is complete.
    tbValTrfs->Close();
    tbValTrfs->ClearConditions();
    tbValTrfs->AddCondition(QStringLiteral("VALORES.FECHA"),
                            Variant::arrayOf({DateFromOrMin(TypedDate(*edDesde)), DateToOrMax(TypedDate(*edHasta))}),
                            coBetween, false);
    if (!chkAnulados->isChecked())
        tbValTrfs->AddCondition(QStringLiteral("VALORES.VAL_EST_ID"), 0, coNotEqual, false);
    // The null is only a filler, as an "is not null" test compares with no value.
    if (chkSoloExportados->isChecked())
        tbValTrfs->AddCondition(QStringLiteral("VALTRF.FEC_EXPORT"), Variant::null(), coIsNotNull, false);
    tbValTrfs->Open();
}

void TwndValTrfs::EditTransf()
{
    // Tested again because the method is public and can be called without passing through the
    // action's enabled state.
    if (!HasRows() || rowInt("VAL_EST_ID") <= 0)
        return;
    // One record is enough, since the dialog edits a single VAL_ID and the clerk keeps the place
    // in the list.
    if (TdlgValTrfEdit::EditTransf(rowInt("VAL_ID")) == mrOk)
        tbValTrfs->RefreshRecord();
}

void TwndValTrfs::Exportable()
{
    // Several rows may have changed at once, so the whole list is read again, and only when the
    // call reports success.
    if (SetSelectedTransfersExportable(grdBrowser()))
        tbValTrfs->Reopen(false);
}


#include "moc_uValTrfs.cpp"
