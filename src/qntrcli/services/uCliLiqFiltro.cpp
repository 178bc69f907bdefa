/*
 * Lets the user narrow a settlement by agreement, company, department, category, income ranges and
 * document ending, and returns the choice as a ten-element Variant array. SetParams supplies the
 * agreement and its type, BeforeShow opens the lists that depend on them, and acOkExecute reads
 * the boxes, validates them and builds the array that GetResult hands out. Inside the code a
 * missing amount or ending is an empty optional; in the array it becomes -1, and HasFiltros reads
 * that same layout back. The lists belong to the shared TMDL module, so what is opened here is
 * closed again in FormClose.
 */
#include "qntrcli/services/uCliLiqFiltro.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CliLiqFiltroUnit {

using namespace BoundControls;

constexpr int GroupingAgreementType = 7;
// Marks an absent amount in the result array. Zero could not serve, because an income limit of 0
// is a valid entry.
const Currency NotGiven = Currency::fromInt(-1);

TMDL& mdl() { return RequireModule<TMDL>(); }
// The name must be one the module knows, as the returned pointer is dereferenced at once.
TFBClientDataSet& list(const char* name) { return *mdl().List(QLatin1String(name)); }

// Blank text gives nullopt and unreadable text raises. Because a typed -1 also counts as blank, it
// does not reach the negative check in CheckLiqFiltro, whereas -2 does and is refused there.
std::optional<Currency> amountOf(const TCurrencyEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    Currency value;
    if (!TryStrToCurr(text, value))
        RaiseCliError(QStringLiteral("\"%1\" no es un importe válido.").arg(text));
    // -1.00 typed stands for "not given", as the result marks it.
    if (value == NotGiven)
        return std::nullopt;
    return value;
}

// The ending is kept as a number, so leading zeros are lost: "007" becomes 7. Text that matches
// the digit mask can still fail here, since a run of 20 digits does not fit in a qint64.
std::optional<qint64> endingOf(const TMaskEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    box->CheckMask(text, QStringLiteral("La terminación del documento"));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        RaiseCliError(QStringLiteral("\"%1\" no es una terminación de documento válida.").arg(text));
    return value;
}

// Both ends or neither must be given, and equal ends are accepted. The second test dereferences
// "to" without asking whether it is set; that relies on the first test having raised when just one
// end is present.
void checkRange(const std::optional<Currency>& from, const std::optional<Currency>& to, const QString& incomplete,
                const QString& reversed)
{
    if (from.has_value() != to.has_value())
        RaiseCliError(incomplete);
    if (from && *from > *to)
        RaiseCliError(reversed);
}

// Looks up the display text for a key and gives an empty string when the list is closed, the key
// is empty or no row matches. A successful Locate moves the list's current row, which anything
// else bound to that list will notice.
Variant rowText(TFBClientDataSet& rows, const char* key, const Variant& id, const char* name)
{
    if (!rows.Active() || id.isEmptyOrNull() || !rows.Locate(QLatin1String(key), id))
        return QString();
    return rows.FieldByName(QLatin1String(name))->AsString();
}

// Company and category use a plain integer -1 for "none", the same value createControls sets as
// their clear key.
Variant idOrNone(const Variant& value) { return value.isEmptyOrNull() ? Variant(-1) : Variant(value.toInt()); }

Variant amountOrNone(const std::optional<Currency>& value) { return Variant(value.value_or(NotGiven)); }

// An ending cannot be negative, since the mask admits digits alone, so -1 is free to mean "not
// given".
Variant endingOrNone(const std::optional<qint64>& value) { return value ? Variant(*value) : Variant(-1); }

} // namespace CliLiqFiltroUnit

