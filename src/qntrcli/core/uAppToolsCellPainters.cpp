/*
 * Turns the field values of a grid row into font and colour changes for its cells. Each painter
 * wraps the columns and the row in a CellRow, reads the fields its rule needs and changes only the
 * matching attributes of Style, so several painters can be applied to one cell in turn. CellRow
 * keeps two cases apart: a field without a column gives no value, while an empty number gives -1
 * and an empty date gives 0. The painters keep no state between calls, and those that take a Date
 * compare whole days.
 */
#include "qntrcli/core/uAppToolsCellPainters.h"

#include "midas/ClientDataSet.h"
#include "common/Conversions.h"
#include "midas/Field.h"

#include <optional>

namespace AppToolsCellPaintersUnit {

// The platform's standard colours the painters draw with.
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// The row being drawn, seen through the view's columns: a field no column
// shows reads as absent, so its rule does not apply.
class CellRow
{
public:
    // Holds references only, so it must not outlive the call. A temporary CellRow is fine in the
    // painters because its readers return values, not references into the row.
    CellRow(const TGridColumns& columns, TClientDataSet& row)
        : m_columns(columns)
        , m_row(row)
    {
    }

    bool Has(const QString& name) const { return Field(name) != nullptr; }

    // The absent case can be compared directly: an empty optional is never equal to a number, so a
    // test such as "== 2" is false when the column is missing.
    std::optional<int> Integer(const QString& name) const
    {
        const TField* field = Field(name);
        if (!field)
            return std::nullopt;
        return field->IsNull() ? -1 : field->AsInteger();
    }

    // The -1 for an empty amount matters to the sign tests: it fails "> 0" but passes "< 0" and
    // "<= 0", so an empty balance is painted like a negative one.
    std::optional<Currency> Amount(const QString& name) const
    {
        const TField* field = Field(name);
        if (!field)
            return std::nullopt;
        return field->IsNull() ? Currency::fromInt(-1) : field->AsCurrency();
    }

    // The text comes back as stored, with no trimming or change of case, which matters for the
    // exact flag tests.
    std::optional<QString> Text(const QString& name) const
    {
        const TField* field = Field(name);
        if (!field)
            return std::nullopt;
        return field->AsString();
    }

    // Unset (0) when empty; the day only, as the rules compare days.
    std::optional<TDateTime> Date(const QString& name) const
    {
        const TField* field = Field(name);
        if (!field)
            return std::nullopt;
        return field->IsNull() ? TDateTime() : field->AsDateTime().datePart();
    }

    // The date the field's display text gives; none when the text is not a date.
    std::optional<TDateTime> DateOfText(const QString& name) const
    {
        // Goes through the display text, so it works for date and text fields alike; the time part
        // is dropped as in Date().
        const TField* field = Field(name);
        TDateTime value;
        if (!field || !TryStrToDateTime(field->DisplayText(), value))
            return std::nullopt;
        return value.datePart();
    }

private:
    // Needs both a column bound to the name, in whatever case, and the field in the dataset. A
    // column whose field the dataset lacks also ends as null, so callers have a single absent case
    // to test.
    const TField* Field(const QString& name) const
    {
        for (const GridColumn& column : m_columns) {
            if (column.fieldName.compare(name, Qt::CaseInsensitive) == 0)
                return m_row.FindField(name);
        }
        return nullptr;
    }

    const TGridColumns& m_columns;
    TClientDataSet& m_row;
};

// True only for a date that is present and not 0; a missing column and an empty field both give
// false.
bool IsSet(const std::optional<TDateTime>& date)
{
    return date && date->value() != 0;
}

// Set, and on or before the day.
bool ReachedBy(const std::optional<TDateTime>& date, TDateTime day)
{
    return IsSet(date) && *date <= day.datePart();
}

// The strict form of ReachedBy: a date equal to the day does not count. With 10 May against 10 May
// ReachedBy is true and this is false.
bool SetAndBefore(const std::optional<TDateTime>& date, TDateTime day)
{
    return IsSet(date) && *date < day.datePart();
}

// Needs no IsSet test, because an unset date is 0 and so is not later than a present-day date.
bool After(const std::optional<TDateTime>& date, TDateTime day)
{
    return date && *date > day.datePart();
}

// The match is exact and case-sensitive: "n" or "N " is not "N", and a missing column is false.
bool Is(const std::optional<QString>& text, const char* flag)
{
    return text && *text == QLatin1String(flag);
}

// These setters touch one attribute each and leave the rest, so a cell can end up both struck out
// and red.
void StrikeOut(GridCellStyle& style) { style.strikeOut = true; }
void Bold(GridCellStyle& style) { style.bold = true; }
void Colour(GridCellStyle& style, const QColor& color) { style.textColor = color; }

void GreyBold(GridCellStyle& style)
{
    style.bold = true;
    style.textColor = Grey;
}

} // namespace AppToolsCellPaintersUnit

