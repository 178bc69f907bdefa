/*
 * Common part of the dialogs that enter a provider's voucher: provider, number, letter, dates,
 * account and purchase condition. The constructor builds the controls, InitForm gives them their
 * dataset, and BeforeShow empties them and sets the defaults. From then on a picked provider
 * decides letter, VAT mark and account, and a new issue date recomputes the due dates. PostData
 * runs the checks, which stop the save by raising or aborting, before the base class gets control.
 */
#include "qntrcli/purchases/uCustomCbteProv.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/ProvFiscalChecks.h"
#include "qntrcli/vouchers/uCbteCondVtaBox.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace CustomCbteProvUnit {

using namespace BoundControls;

const QString kBreak = QStringLiteral("\r\r\n");

// The processes whose vouchers a provider stamps with a CAI or CAE.
bool isFiscalProcess(int PrcID)
{
    return PrcID == 16 || PrcID == 60 || PrcID == 61 || PrcID == 98 || PrcID == 99;
}

QString text(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsInteger() : 0;
}

TDBTextEdit* numberEdit(TdlgCustomCbteProv& dialog, const QString& name, QWidget* parent, TDataSource* source,
                        const char* field)
{
    auto* edit = dialog.CreateComponent<TDBTextEdit>(name, parent);
    edit->DataBinding()->SetDataSource(source);
    edit->DataBinding()->SetDataField(QLatin1String(field));
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

TDBDateEdit* dateEdit(TdlgCustomCbteProv& dialog, const QString& name, QWidget* parent, TDataSource* source,
                      const char* field)
{
    auto* edit = dialog.CreateComponent<TDBDateEdit>(name, parent);
    edit->DataBinding()->SetDataSource(source);
    edit->DataBinding()->SetDataField(QLatin1String(field));
    return edit;
}

} // namespace CustomCbteProvUnit

// Turns the server's reply about a repeated voucher into the question for the clerk, or into an
// empty text when there is nothing to ask. The reply holds, in order, the match code, the CID, the
// number, the issue date and the amount. Code 2 with CID 7, for example, asks about an equal point
// of sale and number and shows "CID: 7".
QString CbteRepetidoQuestion(const Variant& Reply)
{
    // Element 4 is read below, so a shorter reply counts as no duplicate.
    if (!Reply.isArray() || Reply.count() < 5)
        return QString();
    bool ok = false;
    // An empty code and a text that is not a number both leave ok false, which leads to the
    // default branch and no question.
    const int code = Reply[0].isEmptyOrNull() ? -1 : Reply[0].toString().trimmed().toInt(&ok);
    QString key;
    switch (ok ? code : -1) {
    case 1:
        key = QStringLiteral("punto de venta / número / letra");
        break;
    case 2:
        key = QStringLiteral("punto de venta / número");
        break;
    case 3:
        key = QStringLiteral("número / letra");
        break;
    default:
        return QString();
    }
    using CustomCbteProvUnit::kBreak;
    const Variant& issued = Reply[3];
    // The date may come as a date or as ready text; just a real date is formatted.
    const QString date = issued.isEmptyOrNull() ? QString()
                         : issued.type() == VarType::DateTime
                             ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), issued.toDateTime())
                             : issued.toString();
    const QString amount =
        Reply[4].isEmptyOrNull() ? QString() : FormatCurr(QStringLiteral("$ #,##0.00"), Reply[4].toCurrency());
    return QStringLiteral("Ya existe al menos un comprobante con igual %1 para este proveedor.").arg(key) + kBreak +
           QStringLiteral("- Número: %1").arg(Reply[2].toString()) + kBreak +
           QStringLiteral("- CID: %1").arg(Reply[1].toString()) + kBreak +
           QStringLiteral("- Fec. Emisión: %1").arg(date) + kBreak + QStringLiteral("- Importe: %1").arg(amount) +
           kBreak + QStringLiteral("¿Continúa?");
}

