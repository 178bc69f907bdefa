/*
 * Lets the clerk choose a business object, a period and some voucher types, and sends them to the
 * server through TMDC. The dialog works on two lists that belong to TMDL, not to itself: tbBzoPrc
 * is opened in InitForm and fills the combo, and choosing an entity reopens tbCbtesBzo for the
 * grid. The marks live in the SELEC field of that second list, where MarkAll, the grid, anyMarked
 * and generate meet. AfterShow closes both lists again.
 */
#include "qntrcli/vouchers/uCbteCtrlFec.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CbteCtrlFecUnit {

// The process whose business objects issue date-controlled vouchers.
constexpr int DateControlProcess = 9;

// Both lists are fetched by name on each use and no pointer to them is kept; the TMDL module has
// to exist before the dialog is constructed, because the constructor already binds to them.
TFBClientDataSet& list(const char* name) { return *TCustomDM::Find<TMDL>()->List(QString::fromLatin1(name)); }

// Turns the combo's protected hook for a user's choice into a callback. OnChosen is assigned after
// construction, hence the test before the call.
class EntityCombo : public TLookupComboBox
{
public:
    using TLookupComboBox::TLookupComboBox;
    std::function<void()> OnChosen;

protected:
    void UserChoseValue() override
    {
        if (OnChosen)
            OnChosen();
    }
};

} // namespace CbteCtrlFecUnit

TdlgCbteCtrlFec::TdlgCbteCtrlFec(QWidget* owner)
    : TBaseDialog(owner)
    , dsBzoPrc(BoundControls::SourceOf(*this, QStringLiteral("dsBzoPrc"), &CbteCtrlFecUnit::list("tbBzoPrc")))
    , dsCbtesBzo(BoundControls::SourceOf(*this, QStringLiteral("dsCbtesBzo"), &CbteCtrlFecUnit::list("tbCbtesBzo")))
    , cbEntidad(CreateComponent<CbteCtrlFecUnit::EntityCombo>(QStringLiteral("cbEntidad"), ClientArea()))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde"), ClientArea()))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta"), ClientArea()))
    , tvCbtes(CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), ClientArea()))
    , acSelectAll(CreateAction(QStringLiteral("acSelectAll"), QStringLiteral("Seleccionar todos")))
    , acUnselectAll(CreateAction(QStringLiteral("acUnselectAll"), QStringLiteral("Quitar selección")))
{
    cbEntidad->SetListSource(dsBzoPrc);
    cbEntidad->SetKeyFieldNames(QStringLiteral("BZO_ID"));
    cbEntidad->SetListFieldNames(QStringLiteral("OBJ_NAME"));
    static_cast<CbteCtrlFecUnit::EntityCombo*>(cbEntidad)->OnChosen = [this] { entityChosen(); };

    tvCbtes->SetDataSource(dsCbtesBzo);
    // Just the SELEC column is a check box and editable; the description stays read-only, so the
    // grid changes nothing but marks.
    for (const auto& [field, caption, mark] :
         {std::tuple{"CBTE_DSCR", "Comprobante", false}, std::tuple{"SELEC", "Selec.", true}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        column.checkColumn = mark;
        column.editable = mark;
        tvCbtes->AddColumn(column);
    }
    acSelectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acSelectAll->SetOnExecute([this](TAction&) { MarkAll(true); });
    acUnselectAll->SetOnExecute([this](TAction&) { MarkAll(false); });
    // The grid's own menu gives way to the marks.
    tvCbtes->SetTag(1);
    tvCbtes->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvCbtes->addAction(acSelectAll);
    tvCbtes->addAction(acUnselectAll);
    // The modal result is set after generate returns. When a check or the server raises, that line
    // is skipped and the dialog keeps its dates and marks for another try.
    acOk()->SetOnExecute([this](TAction&) {
        generate();
        SetModalResult(OkResult());
    });

    auto* layout = new QVBoxLayout(ClientArea());
    auto* entity = new QFormLayout;
    entity->addRow(QStringLiteral("Entidad :"), cbEntidad);
    layout->addLayout(entity);
    auto* period = CreateComponent<TGroupBox>(QStringLiteral("gbPeriodo"), QStringLiteral(" Período "), ClientArea());
    auto* dates = new QFormLayout(period);
    dates->addRow(QStringLiteral("Desde :"), edDesde);
    dates->addRow(QStringLiteral("Hasta :"), edHasta);
    layout->addWidget(period);
    layout->addWidget(tvCbtes, 1);
    resize(480, 460);
}

void TdlgCbteCtrlFec::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Control de fecha"));
}

