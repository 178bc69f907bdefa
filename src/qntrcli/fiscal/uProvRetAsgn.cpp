/*
 * Shows the TMDO.tbProvRet list in a grid and lets it be changed when the caller allows it.
 * ShowProvRet packs its arguments by position, SetParams unpacks them, and BeforeShow takes a save
 * point of the list. Adding goes through TdlgProvRetAsgnDet, which works on the same dataset, and
 * deleting acts on the current row. The save point then decides whether anything has changed and
 * is what CancelData returns to, so it must be taken before the first change.
 */
#include "qntrcli/fiscal/uProvRetAsgn.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/uProvRetAsgnDet.h"
#include "qntrcli/fiscal/uRetEscalaView.h"
#include "qntrcli/fiscal/uRetencion.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ProvRetAsgnUnit {

// The dialog's methods reach the list through here, so they share one dataset and one current row
// with the insert dialog and with whoever else uses the module.
TFBClientDataSet& assignments()
{
    return *RequireModule<TMDO>().tbProvRet;
}

// Uses FindField, so a column the dataset lacks reads as an empty string instead of having to
// exist.
QString text(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

} // namespace ProvRetAsgnUnit

// Builds the controls and installs the action handlers. The handlers read m_allowChanges and
// m_fecha when they run, not here, so the values SetParams stores later are the ones that count.
TdlgProvRetAsgn::TdlgProvRetAsgn(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsProvRet(BoundControls::SourceOf(*this, QStringLiteral("dsProvRet"), &ProvRetAsgnUnit::assignments()))
{
    using BoundControls::ShortcutAction;
    auto* rows = new QVBoxLayout(ClientArea());
    lbRzSoc = new QLabel(ClientArea());
    lbRzSoc->setObjectName(QStringLiteral("lbRzSoc"));
    lbRzSoc->setStyleSheet(QStringLiteral("QLabel { color: white; background: gray; font-weight: bold; }"));
    rows->addWidget(lbRzSoc);
    acInsRet = ShortcutAction(*this, QStringLiteral("acInsRet"), QStringLiteral("Agregar un nuevo registro"),
                              Qt::Key_Insert);
    acDelRet = ShortcutAction(*this, QStringLiteral("acDelRet"), QStringLiteral("Borrar el registro seleccionado"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acViewEscala = CreateAction(QStringLiteral("acViewEscala"), QStringLiteral("Ver escala vigente asociada a la retención"));
    acViewRet = CreateAction(QStringLiteral("acViewRet"), QStringLiteral("Ver configuración de código de retención"));
    auto* buttons = new QHBoxLayout();
    for (TAction* action : {acInsRet, acDelRet, acViewEscala, acViewRet}) {
        auto* button = new QToolButton(ClientArea());
        // The button takes its text, tooltip and enabled state from the action, so the OnUpdate
        // handlers below control the buttons as well.
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    rows->addLayout(buttons);
    grdProvRet = ArticleGrids::Grid(*this, QStringLiteral("grdProvRet"), ClientArea(), dsProvRet,
                                    {{"RET_ABREV", "Abrev."},
                                     {"RET_TIPO", "Tipo"},
                                     {"COD_REG", "Régimen"},
                                     {"COD_RET", "Código"},
                                     {"DESCRIPCION", "Descripción"},
                                     {"DSCR_FULL", "Desc. adicional"},
                                     {"FEC_INI", "Desde"},
                                     {"FEC_FIN", "Hasta"},
                                     {"NOTA", "Nota"},
                                     {"EXENCION_NRO_CERT", "Certificado de exención"},
                                     {"EXENCION_PORC", "% Exención"},
                                     {"EXENCION_FEC_INI", "Exención desde"},
                                     {"EXENCION_FEC_FIN", "Exención hasta"},
                                     {"PORC_I", "% Inscripto"},
                                     {"PORC_NI", "% No inscripto"},
                                     {"MIN_NO_IMPONIBLE", "Mín. no imponible"},
                                     {"MIN_RET", "Mín. retención"},
                                     {"USA_ESCALA", "Usa escala", true},
                                     {"PROVINCIA", "Provincia"},
                                     {"EF_DESCRIPCION", "Fórmula"},
                                     {"IS_AUTO", "Automática", true},
                                     {"AGRUPA_RET", "Agrupa", true},
                                     {"Acumula", "Acumula", true},
                                     {"PERIODO_DSCR", "Período"}});
    rows->addWidget(grdProvRet, 1);

    acInsRet->SetOnExecute([](TAction&) { TdlgProvRetAsgnDet::DoInsert(); });
    acInsRet->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_allowChanges); });
    // Tests for rows again when executed, so an empty or closed list is never asked to delete even
    // if the action's enabled state is out of date.
    acDelRet->SetOnExecute([this](TAction&) {
        if (hasRows())
            ProvRetAsgnUnit::assignments().Delete();
    });
    acDelRet->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_allowChanges && hasRows()); });
    // Shows the scale for the type of the current row as of m_fecha, the date the dialog was
    // opened with, not today's date.
    acViewEscala->SetOnExecute([this](TAction&) {
        const TFBClientDataSet& row = ProvRetAsgnUnit::assignments();
        TdlgRetEscalaView::ShowEscala(row.FieldByName(QStringLiteral("RET_TIPO_ID"))->AsInteger(),
                                      ProvRetAsgnUnit::text(row, "RET_TIPO"), false, m_fecha);
    });
    // Only rows with USA_ESCALA "S" have a scale to show. A missing column reads as empty and
    // keeps the action disabled.
    acViewEscala->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(hasRows() && ProvRetAsgnUnit::text(ProvRetAsgnUnit::assignments(), "USA_ESCALA") == u"S");
    });
    acViewRet->SetOnExecute([](TAction&) {
        ViewRetencion(ProvRetAsgnUnit::assignments().FieldByName(QStringLiteral("RET_ID"))->AsInteger());
    });
    acViewRet->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows()); });
}

