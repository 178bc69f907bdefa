/*
 * Edits one concept row of the rental contract held in the shared MDG module, writing to the
 * nested rows without applying them to the server. Bound controls write straight to the row, while
 * the article and client frames are loaded in BeforeShow and copied back in PostData. PostData
 * checks the row against itself, against the contract's dates and against the other concepts
 * before the base class posts it. The list of functions is shared too, so the restriction set in
 * InitForm is lifted again in done.
 */
#include "qntrcli/services/uAlquilerCpto.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/ServiceConcepts.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace AlquilerCptoUnit {

// The article group InitForm hands to the article frame as its filter, so that the frame works
// with concept articles.
constexpr int ConceptGroup = 3;

// Returns the lookup module's own list, not a copy. A filter put on it here is seen by whoever
// else uses the list until it is released.
TFBClientDataSet& functions() { return *PersonsModules::MDL().List(QStringLiteral("tbExtFunct")); }

// The callers dereference the result at once, so the name must be a field the dataset really has.
// Names are plain Latin-1 literals.
TField* field(const TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

} // namespace AlquilerCptoUnit

// The data sources are built in the initializer list because they are const members and the
// controls bound in the body need them. The bound fields follow the current row of tbAlquilerCpto,
// so the dialog holds no copy of their values.
TdlgAlquilerCpto::TdlgAlquilerCpto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAlquilerCpto(BoundControls::SourceOf(*this, QStringLiteral("dsAlquilerCpto"),
                                             PersonsModules::MDG().tbAlquilerCpto))
    , dsExtFunct(BoundControls::SourceOf(*this, QStringLiteral("dsExtFunct"), &AlquilerCptoUnit::functions()))
    , acTextoDefecto(BoundControls::ShortcutAction(*this, QStringLiteral("acTextoDefecto"),
                                                   QStringLiteral("Generar texto por defecto"),
                                                   QKeySequence(Qt::CTRL | Qt::Key_T)))
    , acShowFunction(CreateAction(QStringLiteral("acShowFunction"),
                                  QStringLiteral("Vista previa de la función (Superusuario)")))
{
    using namespace BoundControls;
    QWidget* area = ClientArea();
    auto* layout = new QFormLayout(area);
    // m_frmArt owns the frame and frmArt is only a view of it for callers. The frame's widget sits
    // inside the client area, and the member is destroyed before the base class deletes its child
    // widgets.
    m_frmArt = CreateArticleFrame(area);
    frmArt = m_frmArt.get();
    frmArt->Widget()->setObjectName(QStringLiteral("frmArt"));
    frmArt->SetCaption(QStringLiteral("Concepto :"));
    layout->addRow(frmArt->Widget());
    edTexto = Bound<TDBTextEdit>(*this, QStringLiteral("edTexto"), area, dsAlquilerCpto, "TEXTO");
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(edTexto, 1);
    // The two buttons answer their shortcut or a click: Enter walking the
    // fields passes them by, so a second Enter never appends the address.
    auto* btnTexto = new TButton(area);
    btnTexto->SetAction(acTextoDefecto);
    btnTexto->setFocusPolicy(Qt::ClickFocus);
    textRow->addWidget(btnTexto);
    layout->addRow(QStringLiteral("Texto : "), textRow);

    auto* amount = new QGroupBox(QStringLiteral(" Importe neto  "), area);
    auto* amountLayout = new QFormLayout(amount);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), amount, dsAlquilerCpto, "IMPORTE");
    amountLayout->addRow(QStringLiteral("Manual : "), edImporte);
    cbFuncion = BoundLookup(*this, QStringLiteral("cbFuncion"), amount, dsAlquilerCpto, "EXT_FUNC_ID", dsExtFunct,
                            QStringLiteral("EXT_FUNC_ID"), QStringLiteral("DESCRIPCION"));
    // Delete empties the lookup and is the way back from a function to a typed amount: PostData
    // refuses an amount above 0 while EXT_FUNC_ID still has a value.
    cbFuncion->SetClearKey(Qt::Key_Delete);
    amountLayout->addRow(QStringLiteral("Función :"), cbFuncion);
    lbFuncImporte = new QLabel(amount);
    lbFuncImporte->setObjectName(QStringLiteral("lbFuncImporte"));
    auto* btnFunction = new TButton(amount);
    btnFunction->SetAction(acShowFunction);
    btnFunction->setFocusPolicy(Qt::ClickFocus);
    auto* functionRow = new QHBoxLayout;
    functionRow->addWidget(lbFuncImporte, 1);
    functionRow->addWidget(btnFunction);
    amountLayout->addRow(functionRow);
    chkProporc = Bound<TDBCheckBox>(*this, QStringLiteral("chkProporc"), amount, dsAlquilerCpto, "CALC_PROPORC");
    chkProporc->setText(QStringLiteral(" Proporcional a días de vigencia "));
    chkProporc->setToolTip(QStringLiteral("Calcular el importe proporcional según días de vigencia en período"));
    amountLayout->addRow(chkProporc);
    layout->addRow(amount);

    auto* period = new QGroupBox(QStringLiteral(" Vigencia "), area);
    auto* periodLayout = new QFormLayout(period);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), period, dsAlquilerCpto, "FEC_INI");
    periodLayout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), period, dsAlquilerCpto, "FEC_FIN");
    periodLayout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    layout->addRow(period);

    auto* billed = new QGroupBox(QStringLiteral(" Facturar a "), area);
    auto* billedLayout = new QVBoxLayout(billed);
    frmCliente = CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), billed);
    frmCliente->SetShowCtaCte(false);
    billedLayout->addWidget(frmCliente);
    layout->addRow(billed);
    // Room for the invoice line's text and the client's whole code.
    resize(640, sizeHint().height());

    // For a new concept, each valid article replaces TEXTO with its description, whatever was
    // typed before. The mode test keeps the invoice text of an existing concept when BeforeShow
    // loads its article.
    frmArt->SetOnChange([this](bool Valid) {
        if (Valid && Mode() == dmInsert)
            AlquilerCptoUnit::field(*DataSet(), "TEXTO")->SetAsString(frmArt->GetArtDscr());
    });
    // The index also changes when the lookup is cleared or set by code, so the label follows those
    // cases and not just a choice made by the user.
    connect(cbFuncion, &QComboBox::currentIndexChanged, this, [this] { ShowFuncImporte(); });
    acTextoDefecto->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmArt->ArtID() > 0); });
    acTextoDefecto->SetOnExecute([this](TAction&) { AppendDomicilio(); });
    // The preview needs both a system administrator and a chosen function, since the handler below
    // passes the lookup's value on without testing it.
    acShowFunction->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(::UserSession().IsSysAdmin() && !cbFuncion->EditValue().isEmptyOrNull());
    });
    acShowFunction->SetOnExecute(
        [this](TAction&) { ServiceConcepts::ShowFunction(AlquilerCptoUnit::functions(), cbFuncion->EditValue()); });
}

