/*
 * Turns the clerk's choices into a list of [field, value, operator] conditions for the caller's
 * query. SetParams stores the starting values, InitForm shows them and opens the tree of voucher
 * definitions, and OK builds the list into m_conditions before closing the dialog. GetResult
 * returns that stored copy, so it reads neither the boxes nor the tree. The shared user list is
 * held from FormCreate to FormClose.
 */
#include "qntrcli/vouchers/uCbteFiltro.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/vouchers/uFrameCbteDef.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CbteFiltroUnit {

// Presumes that the TMDL module exists before the dialog is built, because the constructor already
// binds this list.
TFBClientDataSet& users()
{
    return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbUsuarios"));
}

// One entry of the result, such as ["VW_CBTES.USR_ID", 7, coEqual].
Variant condition(const QString& field, const Variant& value, int op)
{
    return Variant::arrayOf({field, value, op});
}

} // namespace CbteFiltroUnit

TdlgCbteFiltro::TdlgCbteFiltro(QWidget* owner)
    : TBaseDialog(owner)
    , nbNavBar(CreateComponent<TNavBar>(QStringLiteral("nbNavBar"), this))
    , cbBuscarPor(CreateComponent<TComboBox>(QStringLiteral("cbBuscarPor"), ClientArea()))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde"), ClientArea()))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta"), ClientArea()))
    , dsUsuarios(CreateComponent<TDataSource>(QStringLiteral("dsUsuarios")))
    , cbUsuario(CreateComponent<TLookupComboBox>(QStringLiteral("cbUsuario"), ClientArea()))
    , frmCbteDef(CreateComponent<TfrmCbteDef>(QStringLiteral("frmCbteDef"), ClientArea()))
    , acSelectAll(CreateAction(QStringLiteral("acSelectAll"), QStringLiteral("Seleccionar todo")))
    , acUnselectAll(CreateAction(QStringLiteral("acUnselectAll"), QStringLiteral("DesSeleccionar todo")))
    , acExpand(CreateAction(QStringLiteral("acExpand"), QStringLiteral("Expandir")))
    , acCollapse(CreateAction(QStringLiteral("acCollapse"), QStringLiteral("Contraer")))
    , acShowNav(CreateAction(QStringLiteral("acShowNav"), QStringLiteral("Barra de navegación")))
{
    // The positions are the search modes: index 0 is the issue date and 1 the creation date, which
    // InitForm and BuildConditions rely on.
    cbBuscarPor->addItems({QStringLiteral(" Fec. Emisión"), QStringLiteral(" Fec. Alta")});
    dsUsuarios->SetDataSet(&CbteFiltroUnit::users());
    cbUsuario->SetListSource(dsUsuarios);
    cbUsuario->SetKeyFieldNames(QStringLiteral("USR_ID"));
    cbUsuario->SetListFieldNames(QStringLiteral("USR_NAME"));
    // The user is optional, so Delete empties the box and BuildConditions then leaves the user
    // out.
    cbUsuario->SetClearKey(Qt::Key_Delete);

    acSelectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acUnselectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    acExpand->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acCollapse->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    acShowNav->SetShortCut(QKeySequence(Qt::Key_F11));
    acSelectAll->SetOnExecute([this](TAction&) { frmCbteDef->SelectAll(true); });
    acUnselectAll->SetOnExecute([this](TAction&) { frmCbteDef->SelectAll(false); });
    acExpand->SetOnExecute([this](TAction&) { frmCbteDef->ExpandAll(true); });
    acCollapse->SetOnExecute([this](TAction&) { frmCbteDef->ExpandAll(false); });
    acShowNav->SetOnExecute([this](TAction&) { nbNavBar->setVisible(!nbNavBar->isVisible()); });
    // The conditions are taken while the definitions are still loaded, since AfterShow closes
    // their data. Setting the modal result comes last, so an exception while building leaves the
    // dialog open.
    acOk()->SetOnExecute([this](TAction&) {
        m_conditions = BuildConditions();
        SetModalResult(OkResult());
    });

    TNavBarGroup* options = nbNavBar->AddGroup(QStringLiteral("Opciones"));
    // acShowNav is not among the links: it hides the bar that would hold it, and F11 brings the
    // bar back.
    for (TAction* action : {acSelectAll, acUnselectAll, acExpand, acCollapse})
        options->AddLink(action);

    auto* content = new QHBoxLayout(ClientArea());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(nbNavBar);
    auto* right = new QVBoxLayout();
    auto* fields = new QFormLayout();
    fields->addRow(QStringLiteral("Buscar por "), cbBuscarPor);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(QStringLiteral("Usuario :"), cbUsuario);
    right->addLayout(fields);
    right->addWidget(frmCbteDef, 1);
    content->addLayout(right, 1);
    resize(620, 480);
}

