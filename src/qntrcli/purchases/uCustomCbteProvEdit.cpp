/*
 * Lets a clerk correct a stored provider voucher through a header, a page of bound fields and a
 * page of lines. FormCreate builds the controls, BeforeShow loads what the checks need, and
 * PostData runs those checks before the base class saves. The settlement id, its date and the
 * provider id are read in BeforeShow and used later by the checks and the line dialog, so
 * BeforeShow has to run before either. A failed check leaves PostData by raising or aborting,
 * which keeps the base save from being reached.
 */
#include "qntrcli/purchases/uCustomCbteProvEdit.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/purchases/uCbteProvEditDet.h"
#include "qntrcli/purchases/uCustomCbteProv.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace CustomCbteProvEditUnit {

using namespace BoundControls;

// Account type handed to the fixed-fund picker's filter, so that it offers accounts of this type.
constexpr int FixedFundAccounts = 104;
// The COND_VTA_ID value for which checkFechasImputados compares dates with the oldest imputed
// voucher.
constexpr int OnAccount = 2;
const QString Break = QStringLiteral("\r\r\n");

// A missing field and a null one both give 0, so callers test for a value above 0 rather than for
// presence. Unlike text(), it does not look at whether the dataset is open; the callers see to
// that where it matters.
int integer(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QLatin1String(Name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// A closed dataset, a missing field and a null value all give an empty string, so showHeader can
// fill its boxes even when a dataset has not been opened.
QString text(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.Active() ? DataSet.FindField(QLatin1String(Name)) : nullptr;
    return field && !field->IsNull() ? field->AsString() : QString();
}

TTextEdit* readOnlyBox(TdlgCustomCbteProvEdit& Form, const char* Name, QWidget* Parent)
{
    auto* box = Form.CreateComponent<TTextEdit>(QString::fromLatin1(Name), Parent);
    box->setReadOnly(true);
    return box;
}

// Double clicks on a read-only box.
class DoubleClickFilter : public QObject
{
public:
    // The box is passed as the parent, so Qt destroys the filter together with the box it watches
    // and the callback cannot outlive it.
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_onDoubleClick();
            // Returning true stops the event here, so the text box does not also apply its own
            // double-click handling, such as selecting a word.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onDoubleClick;
};

} // namespace CustomCbteProvEditUnit

TdlgCustomCbteProvEdit::TdlgCustomCbteProvEdit(QWidget* owner) : TdlgCustomCbteEdit(owner) {}

void TdlgCustomCbteProvEdit::FormCreate()
{
    using namespace CustomCbteProvEditUnit;
    // The base goes first: the code below relies on its dataset, its client area and the layout of
    // that area.
    TdlgCustomCbteEdit::FormCreate();
    dsCbteEditar = SourceOf(*this, QStringLiteral("dsCbteEditar"), DataSet());

    auto* header = new QWidget(ClientArea());
    auto* top = new QGridLayout(header);
    lbCbteDscr = new QLabel(header);
    lbCbteDscr->setObjectName(QStringLiteral("lbCbteDscr"));
    edProveedor = readOnlyBox(*this, "edProveedor", header);
    edDomicilio = readOnlyBox(*this, "edDomicilio", header);
    edEstado = readOnlyBox(*this, "edEstado", header);
    edCbteID = readOnlyBox(*this, "edCbteID", header);
    edCbteID->setToolTip(QStringLiteral("Doble clic para ver el comprobante"));
    edCbteID->installEventFilter(new DoubleClickFilter(edCbteID, [this] { edCbteIDDblClick(); }));
    top->addWidget(lbCbteDscr, 0, 0, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Proveedor :"), header), 1, 0);
    top->addWidget(edProveedor, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Domicilio :"), header), 2, 0);
    top->addWidget(edDomicilio, 2, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Estado :"), header), 3, 0);
    top->addWidget(edEstado, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("CID :"), header), 3, 2);
    top->addWidget(edCbteID, 3, 3);

    pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), ClientArea());
    tsDatos = new TTabSheet(pcDatos, QStringLiteral("Datos"));
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    m_datos = new QGridLayout(tsDatos);
    edCbtePtoVta = Bound<TDBTextEdit>(*this, QStringLiteral("edCbtePtoVta"), tsDatos, dsCbteEditar, "CBTE_PTOVTA");
    edCbteNro = Bound<TDBTextEdit>(*this, QStringLiteral("edCbteNro"), tsDatos, dsCbteEditar, "CBTE_NRO");
    edCbteLetra = Bound<TDBTextEdit>(*this, QStringLiteral("edCbteLetra"), tsDatos, dsCbteEditar, "CBTE_LETRA");
    // The letter is shown but cannot be typed here; the duplicate check reads it through
    // GetCbteLetra().
    edCbteLetra->setEnabled(false);
    auto* number = new QHBoxLayout;
    number->addWidget(edCbtePtoVta);
    number->addWidget(edCbteNro, 2);
    number->addWidget(edCbteLetra);
    m_datos->addWidget(new QLabel(QStringLiteral("Número :"), tsDatos), 0, 0);
    m_datos->addLayout(number, 0, 1);
    // Adds one label and bound date box on the given grid row and returns the box. Rows 1 to 4 are
    // taken by the dates, 5 by the external number and 6 by the fund; a new row in this grid needs
    // a number after those.
    const auto date = [&](int Row, const char* Caption, const char* Name, const char* Field) {
        auto* edit = Bound<TDBDateEdit>(*this, QString::fromLatin1(Name), tsDatos, dsCbteEditar, Field);
        m_datos->addWidget(new QLabel(QString::fromUtf8(Caption), tsDatos), Row, 0);
        m_datos->addWidget(edit, Row, 1);
        return edit;
    };
    edFecEmision = date(1, "Fecha :", "edFecEmision", "FEC_EMISION");
    edFecIngreso = date(2, "Fec. Ingr.:", "edFecIngreso", "FEC_INGRESO");
    edFecImput = date(3, "Fec. Imput.:", "edFecImput", "FEC_IMPUT");
    edFecVenc = date(4, "Fec. Venc.:", "edFecVenc", "FEC_VENC");
    edNroCbte = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCbte"), tsDatos, dsCbteEditar, "NRO_CBTE");
    m_datos->addWidget(new QLabel(QStringLiteral("Nro. Ext. :"), tsDatos), 5, 0);
    m_datos->addWidget(edNroCbte, 5, 1);
    frmCtaFF = CreateCuentaFrame(tsDatos, QStringLiteral("frmCtaFF"));
    // The picker can be null. Row 6 then stays empty, and BeforeShow and PostData test the pointer
    // again before using it.
    if (frmCtaFF) {
        frmCtaFF->lbCuenta()->setText(QStringLiteral("Fondo Fijo :"));
        frmCtaFF->SetCtaTipoFilter(FixedFundAccounts);
        // Clearing has to be allowed, because an emptied picker is how PostData learns that the
        // stored fund must be removed.
        frmCtaFF->SetAllowClear(true);
        m_datos->addWidget(frmCtaFF, 6, 0, 1, 2);
    }

    tsConceptos = new TTabSheet(pcDatos, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    tvCbteDet = AddCbteGrid(*this, tsConceptos, MDC().tbCbteDetEditar, QStringLiteral("CbteDet"),
                            {{"COD_ART", "Cód. Art."}, {"DESCRIPCION", "Descripción"}, {"CANT", "Cant."},
                             {"PR_NETO", "Importe"}, {"IMPORTE", "SubTotal"}, {"SALDO", "Saldo"}});
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Modificar"), QKeySequence(Qt::Key_F2));
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    // F2 works on a line, so the action is enabled only with the lines page in front and at least
    // one line loaded.
    acEdit->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(pcDatos->currentWidget() == tsConceptos && MDC().tbCbteDetEditar->Active()
                          && !MDC().tbCbteDetEditar->IsEmpty());
    });
    auto* lines = new QToolBar(tsConceptos);
    lines->addAction(acEdit);
    auto* conceptos = new QVBoxLayout(tsConceptos);
    conceptos->addWidget(lines);
    conceptos->addWidget(tvCbteDet);
    // The mouse goes through the same action as F2, so both ways of opening a line end in
    // acEditExecute.
    WireGridMouse(*tvCbteDet, [this] { acEdit->Execute(); });

    // The client area must already have a QVBoxLayout, since the cast gives null for any other
    // kind. Inserting at 0 and 1 puts the header and the pages above whatever the base placed
    // there, and the stretch of 1 gives the pages the spare height.
    auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
    layout->insertWidget(0, header);
    layout->insertWidget(1, pcDatos, 1);
}