// States 0, 9 and 14 settle the look and return, so the reversal and balance rules apply only to
// other states or when the state column is missing. There the two can combine: a reversed voucher
// with a balance of 150 is bold and red.
void DrawCbteEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, bool CheckReversed,
                     bool SkipBalance)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (const std::optional<int> state = row.Integer(QStringLiteral("CBTE_EST_ID"))) {
        switch (*state) {
        case 0:
            StrikeOut(Style);
            return;
        case 9:
            StrikeOut(Style);
            Colour(Style, Red);
            return;
        case 14:
            GreyBold(Style);
            return;
        default:
            break;
        }
    }
    if (CheckReversed && IsSet(row.Date(QStringLiteral("FEC_REVER"))))
        Bold(Style);
    if (SkipBalance)
        return;
    if (const std::optional<Currency> balance = row.Amount(QStringLiteral("SALDO")); balance && *balance > Currency())
        Colour(Style, Red);
}

// The bound is inclusive and ignores the time: FEC_BAJA on 10 May is struck out for a Date of 10
// May at any hour.
void DrawFecBajaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    if (ReachedBy(CellRow(Columns, Row).Date(QStringLiteral("FEC_BAJA")), Date))
        StrikeOut(Style);
}

void DrawCtaMovEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    // A missing column matches neither test below, and an empty field reads as -1, so both leave
    // the cell as it was.
    const std::optional<int> state = CellRow(Columns, Row).Integer(QStringLiteral("CTAMOV_EST_ID"));
    if (state == 4)
        Bold(Style);
    else if (state == 0)
        StrikeOut(Style);
}

// Reads the same field as DrawCtaMovEstCell but marks state 4 by colour and ignores state 0.
void DrawCtaMovEstRedCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (CellRow(Columns, Row).Integer(QStringLiteral("CTAMOV_EST_ID")) == 4)
        Colour(Style, Red);
}

void DrawMontoImputCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    // An empty amount reads as -1 and a zero one fails the test, so neither is bold.
    if (const std::optional<Currency> amount = CellRow(Columns, Row).Amount(QStringLiteral("MONTO_IMPUT"));
        amount && *amount > Currency())
        Bold(Style);
}

// The amount takes precedence: a row with something in IMP_IMPUT is bold and its balance is not
// looked at. Otherwise a balance of 0, a negative one or an empty one turns the text grey.
void DrawImpImputCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (const std::optional<Currency> amount = row.Amount(QStringLiteral("IMP_IMPUT"));
        amount && *amount > Currency()) {
        Bold(Style);
        return;
    }
    if (const std::optional<Currency> balance = row.Amount(QStringLiteral("SALDO")); balance && *balance <= Currency())
        Colour(Style, Grey);
}

// The two reasons for striking out differ in what follows. State 2 goes on to the balance test and
// can be struck out and red, while a row ended by date returns before it. An empty SALDO reads as
// -1 and so shows red.
void DrawCtaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (row.Integer(QStringLiteral("CTA_EST_ID")) == 2) {
        StrikeOut(Style);
    } else if (ReachedBy(row.Date(QStringLiteral("FEC_BAJA")), TDateTime::today())) {
        StrikeOut(Style);
        return;
    }
    if (const std::optional<Currency> balance = row.Amount(QStringLiteral("SALDO")); balance && *balance < Currency())
        Colour(Style, Red);
}

void DrawActivoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(QStringLiteral("ACTIVO")), "N"))
        StrikeOut(Style);
}