// Defined here and not in the header, where IArticleFrame is only declared: the unique_ptr needs
// the complete type to delete the frame.
TdlgAlquilerCpto::~TdlgAlquilerCpto() = default;

void TdlgAlquilerCpto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Concepto"));
    SetDataSet(PersonsModules::MDG().tbAlquilerCpto);
    // The contract dialog saves the contract and its nested rows in one apply, so accepting this
    // dialog must not send the concept on its own.
    SetApplyChanges(false);
}

// Position 2 holds the address text that AppendDomicilio adds. If the caller leaves it out, the
// text is empty.
void TdlgAlquilerCpto::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    Domicilio = GetParam(Params, 2, QString()).toString();
}

// Both filters are in place before the base class initialises the form. RestrictFunctions works on
// the shared list and is paired with ReleaseFunctions in done.
void TdlgAlquilerCpto::InitForm()
{
    ServiceConcepts::RestrictFunctions(AlquilerCptoUnit::functions(), ServiceConcepts::RentalFunctions);
    frmArt->SetFilterArtGrpID(AlquilerCptoUnit::ConceptGroup);
    TDataBaseDialog::InitForm();
}

// The base class goes first because it decides whether the dialog really closes. If the dialog is
// still visible it is still in use, and the function list must stay restricted to rental
// functions.
void TdlgAlquilerCpto::done(int result)
{
    TDataBaseDialog::done(result);
    if (!isVisible())
        ServiceConcepts::ReleaseFunctions(AlquilerCptoUnit::functions());
}

