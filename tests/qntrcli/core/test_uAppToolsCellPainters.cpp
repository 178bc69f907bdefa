/*
 * Runs the grid cell painters against a table of rules and compares the bold, strikeout, text
 * colour and background they leave. A case gives field values, a painter and the expected look;
 * the fixture writes the values to its single row, builds a column list from the row's fields,
 * calls the painter and returns the style. Painters that need a date, flags or a field name get
 * them bound beforehand, so the loop can call them all alike. A last test attaches one painter to
 * a grid and reads the font back through the model.
 */
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uAppToolsCellPainters.h"

#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace AppToolsCellPaintersTests {

using Painter = std::function<void(const TGridColumns&, TClientDataSet&, GridCellStyle&)>;

// The reference day bound into the painters that take a date, which keeps their results
// independent of the clock. The DrawImputVencCell cases repeat this day as the text 15/06/2025 in
// FecConsulta, so the two must change together.
const TDateTime D = TDateTime::encodeDate(2025, 6, 15);
TDateTime daysFrom(TDateTime date, int days) { return date.addDays(days); }

// Written as red, green and blue parts, so the expectations do not pass through the TColor
// conversion the painters may use.
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Blue(0, 0, 255);
const QColor Green(0, 128, 0);

// The part of a cell's style that the cases compare. An empty colour means the painter set none,
// which is different from setting black.
struct Look
{
    bool bold = false;
    bool strikeOut = false;
    std::optional<QColor> text;
    std::optional<QColor> back;
};

// These helpers fill Look by position: bold, strikeOut, text, back. Reordering its members would
// silently swap bold and strikeOut here.
Look Plain() { return {}; }
Look Bold() { return {true, false, {}, {}}; }
Look Struck() { return {false, true, {}, {}}; }
Look Coloured(QColor colour) { return {false, false, colour, {}}; }
Look StruckIn(QColor colour) { return {false, true, colour, {}}; }
Look BoldIn(QColor colour) { return {true, false, colour, {}}; }

struct Case
{
    const char* rule;
    // Takes columns, row and style; a painter with exactly these parameters goes in directly, the
    // others through std::bind.
    Painter paint;
    // Fields not listed here are null when the painter runs, so an empty list tests a row with no
    // values at all.
    QList<std::pair<const char*, Variant>> values;
    Look expected;
    QStringList hiddenFromView = {}; // fields no column of the view shows
};

// One row holding every field a painter reads; each case sets some of them.
class CellPainters : public testing::Test
{
protected:
    // Leaves one posted, empty row behind, which paint() can then edit again for each case.
    void SetUp() override
    {
        const std::pair<const char*, TFieldType> fields[] = {
            {"CBTE_EST_ID", ftInteger},   {"FEC_REVER", ftDate},          {"SALDO", ftCurrency},
            {"FEC_BAJA", ftDate},         {"CTAMOV_EST_ID", ftInteger},   {"MONTO_IMPUT", ftCurrency},
            {"IMP_IMPUT", ftCurrency},    {"CTA_EST_ID", ftInteger},      {"ACTIVO", ftString},
            {"VAL_EST_ID", ftInteger},    {"CBTEDEF_ID", ftInteger},      {"APLICA_COMPENSATORIO", ftString},
            {"CBTE_PARENT_VENC", ftDate}, {"FecConsulta", ftString},      {"REG_TIPO_ID", ftInteger},
            {"IS_ANULADO", ftString},     {"FEC_FIN", ftDate},            {"FEC_INI", ftDate},
            {"ART_CLASIF_ID", ftInteger}, {"BORRAR_ITEM", ftString},      {"Vigente", ftString},
            {"AUX_PRT_RELAC_ID", ftInteger}, {"ART_DTO_RGO_ID", ftInteger}, {"COLOR", ftString},
            {"FEC_LEIDO", ftDate},        {"FLAG", ftString},             {"IsCliGenerico", ftString},
            {"FEC_VENC", ftDate},         {"IMPORTE", ftCurrency},        {"FEC_OTRA", ftDate},
        };
        for (const auto& [name, type] : fields)
            row.AddField(QString::fromLatin1(name), type, type == ftString ? 20 : 0);
        // The table is created from the field list, so the fields have to be added before this
        // call.
        row.CreateDataSet();
        row.Append();
        row.Post();
    }