// States without a case keep the style, as does an empty state, which reads as -1.
void DrawValEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const std::optional<int> state = CellRow(Columns, Row).Integer(QStringLiteral("VAL_EST_ID"));
    if (!state)
        return;
    switch (*state) {
    case 0:
        StrikeOut(Style);
        break;
    case 2:
        Bold(Style);
        break;
    case 3:
        Colour(Style, Blue);
        break;
    case 4:
    case 5:
        Colour(Style, Green);
        break;
    case 17:
        Colour(Style, Red);
        break;
    default:
        break;
    }
}

// Differs from DrawValEstCell in the coloured states: blue belongs to 9 instead of 3, and 4 and 5
// are left plain. The two are therefore not interchangeable for the same view.
void DrawValEstCell2(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const std::optional<int> state = CellRow(Columns, Row).Integer(QStringLiteral("VAL_EST_ID"));
    if (!state)
        return;
    switch (*state) {
    case 0:
        StrikeOut(Style);
        break;
    case 2:
        Bold(Style);
        break;
    case 9:
        Colour(Style, Blue);
        break;
    case 17:
        Colour(Style, Red);
        break;
    default:
        break;
    }
}

// The state rule of DrawCtaCell alone, without its date and balance tests.
void DrawCtaEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (CellRow(Columns, Row).Integer(QStringLiteral("CTA_EST_ID")) == 2)
        StrikeOut(Style);
}

void DrawCbteDef49Cell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (CellRow(Columns, Row).Integer(QStringLiteral("CBTEDEF_ID")) == 49)
        Bold(Style);
}

// Tests run in order and the first that decides ends the painting: an applied amount gives bold,
// then a missing or "S" APLICA_COMPENSATORIO leaves the cell alone, and only then are the dates
// compared. A due date of 20 June consulted on 15 June is grey; consulted on 20 June it is not.
void DrawImputVencCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (const std::optional<Currency> amount = row.Amount(QStringLiteral("MONTO_IMPUT"));
        amount && *amount > Currency()) {
        Bold(Style);
        return;
    }
    const std::optional<QString> compensatory = row.Text(QStringLiteral("APLICA_COMPENSATORIO"));
    if (!compensatory || *compensatory == QLatin1String("S"))
        return;
    // FecConsulta may be a text column: both dates are read as the grid shows them.
    const std::optional<TDateTime> due = row.DateOfText(QStringLiteral("CBTE_PARENT_VENC"));
    const std::optional<TDateTime> consulted = row.DateOfText(QStringLiteral("FecConsulta"));
    if (due && consulted && *due > *consulted)
        Colour(Style, Grey);
}

// Type 2 returns before the annulled flag is read, so an annulled row of that type is grey but not
// struck out.
void DrawRegTipoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (row.Integer(QStringLiteral("REG_TIPO_ID")) == 2) {
        Colour(Style, Grey);
        return;
    }
    if (Is(row.Text(QStringLiteral("IS_ANULADO")), "S"))
        StrikeOut(Style);
}

// Inclusive like DrawFecBajaCell: the row is already struck out on the day of FEC_FIN itself.
void DrawFecFinCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    if (ReachedBy(CellRow(Columns, Row).Date(QStringLiteral("FEC_FIN")), Date))
        StrikeOut(Style);
}

// Strict, unlike DrawFecFinCell: a field dated on Date is still plain and is struck out from the
// next day.
void DrawDateFieldCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date,
                       const QString& FieldName)
{
    using namespace AppToolsCellPaintersUnit;
    if (SetAndBefore(CellRow(Columns, Row).Date(FieldName), Date))
        StrikeOut(Style);
}

void DrawArtClasifCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const std::optional<int> kind = CellRow(Columns, Row).Integer(QStringLiteral("ART_CLASIF_ID"));
    // A missing column fails all three comparisons, so no separate test is needed.
    if (kind == 6 || kind == 9 || kind == 15)
        Colour(Style, Grey);
}

void DrawBorrarItemCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(QStringLiteral("BORRAR_ITEM")), "S"))
        GreyBold(Style);
}

void DrawVigenteCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(QStringLiteral("Vigente")), "N"))
        StrikeOut(Style);
}

void DrawAuxPrtRelacCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (CellRow(Columns, Row).Integer(QStringLiteral("AUX_PRT_RELAC_ID")) == 1)
        GreyBold(Style);
}