TdlgCustomCbteProv::TdlgCustomCbteProv(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    createHeader();
    acLoadProvGen = CreateAction(QStringLiteral("acLoadProvGen"), QStringLiteral("Proveedor genérico"));
    acLoadProvGen->SetShortCut(QKeySequence(Qt::Key_F3));
    acLoadProvGen->SetOnExecute([this](TAction&) { acLoadProvGenExecute(); });
    acProvEdit = CreateAction(QStringLiteral("acProvEdit"), QStringLiteral("Modificar proveedor"));
    acProvEdit->SetShortCut(QKeySequence(Qt::ALT | Qt::Key_F2));
    acProvEdit->SetOnExecute([this](TAction&) { acProvEditExecute(); });
}

TdlgCustomCbteProv::~TdlgCustomCbteProv() = default;

// Builds the header panel and puts it at the top of the client area. The bound controls point to
// m_dsHeader, which has no dataset yet, so this can run from the constructor.
void TdlgCustomCbteProv::createHeader()
{
    using namespace CustomCbteProvUnit;
    m_dsHeader = CreateComponent<TDataSource>(QStringLiteral("dsCbteHeader"), this);
    pnlHeader = CreateComponent<QWidget>(QStringLiteral("pnlHeader"), ClientArea());
    auto* grid = new QGridLayout(pnlHeader);
    grid->setContentsMargins(0, 0, 0, 0);

    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), pnlHeader);
    edDatos = CreateComponent<TTextEdit>(QStringLiteral("edDatos"), pnlHeader);
    edDatos->SetReadOnly(true);
    edDatos->setFocusPolicy(Qt::NoFocus);
    // There may be no account frame, so each use of frmCta in this code tests it first.
    frmCta = CreateCuentaFrame(pnlHeader, QStringLiteral("frmCta"));

    m_condVta = std::make_unique<TCbteCondVtaBox>(*this, pnlHeader);
    dsCondVta = m_condVta->Source();
    cbCondVta = m_condVta->Box();

    edCbtePtoVta = numberEdit(*this, QStringLiteral("edCbtePtoVta"), pnlHeader, m_dsHeader, "CBTE_PTOVTA");
    edCbteNro = numberEdit(*this, QStringLiteral("edCbteNro"), pnlHeader, m_dsHeader, "CBTE_NRO");
    cbCbteLetra = CreateComponent<TDBComboBox>(QStringLiteral("cbCbteLetra"), pnlHeader);
    cbCbteLetra->DataBinding()->SetDataSource(m_dsHeader);
    cbCbteLetra->DataBinding()->SetDataField(QStringLiteral("CBTE_LETRA"));
    // The clerk picks among the loaded letters and cannot type another.
    cbCbteLetra->setEditable(false);
    edFecEmision = dateEdit(*this, QStringLiteral("edFecEmision"), pnlHeader, m_dsHeader, "FEC_EMISION");
    edFecVenc = dateEdit(*this, QStringLiteral("edFecVenc"), pnlHeader, m_dsHeader, "FEC_VENC");
    edFecImput = dateEdit(*this, QStringLiteral("edFecImput"), pnlHeader, m_dsHeader, "FEC_IMPUT");
    edFecImput->setEnabled(false);

    auto* number = new QHBoxLayout;
    number->addWidget(edCbtePtoVta);
    number->addWidget(edCbteNro, 2);
    number->addWidget(cbCbteLetra);
    grid->addWidget(frmProveedor, 0, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("&Número :"), edCbtePtoVta), 0, 2);
    grid->addLayout(number, 0, 3);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Datos :"), edDatos), 1, 0);
    grid->addWidget(edDatos, 1, 1);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("&Fecha :"), edFecEmision), 1, 2);
    grid->addWidget(edFecEmision, 1, 3);
    if (frmCta)
        grid->addWidget(frmCta, 2, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Fec. Venc.:"), edFecVenc), 2, 2);
    grid->addWidget(edFecVenc, 2, 3);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Cond. Compra : "), cbCondVta), 3, 0);
    grid->addWidget(cbCondVta, 3, 1);
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Fec. Imput.:"), edFecImput), 3, 2);
    grid->addWidget(edFecImput, 3, 3);
    grid->setColumnStretch(1, 1);

    // A client area that already has a box layout keeps it and gets the panel as its first item;
    // without one a vertical layout is made.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    if (!area)
        area = new QVBoxLayout(ClientArea());
    area->insertWidget(0, pnlHeader);

    // The activated signal comes from the user's choice and not from code that sets the box, so
    // the handler can restore the former condition without being called again.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { cbCondVtaPropertiesEditValueChanged(); });
    // editingFinished also comes when the focus leaves an unchanged edit, which is why
    // fecEmisionEdited compares dates first.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionEdited(); });
}