void TdlgCustomCbteProvEdit::BeforeShow()
{
    using namespace CustomCbteProvEditUnit;
    TdlgCustomCbteEdit::BeforeShow();
    // Reset on every showing, so a voucher without a settlement does not inherit the id and date
    // of the one shown before. The value -1 makes checkFechaRendicion pass and leaves the fund
    // picker enabled.
    m_rendicionId = -1;
    m_rendicionFecha = TDateTime();
    TClientDataSet settlements;
    settlements.SetData(MDC().GetCbteImputados(CbteID));
    if (settlements.Active() && !settlements.IsEmpty()) {
        // Only the first row is read; its id and date stand for the settlement even if the reply
        // holds more rows.
        settlements.First();
        m_rendicionId = integer(settlements, "CBTE_ID");
        m_rendicionFecha = settlements.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    }
    m_provId = integer(*DataSet(), "ID");
    // With a talonario the point of sale and number are locked, and checkCbteRepetido skips its
    // server check on the same condition. The two places have to stay in step.
    const bool booked = HasTalonario();
    edCbtePtoVta->setEnabled(!booked);
    edCbteNro->setEnabled(!booked);
    if (frmCtaFF) {
        const int fund = integer(*DataSet(), "CTA_FONDO_FIJO_ID");
        // A null or zero fund clears the picker, so an account left from an earlier showing cannot
        // be written to this voucher by PostData.
        if (fund > 0)
            frmCtaFF->SetCtaID(fund);
        else
            frmCtaFF->Clear();
        // Once a settlement covers the voucher the fund is fixed. PostData still reads the locked
        // picker, which is why the account is loaded before it is disabled.
        frmCtaFF->setEnabled(m_rendicionId <= 0);
    }
    showHeader();
    pcDatos->setCurrentWidget(tsDatos);
}