    Look paint(const Case& c)
    {
        row.Edit();
        // All cases share the row, so it is cleared first; otherwise a SALDO of 9 from one case
        // would still be there in the next.
        for (int i = 0; i < row.FieldCount(); ++i)
            row.Fields(i)->Clear();
        for (const auto& [name, value] : c.values)
            row.FieldByName(QString::fromLatin1(name))->SetValue(value);
        row.Post();
        TGridColumns columns;
        for (int i = 0; i < row.FieldCount(); ++i) {
            // Hiding a field takes away its column but not its value. In the case with SALDO
            // hidden the row still holds 9, and the plain result shows that the painter goes by
            // the view's columns.
            if (!c.hiddenFromView.contains(row.Fields(i)->FieldName())) {
                GridColumn column;
                column.fieldName = row.Fields(i)->FieldName();
                columns.append(column);
            }
        }
        // Starts from a fresh style, so whatever differs from the defaults was set by this
        // painter.
        GridCellStyle style;
        c.paint(columns, row, style);
        return {style.bold, style.strikeOut, style.textColor, style.background};
    }

    TClientDataSet row;
};

// Short makers that keep a rule on a line or two. C takes whole currency units, so C(9) is an
// amount of nine, not nine ten-thousandths.
Variant I(int value) { return Variant(value); }
Variant C(int value) { return Variant(Currency::fromInt(value)); }
Variant S(const char* text) { return Variant(QString::fromLatin1(text)); }
Variant Dt(TDateTime date) { return Variant(date); }