// ---- life cycle ---------------------------------------------------------------------

void TdlgCustomCbteProv::FormCreate()
{
    TdlgCustomCbte::FormCreate();
    // Every provider voucher's lines, in its grid and in the line dialog,
    // show their prices and taxes with four decimals.
    for (const char* price : {"PR_NETO", "PR_FINAL", "IMP_DTO_RGO", "PR_NETO_DR", "PR_FINAL_DR", "PR_NETO_DET_DR",
                              "PR_FINAL_DET_DR", "TOT_IMPTOS"})
        if (TField* field = MDC().tbCbteDet->FindField(QLatin1String(price)))
            field->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    frmProveedor->SetAllowEdit(true);
    frmProveedor->OnChange = [this](TfrmPicker&, bool Found) { ProveedorChange(Found); };
    frmProveedor->OnCbteDatos = [this](TfrmProveedor&) { CbteDatosChange(); };
}

void TdlgCustomCbteProv::InitForm()
{
    TdlgCustomCbte::InitForm();
    m_dsHeader->SetDataSet(DataSet());
    // A letter fixed by the voucher's definition takes precedence: ProveedorChange looks for one
    // just while this is empty.
    m_defLetra = CbteDef ? CbteDef->Letra : QString();
    // Paired with ReleaseList in AfterShow, so the list is held while BeforeShow works.
    m_condVta->HoldList();
    // A permission rule withdraws the action by disabling it or taking its handler.
    frmProveedor->SetAllowEdit(acProvEdit->Enabled() && acProvEdit->OnExecute());
}

void TdlgCustomCbteProv::BeforeShow()
{
    // What the previous showing left is removed before the base class and the defaults below fill
    // the form.
    cbCbteLetra->clear();
    edDatos->clear();
    frmProveedor->Clear();
    if (frmCta)
        frmCta->Clear();
    TdlgCustomCbte::BeforeShow();
    frmProveedor->SetAllowGeneric(EntGenEnabled());
    frmProveedor->FocusEdit();
    if (frmCta) {
        frmCta->ResetFiltro();
        Variant filter;
        GetCtaTipoFilter(filter);
        frmCta->SetCtaTipoFilter(filter);
    }
    if (EntGenDefault())
        frmProveedor->SetProvGenerico();
    TFBClientDataSet* ds = DataSet();
    if (!m_defLetra.isEmpty()) {
        cbCbteLetra->addItem(m_defLetra);
        // The letter has to be in the list already, since setLetra selects it by searching there.
        setLetra(m_defLetra);
    }
    // With a book, point of sale and number come from it and the three number controls are locked
    // below. Without one the clerk types them from the provider's paper.
    const bool book = UsaTalonario();
    if (book && ds && ds->IsEditing()) {
        ds->FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(GetCbteNro());
        ds->FieldByName(QStringLiteral("CBTE_PTOVTA"))->SetAsInteger(GetPtoVta());
    }
    cbCbteLetra->setEnabled(!book);
    edCbtePtoVta->setEnabled(!book);
    edCbteNro->setEnabled(!book);
    m_condVta->ShowCondVta(GetCondVtaId());
    // A new voucher is dated the working day, as if the clerk had typed it.
    if (ds && ds->IsEditing())
        if (TField* fecha = ds->FindField(QStringLiteral("FEC_EMISION")); fecha && fecha->IsNull()) {
            fecha->SetAsDateTime(::UserSession().GetWorkDate());
            // A date set in code raises no editingFinished, so the handler is called by hand to
            // get the due dates computed.
            edFecEmisionPropertiesEditValueChanged();
        }
    // Remembers the date on display, so that leaving the edit untouched does not start a
    // recalculation.
    m_shownFecEmision = ds && ds->Active() && ds->FindField(QStringLiteral("FEC_EMISION"))
                            ? ds->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime()
                            : TDateTime();
}

