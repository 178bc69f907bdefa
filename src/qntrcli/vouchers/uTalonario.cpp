/*
 * Lets the clerk create or edit one numbering book and the voucher definitions attached to it. The
 * two entry functions at the end pass a book id through the parameter array; SetParams keeps it,
 * BeforeShow opens the shared tbTalonario dataset for that id in edit or insert state, and
 * AfterShow closes it again. Most inputs are bound straight to fields, but cbNumeracion is not:
 * BeforeShow loads it from RESET_NRO_BY and PostData writes it back. Choosing a fiscal printer or
 * a web service restricts the numbering inputs, and PostData refuses a book that has both.
 */
#include "qntrcli/vouchers/uTalonario.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/vouchers/uTalonarioCbtes.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace TalonarioUnit {

// The result of Find is dereferenced unchecked, so the data module has to exist before the dialog
// is constructed: the constructor's first initialisers already call this.
TMDG& mdg() { return *TCustomDM::Find<TMDG>(); }

TDataSource* list(TdlgTalonario& form, const char* name, const char16_t* dataSet)
{
    return BoundControls::SourceOf(form, QString::fromLatin1(name),
                                   TCustomDM::Find<TMDL>()->List(QString::fromUtf16(dataSet)));
}

// Null, empty, zero and negative keys all count as no choice: -1 and 0 give false, 3 gives true.
bool isSet(const Variant& key) { return !key.isEmptyOrNull() && key.toInt() > 0; }

} // namespace TalonarioUnit