// The presence test is needed because an empty optional is unequal to 2 and would mark every row
// of a view without the column. An empty field reads as -1 and is marked.
void DrawArtDtoRgoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    if (const std::optional<int> kind = CellRow(Columns, Row).Integer(QStringLiteral("ART_DTO_RGO_ID"));
        kind && *kind != 2)
        GreyBold(Style);
}

void DrawColorCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    const std::optional<QString> color = CellRow(Columns, Row).Text(QStringLiteral("COLOR"));
    // The result is assigned even when it holds no colour, so text that names none clears a colour
    // set earlier on this Style.
    if (color)
        Style.textColor = ColorToQColor(StrToColorDef(*color, clDefault));
}

void DrawFecLeidoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style)
{
    using namespace AppToolsCellPaintersUnit;
    // Both halves are needed: IsSet alone cannot tell an empty date from a missing column, and
    // only the empty one means bold.
    if (const std::optional<TDateTime> read = CellRow(Columns, Row).Date(QStringLiteral("FEC_LEIDO"));
        read && !IsSet(read))
        Bold(Style);
}

// Both ends belong to the period: with 1 June to 30 June, a Date of 30 June is plain and 1 July is
// grey bold. An empty FEC_FIN leaves the period open.
void DrawPeriodCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (After(row.Date(QStringLiteral("FEC_INI")), Date) || SetAndBefore(row.Date(QStringLiteral("FEC_FIN")), Date))
        GreyBold(Style);
}

// Uses the bounds of DrawPeriodCell but shows the two sides differently. The start is tested
// first, so a row that has not begun is bold even if its end also lies before Date.
void DrawVigenciaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (After(row.Date(QStringLiteral("FEC_INI")), Date))
        Bold(Style);
    else if (SetAndBefore(row.Date(QStringLiteral("FEC_FIN")), Date))
        StrikeOut(Style);
}

void DrawFlagNCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, const QString& FieldName)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(FieldName), "N"))
        GreyBold(Style);
}

void DrawFlagSBoldCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style,
                       const QString& FieldName)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(FieldName), "S"))
        Bold(Style);
}

// A Color of clNone or clDefault converts to no colour, which clears the one Style had.
void DrawFlagSColorCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TColor Color,
                        const QString& FieldName)
{
    using namespace AppToolsCellPaintersUnit;
    if (Is(CellRow(Columns, Row).Text(FieldName), "S"))
        Style.textColor = ColorToQColor(Color);
}

// The fallback is clNone, which converts to no colour, so unreadable text keeps the existing
// background. Bold is set in either case once the column is present.
void DrawColorBackCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style,
                       const QString& FieldName)
{
    using namespace AppToolsCellPaintersUnit;
    const std::optional<QString> color = CellRow(Columns, Row).Text(FieldName);
    if (!color)
        return;
    if (const std::optional<QColor> background = ColorToQColor(StrToColorDef(*color, clNone)))
        Style.background = background;
    Bold(Style);
}

// Without both columns nothing is painted. Bold is set before the switch and no case removes it,
// so a generic client's voucher in state 9 is bold, struck out and red.
void DrawCbteEstCliCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    const std::optional<int> state = row.Integer(QStringLiteral("CBTE_EST_ID"));
    const std::optional<QString> generic = row.Text(QStringLiteral("IsCliGenerico"));
    if (!state || !generic)
        return;
    if (*generic == QLatin1String("S"))
        Bold(Style);
    switch (*state) {
    case 0:
        StrikeOut(Style);
        break;
    case 9:
        StrikeOut(Style);
        Colour(Style, Red);
        break;
    case 8:
        Colour(Style, Green);
        break;
    case 7:
        // Strict: a voucher due on Date itself keeps its colour, as does one with no due date.
        if (SetAndBefore(row.Date(QStringLiteral("FEC_VENC")), Date))
            Colour(Style, Grey);
        break;
    default:
        break;
    }
}

// The two tests are independent, so a row can be struck out and red. An empty IMPORTE reads as -1
// and counts as not positive.
void DrawFecBajaImporteCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date)
{
    using namespace AppToolsCellPaintersUnit;
    const CellRow row(Columns, Row);
    if (ReachedBy(row.Date(QStringLiteral("FEC_BAJA")), Date))
        StrikeOut(Style);
    if (const std::optional<Currency> amount = row.Amount(QStringLiteral("IMPORTE")); amount && *amount <= Currency())
        Colour(Style, Red);
}