void TdlgCustomCbteProv::AfterShow()
{
    m_condVta->ReleaseList();
    TdlgCustomCbte::AfterShow();
}

// ---- fields --------------------------------------------------------------------------

bool TdlgCustomCbteProv::hasField(const char* Name) const
{
    const TFBClientDataSet* ds = DataSet();
    return ds && ds->FindField(QLatin1String(Name));
}

QString TdlgCustomCbteProv::fieldText(const char* Name) const
{
    const TFBClientDataSet* ds = DataSet();
    const TField* f = ds ? ds->FindField(QLatin1String(Name)) : nullptr;
    return f ? f->AsString() : QString();
}

// Writes the letter to the dataset, starting an edit if needed, and selects it in the combo. An
// empty letter is stored as null, and one that the list lacks leaves the combo without a
// selection. Does nothing while the dataset is closed.
void TdlgCustomCbteProv::setLetra(const QString& Letra)
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    if (!ds->IsEditing())
        ds->Edit();
    TField* letter = ds->FieldByName(QStringLiteral("CBTE_LETRA"));
    if (Letra.isEmpty())
        letter->Clear();
    else
        letter->SetAsString(Letra);
    cbCbteLetra->setCurrentIndex(cbCbteLetra->findText(Letra));
}

// Adds two totals the voucher dataset already holds and recomputes neither: 30 and 12.50 give
// 42.50. A closed dataset gives zero.
Currency TdlgCustomCbteProv::GetTotPercepImptoGlob() const
{
    const TFBClientDataSet& cbte = *MDC().tbCbte;
    if (!cbte.Active())
        return Currency();
    return cbte.FieldByName(QStringLiteral("TotPercep"))->AsCurrency() +
           cbte.FieldByName(QStringLiteral("TotImptoGlob"))->AsCurrency();
}

// Fills the combo with the letters of the voucher type and returns the one to propose. A type with
// a single letter decides it alone, whatever the VAT classes; otherwise the pair of issuer and
// receiver is looked up in tbIvaClasifDef. The result is empty when a class is 0 or the pair has
// no row. The letter is returned, not stored: that is left to the caller.
QString TdlgCustomCbteProv::LoadCbteLetras(int CbteTipoID, int IvaEmisorID, int IvaReceptorID)
{
    using namespace CustomCbteProvUnit;
    TMDL& mdl = RequireModule<TMDL>();
    QString result;
    // Filling the list selects nothing: the combo writes the voucher's letter.
    const QSignalBlocker quiet(cbCbteLetra);
    {
        TFBClientDataSet& letters = *mdl.List(QStringLiteral("tbCbteTiposLetras"));
        // Closed before the parameter changes, so that Open fetches the rows of this type and not
        // those of an earlier call.
        letters.Close();
        letters.Params().ParamByName(QStringLiteral("CBTETIPO_ID")).SetAsInteger(CbteTipoID);
        const auto close = qScopeGuard([&letters] { letters.Close(); });
        letters.Open();
        cbCbteLetra->clear();
        if (letters.RecordCount() == 1) {
            result = CustomCbteProvUnit::text(letters, "CBTE_LETRA");
            cbCbteLetra->addItem(result);
        } else {
            for (letters.First(); !letters.Eof(); letters.Next())
                cbCbteLetra->addItem(CustomCbteProvUnit::text(letters, "CBTE_LETRA"));
        }
    }
    // Reached with an empty result when the type has several letters or none.
    if (result.isEmpty() && IvaEmisorID > 0 && IvaReceptorID > 0) {
        TFBClientDataSet& byClasses = *mdl.List(QStringLiteral("tbIvaClasifDef"));
        byClasses.Close();
        byClasses.Params().ParamByName(QStringLiteral("IVA_EMISOR_ID")).SetAsInteger(IvaEmisorID);
        byClasses.Params().ParamByName(QStringLiteral("IVA_RECEPTOR_ID")).SetAsInteger(IvaReceptorID);
        const auto close = qScopeGuard([&byClasses] { byClasses.Close(); });
        byClasses.Open();
        if (!byClasses.IsEmpty())
            result = CustomCbteProvUnit::text(byClasses, "CBTE_LETRA");
    }
    // Clearing the list lost the selection, so the voucher's present letter is selected again,
    // still with the signals blocked.
    cbCbteLetra->setCurrentIndex(cbCbteLetra->findText(fieldText("CBTE_LETRA")));
    return result;
}