void TdlgCbteCtrlFec::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // The entity is the second element, so a shorter array or a plain value means no preset.
    // ExecuteCbteCtrlFec fills the unused first place with Null.
    m_bzoID = Params.isArray() && Params.array().size() > 1 ? Params[1] : Variant::null();
}

void TdlgCbteCtrlFec::InitForm()
{
    TBaseDialog::InitForm();
    TFBClientDataSet& objects = CbteCtrlFecUnit::list("tbBzoPrc");
    // Closed first because the list may still hold rows of an earlier use; the new PRC_ID takes
    // effect with the next Open.
    objects.Close();
    objects.Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(CbteCtrlFecUnit::DateControlProcess);
    objects.Open();
}

void TdlgCbteCtrlFec::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // Null, 0 and -1 all leave the combo free for the clerk.
    if (m_bzoID.isEmptyOrNull() || m_bzoID.toInt() <= 0)
        return;
    TFBClientDataSet& objects = CbteCtrlFecUnit::list("tbBzoPrc");
    // The lookup asks for the key itself, purely to see whether it is listed. An entity outside
    // process 9 is not preset and the combo stays enabled, so the clerk is not locked onto a value
    // without a row.
    if (!objects.Lookup(QStringLiteral("BZO_ID"), m_bzoID, QStringLiteral("BZO_ID")).isEmptyOrNull()) {
        cbEntidad->SetEditValue(m_bzoID);
        cbEntidad->setEnabled(false);
        // Called directly so that the voucher types of the preset entity are loaded before the
        // dialog shows; with the combo locked, the clerk could not trigger it.
        entityChosen();
    }
}

void TdlgCbteCtrlFec::AfterShow()
{
    CbteCtrlFecUnit::list("tbCbtesBzo").Close();
    CbteCtrlFecUnit::list("tbBzoPrc").Close();
    TBaseDialog::AfterShow();
}

void TdlgCbteCtrlFec::entityChosen()
{
    TFBClientDataSet& types = CbteCtrlFecUnit::list("tbCbtesBzo");
    // Closing comes before the test for an empty entity, so clearing the combo also empties the
    // grid and no types of the former entity can be marked.
    types.Close();
    const Variant entity = cbEntidad->EditValue();
    if (entity.isEmptyOrNull())
        return;
    types.Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(entity);
    types.Open();
    // The mark is the clerk's own, in a list the server only sends.
    types.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
}

void TdlgCbteCtrlFec::MarkAll(bool Mark)
{
    TFBClientDataSet& types = CbteCtrlFecUnit::list("tbCbtesBzo");
    if (!types.Active())
        return;
    types.DisableControls();
    const TBookmark place = types.GetBookmark();
    // Runs on an error as well. The position is restored before the controls are enabled, so the
    // grid does not show the walk through the rows; an invalid bookmark, as an empty list may
    // give, is skipped.
    const auto restore = qScopeGuard([&types, &place] {
        if (place.isValid())
            types.GotoBookmark(place);
        types.EnableControls();
    });
    for (types.First(); !types.Eof(); types.Next()) {
        types.Edit();
        types.FieldByName(QStringLiteral("SELEC"))->SetAsString(Mark ? QStringLiteral("S") : QStringLiteral("N"));
        types.Post();
    }
}

bool TdlgCbteCtrlFec::anyMarked() const
{
    // Walks a cloned cursor over the same rows, so the grid's current row does not move and the
    // method can stay const.
    TClientDataSet rows;
    rows.CloneCursor(&CbteCtrlFecUnit::list("tbCbtesBzo"), true);
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S")
            return true;
    return false;
}

void TdlgCbteCtrlFec::generate()
{
    const TDateTime start = TypedDate(edDesde->text());
    const TDateTime end = TypedDate(edHasta->text());
    // A date that is blank or unreadable is expected as a value not above 0; both ends of the
    // period are needed before their order is checked.
    if (!(start.value() > 0) || !(end.value() > 0))
        RaiseCliError(QStringLiteral("Debe ingresar las fechas del período a generar."));
    CheckPeriodDates(start, end);
    TFBClientDataSet& types = CbteCtrlFecUnit::list("tbCbtesBzo");
    // A mark just ticked may still be in an unposted edit. Posting it first lets the cloned cursor
    // and the data sent below include it.
    if (types.Active() && types.IsEditing())
        types.Post();
    if (!types.Active() || !anyMarked())
        RaiseCliError(QStringLiteral("Debe seleccionar al menos un comprobante."));
    TCustomDM::Find<TMDC>()->GenCbteCtrlFec(start, end, types.Data());
}

int ExecuteCbteCtrlFec(const Variant& BzoID)
{
    return Execute<TdlgCbteCtrlFec>({Variant::null(), BzoID});
}

#include "moc_uCbteCtrlFec.cpp"