TEST_F(CellPainters, EveryRuleAsOneRowOfTheTable)
{
    using namespace std::placeholders;
    // The two flags change the outcome for the same row: in state 1 with FEC_REVER set and a
    // balance of 9, this binding gives bold red, while cbteEstNoChecks gives a plain cell.
    const Painter cbteEst = std::bind(DrawCbteEstCell, _1, _2, _3, true, false);
    const Painter cbteEstNoChecks = std::bind(DrawCbteEstCell, _1, _2, _3, false, true);
    const Painter fecBaja = std::bind(DrawFecBajaCell, _1, _2, _3, D);
    // FEC_FIN on the reference day is already struck out, whereas the named date of the next
    // painter is still plain that day and struck out from the day before.
    const Painter fecFin = std::bind(DrawFecFinCell, _1, _2, _3, D);
    const Painter dateField = std::bind(DrawDateFieldCell, _1, _2, _3, D, QStringLiteral("FEC_OTRA"));
    // This and vigencia read the same two dates but mark them differently: period shows bold grey
    // both before the start and after the end, vigencia shows bold before and strikeout after.
    // With FEC_FIN null the period is open-ended.
    const Painter period = std::bind(DrawPeriodCell, _1, _2, _3, D);
    const Painter vigencia = std::bind(DrawVigenciaCell, _1, _2, _3, D);
    const Painter flagN = std::bind(DrawFlagNCell, _1, _2, _3, QStringLiteral("FLAG"));
    const Painter flagSBold = std::bind(DrawFlagSBoldCell, _1, _2, _3, QStringLiteral("FLAG"));
    const Painter flagSColor = std::bind(DrawFlagSColorCell, _1, _2, _3, clBlue, QStringLiteral("FLAG"));
    // Bold is set whether or not COLOR can be read: clYellow gives bold on a yellow background,
    // nada gives bold alone.
    const Painter colorBack = std::bind(DrawColorBackCell, _1, _2, _3, QStringLiteral("COLOR"));
    // The generic client mark adds to the voucher's state: a generic client with state 0 is both
    // bold and struck out. State 7 turns grey once FEC_VENC is before D, and is still plain on D
    // itself.
    const Painter cbteEstCli = std::bind(DrawCbteEstCliCell, _1, _2, _3, D);
    const Painter fecBajaImporte = std::bind(DrawFecBajaImporteCell, _1, _2, _3, D);
    // DrawCtaCell takes no date argument, so its case needs the actual day instead of D.
    const TDateTime today = TDateTime::today();

    // Several rows exist to fix which rule wins when more than one could apply. An account in
    // state 2 with a balance of -5 is struck out in red, but one that left today with the same
    // balance is struck out without red. A movement with a null state stays plain, although state
    // 0 is struck out, so null must not be read as zero. State 3 is blue for DrawValEstCell and
    // plain for DrawValEstCell2, while 17 is red for both.
    const Case cases[] = {
        {"annulled voucher, balance ignored", cbteEst, {{"CBTE_EST_ID", I(0)}, {"SALDO", C(9)}}, Struck()},
        {"rejected voucher", cbteEst, {{"CBTE_EST_ID", I(9)}}, StruckIn(Red)},
        {"voucher state 14", cbteEst, {{"CBTE_EST_ID", I(14)}, {"SALDO", C(9)}}, BoldIn(Grey)},
        {"reversed voucher with balance", cbteEst, {{"CBTE_EST_ID", I(1)}, {"FEC_REVER", Dt(D)}, {"SALDO", C(9)}},
         BoldIn(Red)},
        {"neither reversal nor balance checked", cbteEstNoChecks,
         {{"CBTE_EST_ID", I(1)}, {"FEC_REVER", Dt(D)}, {"SALDO", C(9)}}, Plain()},
        {"annulled voucher in a view without SALDO", cbteEst, {{"CBTE_EST_ID", I(0)}}, Struck(), {"SALDO"}},
        {"balance not in the view", cbteEst, {{"CBTE_EST_ID", I(1)}, {"SALDO", C(9)}}, Plain(), {"SALDO"}},
        {"state not in the view", cbteEst, {{"CBTE_EST_ID", I(0)}}, Plain(), {"CBTE_EST_ID"}},
        {"left on the day", fecBaja, {{"FEC_BAJA", Dt(D)}}, Struck()},
        {"leaves tomorrow", fecBaja, {{"FEC_BAJA", Dt(daysFrom(D, 1))}}, Plain()},
        {"never left", fecBaja, {}, Plain()},
        {"pending movement", DrawCtaMovEstCell, {{"CTAMOV_EST_ID", I(4)}}, Bold()},
        {"annulled movement", DrawCtaMovEstCell, {{"CTAMOV_EST_ID", I(0)}}, Struck()},
        {"movement without state", DrawCtaMovEstCell, {}, Plain()},
        {"pending movement in red", DrawCtaMovEstRedCell, {{"CTAMOV_EST_ID", I(4)}}, Coloured(Red)},
        {"imputed amount", DrawMontoImputCell, {{"MONTO_IMPUT", C(1)}}, Bold()},
        {"nothing imputed", DrawMontoImputCell, {{"MONTO_IMPUT", C(0)}}, Plain()},
        {"imputed, balance ignored", DrawImpImputCell, {{"IMP_IMPUT", C(5)}, {"SALDO", C(0)}}, Bold()},
        {"settled", DrawImpImputCell, {{"IMP_IMPUT", C(0)}, {"SALDO", C(0)}}, Coloured(Grey)},
        {"still owed", DrawImpImputCell, {{"IMP_IMPUT", C(0)}, {"SALDO", C(10)}}, Plain()},
        {"closed account in debt", DrawCtaCell, {{"CTA_EST_ID", I(2)}, {"SALDO", C(-5)}}, StruckIn(Red)},
        {"account left today", DrawCtaCell, {{"FEC_BAJA", Dt(today)}, {"SALDO", C(-5)}}, Struck()},
        {"account in debt", DrawCtaCell, {{"CTA_EST_ID", I(1)}, {"SALDO", C(-5)}}, Coloured(Red)},
        {"inactive", DrawActivoCell, {{"ACTIVO", S("N")}}, Struck()},
        {"active", DrawActivoCell, {{"ACTIVO", S("S")}}, Plain()},
        {"value 0", DrawValEstCell, {{"VAL_EST_ID", I(0)}}, Struck()},
        {"value 2", DrawValEstCell, {{"VAL_EST_ID", I(2)}}, Bold()},
        {"value 3", DrawValEstCell, {{"VAL_EST_ID", I(3)}}, Coloured(Blue)},
        {"value 5", DrawValEstCell, {{"VAL_EST_ID", I(5)}}, Coloured(Green)},
        {"value 17", DrawValEstCell, {{"VAL_EST_ID", I(17)}}, Coloured(Red)},
        {"value 9, second set", DrawValEstCell2, {{"VAL_EST_ID", I(9)}}, Coloured(Blue)},
        {"value 3, second set", DrawValEstCell2, {{"VAL_EST_ID", I(3)}}, Plain()},
        {"value 17, second set", DrawValEstCell2, {{"VAL_EST_ID", I(17)}}, Coloured(Red)},
        {"closed account", DrawCtaEstCell, {{"CTA_EST_ID", I(2)}}, Struck()},
        {"definition 49", DrawCbteDef49Cell, {{"CBTEDEF_ID", I(49)}}, Bold()},
        {"definition 48", DrawCbteDef49Cell, {{"CBTEDEF_ID", I(48)}}, Plain()},
        {"imputed due date", DrawImputVencCell, {{"MONTO_IMPUT", C(1)}}, Bold()},
        {"due after the consulted day", DrawImputVencCell,
         {{"APLICA_COMPENSATORIO", S("N")}, {"CBTE_PARENT_VENC", Dt(daysFrom(D, 1))}, {"FecConsulta", S("15/06/2025")}},
         Coloured(Grey)},
        {"compensatory interest applies", DrawImputVencCell,
         {{"APLICA_COMPENSATORIO", S("S")}, {"CBTE_PARENT_VENC", Dt(daysFrom(D, 1))}, {"FecConsulta", S("15/06/2025")}},
         Plain()},
        {"no compensatory column", DrawImputVencCell,
         {{"APLICA_COMPENSATORIO", S("N")}, {"CBTE_PARENT_VENC", Dt(daysFrom(D, 1))}, {"FecConsulta", S("15/06/2025")}},
         Plain(), {"APLICA_COMPENSATORIO"}},
        {"register kind 2", DrawRegTipoCell, {{"REG_TIPO_ID", I(2)}, {"IS_ANULADO", S("S")}}, Coloured(Grey)},
        {"annulled register", DrawRegTipoCell, {{"REG_TIPO_ID", I(1)}, {"IS_ANULADO", S("S")}}, Struck()},
        {"ended on the day", fecFin, {{"FEC_FIN", Dt(D)}}, Struck()},
        {"named date on the day", dateField, {{"FEC_OTRA", Dt(D)}}, Plain()},
        {"named date before", dateField, {{"FEC_OTRA", Dt(daysFrom(D, -1))}}, Struck()},
        {"article class 9", DrawArtClasifCell, {{"ART_CLASIF_ID", I(9)}}, Coloured(Grey)},
        {"article class 7", DrawArtClasifCell, {{"ART_CLASIF_ID", I(7)}}, Plain()},
        {"item to delete", DrawBorrarItemCell, {{"BORRAR_ITEM", S("S")}}, BoldIn(Grey)},
        {"not in force", DrawVigenteCell, {{"Vigente", S("N")}}, Struck()},
        {"relation 1", DrawAuxPrtRelacCell, {{"AUX_PRT_RELAC_ID", I(1)}}, BoldIn(Grey)},
        {"discount kind 2", DrawArtDtoRgoCell, {{"ART_DTO_RGO_ID", I(2)}}, Plain()},
        {"discount kind 3", DrawArtDtoRgoCell, {{"ART_DTO_RGO_ID", I(3)}}, BoldIn(Grey)},
        {"colour by name", DrawColorCell, {{"COLOR", S("clRed")}}, Coloured(Red)},
        {"colour by number", DrawColorCell, {{"COLOR", S("$00FF00")}}, Coloured(QColor(0, 255, 0))},
        {"no colour: the usual one", DrawColorCell, {{"COLOR", S("rojo")}}, Plain()},
        {"unread", DrawFecLeidoCell, {}, Bold()},
        {"read", DrawFecLeidoCell, {{"FEC_LEIDO", Dt(D)}}, Plain()},
        {"period not started", period, {{"FEC_INI", Dt(daysFrom(D, 1))}}, BoldIn(Grey)},
        {"period ended", period, {{"FEC_INI", Dt(daysFrom(D, -9))}, {"FEC_FIN", Dt(daysFrom(D, -1))}}, BoldIn(Grey)},
        {"period running", period, {{"FEC_INI", Dt(daysFrom(D, -9))}}, Plain()},
        {"not yet in force", vigencia, {{"FEC_INI", Dt(daysFrom(D, 1))}}, Bold()},
        {"no longer in force", vigencia, {{"FEC_INI", Dt(daysFrom(D, -9))}, {"FEC_FIN", Dt(daysFrom(D, -1))}},
         Struck()},
        {"open-ended and started", vigencia, {{"FEC_INI", Dt(daysFrom(D, -9))}}, Plain()},
        {"flag N", flagN, {{"FLAG", S("N")}}, BoldIn(Grey)},
        {"flag S bold", flagSBold, {{"FLAG", S("S")}}, Bold()},
        {"flag S coloured", flagSColor, {{"FLAG", S("S")}}, Coloured(Blue)},
        {"flag N not coloured", flagSColor, {{"FLAG", S("N")}}, Plain()},
        {"background colour", colorBack, {{"COLOR", S("clYellow")}}, {true, false, {}, QColor(255, 255, 0)}},
        {"background not a colour", colorBack, {{"COLOR", S("nada")}}, Bold()},
        {"generic client, annulled", cbteEstCli, {{"IsCliGenerico", S("S")}, {"CBTE_EST_ID", I(0)}},
         {true, true, {}, {}}},
        {"client voucher rejected", cbteEstCli, {{"IsCliGenerico", S("N")}, {"CBTE_EST_ID", I(9)}}, StruckIn(Red)},
        {"client voucher 8", cbteEstCli, {{"IsCliGenerico", S("N")}, {"CBTE_EST_ID", I(8)}}, Coloured(Green)},
        {"client voucher 7 overdue", cbteEstCli,
         {{"IsCliGenerico", S("N")}, {"CBTE_EST_ID", I(7)}, {"FEC_VENC", Dt(daysFrom(D, -1))}}, Coloured(Grey)},
        {"client voucher 7 due on the day", cbteEstCli,
         {{"IsCliGenerico", S("N")}, {"CBTE_EST_ID", I(7)}, {"FEC_VENC", Dt(D)}}, Plain()},
        {"client rule needs both columns", cbteEstCli, {{"IsCliGenerico", S("S")}, {"CBTE_EST_ID", I(0)}}, Plain(),
         {"IsCliGenerico"}},
        {"left, nothing paid", fecBajaImporte, {{"FEC_BAJA", Dt(D)}, {"IMPORTE", C(0)}}, StruckIn(Red)},
        {"left, amount paid", fecBajaImporte, {{"FEC_BAJA", Dt(D)}, {"IMPORTE", C(5)}}, Struck()},
    };
    // The checks do not stop at a failure, and each message carries the rule's text, so one run
    // reports every rule that broke.
    for (const Case& c : cases) {
        const Look look = paint(c);
        EXPECT_EQ(look.bold, c.expected.bold) << c.rule;
        EXPECT_EQ(look.strikeOut, c.expected.strikeOut) << c.rule;
        EXPECT_EQ(look.text, c.expected.text) << c.rule;
        EXPECT_EQ(look.back, c.expected.back) << c.rule;
    }
}