void TdlgCustomCbteProv::showDatos(const QString& IvaClasif, const QString& Domicilio)
{
    edDatos->setText(QStringLiteral("%1 - Dom.: %2").arg(IvaClasif, Domicilio));
    // Shows a long text from its beginning.
    edDatos->setCursorPosition(0);
}

// ---- the provider -----------------------------------------------------------------------

void TdlgCustomCbteProv::ProveedorChange(bool Found)
{
    using namespace CustomCbteProvUnit;
    // Clearing the picker or failing to find a provider changes nothing: the voucher keeps the
    // data of the last one found.
    if (!Found)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    TFBClientDataSet& provider = *mdo.tbProveedor;
    // A dataset already open on this provider is used as it is and stays open. One opened here is
    // closed by the guard on every way out, exceptions included.
    const bool openedHere = !provider.Active() || integer(provider, "PROV_ID") != frmProveedor->ProvID();
    if (openedHere)
        mdo.OpenProveedor(frmProveedor->ProvID());
    const auto closeProvider = qScopeGuard([&mdo, openedHere] {
        if (openedHere)
            mdo.CloseProveedor();
    });

    EntidadID = integer(provider, "PROV_ID");
    const TField* classField = provider.FindField(QStringLiteral("IVA_CLASIF_ID"));
    // A null or missing class becomes 0, which hasClass below treats as no valid class.
    const int provClass = classField && !classField->IsNull() ? classField->AsInteger() : 0;
    const bool hasClass = provClass > 0;
    const int companyClass = GetSistemaIvaClasif();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();

    // The former letter goes first, from the field and from the list, because it was chosen for
    // another provider.
    if (m_defLetra.isEmpty()) {
        setLetra(QString());
        cbCbteLetra->clear();
        if (!hasClass) {
            MsgWarning(QStringLiteral("El proveedor no tiene asignada una condición de I.V.A válida.") +
                       QStringLiteral("\r\n") + QStringLiteral("No se podrá determinar la letra del comprobante."));
            // Classes of 0 skip the lookup by pair, so this call serves to fill the list. Its
            // result is dropped and nothing is selected, which leaves the letter to the clerk.
            LoadCbteLetras(CbteDef->CbteTipoID, 0, 0);
            cbCbteLetra->setCurrentIndex(-1);
        } else {
            // In a purchase the provider is the issuer and the company the receiver, which is the
            // order LoadCbteLetras expects.
            SetCbteLetra(LoadCbteLetras(CbteDef->CbteTipoID, provClass, companyClass));
            setLetra(GetCbteLetra());
        }
    }

    // A provider without a valid class gets "N" without the service being asked.
    cbte.FieldByName(QStringLiteral("DISCRIMINA_IVA"))
        ->SetAsString(hasClass && GetCbteService().DiscriminaIva(provClass, companyClass) ? QStringLiteral("S")
                                                                                           : QStringLiteral("N"));
    // Copied when both datasets have the field. PostData's checks read this mark to decide whether
    // type, code and number are required.
    if (TField* fiscal = cbte.FindField(QStringLiteral("REGISTRO_FISCAL")))
        if (const TField* own = provider.FindField(QStringLiteral("REGISTRO_FISCAL")))
            fiscal->SetAsString(own->AsString());

    {
        // The addresses are open just for this block, in which tbCbteDatos is filled and then read
        // for the address on display.
        mdo.OpenPerDom(integer(provider, "PER_ID"));
        const auto closeAddresses = qScopeGuard([&mdo] { mdo.ClosePerDom(); });
        MDC().FillCbteDatosProv();
        showDatos(CustomCbteProvUnit::text(provider, "IVA_CLASIF"), CustomCbteProvUnit::text(*MDC().tbCbteDatos, "FullDom"));
    }

    if (frmCta) {
        // The former provider's account is cleared before the frame is given the new provider and
        // its default account type.
        frmCta->Clear();
        frmCta->SetEntidad(CbteDef->BzoID, EntidadID, GetCtaTipoDefId());
    }
    // Called last, so the handler finds the letter, the VAT mark and the account already set.
    if (OnProveedorChange)
        OnProveedorChange(*this);
}