// Works on plain values and touches no control, so the rules can be applied without a dialog. The
// first broken rule raises, which makes the order of the tests decide the message the user sees.
void CheckLiqFiltro(const TLiqFiltroRangos& Filtro)
{
    using namespace CliLiqFiltroUnit;
    if (Filtro.ConvID < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un convenio."));
    // Runs before the range tests, so a lone negative amount is reported as negative and not as an
    // incomplete range.
    for (const auto& amount : {Filtro.IngNetosIni, Filtro.IngNetosFin, Filtro.IngBrutosIni, Filtro.IngBrutosFin})
        if (amount && *amount < Currency())
            RaiseCliError(QStringLiteral("Los ingresos del filtro no pueden ser negativos."));
    checkRange(Filtro.IngNetosIni, Filtro.IngNetosFin, QStringLiteral("El rango de ingresos netos está incompleto."),
               QStringLiteral("El inicio del rango de ingresos netos no debe superar al de fin."));
    checkRange(Filtro.IngBrutosIni, Filtro.IngBrutosFin, QStringLiteral("El rango de ingresos brutos está incompleto."),
               QStringLiteral("El inicio del rango de ingresos brutos no debe superar al de fin."));
    // Without range search the document end box alone holds the ending sought, so an absent start
    // is normal and there is nothing to compare.
    if (!Filtro.RangoEnabled)
        return;
    if (Filtro.DNIIni.has_value() != Filtro.DNIFin.has_value())
        RaiseCliError(QStringLiteral("El rango de búsqueda por terminación del documento está incompleto."));
    // DNIFin can be dereferenced because the test above has already established that both ends are
    // set or both are missing. 20 to 10 is refused, 10 to 10 passes.
    if (Filtro.DNIIni && *Filtro.DNIFin < *Filtro.DNIIni)
        RaiseCliError(QStringLiteral("El inicio del rango del documento no debe superar al de fin."));
}

// Tells whether a result array restricts anything, using the positions that acOkExecute writes: 0
// agreement, 2 company, 4 department, 5 category, 7 net income, 8 gross income, 9 document ending.
// Positions 1, 3 and 6 are display texts and are not consulted. Anything that is not an array of
// at least ten elements counts as no filter.
bool HasFiltros(const Variant& Filtros, int ConvTipoID)
{
    using namespace CliLiqFiltroUnit;
    if (!Filtros.isArray() || Filtros.count() < 10)
        return false;
    const auto id = [](const Variant& value) { return value.isNumeric() ? value.toInt64() : -1; };
    const auto start = [](const Variant& range) { return range.isArray() && range.count() > 0 ? range[0] : Variant(); };
    const auto end = [](const Variant& range) { return range.isArray() && range.count() > 1 ? range[1] : Variant(); };
    const auto amountGiven = [](const Variant& value) {
        return value.isNumeric() && value.toCurrency() != NotGiven;
    };
    // For incomes the start is enough, because validation lets a range through only with both
    // ends. For the document it has to be the end, which is filled with or without range search:
    // ending 25 alone is stored as {-1, 25}. The agreement counts just for the grouping type,
    // where the user picks it in this dialog; with agreement 12 and all else blank the answer is
    // true for type 7 and false for type 3.
    return id(Filtros[2]) != -1 || !Filtros[4].toString().isEmpty() || id(Filtros[5]) != -1
           || amountGiven(start(Filtros[7])) || amountGiven(start(Filtros[8])) || id(end(Filtros[9])) != -1
           || (ConvTipoID == GroupingAgreementType && id(Filtros[0]) != -1);
}

TdlgCliLiqFiltro::TdlgCliLiqFiltro(QWidget* owner) : TBaseDialog(owner) { createControls(); }

void TdlgCliLiqFiltro::createControls()
{
    using namespace CliLiqFiltroUnit;
    auto* area = new QVBoxLayout(ClientArea());
    pnlConvenio = new QWidget(ClientArea());
    pnlConvenio->setObjectName(QStringLiteral("pnlConvenio"));
    auto* agreement = new QHBoxLayout(pnlConvenio);
    agreement->setContentsMargins(0, 0, 0, 0);
    // Binds a lookup box to one of the module's lists. The data source name is derived by swapping
    // the two-letter prefix, so "tbConvCateg" gives "dsConvCateg"; a list name without such a
    // prefix would lose its first two letters.
    const auto lookup = [this](const char* name, QWidget* parent, const char* listName, const char* key,
                               const char* shown) {
        auto* box = CreateComponent<TLookupComboBox>(QString::fromLatin1(name), parent);
        box->SetListSource(SourceOf(*this, QStringLiteral("ds%1").arg(QLatin1String(listName).mid(2)),
                                    &list(listName)));
        box->SetKeyFieldNames(QString::fromLatin1(key));
        box->SetListFieldNames(QString::fromLatin1(shown));
        return box;
    };
    // The related agreement chosen is the one the row relates to.
    cbConvConvenios = lookup("cbConvConvenios", pnlConvenio, "tbConvConvenios", "CONV_REL_ID", "CONV_DSCR");
    agreement->addWidget(BuddyLabel(pnlConvenio, QStringLiteral("Convenio :"), cbConvConvenios));
    agreement->addWidget(cbConvConvenios, 1);
    area->addWidget(pnlConvenio);

    auto* fields = new QGridLayout;
    cbCategoria = lookup("cbCategoria", ClientArea(), "tbConvCateg", "CONV_CATEG_ID", "CATEG_NOMBRE");
    cbCategoria->SetClearKey(-1);
    cbEmpresa = lookup("cbEmpresa", ClientArea(), "tbEmpresas", "EMP_ID", "RZ_SOC");
    cbEmpresa->SetClearKey(-1);
    edReparticion = CreateComponent<TTextEdit>(QStringLiteral("edReparticion"), ClientArea());
    fields->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Categoría :"), cbCategoria), 0, 0);
    fields->addWidget(cbCategoria, 0, 1);
    fields->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Empresa :"), cbEmpresa), 1, 0);
    fields->addWidget(cbEmpresa, 1, 1);
    fields->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Repartición :"), edReparticion), 2, 0);
    fields->addWidget(edReparticion, 2, 1);
    area->addLayout(fields);

    // Builds a titled pair of boxes and stores them in the members passed by reference. The
    // control class is deduced from the member's pointer type, so the same code makes currency
    // boxes for the incomes and mask boxes for the document.
    const auto range = [this, area](const QString& title, auto*& from, auto*& to, const char* fromName,
                                    const char* toName, const QString& between) {
        using Box = std::remove_pointer_t<std::remove_reference_t<decltype(from)>>;
        auto* group = new QGroupBox(title, ClientArea());
        auto* row = new QHBoxLayout(group);
        from = CreateComponent<Box>(QString::fromLatin1(fromName), group);
        to = CreateComponent<Box>(QString::fromLatin1(toName), group);
        row->addWidget(BuddyLabel(group, QStringLiteral("Entre :"), from));
        row->addWidget(from);
        row->addWidget(new TLabel(between, group));
        row->addWidget(to);
        area->addWidget(group);
        return group;
    };
    range(QStringLiteral(" Ingreso Neto "), edIngNetosIni, edIngNetosFin, "edIngNetosIni", "edIngNetosFin",
          QStringLiteral(" y "));
    range(QStringLiteral(" Ingreso Bruto "), edIngBrutosIni, edIngBrutosFin, "edIngBrutosIni", "edIngBrutosFin",
          QStringLiteral(" y "));
    QGroupBox* document = range(QStringLiteral(" Documento de Identidad - Terminación "), edDNIIni, edDNIFin, "edDNIIni",
                                "edDNIFin", QStringLiteral("-"));
    cbRangoEnabled = CreateComponent<TCheckBox>(QStringLiteral("cbRangoEnabled"), document);
    cbRangoEnabled->setText(QStringLiteral("Búsqueda por rango"));
    // Index 0 puts the check box ahead of the "Entre :" label. The cast holds because the range
    // lambda gives its group a QHBoxLayout.
    qobject_cast<QHBoxLayout*>(document->layout())->insertWidget(0, cbRangoEnabled);
    for (TMaskEdit* box : {edDNIIni, edDNIFin})
        box->SetEditMask(QStringLiteral("^\\d+$"));
    area->addStretch(1);

    // QComboBox emits activated when the user picks an entry, not when code changes the current
    // index, so preselecting the default in BeforeShow is not taken for a user's choice.
    connect(cbConvConvenios, &QComboBox::activated, this, [this] { cbConvConveniosPropertiesEditValueChanged(); });
    connect(cbRangoEnabled, &QCheckBox::toggled, this, [this] { cbRangoEnabledPropertiesEditValueChanged(); });
    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
}

void TdlgCliLiqFiltro::FormCreate()
{
    using namespace CliLiqFiltroUnit;
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Filtros"));
    // The agreement's own lists open on the agreement; only the companies are shared.
    list("tbEmpresas").OpenRef();
    cbEmpresa->RefreshList();
    cbCategoria->SetEditValue(-1);
    // The check box starts unticked and toggled fires on changes alone, so the matching disabled
    // state has to be set by hand.
    edDNIIni->setEnabled(false);
}

// Must run before the dialog is shown, as BeforeShow picks its lists by these two values.
// BeforeShow may then replace ConvID with a related agreement, so a further showing needs the
// parameters set again.
void TdlgCliLiqFiltro::SetParams(const Variant& Params)
{
    ConvID = GetParam(Params, 0, -1).toInt();
    ConvTipoID = GetParam(Params, 1, -1).toInt();
}

void TdlgCliLiqFiltro::BeforeShow()
{
    using namespace CliLiqFiltroUnit;
    TBaseDialog::BeforeShow();
    ConvDscr.clear();
    if (ConvTipoID == GroupingAgreementType) {
        pnlConvenio->setVisible(true);
        mdl().OpenConvConvenios(ConvID);
        cbConvConvenios->RefreshList();
        TFBClientDataSet& related = list("tbConvConvenios");
        // The related agreement flagged "S" becomes the current one. If there is none, ConvID
        // keeps the value from SetParams and ConvDscr stays empty until the user chooses.
        if (!related.IsEmpty() && related.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S"))) {
            ConvID = related.FieldByName(QStringLiteral("CONV_REL_ID"))->AsInteger();
            ConvDscr = related.FieldByName(QStringLiteral("CONV_DSCR"))->AsString();
            cbConvConvenios->SetEditValue(ConvID);
        }
    } else {
        ConvDscr = convenioDscr();
        pnlConvenio->setVisible(false);
    }
    // Comes last because the categories depend on the ConvID settled above.
    OpenCategorias();
}

QString TdlgCliLiqFiltro::convenioDscr() const
{
    using namespace CliLiqFiltroUnit;
    TFBClientDataSet& agreements = list("tbConvenioCli");
    if (agreements.Active() && agreements.Locate(QStringLiteral("CONV_ID"), ConvID))
        return agreements.FieldByName(QStringLiteral("CONV_DSCR"))->AsString();
    return QString();
}

// Reloads the categories for the current ConvID. The old list is closed first, so with no valid
// agreement the box ends up empty and disabled instead of offering another agreement's categories.
// The selection goes back to -1 because a category chosen earlier belongs to the previous
// agreement.
void TdlgCliLiqFiltro::OpenCategorias()
{
    using namespace CliLiqFiltroUnit;
    mdl().CloseConvCateg();
    if (ConvID > 0)
        mdl().OpenConvCateg(ConvID);
    cbCategoria->RefreshList();
    cbCategoria->SetEditValue(-1);
    TFBClientDataSet& categories = list("tbConvCateg");
    cbCategoria->setEnabled(categories.Active() && !categories.IsEmpty());
}

void TdlgCliLiqFiltro::cbConvConveniosPropertiesEditValueChanged()
{
    using namespace CliLiqFiltroUnit;
    const Variant value = cbConvConvenios->EditValue();
    const int chosen = value.isEmptyOrNull() ? -1 : value.toInt();
    // Picking the same agreement again must not reach OpenCategorias, which would discard the
    // category already chosen.
    if (chosen == ConvID)
        return;
    // Clearing the box leaves -1 here, and CheckLiqFiltro then refuses OK until an agreement is
    // selected.
    ConvID = chosen;
    ConvDscr = rowText(list("tbConvConvenios"), "CONV_REL_ID", chosen, "CONV_DSCR").toString();
    OpenCategorias();
}

void TdlgCliLiqFiltro::cbRangoEnabledPropertiesEditValueChanged()
{
    edDNIIni->setEnabled(cbRangoEnabled->isChecked());
    // Emptying the box keeps a start value from lingering out of reach and returning when range
    // search is ticked again.
    if (!cbRangoEnabled->isChecked())
        edDNIIni->clear();
}

// Collects the boxes as typed values and raises at the first one that cannot be read. Relations
// between values are left to CheckLiqFiltro.
TLiqFiltroRangos TdlgCliLiqFiltro::rangos() const
{
    using namespace CliLiqFiltroUnit;
    TLiqFiltroRangos filtro;
    filtro.ConvID = ConvID;
    filtro.IngNetosIni = amountOf(edIngNetosIni);
    filtro.IngNetosFin = amountOf(edIngNetosFin);
    filtro.IngBrutosIni = amountOf(edIngBrutosIni);
    filtro.IngBrutosFin = amountOf(edIngBrutosFin);
    filtro.RangoEnabled = cbRangoEnabled->isChecked();
    // The start box is read in range search alone; the end box is read in both modes.
    filtro.DNIIni = filtro.RangoEnabled ? endingOf(edDNIIni) : std::nullopt;
    filtro.DNIFin = endingOf(edDNIFin);
    return filtro;
}

void TdlgCliLiqFiltro::CheckFiltros() { CheckLiqFiltro(rangos()); }

void TdlgCliLiqFiltro::acOkExecute()
{
    using namespace CliLiqFiltroUnit;
    // Dropping the previous result first means that a failed check leaves an empty Variant for
    // GetResult, not the filter of an earlier OK.
    Filtros = Variant();
    const TLiqFiltroRangos filtro = rangos();
    CheckLiqFiltro(filtro);
    const Variant empresa = idOrNone(cbEmpresa->EditValue());
    const Variant categoria = idOrNone(cbCategoria->EditValue());
    // The order of the elements is a contract with HasFiltros and with whoever receives the
    // result, so new values belong at the end. Net income from 1000 to 2000 with ending 25 and no
    // range search gives {1000, 2000} at 7, {-1, -1} at 8 and {-1, 25} at 9.
    Filtros = Variant::arrayOf({
        ConvID,
        ConvDscr,
        empresa,
        rowText(list("tbEmpresas"), "EMP_ID", empresa, "RZ_SOC"),
        edReparticion->text().trimmed(),
        categoria,
        rowText(list("tbConvCateg"), "CONV_CATEG_ID", categoria, "CATEG_NOMBRE"),
        Variant::arrayOf({amountOrNone(filtro.IngNetosIni), amountOrNone(filtro.IngNetosFin)}),
        Variant::arrayOf({amountOrNone(filtro.IngBrutosIni), amountOrNone(filtro.IngBrutosFin)}),
        Variant::arrayOf({endingOrNone(filtro.DNIIni), endingOrNone(filtro.DNIFin)}),
    });
    // Reached after reading and validation have both succeeded; an error raised earlier skips it,
    // so the dialog is not accepted with a bad filter.
    SetModalResult(OkResult());
}

void TdlgCliLiqFiltro::GetResult(Variant& Result) { Result = Filtros; }

// Releases the module's lists before the base class finishes closing. The texts in Filtros were
// copied out at OK, so the result no longer needs these lists.
void TdlgCliLiqFiltro::FormClose(TCloseAction& Action)
{
    using namespace CliLiqFiltroUnit;
    mdl().CloseConvCateg();
    mdl().CloseConvConvenios();
    CliLiqFiltroUnit::list("tbEmpresas").CloseRef();
    TBaseDialog::FormClose(Action);
}

#include "moc_uCliLiqFiltro.cpp"
