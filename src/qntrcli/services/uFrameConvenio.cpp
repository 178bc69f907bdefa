/*
 * Lets the user pick an agreement by typing its number or through a selector dialog, then copies
 * the chosen row into plain fields that the host reads. Each route ends in LoadFromMDO while
 * tbConvenios of TMDO is open, and a scope guard closes that dataset straight afterwards, so the
 * values must be copied before the scope ends. FireChange comes last in both event handlers, when
 * the fields already hold their final values.
 */
#include "qntrcli/services/uFrameConvenio.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/uSelectConvenio.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace FrameConvenioUnit {

// A null column reads as 0, so the host can't tell an absent CTA_ID from a stored 0.
int number(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace FrameConvenioUnit

TfrmConvenio::TfrmConvenio(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Convenio :"), QStringLiteral("lbConvenio"), QStringLiteral("edConvNro"),
                 QStringLiteral("edConvDscr"))
{
    edConvNro()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmConvenio::Clear()
{
    ConvID = -1;
    ConvNro.clear();
    ShowChosen(QString(), QString());
}

void TfrmConvenio::LoadFromMDO()
{
    using FrameConvenioUnit::number;
    const TClientDataSet& row = *PersonsModules::MDO().tbConvenios;
    const auto text = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name))->AsString(); };
    const auto date = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name))->AsDateTime(); };
    ConvID = number(row, "CONV_ID");
    ConvNro = text("CONV_NRO");
    ConvDscr = text("CONV_DSCR");
    ConvTipoID = number(row, "CONV_TIPO_ID");
    EntID = number(row, "ID");
    FecIni = date("FEC_INI");
    FecFin = date("FEC_FIN");
    CtaID = number(row, "CTA_ID");
    Cuenta = text("CUENTA");
    DiasVenc = number(row, "DIAS_VENC");
    DiaCorte = number(row, "DIA_CORTE");
    NroDiasVenc = number(row, "NRO_DIAS_VENC");
    ConvGrupoID = number(row, "CONVGRUPO_ID");
    Dias = number(row, "DIAS");
    Cuotas = number(row, "CUOTAS");
    // The comparison is exact: "S" gives true, while "s", "N" or an empty text gives false.
    OrdenAbiertaEnabled = text("ORDEN_ABIERTA_ENABLED") == QStringLiteral("S");
    CalcRgos = text("CALC_RGOS") == QStringLiteral("S");
    ShowChosen(ConvNro, ConvDscr);
}

// A value that is not an array and an array with no items both become an empty Variant, so the
// lookup sees one single form of "any type".
Variant TfrmConvenio::typesFilter() const
{
    return ConvTipos.isArray() && !ConvTipos.array().isEmpty() ? ConvTipos : Variant();
}

bool TfrmConvenio::SelectConvenio()
{
    Variant result;
    const Variant types = typesFilter();
    // The selector takes its limits in another form than the lookup by number: no type filter goes
    // as an empty array, not an empty Variant, and no date goes as -1, not a default TDateTime.
    if (ExecuteWithResult<TdlgSelectConvenio>(
            {types.isArray() ? types : Variant(VariantArray{}), BzoID, Fecha.value() > 0 ? Variant(Fecha) : Variant(-1)},
            result)
        != mrOk)
        return false;
    // Only the key is taken from the dialog; the callers follow with loadById to fill the other
    // fields.
    ConvID = result[0].toInt();
    return true;
}

void TfrmConvenio::loadById(int ID)
{
    TMDO& objects = PersonsModules::MDO();
    // The guard is set before the open, so the dataset is closed even when OpenConvenios throws.
    const auto close = qScopeGuard([&objects] { objects.CloseConvenios(); });
    objects.OpenConvenios(ID);
    if (!objects.tbConvenios->IsEmpty())
        LoadFromMDO();
}

void TfrmConvenio::CodeButtonClick()
{
    if (!SelectConvenio())
        return;
    loadById(ConvID);
    FireChange();
}

void TfrmConvenio::CodeEnter(const QString& Typed)
{
    // The old key is dropped before the lookup. If the number is not found and the selector is
    // then cancelled, ConvID stays -1 and IsEmpty() is true.
    ConvID = -1;
    TMDO& objects = PersonsModules::MDO();
    bool found = false;
    {
        // This block ends before the selector runs, so tbConvenios is already closed when loadById
        // opens it again for the selected agreement.
        const auto close = qScopeGuard([&objects] { objects.CloseConvenios(); });
        objects.OpenConveniosByNro(Typed, typesFilter(), BzoID, Fecha.value() > 0 ? Fecha : TDateTime());
        if (!objects.tbConvenios->IsEmpty()) {
            LoadFromMDO();
            found = true;
        }
    }
    if (!found && SelectConvenio())
        loadById(ConvID);
    // The change is announced whatever the outcome, so listeners also learn that the former
    // agreement is gone.
    FireChange();
}

#include "moc_uFrameConvenio.cpp"