void TdlgCustomCbteProv::CbteDatosChange()
{

    // Name, VAT class and address are taken from tbCbteDatos, the voucher's data, and not from the
    // provider's record.
    const TFBClientDataSet& datos = *MDC().tbCbteDatos;
    frmProveedor->edRzSoc()->setText(CustomCbteProvUnit::text(datos, "RZ_SOC"));
    showDatos(CustomCbteProvUnit::text(datos, "IVA_CLASIF"), CustomCbteProvUnit::text(datos, "FullDom"));
}

void TdlgCustomCbteProv::FormShow() { frmProveedor->FocusEdit(); }

void TdlgCustomCbteProv::showEvent(QShowEvent* event)
{
    TdlgCustomCbte::showEvent(event);
    FormShow();
}

void TdlgCustomCbteProv::acLoadProvGenExecute()
{
    // The condition is tested again here, since the shortcut is another way to the action.
    if (EntGenEnabled())
        frmProveedor->SetProvGenerico();
}

void TdlgCustomCbteProv::acProvEditExecute()
{
    if (frmProveedor->ProvID() > 0)
        frmProveedor->EditProveedor();
}

// Takes the letter from the chosen AFIP voucher type and locks the combo on it. The combo is
// enabled first, so each early return leaves the choice to the clerk; just a letter that is in the
// loaded list ends with the combo disabled.
void TdlgCustomCbteProv::SetLetraFromAfipCbteTipo()
{
    cbCbteLetra->setEnabled(true);
    TFBClientDataSet* ds = DataSet();
    TField* type = ds ? ds->FindField(QStringLiteral("AFIP_CBTETIPO_ID")) : nullptr;
    if (!type || type->AsInteger() <= 0)
        return;
    TFBClientDataSet& types = *RequireModule<TMDL>().List(QStringLiteral("tbAfipCbteTipos"));
    // The search runs on a clone with its own cursor, so the shared list stays on its record.
    TClientDataSet lookup;
    if (types.Active())
        lookup.CloneCursor(&types, true);
    // A type that the list does not have is cleared from the voucher, and a closed list counts as
    // not having it.
    if (!types.Active() || !lookup.Locate(QStringLiteral("AFIP_CBTETIPO_ID"), type->AsInteger())) {
        if (!ds->IsEditing())
            ds->Edit();
        type->Clear();
        return;
    }
    const QString letter = MDC().GetAfipCbteTipoLetra(type->AsInteger()).trimmed();
    if (letter.isEmpty() || cbCbteLetra->findText(letter) < 0)
        return;
    setLetra(letter);
    cbCbteLetra->setEnabled(false);
}

// Copies point of sale, number and letter from the getters to the header. Unlike setLetra it
// starts no edit by itself: a dataset that is not being edited stays as it is.
void TdlgCustomCbteProv::ShowCbteNro()
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->IsEditing())
        return;
    ds->FieldByName(QStringLiteral("CBTE_PTOVTA"))->SetAsInteger(GetPtoVta());
    ds->FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(GetCbteNro());
    setLetra(GetCbteLetra());
}