void TdlgCbteFiltro::FormCreate()
{
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Filtro de Comprobantes"));
    nbNavBar->setVisible(true);
    // Paired with the CloseRef in FormClose; the list is shared, so each side must run once for
    // every dialog.
    CbteFiltroUnit::users().OpenRef();
}

void TdlgCbteFiltro::FormClose(TCloseAction& action)
{
    CbteFiltroUnit::users().CloseRef();
    TBaseDialog::FormClose(action);
}

// Every parameter has a default, and a null counts as missing for all but the mode. Missing dates
// become empty ones, missing ids -1 and a missing prefix flag true.
void TdlgCbteFiltro::SetParams(const Variant& Params)
{
    const int mode = GetParam(Params, 0, Variant(0)).toInt();
    // A negative mode means 0, the issue date.
    m_searchMode = mode < 0 ? 0 : mode;
    const Variant from = GetParam(Params, 1, Variant());
    const Variant to = GetParam(Params, 2, Variant());
    m_from = from.isEmptyOrNull() ? TDateTime() : from.toDateTime();
    m_to = to.isEmptyOrNull() ? TDateTime() : to.toDateTime();
    const Variant bzo = GetParam(Params, 3, Variant(-1));
    const Variant type = GetParam(Params, 4, Variant(-1));
    m_bzoID = bzo.isEmptyOrNull() ? -1 : bzo.toInt();
    m_cbteTipoID = type.isEmptyOrNull() ? -1 : type.toInt();
    const Variant prefix = GetParam(Params, 5, Variant(true));
    m_viewPrefix = prefix.isEmptyOrNull() ? true : prefix.toBool();
}

void TdlgCbteFiltro::InitForm()
{
    TBaseDialog::InitForm();
    cbBuscarPor->setCurrentIndex(m_searchMode == 1 ? 1 : 0);
    // An empty date has the value 0 and is shown as a blank box rather than as a date.
    edDesde->setText(m_from.value() > 0 ? DateToStr(m_from) : QString());
    edHasta->setText(m_to.value() > 0 ? DateToStr(m_to) : QString());
    // Without a BZO_ID the clerk may choose the kind of date and sees the definitions opened by
    // OpenByPrc. With one, the caller's mode is fixed and the tree is narrowed to that id and
    // type, then expanded. The disabled box keeps its index, which BuildConditions still reads.
    if (m_bzoID <= 0) {
        cbBuscarPor->setEnabled(true);
        frmCbteDef->OpenByPrc(-1);
    } else {
        cbBuscarPor->setEnabled(false);
        frmCbteDef->OpenByBzoTipo(m_bzoID, m_cbteTipoID);
        frmCbteDef->ExpandAll(true);
    }
}

// The date condition goes in whichever mode is chosen, so the list is never empty. Definitions and
// user are added only when chosen; leaving them out means no restriction on them.
Variant TdlgCbteFiltro::BuildConditions()
{
    using CbteFiltroUnit::condition;
    // Qualifies CBTEDEF_ID and USR_ID with the view or the table the caller queries; the date
    // fields go unqualified.
    const QString prefix = m_viewPrefix ? QStringLiteral("VW_CBTES.") : QStringLiteral("CBTE.");
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    VariantArray conditions;
    if (cbBuscarPor->currentIndex() == 1)
        // The whole last day of creation times.
        conditions.append(condition(QStringLiteral("FEC_ALTA"), Variant::arrayOf({from, to.addDays(1)}), coBetween));
    else
        conditions.append(condition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), coBetween));
    const Variant definitions = frmCbteDef->GetSelectedIds();
    if (!definitions.isEmptyOrNull())
        conditions.append(condition(prefix + QStringLiteral("CBTEDEF_ID"), definitions, coInList));
    const Variant user = cbUsuario->EditValue();
    if (!user.isEmptyOrNull())
        conditions.append(condition(prefix + QStringLiteral("USR_ID"), user, coEqual));
    return Variant(conditions);
}

void TdlgCbteFiltro::GetResult(Variant& Result)
{
    Result = m_conditions;
}

// Releases what InitForm opened in the frame, by either of its two ways.
void TdlgCbteFiltro::AfterShow()
{
    frmCbteDef->CloseData();
}

#include "moc_uCbteFiltro.cpp"
