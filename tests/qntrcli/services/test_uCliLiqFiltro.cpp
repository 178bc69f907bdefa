/*
 * Checks the liquidation filter from its rules up to its dialog. Two tests call CheckLiqFiltro and
 * HasFiltros directly with tables of cases, the first on a TLiqFiltroRangos and the second on a
 * ten-element Variant array. The last test fills in TdlgCliLiqFiltro as a clerk would and reads
 * that same ten-element layout from its result, where -1 marks a number or amount not given.
 */
#include "LiquidationFixture.h"

#include "common/Exceptions.h"
#include "qntrcli/services/uCliLiqFiltro.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CliLiqFiltroTests {

// Turns the Exception thrown by CheckLiqFiltro into its text, so one table can hold refusals and
// acceptances: an empty string means the filter passed. Other exception types are not caught here.
QString refusal(const TLiqFiltroRangos& filtro)
{
    try {
        CheckLiqFiltro(filtro);
    } catch (const Exception& error) {
        return error.message();
    }
    return QString();
}

Currency units(int value) { return Currency::fromInt(value); }

// Each check in its order, with equal ends accepted, the ending range
// checked only while the range search is on, and a negative income refused
// (-1.00 stands for an income not given).
TEST(CliLiqFiltro, TheChecksRefuseIncompleteAndReversedRanges)
{
    // Every case starts from a filter that has an agreement, so apart from the first, which takes
    // it away, the result comes from the range being changed.
    const auto with = [](auto change) {
        TLiqFiltroRangos filtro;
        filtro.ConvID = 5;
        change(filtro);
        return filtro;
    };
    const struct
    {
        TLiqFiltroRangos filtro;
        const char* refusal;
    } cases[] = {
        {with([](TLiqFiltroRangos& f) { f.ConvID = -1; }), "Debe seleccionar un convenio."},
        {with([](TLiqFiltroRangos& f) { f.IngNetosIni = units(10); }), "El rango de ingresos netos está incompleto."},
        {with([](TLiqFiltroRangos& f) { f.IngNetosIni = units(10), f.IngNetosFin = units(9); }),
         "El inicio del rango de ingresos netos no debe superar al de fin."},
        {with([](TLiqFiltroRangos& f) { f.IngBrutosFin = units(10); }), "El rango de ingresos brutos está incompleto."},
        {with([](TLiqFiltroRangos& f) { f.IngBrutosIni = units(10), f.IngBrutosFin = units(9); }),
         "El inicio del rango de ingresos brutos no debe superar al de fin."},
        {with([](TLiqFiltroRangos& f) { f.RangoEnabled = true, f.DNIFin = 3; }),
         "El rango de búsqueda por terminación del documento está incompleto."},
        {with([](TLiqFiltroRangos& f) { f.RangoEnabled = true, f.DNIIni = 5, f.DNIFin = 3; }),
         "El inicio del rango del documento no debe superar al de fin."},
        {with([](TLiqFiltroRangos& f) { f.IngNetosIni = units(-5), f.IngNetosFin = units(9); }),
         "Los ingresos del filtro no pueden ser negativos."},
        {with([](TLiqFiltroRangos& f) { f.IngNetosIni = units(9), f.IngNetosFin = units(9); }), ""},
        {with([](TLiqFiltroRangos& f) { f.DNIIni = 5, f.DNIFin = 3; }), ""},
        {with([](TLiqFiltroRangos& f) { f.RangoEnabled = true, f.DNIIni = 3, f.DNIFin = 3; }), ""},
    };
    // The struct's refusal member is bound as expected, because a binding named refusal would hide
    // the helper called in the loop.
    for (const auto& [filtro, expected] : cases)
        EXPECT_EQ(refusal(filtro), QString::fromUtf8(expected)) << expected;
}