// The line's article and description, saved with the header.
void TdlgCustomCbteProvEdit::acEditExecute()
{
    using namespace CustomCbteProvEditUnit;
    TFBClientDataSet& line = *MDC().tbCbteDetEditar;
    // Checked again here, so the method does not depend on the action's enabled state when it is
    // called directly.
    if (!line.Active() || line.IsEmpty())
        return;
    auto dialog = CreateUnownedForm<TdlgCbteProvEditDet>();
    // The dialog's fields are filled before ShowWithParams, which takes only the mode and a zero
    // id. The description is editable only when ART_DSCR_EDIT is exactly "S"; null or a missing
    // field counts as no.
    dialog->ProvID = m_provId;
    dialog->ArtID = integer(line, "ART_ID");
    dialog->DscrEditable = text(line, "ART_DSCR_EDIT") == u"S";
    Variant none;
    dialog->ShowWithParams({int(dmEdit), 0}, none);
}

// These boxes hold copied text, not bound fields, so this must be called again after the datasets
// are reloaded.
void TdlgCustomCbteProvEdit::showHeader()
{
    using namespace CustomCbteProvEditUnit;
    lbCbteDscr->setText(QStringLiteral("%1  Nº %2").arg(windowTitle(), FormatCbteNro()));
    edProveedor->setText(text(*tbCbteDatos, "CodRzSoc"));
    edDomicilio->setText(text(*tbCbteDatos, "DomFull"));
    edEstado->setText(text(*tbCbte, "CBTE_ESTADO"));
    edCbteID->setText(QString::number(CbteID));
}

void TdlgCustomCbteProvEdit::edCbteIDDblClick()
{
    ShowCbteFromDataSet(*tbCbte);
    // The viewer may have changed the voucher.
    OpenCbte();
    OpenCbteDatos();
    OpenCbtePie();
    OpenCbteCancel();
    showHeader();
}