TEST(CellPainterInAGrid, TheViewShowsThePaintersFont)
{
    TClientDataSet members;
    members.AddField(QStringLiteral("NOMBRE"), ftString, 20);
    members.AddField(QStringLiteral("ACTIVO"), ftString, 1);
    members.CreateDataSet();
    for (const char* active : {"S", "N"}) {
        members.Append();
        members.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Socio"));
        members.FieldByName(QStringLiteral("ACTIVO"))->SetAsString(QString::fromLatin1(active));
        members.Post();
    }
    // Declared after the data set and before the grid, so the grid is destroyed first, while its
    // source and rows still exist.
    TDataSource source;
    source.SetDataSet(&members);
    GridTableView grid;
    grid.SetDataSource(&source);
    grid.CreateAllItems();
    // The hook ignores which column is being drawn, so the painter's decision from ACTIVO applies
    // to the other cells of the row too.
    grid.DataController()->SetCellStyle([&grid](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawActivoCell(grid.Columns(), row, style);
    });
    // Reads column 0, which belongs to NOMBRE, and not the column that holds the flag.
    const auto font = [&](int row) { return grid.model()->index(row, 0).data(Qt::FontRole); };
    EXPECT_FALSE(font(0).isValid());
    // Must stop here if there is no font: an invalid QVariant converts to a default QFont, and the
    // next check would then fail for a misleading reason.
    ASSERT_TRUE(font(1).isValid());
    EXPECT_TRUE(font(1).value<QFont>().strikeOut());
}

} // namespace AppToolsCellPaintersTests