// ---- header handlers ---------------------------------------------------------------------

void TdlgCustomCbteProv::cbCondVtaPropertiesEditValueChanged()
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    TField* condition = ds->FieldByName(QStringLiteral("COND_VTA_ID"));
    // Kept to put the condition back when the clerk answers No.
    const Variant previous = condition->Value();
    const Variant chosen = cbCondVta->EditValue();
    const int chosenID = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    // The comparison avoids starting an edit for a choice that changes nothing. No choice counts
    // as 0 and is stored as null.
    if (condition->AsInteger() != chosenID) {
        if (!ds->IsEditing())
            ds->Edit();
        if (chosenID == 0)
            condition->Clear();
        else
            condition->SetAsInteger(chosenID);
    }
    const TField* formaPago = ds->FindField(QStringLiteral("F_PAGO_ID"));
    // The question is for an F_PAGO_ID of 2 when TieneValores is false and there are values
    // loaded; otherwise the new condition stands without asking.
    if (!formaPago || formaPago->AsInteger() != 2 || TieneValores() || IsFPValoresEmpty())
        return;
    using CustomCbteProvUnit::kBreak;
    const QString question = QStringLiteral("El comprobante no acepta valores para la cond. de compra seleccionada.") +
                             kBreak + QStringLiteral("Si cambia de cond. de compra se borrarán los Valores cargados.") +
                             kBreak + QStringLiteral("¿Desea continuar?");
    if (AskWarning(question) == mrYes) {
        ClearFPValores();
        return;
    }
    // Field and box are both restored, so that the screen and the dataset show the same condition.
    condition->SetValue(previous);
    cbCondVta->SetEditValue(previous);
}

void TdlgCustomCbteProv::fecEmisionEdited()
{
    // Moves the typed text into the field first, because the comparison below reads the dataset
    // and not the edit.
    edFecEmision->DataBinding()->UpdateRecord();
    const TFBClientDataSet* ds = DataSet();
    const TDateTime fecha = ds && ds->Active() ? ds->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime() : TDateTime();
    if (fecha != m_shownFecEmision)
        edFecEmisionPropertiesEditValueChanged();
}

// Recomputes what depends on the issue date: the due dates and, for a book with ResetNroBy above
// 0, the voucher's number. It runs after an edit by the clerk and from BeforeShow when the working
// day is filled in.
void TdlgCustomCbteProv::edFecEmisionPropertiesEditValueChanged()
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const TField* field = ds->FieldByName(QStringLiteral("FEC_EMISION"));
    const TDateTime fecha = field->IsNull() ? TDateTime() : field->AsDateTime();
    // Noted before the work starts, so fecEmisionEdited does not repeat it for the same date.
    m_shownFecEmision = fecha;
    if (fecha.value() <= 0) {
        // A null and a zero date both go out as -1, one single mark for no date.
        RecalcVencimientos(TDateTime(-1));
        return;
    }
    RecalcVencimientos(fecha);
    if (UsaTalonario() && Talonario && Talonario->ResetNroBy > 0) {
        // The book needs the new date before GetNextNro, or the number would be asked for the
        // former one.
        Talonario->FecEmision = fecha;
        if (!ds->IsEditing())
            ds->Edit();
        ds->FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(Talonario->GetNextNro());
    }
}

// ---- checks ------------------------------------------------------------------------------