// Members are initialised in the order the class declares them, and later ones use earlier ones:
// the data sources feed the bound inputs, pcDatos is the parent of both sheets, and gbFactElec is
// the parent of two lookups. Reordering the declarations would hand uninitialised pointers to
// these calls.
TdlgTalonario::TdlgTalonario(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsTalonario(BoundControls::SourceOf(*this, QStringLiteral("dsTalonario"), TalonarioUnit::mdg().tbTalonario))
    , dsTalonarioCbte(
          BoundControls::SourceOf(*this, QStringLiteral("dsTalonarioCbte"), TalonarioUnit::mdg().tbTalonarioCbte))
    , pcDatos(CreateComponent<TPageControl>(QStringLiteral("pcDatos"), ClientArea()))
    , tsDatos(CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcDatos, QStringLiteral("Datos")))
    , tsComprobantes(
          CreateComponent<TTabSheet>(QStringLiteral("tsComprobantes"), pcDatos, QStringLiteral("Comprobantes")))
    , edDescripcion(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), tsDatos, dsTalonario,
                                                      "DESCRIPCION"))
    , edPtoVta(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edPtoVta"), tsDatos, dsTalonario, "PTO_VTA"))
    , edLetra(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edLetra"), tsDatos, dsTalonario, "LETRA_CBTE"))
    , edNroCbte(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroCbte"), tsDatos, dsTalonario, "NRO_CBTE"))
    , cbNumeracion(CreateComponent<TComboBox>(QStringLiteral("cbNumeracion"), tsDatos))
    , edNroCai(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroCai"), tsDatos, dsTalonario, "NRO_CAI"))
    , edFecVenc(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecVenc"), tsDatos, dsTalonario, "FEC_VENC"))
    , edCantCbte(
          BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCantCbte"), tsDatos, dsTalonario, "CANT_CBTE"))
    , edCantDec(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCantDec"), tsDatos, dsTalonario, "CANT_DEC"))
    , cbMetCalc(BoundControls::BoundLookup(*this, QStringLiteral("cbMetCalc"), tsDatos, dsTalonario, "MET_CALC_ID",
                                           TalonarioUnit::list(*this, "dsMetCalc", u"tbMetCalc"),
                                           QStringLiteral("MET_CALC_ID"), QStringLiteral("MET_CALCULO")))
    , cbImprFiscal(BoundControls::BoundLookup(*this, QStringLiteral("cbImprFiscal"), tsDatos, dsTalonario,
                                              "IMPR_FISCAL_ID", TalonarioUnit::list(*this, "dsImpFiscales", u"tbImpFiscales"),
                                              QStringLiteral("IMPR_FISCAL_ID"), QStringLiteral("MARCA;MODELO;PUERTO")))
    , gbFactElec(CreateComponent<TGroupBox>(QStringLiteral("gbFactElec"), QStringLiteral(" Facturación electrónica  "), tsDatos))
    , cbCaeTipoSolic(BoundControls::BoundLookup(*this, QStringLiteral("cbCaeTipoSolic"), gbFactElec, dsTalonario,
                                                "CAE_TIPO_SOLIC_ID",
                                                TalonarioUnit::list(*this, "dsCaeTipoSolic", u"tbCaeTipoSolic"),
                                                QStringLiteral("CAE_TIPO_SOLIC_ID"),
                                                QStringLiteral("CAE_TIPO_SOLICITUD")))
    , cbWebServ(BoundControls::BoundLookup(*this, QStringLiteral("cbWebServ"), gbFactElec, dsTalonario, "WEB_SERV_ID",
                                           TalonarioUnit::list(*this, "dsWebServices", u"tbWebServices"),
                                           QStringLiteral("WEB_SERV_ID"), QStringLiteral("WS_DESCRIPCION;WS_OBJ_NAME")))
    , tvTalonarioCbte(CreateComponent<GridTableView>(QStringLiteral("tvTalonarioCbte"), tsComprobantes))
    , acInsertCbte(CreateAction(QStringLiteral("acInsertCbte"), QStringLiteral("Agregar")))
    , acDeleteCbte(CreateAction(QStringLiteral("acDeleteCbte"), QStringLiteral("Eliminar")))
{
    // The position of each item is the value stored in RESET_NRO_BY: 1 restarts by year, 2 by year
    // and month, and the blank item 0 is stored as null. Inserting or reordering items would
    // change the meaning of saved books.
    cbNumeracion->addItems({QString(), QStringLiteral("Reiniciar por año"), QStringLiteral("Reiniciar por año/mes")});
    for (TDBLookupComboBox* box : {cbMetCalc, cbImprFiscal, cbCaeTipoSolic, cbWebServ})
        box->SetClearKey(Qt::Key_Delete);
    auto* electronic = new QFormLayout(gbFactElec);
    electronic->addRow(QStringLiteral("Modalidad :"), cbCaeTipoSolic);
    electronic->addRow(QStringLiteral("Servicio Web :"), cbWebServ);

    auto* data = new QFormLayout(tsDatos);
    data->addRow(QStringLiteral("Descripción :"), edDescripcion);
    data->addRow(QStringLiteral("Pto. Vta. :"), edPtoVta);
    data->addRow(QStringLiteral("Letra :"), edLetra);
    data->addRow(QStringLiteral("Próximo Nro. :"), edNroCbte);
    data->addRow(QStringLiteral("Numeración :"), cbNumeracion);
    data->addRow(QStringLiteral("Nro. CAI :"), edNroCai);
    data->addRow(QStringLiteral("Fecha Venc. :"), edFecVenc);
    data->addRow(QStringLiteral("Cant. Cbtes. :"), edCantCbte);
    data->addRow(QStringLiteral("Cant. Decimales :"), edCantDec);
    data->addRow(QStringLiteral("Método de Cálculo :"), cbMetCalc);
    data->addRow(QStringLiteral("Impresora Fiscal :"), cbImprFiscal);
    data->addRow(gbFactElec);

    tvTalonarioCbte->SetDataSource(dsTalonarioCbte);
    // Captions hold accented text and are decoded as UTF-8, whereas the field names are plain
    // ASCII.
    for (const auto& [field, caption] : {std::pair{"CBTE_DSCR", "Comprobante"}, std::pair{"CBTE_CLASIF", "Clasificación"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        tvTalonarioCbte->AddColumn(column);
    }
    acInsertCbte->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertCbte->SetOnExecute([this](TAction&) { insertDefinition(); });
    acDeleteCbte->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDeleteCbte->SetOnExecute([this](TAction&) { deleteDefinition(); });
    auto* bar = new QToolBar(tsComprobantes);
    bar->addAction(acInsertCbte);
    bar->addAction(acDeleteCbte);
    auto* definitions = new QVBoxLayout(tsComprobantes);
    definitions->setContentsMargins(0, 0, 0, 0);
    definitions->addWidget(bar);
    definitions->addWidget(tvTalonarioCbte);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(pcDatos);

    connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
        if (pcDatos->currentWidget() == tsDatos)
            edDescripcion->setFocus();
    });
    // Qt emits currentIndexChanged for changes made by code as well as by the clerk, so the
    // handler can also run while the book is being loaded or closed.
    for (TDBLookupComboBox* numberer : {cbImprFiscal, cbWebServ})
        connect(numberer, &QComboBox::currentIndexChanged, this, [this] { numberingFollowsNumberer(); });
}

// DataSet(), which the methods below rely on, is tbTalonario from here on.
void TdlgTalonario::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Talonario"));
    SetDataSet(TalonarioUnit::mdg().tbTalonario);
}

void TdlgTalonario::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The id is the third element. A shorter array or a null there gives -1, which BeforeShow
    // treats as a new book; {0, false, 7} gives 7.
    m_talID = Params.array().size() > 2 && !Params[2].isEmptyOrNull() ? Params[2].toInt() : -1;
}

void TdlgTalonario::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& book = *DataSet();
    // The dataset is shared and may still hold another book, so it is closed before TAL_ID
    // changes; the new value takes effect on Open.
    book.Close();
    book.Params().ParamByName(QStringLiteral("TAL_ID")).SetValue(m_talID);
    book.Open();
    if (m_talID > 0)
        book.Edit();
    else
        book.Insert();
    const int reset = book.FieldByName(QStringLiteral("RESET_NRO_BY"))->AsInteger();
    // A stored value other than 1 or 2 shows as the blank item, and saving then clears the field.
    cbNumeracion->setCurrentIndex(reset == 1 || reset == 2 ? reset : 0);
    // Called directly because the lookups emit no signal when their index stays the same. It has
    // to follow the line that sets cbNumeracion, since it may reset that choice to blank.
    numberingFollowsNumberer();
    pcDatos->SetActivePage(tsDatos);
    // The page may already be the current one, in which case currentChanged does not fire and its
    // handler sets no focus.
    edDescripcion->setFocus();
}

void TdlgTalonario::AfterShow()
{
    TDataBaseDialog::AfterShow();
    DataSet()->Close();
}

// A printer disables both the next number and the restart rule; a web service disables just the
// restart rule, leaving the number editable. With neither, both are enabled and the current rule
// is kept, though a rule blanked earlier does not come back.
void TdlgTalonario::numberingFollowsNumberer()
{
    using TalonarioUnit::isSet;
    const bool printer = isSet(cbImprFiscal->EditValue());
    const bool service = isSet(cbWebServ->EditValue());
    edNroCbte->setEnabled(!printer);
    cbNumeracion->setEnabled(!printer && !service);
    if (!printer && !service)
        return;
    cbNumeracion->setCurrentIndex(0);
    TFBClientDataSet* book = DataSet();
    // The field can be assigned only while the book is in edit or insert state. If this is
    // skipped, PostData still clears it, because the combo is now at index 0.
    if (book && book->Active() && book->IsEditing())
        book->FieldByName(QStringLiteral("RESET_NRO_BY"))->Clear();
}

void TdlgTalonario::insertDefinition()
{
    ExecuteInsert<TdlgTalonarioCbtes>(false);
}

void TdlgTalonario::deleteDefinition()
{
    TFBClientDataSet& definitions = *TalonarioUnit::mdg().tbTalonarioCbte;
    // Removes the current row; with the dataset closed or empty the action does nothing.
    if (definitions.Active() && !definitions.IsEmpty())
        definitions.Delete();
}

// The checks run before anything is written, so a refused book keeps its field values and the
// clerk can correct them. RESET_NRO_BY must be set before the inherited call, which does the
// posting.
void TdlgTalonario::PostData()
{
    using TalonarioUnit::isSet;
    TFBClientDataSet& book = *DataSet();
    const auto value = [&book](const char* name) { return book.FieldByName(QString::fromLatin1(name))->Value(); };
    if (isSet(value("IMPR_FISCAL_ID")) && isSet(value("WEB_SERV_ID")))
        RaiseCliError(QStringLiteral("No puede seleccionar una Impresora Fiscal y un Servicio Web a la vez."));
    if (isSet(value("WEB_SERV_ID")) && value("CAE_TIPO_SOLIC_ID").isEmptyOrNull())
        RaiseCliError(QStringLiteral(
            "Si el talonario es de facturación electrónica debe seleccionar una modalidad de solicitud de C.A.E."));
    const Variant decimals = value("CANT_DEC");
    // Null is accepted as not given, and 0 is valid; -1 is refused.
    if (!decimals.isEmptyOrNull() && decimals.toInt() < 0)
        RaiseCliError(QStringLiteral("La cantidad de decimales debe ser mayor o igual a 0"));
    // Posting a definition posted the book too.
    if (!book.IsEditing())
        book.Edit();
    TField* reset = book.FieldByName(QStringLiteral("RESET_NRO_BY"));
    if (cbNumeracion->currentIndex() > 0)
        reset->SetAsInteger(cbNumeracion->currentIndex());
    else
        reset->Clear();
    TDataBaseDialog::PostData();
}

// A change of the definition list alone is a change of the book.
bool TdlgTalonario::IsDataModified()
{
    // Once a row has been posted the dataset is no longer being edited, but its change log still
    // counts the pending change, so the second test catches it.
    return TDataBaseDialog::IsDataModified() || (DataSet() && DataSet()->ChangeCount() > 0);
}

// The -1 in the third position makes BeforeShow insert a new book.
int ExecuteInsertTalonario()
{
    return Execute<TdlgTalonario>({0, false, -1});
}

// TalID must be positive to edit an existing book; zero or less opens the dialog on a new one.
int ExecuteEditTalonario(int TalID)
{
    return Execute<TdlgTalonario>({0, false, TalID});
}

#include "moc_uTalonario.cpp"