// A filter carries a criterion when any value is given; for an agreement
// that groups others the agreement chosen always is one.
TEST(CliLiqFiltro, HasFiltrosSeesAnyValueGiven)
{
    const Variant none(Currency::fromInt(-1));
    // Element 1 carries a text even in the cases that expect false, so it is no criterion by
    // itself. An amount fills both ends of its range, but the ending is given only as the upper
    // end: the last case, holding -1 and 7, shows that one end is enough.
    const auto filtros = [&](const Variant& conv, const Variant& emp, const QString& rep, const Variant& categ,
                             const Variant& net, const Variant& gross, const Variant& ending) {
        return Variant::arrayOf({conv, u"x"_qs, emp, u""_qs, rep, categ, u""_qs, Variant::arrayOf({net, net}),
                                 Variant::arrayOf({gross, gross}), Variant::arrayOf({-1, ending})});
    };
    // The first two cases hold the same values and differ only in type: agreement 4 alone does not
    // count for type 1 but does for type 7.
    const struct
    {
        Variant filtros;
        int type;
        bool expected;
    } cases[] = {
        {filtros(4, -1, u""_qs, -1, none, none, -1), 1, false},
        {filtros(4, -1, u""_qs, -1, none, none, -1), 7, true},
        {filtros(-1, -1, u""_qs, -1, none, none, -1), 7, false},
        {filtros(4, 2, u""_qs, -1, none, none, -1), 1, true},
        {filtros(4, -1, u"Escuela"_qs, -1, none, none, -1), 1, true},
        {filtros(4, -1, u""_qs, 3, none, none, -1), 1, true},
        {filtros(4, -1, u""_qs, -1, Variant(Currency::fromInt(10)), none, -1), 1, true},
        {filtros(4, -1, u""_qs, -1, none, Variant(Currency::fromInt(10)), -1), 1, true},
        {filtros(4, -1, u""_qs, -1, none, none, 7), 1, true},
    };
    for (const auto& [values, type, expected] : cases)
        EXPECT_EQ(HasFiltros(values, type), expected);
}

class CliLiqFiltroTest : public LiquidationFixture
{
};

// The clerk's values come back as the ten elements with their markers;
// ticking the range search opens its start, unticking it clears it.
TEST_F(CliLiqFiltroTest, TheDialogAnswersTheValuesWithTheirMarkers)
{
    TMDL& lists = *mdl;
    // The list stays referenced while the dialog runs. The ASSERT checks come after CloseRef,
    // since a failing one returns at once and would skip it.
    lists.List(u"tbConvenioCli"_qs)->OpenRef();
    Variant result;
    driveModal<TdlgCliLiqFiltro>(
        [&] { ExecuteWithResult<TdlgCliLiqFiltro>({agreement, 1}, result); },
        [&](TdlgCliLiqFiltro& filtro) {
            EXPECT_FALSE(filtro.pnlConvenio->isVisible());
            EXPECT_TRUE(filtro.cbCategoria->isEnabled()) << "the agreement has categories";
            EXPECT_FALSE(filtro.edDNIIni->isEnabled());
            typeInto(filtro.edIngNetosIni, u"100000"_qs);
            typeInto(filtro.edReparticion, u"Escuela 12"_qs);
            filtro.cbRangoEnabled->setChecked(true);
            EXPECT_TRUE(filtro.edDNIIni->isEnabled());
            typeInto(filtro.edDNIIni, u"5"_qs);
            typeInto(filtro.edDNIFin, u"3"_qs);
            // Two ranges are wrong at this point: net income has a start of 100000 and no end, and
            // the document ending runs from 5 to 3. The next steps complete the first and switch
            // off the second.
            EXPECT_THROW(filtro.acOkExecute(), Exception);
            EXPECT_EQ(filtro.ModalResult(), 0) << "a refusal keeps the dialog open";
            typeInto(filtro.edIngNetosFin, u"200000"_qs);
            filtro.cbRangoEnabled->setChecked(false);
            EXPECT_TRUE(filtro.edDNIIni->text().isEmpty());
            filtro.acOk()->Execute();
        });
    lists.List(u"tbConvenioCli"_qs)->CloseRef();
    ASSERT_TRUE(result.isArray());
    ASSERT_EQ(result.count(), 10);
    EXPECT_EQ(result[0].toInt(), agreement);
    EXPECT_EQ(result[1].toString(), u"Consejo de Educación - Débito automático"_qs);
    EXPECT_EQ(result[2].toInt(), -1);
    EXPECT_EQ(result[4].toString(), u"Escuela 12"_qs);
    EXPECT_EQ(result[5].toInt(), -1);
    EXPECT_EQ(result[7][0].toCurrency(), Currency::fromInt(100000));
    EXPECT_EQ(result[7][1].toCurrency(), Currency::fromInt(200000));
    EXPECT_EQ(result[8][0].toCurrency(), Currency::fromInt(-1));
    EXPECT_EQ(result[9][0].toInt(), -1);
    // Unticking cleared only the start of the ending range, so the 3 typed as its end still comes
    // back, next to a start of -1.
    EXPECT_EQ(result[9][1].toInt(), 3);
}

} // namespace CliLiqFiltroTests