void TdlgCustomCbteProvEdit::checkFechaRendicion()
{
    const TField* issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"));
    // The same moment is accepted: with a settlement dated 10 May, an issue date of 10 May passes
    // and 11 May raises. No settlement or a null issue date skips the check.
    if (m_rendicionId > 0 && !issued->IsNull() && issued->AsDateTime() > m_rendicionFecha)
        RaiseCliError(QStringLiteral("La fecha de emisión del comprobante [%1] no debe ser mayor a la del comprobante "
                                     "de rendición de fondo fijo [%2]")
                          .arg(DateTimeToStr(issued->AsDateTime()), DateTimeToStr(m_rendicionFecha)));
}

void TdlgCustomCbteProvEdit::checkFechasImputados()
{
    using namespace CustomCbteProvEditUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (integer(cbte, "COND_VTA_ID") == OnAccount) {
        const TDateTime oldest = MDC().GetCbteImputFecMin(CbteID);
        // A result not above the zero date is taken as no imputed voucher, and both comparisons
        // are skipped.
        if (oldest > TDateTime()) {
            const TField* issued = cbte.FieldByName(QStringLiteral("FEC_EMISION"));
            const TField* imputed = cbte.FieldByName(QStringLiteral("FEC_IMPUT"));
            // Equal dates pass: if the oldest imputed voucher is from 5 March, an issue date of 5
            // March is accepted and 6 March raises. The imputation date below follows the same
            // rule, and a null date is not compared.
            if (!issued->IsNull() && oldest < issued->AsDateTime())
                RaiseCliError(QStringLiteral("La fecha de emisión del comprobante no puede ser mayor que la fecha del "
                                             "comprobante imputado mas antiguo."));
            if (!imputed->IsNull() && oldest < imputed->AsDateTime())
                RaiseCliError(QStringLiteral("La fecha de imputación del comprobante no puede ser mayor que la fecha "
                                             "del comprobante imputado mas antiguo."));
        }
    }
    // Applies to every purchase condition, unlike the checks above. Entry on the day of issue is
    // allowed, and either date being null skips the comparison.
    const TField* entered = cbte.FieldByName(QStringLiteral("FEC_INGRESO"));
    const TField* issued = cbte.FieldByName(QStringLiteral("FEC_EMISION"));
    if (!entered->IsNull() && !issued->IsNull() && entered->AsDateTime() < issued->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."));
}

// The voucher itself is not a duplicate of its own number.
void TdlgCustomCbteProvEdit::checkCbteRepetido()
{
    using namespace CustomCbteProvEditUnit;
    const int point = GetPtoVta();
    const int number = GetCbteNro();
    // The question is asked only when both parts are missing. Point 0 with number 123 goes on to
    // the duplicate check instead.
    if (point <= 0 && number <= 0) {
        if (AskWarning(QStringLiteral("No se ha ingresado el número del comprobante") + Break
                       + QStringLiteral("¿Continúa?"))
            != mrYes)
            Abort();
        return;
    }
    if (HasTalonario())
        return;
    CheckCbteProvRepetido(integer(*DataSet(), "CBTEDEF_ID"), m_provId, point, number, GetCbteLetra(), CbteID,
                          edCbteNro);
}

void TdlgCustomCbteProvEdit::PostData()
{
    TFBClientDataSet& cbte = *DataSet();
    // The fund is written below, and a dataset accepts field values only while it is in an edit
    // state.
    if (!cbte.IsEditing())
        cbte.Edit();
    checkFechaRendicion();
    CheckDatosFiscales();
    TField* fund = cbte.FieldByName(QStringLiteral("CTA_FONDO_FIJO_ID"));
    // A chosen account is stored, and an emptied picker turns a stored fund into null. If the
    // field is already null it is left untouched, and without a picker the stored value stays.
    if (frmCtaFF && frmCtaFF->CtaID() > 0)
        fund->SetAsInteger(frmCtaFF->CtaID());
    else if (frmCtaFF && !fund->IsNull())
        fund->Clear();
    // The date checks come before the duplicate check, so the clerk is not asked to confirm a
    // number on a voucher whose dates would then be refused.
    checkFechasImputados();
    checkCbteRepetido();
    TdlgCustomCbteEdit::PostData();
}

#include "moc_uCustomCbteProvEdit.cpp"
