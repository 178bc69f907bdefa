/*
 * Edits one row of tbParamDet, whose VALOR is text whatever the parameter's type. BeforeShow works
 * out the kind from the current tbParam record, and showValue raises the matching page of a stack
 * of editors and fills it. On accepting, PostData checks the period, has editorValue turn the
 * visible page back into text and writes it to VALOR before the base class posts. The visible page
 * is the only record of the kind after opening, so showValue must run before editorValue.
 */
#include "qntrcli/persons/uParamDet.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QStackedWidget>

namespace ParamDetUnit {

// Screen texts only: VALOR holds "S" or "N", and showValue and editorValue translate between the
// two.
const QString Yes = QStringLiteral("Sí");
const QString No = QStringLiteral("No");

QString field(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name))->AsString();
}

} // namespace ParamDetUnit

TdlgParamDet::TdlgParamDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsParamDet(BoundControls::SourceOf(*this, QStringLiteral("dsParamDet"), PersonsModules::MDU().tbParamDet))
    , tbLookup(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLookup")))
    , dsLookup(BoundControls::SourceOf(*this, QStringLiteral("dsLookup"), tbLookup))
{
    using namespace BoundControls;
    // An empty in-memory table gives the combo its two fields before a query has run. The combo
    // looks for ID and DESCRIPCION by name, so the rows read through SQL_LOOKUP need these names
    // too.
    tbLookup->AddField(QStringLiteral("ID"), ftInteger);
    tbLookup->AddField(QStringLiteral("DESCRIPCION"), ftString, 100)->SetDisplayLabel(QStringLiteral("Descripción"));
    tbLookup->CreateDataSet();
    auto* layout = new QFormLayout(ClientArea());
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsParamDet, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Desde :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsParamDet, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Hasta :"), edFecFin);

    // The editors in the stack are not bound to VALOR as the dates are to their fields, because
    // the text has to be converted by kind; showValue and PostData carry it across.
    pcValor = new QStackedWidget(ClientArea());
    edCurrency = CreateComponent<TCurrencyEdit>(QStringLiteral("edCurrency"), pcValor);
    edCurrency->setAlignment(Qt::AlignRight);
    edDate = CreateComponent<TDateEdit>(QStringLiteral("edDate"), pcValor);
    cbBoolean = CreateComponent<TComboBox>(QStringLiteral("cbBoolean"), pcValor);
    cbBoolean->setEditable(false);
    cbBoolean->addItems({ParamDetUnit::Yes, ParamDetUnit::No});
    cbLookup = CreateComponent<TLookupComboBox>(QStringLiteral("cbLookup"), pcValor);
    cbLookup->SetKeyFieldNames(QStringLiteral("ID"));
    cbLookup->SetListFieldNames(QStringLiteral("DESCRIPCION"));
    cbLookup->SetListSource(dsLookup);
    cbLookup->SetClearKey(Qt::Key_Delete);
    edText = CreateComponent<TTextEdit>(QStringLiteral("edText"), pcValor);
    for (QWidget* editor : std::initializer_list<QWidget*>{edCurrency, edDate, cbBoolean, cbLookup, edText})
        pcValor->addWidget(editor);
    pcValor->setCurrentWidget(edText);
    layout->addRow(QStringLiteral("Valor :"), pcValor);
}

void TdlgParamDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de parámetro"));
    SetDataSet(PersonsModules::MDU().tbParamDet);
    // Accepting leaves the row in tbParamDet; TdlgParam applies it later along with the parameter.
    SetApplyChanges(false);
}

// PARAM_TYPE is trimmed and then compared with case: " Date " is a date, "date" is not. An unknown
// type falls back to plain text, and so does "Lookup" with a blank SQL_LOOKUP, as there would be
// no query to fill the list.
TdlgParamDet::ValueKind TdlgParamDet::kindOfParameter() const
{
    const TClientDataSet& parameter = *PersonsModules::MDU().tbParam;
    const QString type = ParamDetUnit::field(parameter, "PARAM_TYPE").trimmed();
    if (type == u"Currency")
        return ValueKind::Currency;
    if (type == u"Date")
        return ValueKind::Date;
    if (type == u"Boolean")
        return ValueKind::Boolean;
    if (type == u"Lookup" && !ParamDetUnit::field(parameter, "SQL_LOOKUP").trimmed().isEmpty())
        return ValueKind::Lookup;
    return ValueKind::Text;
}

void TdlgParamDet::loadLookup()
{
    TMDU& mdu = PersonsModules::MDU();
    // The table is open since the constructor or an earlier load, so it is closed before the new
    // rows go in; the combo then rereads its list.
    tbLookup->Close();
    tbLookup->SetData(mdu.GetLookupData(ParamDetUnit::field(*mdu.tbParam, "SQL_LOOKUP")));
    cbLookup->RefreshList();
}