void TdlgCustomCbteProv::CheckAfipCbteTipo()
{
    if (!hasField("AFIP_CBTETIPO_ID"))
        return;
    const TField* type = DataSet()->FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"));
    // A type is compulsory just for vouchers with REGISTRO_FISCAL "S". For the others null is
    // accepted, but a type that is given must still be in the list.
    if (hasField("REGISTRO_FISCAL") && fieldText("REGISTRO_FISCAL") == u"S" && (type->IsNull() || type->AsInteger() <= 0))
        RaiseCliError(QStringLiteral("Debe seleccionar un tipo de comprobante."));
    if (type->IsNull())
        return;
    TFBClientDataSet& types = *RequireModule<TMDL>().List(QStringLiteral("tbAfipCbteTipos"));
    TClientDataSet lookup;
    if (types.Active())
        lookup.CloneCursor(&types, true);
    // A closed list is refused like a type that is not in it, since neither confirms the type.
    if (!types.Active() || !lookup.Locate(QStringLiteral("AFIP_CBTETIPO_ID"), type->AsInteger()))
        RaiseCliError(QStringLiteral("Debe seleccionar uno de los tipos de comprobantes habilitados para el proceso."));
}

// Asks the server whether the provider already has such a voucher and lets the clerk decide. An
// answer other than Yes aborts the caller, after moving the focus to NumberBox, which may be null.
// The keys come as parameters, so it needs no dialog or dataset of its own.
void CheckCbteProvRepetido(int CbteDefID, int ProvID, int PtoVta, int CbteNro, const QString& Letra, int CbteID,
                           QWidget* NumberBox)
{
    const QString question = CbteRepetidoQuestion(
        GetCbteService().FindCbteProvRepetido(CbteDefID, ProvID, PtoVta, CbteNro, Letra, CbteID));
    // A duplicate is saved only by a clerk who answers Yes on purpose.
    if (!question.isEmpty() && AskWarningDefaultNo(question) != mrYes) {
        if (NumberBox)
            NumberBox->setFocus();
        Abort();
    }
}

void TdlgCustomCbteProv::CheckCAE() { CheckProvCAE(*DataSet()); }

void TdlgCustomCbteProv::CheckCAEFecVenc() { CheckProvCAEFecVenc(*DataSet()); }

void TdlgCustomCbteProv::CheckCbteNro() { CheckProvCbteNro(*DataSet()); }

void TdlgCustomCbteProv::CheckCbteRepetido()
{
    const int point = GetPtoVta();
    const int number = GetCbteNro();
    const QString letter = GetCbteLetra();
    // The search needs all three parts: point 1 and number 25 without a letter ask nothing.
    if (point <= 0 || number <= 0 || letter.isEmpty())
        return;
    CheckCbteProvRepetido(CbteDef->CbteDefID, frmProveedor->ProvID(), point, number, letter, -1, edCbteNro);
}

// Runs the checks first and calls the base class last, so an error or an abort leaves before the
// base PostData runs. The checks read the dataset, not the controls.
void TdlgCustomCbteProv::PostData()
{
    TFBClientDataSet& ds = *DataSet();
    if (!ds.IsEditing())
        ds.Edit();
    // Other processes skip the fiscal checks and go straight to the number.
    if (CustomCbteProvUnit::isFiscalProcess(PrcID)) {
        CheckAfipCbteTipo();
        CheckFecIngreso();
        CheckCAE();
        CheckCAEFecVenc();
        CheckCbteNro();
    }
    const int point = ds.FieldByName(QStringLiteral("CBTE_PTOVTA"))->AsInteger();
    const int number = ds.FieldByName(QStringLiteral("CBTE_NRO"))->AsInteger();
    // The question comes when both are missing. Point 1 with number 0 goes on to CheckCbteRepetido
    // instead, which returns at once because it needs both. Numbers taken from a book are not
    // checked for repetition.
    if (point <= 0 && number <= 0) {
        if (AskWarning(QStringLiteral("No se ha ingresado el número del comprobante") + QStringLiteral("\r\n") +
                       QStringLiteral("¿Continúa?")) != mrYes)
            Abort();
    } else if (!UsaTalonario()) {
        CheckCbteRepetido();
    }
    // 0 stands for no account, whether the frame is missing or empty. Set before the base
    // PostData, so the value is in place when that runs.
    CtaID = frmCta && frmCta->CtaID() > 0 ? frmCta->CtaID() : 0;
    TdlgCustomCbte::PostData();
}

#include "moc_uCustomCbteProv.cpp"
