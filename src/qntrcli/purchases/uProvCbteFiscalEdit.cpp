/*
 * Adds the fiscal fields to the editing of a stored provider voucher and checks them. FormCreate
 * binds the controls to the voucher's data source, so typed values go straight into its dataset,
 * and InitForm loads the voucher types that suit the process. Choosing a type runs
 * cbAfipCbteTiposChanged, which may set the letter, while CheckDatosFiscales reads the dataset and
 * not the controls.
 */
#include "qntrcli/purchases/uProvCbteFiscalEdit.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/purchases/AfipCodeBox.h"
#include "qntrcli/purchases/ProvFiscalChecks.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace ProvCbteFiscalEditUnit {

TFBClientDataSet* list(const char* Name) { return RequireModule<TMDL>().List(QLatin1String(Name)); }

} // namespace ProvCbteFiscalEditUnit

TdlgProvCbteFiscalEdit::TdlgProvCbteFiscalEdit(QWidget* owner) : TdlgCustomCbteProvEdit(owner) {}

void TdlgProvCbteFiscalEdit::FormCreate()
{
    using namespace BoundControls;
    TdlgCustomCbteProvEdit::FormCreate();
    QGridLayout& grid = *DatosGrid();
    // Read once, before anything is added, because rowCount grows with each widget. The new rows,
    // row to row + 3, thus land below the base's.
    const int row = grid.rowCount();
    edNroCae = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCae"), tsDatos, dsCbteEditar, "CAE");
    edVencCae = Bound<TDBDateEdit>(*this, QStringLiteral("edVencCae"), tsDatos, dsCbteEditar, "CAE_FEC_VENC");
    dsAfipCbteTipos = SourceOf(*this, QStringLiteral("dsAfipCbteTipos"), ProvCbteFiscalEditUnit::list("tbAfipCbteTipos"));
    cbAfipCbteTipos =
        Bound<TDBLookupComboBox>(*this, QStringLiteral("cbAfipCbteTipos"), tsDatos, dsCbteEditar, "AFIP_CBTETIPO_ID");
    SetAfipCbteTiposList(*cbAfipCbteTipos, dsAfipCbteTipos);
    // Bound to the same field as the combo box, so the type can be typed as a code or picked from
    // the list, and both show one value.
    edCodAfipCbteTipos =
        Bound<TDBTextEdit>(*this, QStringLiteral("edCodAfipCbteTipos"), tsDatos, dsCbteEditar, "AFIP_CBTETIPO_ID");
    edCodAfipCbteTipos->setMaxLength(3);
    edCodAfipCbteTipos->setMaximumWidth(48);
    WireAfipCodeBox(*edCodAfipCbteTipos, *cbAfipCbteTipos, *ProvCbteFiscalEditUnit::list("tbAfipCbteTipos"),
                    *edFecEmision, [this] { cbAfipCbteTiposChanged(); });
    chkRegFiscal = Bound<TDBCheckBox>(*this, QStringLiteral("chkRegFiscal"), tsDatos, dsCbteEditar, "REGISTRO_FISCAL");
    chkRegFiscal->setText(QStringLiteral("Afecta IVA Compras"));
    chkCbteElectr = Bound<TDBCheckBox>(*this, QStringLiteral("chkCbteElectr"), tsDatos, dsCbteEditar, "CBTE_ELECTR");
    chkCbteElectr->setText(QStringLiteral("Comprobante electrónico"));
    grid.addWidget(new QLabel(QStringLiteral("CAE/CAI : "), tsDatos), row, 0);
    grid.addWidget(edNroCae, row, 1);
    grid.addWidget(new QLabel(QStringLiteral("Venc CAE/CAI : "), tsDatos), row + 1, 0);
    grid.addWidget(edVencCae, row + 1, 1);
    grid.addWidget(new QLabel(QStringLiteral("Cbte.Tipo :"), tsDatos), row + 2, 0);
    auto* afip = new QHBoxLayout;
    afip->addWidget(edCodAfipCbteTipos);
    afip->addWidget(cbAfipCbteTipos, 1);
    grid.addLayout(afip, row + 2, 1);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkRegFiscal);
    flags->addWidget(chkCbteElectr);
    grid.addLayout(flags, row + 3, 1);
    // The activated signal comes from the user's choice and not from changes made by code, so
    // loading a voucher does not rewrite its letter through this connection.
    connect(cbAfipCbteTipos, &QComboBox::activated, this, [this] { cbAfipCbteTiposChanged(); });
}

void TdlgProvCbteFiscalEdit::InitForm()
{
    TdlgCustomCbteProvEdit::InitForm();
    TMDL& mdl = RequireModule<TMDL>();
    // Closed first so that the list is read again for this PrcID and not kept from an earlier
    // opening.
    mdl.CloseAfipCbteTipos();
    mdl.OpenAfipCbteTipos(PrcID);
}

// A voucher without book takes the letter of the tax agency's type.
void TdlgProvCbteFiscalEdit::cbAfipCbteTiposChanged()
{
    TFBClientDataSet& cbte = *DataSet();
    // A voucher with a book keeps its letter, and a dataset that is not being edited must not be
    // written to.
    if (!cbte.IsEditing() || HasTalonario())
        return;
    TField* type = cbte.FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"));
    TFBClientDataSet& types = *ProvCbteFiscalEditUnit::list("tbAfipCbteTipos");
    if (type->IsNull() || type->AsInteger() <= 0)
        return;
    // A type that is not in the open list is cleared, so a mistyped code does not stay in the
    // voucher. CheckDatosFiscales then asks for a type if the voucher counts for VAT.
    if (!types.Active() || !types.Locate(QStringLiteral("AFIP_CBTETIPO_ID"), type->AsInteger())) {
        type->Clear();
        return;
    }
    const QString letter = MDC().GetAfipCbteTipoLetra(type->AsInteger()).trimmed();
    TFBClientDataSet* letters = ProvCbteFiscalEditUnit::list("tbCbteTiposLetras");
    // The letter is set only when the letters list holds it; otherwise the voucher keeps the one
    // it had.
    if (!letter.isEmpty() && letters && letters->Active() && letters->Locate(QStringLiteral("CBTE_LETRA"), letter))
        cbte.FieldByName(QStringLiteral("CBTE_LETRA"))->SetAsString(letter);
}

void TdlgProvCbteFiscalEdit::CheckDatosFiscales()
{
    const TFBClientDataSet& cbte = *DataSet();
    CheckProvCAE(cbte);
    CheckProvCAEFecVenc(cbte);
    const TField* type = cbte.FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"));
    // The type is compulsory only when REGISTRO_FISCAL is "S". Null and values of 0 or less both
    // count as not chosen, the same rule cbAfipCbteTiposChanged applies.
    if (cbte.FieldByName(QStringLiteral("REGISTRO_FISCAL"))->AsString() == u"S" && (type->IsNull() || type->AsInteger() <= 0))
        RaiseCliError(QStringLiteral("Debe seleccionar un tipo de comprobante."));
    CheckProvCbteNro(cbte);
}

#include "moc_uProvCbteFiscalEdit.cpp"