void TdlgAlquilerCpto::BeforeShow()
{
    using AlquilerCptoUnit::field;
    TDataBaseDialog::BeforeShow();
    frmArt->Clear();
    TClientDataSet& rental = *PersonsModules::MDG().tbAlquiler;
    TClientDataSet& concept_ = *DataSet();
    // A new concept starts with the contract's whole period and its tenant as the client to
    // invoice. These defaults already pass the period checks in PostData. The early return leaves
    // the article frame open for a choice.
    if (Mode() == dmInsert) {
        field(concept_, "FEC_INI")->SetValue(field(rental, "FEC_INI")->Value());
        field(concept_, "FEC_FIN")->SetValue(field(rental, "FEC_FIN")->Value());
        frmCliente->SetCliID(field(rental, "CLI_ID")->AsInteger());
        return;
    }
    frmArt->SetArtID(field(concept_, "ART_ID")->AsInteger());
    // The article of an existing concept is fixed; changing it means deleting the row and adding
    // another.
    frmArt->SetDisabled(true);
    if (Mode() == dmEdit) {
        frmCliente->SetCliID(field(concept_, "CLI_FACT_ID")->AsInteger());
        // Called explicitly so that the amount is shown even if loading the row did not move the
        // lookup's index.
        ShowFuncImporte();
    }
}

// Works on the row's field, which the bound edit shows. Each call appends again: "Expensas" with
// the address "Mitre 10" becomes "Expensas - Mitre 10", and a second call adds " - Mitre 10" once
// more.
void TdlgAlquilerCpto::AppendDomicilio()
{
    TField* text = AlquilerCptoUnit::field(*DataSet(), "TEXTO");
    text->SetAsString(text->AsString() + QStringLiteral(" - ") + Domicilio);
}

// The amount is only displayed; nothing is written to IMPORTE, which must not be above 0 when a
// function is chosen. If no TMDS module exists the label shows a zero amount.
void TdlgAlquilerCpto::ShowFuncImporte()
{
    const Variant function = cbFuncion->EditValue();
    if (function.isEmptyOrNull()) {
        lbFuncImporte->clear();
        return;
    }
    TMDS* script = TCustomDM::Find<TMDS>();
    const Currency amount = script ? script->EvalAlqImporte(function.toInt()) : Currency();
    lbFuncImporte->setText(FormatCurr(QStringLiteral("$ #,##0.00"), amount));
}

// Both ends count: periods that share one day overlap.
bool TdlgAlquilerCpto::HasSolapamiento(int ArtID, TDateTime Start, TDateTime End) const
{
    using AlquilerCptoUnit::field;
    // The current row is told apart by its key, so that an edited concept is not reported as
    // overlapping its own stored period.
    const int self = field(*DataSet(), "ALQ_CPTO_ID")->AsInteger();
    TClientDataSet others;
    // A second cursor over the same rows lets the loop run without moving the dialog's current
    // row, to which the controls are bound.
    others.CloneCursor(DataSet(), true);
    for (others.First(); !others.Eof(); others.Next()) {
        if (field(others, "ALQ_CPTO_ID")->AsInteger() == self || field(others, "ART_ID")->AsInteger() != ArtID)
            continue;
        const TDateTime rowStart = field(others, "FEC_INI")->AsDateTime();
        const TDateTime rowEnd = field(others, "FEC_FIN")->AsDateTime();
        // The three tests are: Start falls inside the row's period, the row lies wholly inside
        // Start..End, or End falls inside the row's period. For a row of 1 to 15 March, 15 to 31
        // March matches the first test, while 16 to 31 March matches none.
        if ((rowStart <= Start && Start <= rowEnd) || (Start <= rowStart && rowEnd <= End)
            || (rowStart <= End && End <= rowEnd))
            return true;
    }
    return false;
}