// The order of this list is a contract with SetParams, which reads provider, caption, date and
// permission at positions 2 to 5. Move an entry in one and the other must follow.
int TdlgProvRetAsgn::ShowProvRet(int Mode, int ProvID, bool AllowChanges, TDateTime Fecha, const QString& Caption)
{
    return Execute<TdlgProvRetAsgn>({Mode, 0, ProvID, Caption, Fecha, AllowChanges});
}

void TdlgProvRetAsgn::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Retenciones automáticas"));
    // Changes stay in the client's dataset; confirming the dialog does not apply them.
    SetApplyChanges(false);
    SetMultipleRecords(true);
    SetDataSet(&ProvRetAsgnUnit::assignments());
}

void TdlgProvRetAsgn::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_provID = GetParam(Params, 2, -1).toInt();
    m_caption = GetParam(Params, 3, QString()).toString();
    const Variant date = GetParam(Params, 4, Variant::null());
    // With no date given, the server's date is used rather than the workstation's clock. If the
    // permission at position 5 is missing, changes are not allowed.
    m_fecha = date.isEmptyOrNull() ? MD().GetServerDate() : date.toDateTime();
    m_allowChanges = GetParam(Params, 5, false).toBool();
}

void TdlgProvRetAsgn::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Marks the state to return to. It has to be read after the base class has prepared the data
    // and before the clerk can touch the list.
    m_savePoint = ProvRetAsgnUnit::assignments().SavePoint();
    lbRzSoc->setText(m_caption);
}

// Tests Active first, so a closed dataset counts as having no rows and the actions that depend on
// one stay disabled.
bool TdlgProvRetAsgn::hasRows() const
{
    const TFBClientDataSet& rows = ProvRetAsgnUnit::assignments();
    return rows.Active() && !rows.IsEmpty();
}

// The base class cancels first, which deals with any row still being edited; going back to the
// save point then undoes the additions and deletions already posted to the list.
void TdlgProvRetAsgn::CancelData()
{
    TDataBaseDialog::CancelData();
    TFBClientDataSet& rows = ProvRetAsgnUnit::assignments();
    if (rows.Active())
        rows.SetSavePoint(m_savePoint);
}

// Compares marks instead of rows: if the save point was 3 on opening and reads 4 now, the list has
// been modified. A closed dataset counts as unmodified. This replaces the base class's test rather
// than adding to it.
bool TdlgProvRetAsgn::IsDataModified()
{
    const TFBClientDataSet& rows = ProvRetAsgnUnit::assignments();
    return rows.Active() && rows.SavePoint() != m_savePoint;
}

#include "moc_uProvRetAsgn.cpp"