// A new row starts from the parameter's DEF_VALUE, an existing one from its own VALOR. The base
// class runs first, before the mode and the data set are consulted.
void TdlgParamDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const ValueKind kind = kindOfParameter();
    const bool isNew = Mode() == dmInsert;
    const QString value = isNew ? ParamDetUnit::field(*PersonsModules::MDU().tbParam, "DEF_VALUE")
                                : ParamDetUnit::field(*DataSet(), "VALOR");
    showValue(kind, value, isNew);
}

void TdlgParamDet::showValue(ValueKind Kind, const QString& Value, bool IsNew)
{
    switch (Kind) {
    case ValueKind::Currency: {
        pcValor->setCurrentWidget(edCurrency);
        // Stored text is shown untouched. Only a non-empty default of a new row is parsed and
        // formatted again, and one that is no amount becomes a default Currency instead of stray
        // text.
        if (!IsNew || Value.isEmpty()) {
            edCurrency->setText(Value);
            break;
        }
        Currency amount;
        edCurrency->setText(CurrToStr(TryStrToCurr(Value, amount) ? amount : Currency()));
        break;
    }
    case ValueKind::Date: {
        pcValor->setCurrentWidget(edDate);
        // DEF_VALUE is not used for dates, so a new row opens with an empty date; stored text that
        // yields no positive date opens empty as well.
        const TDateTime date = IsNew ? TDateTime() : TypedDate(Value);
        edDate->setText(date.value() > 0 ? DateToStr(date) : QString());
        break;
    }
    case ValueKind::Boolean:
        pcValor->setCurrentWidget(cbBoolean);
        // Whatever is not exactly "S" shows as No, an empty default included, so this kind always
        // has a value to store.
        cbBoolean->setCurrentText(Value == u"S" ? ParamDetUnit::Yes : ParamDetUnit::No);
        break;
    case ValueKind::Lookup: {
        pcValor->setCurrentWidget(cbLookup);
        loadLookup();
        // For a stored value, "12" selects key 12, while "abc" or "-3" sets a null choice. A new
        // row starts with no choice, whatever its default.
        int key = -1;
        // A stored value that is no row's key opens with no choice.
        if (!IsNew && TryStrToInt(Value, key) && key >= 0)
            cbLookup->SetEditValue(key);
        else
            cbLookup->SetEditValue(Variant());
        break;
    }
    case ValueKind::Text:
        pcValor->setCurrentWidget(edText);
        edText->setText(Value);
        break;
    }
}

// The page raised by showValue decides the conversion, so no kind is kept in a member. Plain text
// is returned as typed, spaces included; an amount is trimmed.
QString TdlgParamDet::editorValue() const
{
    QWidget* shown = pcValor->currentWidget();
    if (shown == cbBoolean)
        return cbBoolean->currentText() == ParamDetUnit::Yes ? QStringLiteral("S") : QStringLiteral("N");
    if (shown == cbLookup) {
        const Variant key = cbLookup->EditValue();
        // No choice gives an empty text, which PostData then refuses.
        return key.isNull() ? QString() : key.toString();
    }
    if (shown == edCurrency)
        return edCurrency->text().trimmed();
    if (shown == edDate) {
        // Kept as the short date text, however the clerk typed it (digits alone too).
        const QString typed = edDate->text().trimmed();
        // An empty date is returned rather than raised as invalid, so the clerk gets PostData's
        // message about the missing value.
        if (typed.isEmpty())
            return typed;
        const TDateTime date = TypedDate(typed);
        if (date.value() <= 0)
            throw ECliError(QStringLiteral("'%1' no es una fecha válida.").arg(typed));
        return DateToStr(date);
    }
    return edText->text();
}

// Both checks come before VALOR is written, so a refused period or value leaves the field as it
// was. Calling the base class last posts the finished row.
void TdlgParamDet::PostData()
{
    TClientDataSet& value = *DataSet();
    const TField* from = value.FieldByName(QStringLiteral("FEC_INI"));
    const TField* until = value.FieldByName(QStringLiteral("FEC_FIN"));
    // The overlap test needs both ends, so a row with an empty date skips it. The row's key goes
    // along to tell it from the others; unsaved rows have distinct negative keys from TdlgParam.
    if (!from->IsNull() && !until->IsNull()
        && !IsPeriodFree(DataSet(), QStringLiteral("FEC_INI"), QStringLiteral("FEC_FIN"),
                         QStringLiteral("PARAM_DET_ID"), from->AsDateTime(), until->AsDateTime(),
                         value.FieldByName(QStringLiteral("PARAM_DET_ID"))->Value()))
        throw ECliError(QStringLiteral("El rango de fechas se superpone con otro."));
    const QString text = editorValue();
    // The test trims but the stored text does not: "  " is refused, while " a " is kept with its
    // spaces.
    if (text.trimmed().isEmpty())
        throw ECliError(QStringLiteral("Debe completar el campo Valor."));
    value.FieldByName(QStringLiteral("VALOR"))->SetAsString(text);
    TDataBaseDialog::PostData();
}

#include "moc_uParamDet.cpp"