// Order matters: the frames' values are copied into the row, then the checks read the row, and the
// base class posts only if none of them has left the method.
void TdlgAlquilerCpto::PostData()
{
    using AlquilerCptoUnit::field;
    TClientDataSet& concept_ = *DataSet();
    if (frmArt->ArtID() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    field(concept_, "ART_ID")->SetAsInteger(frmArt->ArtID());
    field(concept_, "COD_ART")->SetAsString(frmArt->CodArt());
    field(concept_, "ARTICULO")->SetAsString(frmArt->GetArtDscr());
    // With no client in the frame, the three client fields keep the values they had.
    if (frmCliente->CliID() > 0) {
        field(concept_, "CLI_FACT_ID")->SetAsInteger(frmCliente->CliID());
        field(concept_, "COD_CLI")->SetAsString(frmCliente->CodCli());
        field(concept_, "RZ_SOC")->SetAsString(frmCliente->GetRzSoc());
    }
    // Three checks split the cases between function and amount. Without a function, 0 or 100
    // passes and -5 stops at the first. With a function, 0 passes, 100 stops at the second and -5
    // reaches the third.
    const bool function = !field(concept_, "EXT_FUNC_ID")->IsNull();
    const Currency amount = field(concept_, "IMPORTE")->AsCurrency();
    if (!function && amount < Currency())
        RaiseCliError(
            QStringLiteral("Debe seleccionar una función o bien ingresar un importe neto mayor o igual a 0."));
    if (function && amount > Currency())
        RaiseCliError(QStringLiteral("No puede seleccionar una función e ingresar un importe neto mayor a 0 a la vez."));
    if (amount < Currency())
        RaiseCliError(QStringLiteral("El importe neto debe ser mayor o igual que 0."));
    const TDateTime start = field(concept_, "FEC_INI")->AsDateTime();
    const TDateTime end = field(concept_, "FEC_FIN")->AsDateTime();
    // Equal dates are accepted, so a concept may last a single day.
    if (end < start)
        RaiseCliError(QStringLiteral("La fecha de inicio no puede ser mayor que la fecha fin."));
    TClientDataSet& rental = *PersonsModules::MDG().tbAlquiler;
    // The contract's own first and last days are allowed. In a contract from 1 January to 31
    // December, a concept ending on 31 December passes and one ending the next day does not.
    if (start < field(rental, "FEC_INI")->AsDateTime() || end > field(rental, "FEC_FIN")->AsDateTime())
        RaiseCliError(QStringLiteral("El período del concepto debe estar dentro del período del alquiler."));
    // An overlap is a warning, not an error. The question appears only after one is found, and any
    // answer but yes aborts before the row is posted.
    if ((Mode() == dmInsert || Mode() == dmEdit) && HasSolapamiento(frmArt->ArtID(), start, end)
        && AskWarning(QStringLiteral("El concepto [%1] ya ha sido asignado al alquiler en el período.\r\r\n"
                                     "¿Desea continuar igualmente?")
                          .arg(frmArt->GetArtDscr()))
               != mrYes)
        Abort();
    // Keeps the function's description beside its key for display, and empties it when the amount
    // is typed by hand.
    field(concept_, "FUNCION")->SetAsString(function ? cbFuncion->currentText() : QString());
    TDataBaseDialog::PostData();
}

#include "moc_uAlquilerCpto.cpp"
