/*
 * Checks the objects behind a voucher: its properties, its definition, its due-date configuration
 * and the credit line. TCbteProp is filled from a packet built here, while the others load a row
 * by id from the fixture's demo data, and the ids without a row show what an empty object answers.
 * The date and rate calculations work from fields the caller sets, so the issue or reference date
 * has to be set before asking. GetFecVenc1 also stores its result in FecVenc1, and GetFecVenc2
 * counts from whatever stands there.
 */
#include "VoucherEngineFixture.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include <gtest/gtest.h>

namespace ComprobanteAPITest {

// A packet of PROP_NAME and VALOR rows in the order given.
Variant propertyRows(const QList<std::pair<QString, Variant>>& rows)
{
    TClientDataSet packet;
    packet.AddField(u"PROP_NAME"_qs, ftString, 15);
    packet.AddField(u"VALOR"_qs, ftString, 255);
    // The fields have to be declared before the dataset is created, and the rows are then filled
    // by position in that same order.
    packet.CreateDataSet();
    for (const auto& [name, value] : rows) {
        packet.Append();
        packet.Fields(0)->SetValue(name);
        packet.Fields(1)->SetValue(value);
        packet.Post();
    }
    return packet.Data();
}

// The rows mix the awkward inputs on purpose: a lower-case name, a text where a number is due, a
// repeated name, an empty value and flags in the wrong case.
TEST(CbteProp, ReadsFlagsIntegersAndTextsByNameWithTheirDefaults)
{
    TCbteProp props;
    props.LoadFromPacket(propertyRows({{u"USA_TALONARIO"_qs, u"s"_qs},
                                       {u"gen_obligacion"_qs, u"S"_qs},
                                       {u"COND_VTA_ID"_qs, u"abc"_qs},
                                       {u"CTA_CAJERO_ID"_qs, u"7"_qs},
                                       {u"CTA_CAJERO_ID"_qs, u"9"_qs},
                                       {u"CTAMOV_OPER_ID"_qs, u""_qs},
                                       {u"IMPUT_PARCIAL"_qs, u"n"_qs},
                                       {u"STOCK_OPERACION"_qs, u"EGR"_qs}}));
    const struct
    {
        const char16_t* name;
        bool flag;
    } flags[] = {
        {u"USA_TALONARIO", false}, // lower case "s" is no yes
        {u"GEN_OBLIGACION", true}, // names ignore case
        {u"TIENE_VALORES", false}, // absent
        {u"STOCK_OPERACION", false},
    };
    // Only an upper-case "S" reads as true. An absent name, or a value that is not a flag at all
    // such as "EGR", gives false and not an error.
    for (const auto& c : flags)
        EXPECT_EQ(props.GetFlag(QString::fromUtf16(c.name)), c.flag) << QString::fromUtf16(c.name).toStdString();
    // An unreadable number gives the same -1 as an absent one, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(props.CondVtaID(), -1) << "a text that is no number";
    EXPECT_EQ(props.CtaCajeroID(), 9) << "the later row of a name wins";
    // Absent here like the three below it, yet its default is 1 and not -1.
    EXPECT_EQ(props.CbteEstID(), 1);
    EXPECT_EQ(props.CtaTipoDefID(), -1);
    EXPECT_EQ(props.CDefCuotaID(), -1);
    EXPECT_EQ(props.SmartBarOpt(), -1);
    // A present but empty text reads as null, whereas the absent CTRL_FECHA further down reads as
    // unassigned.
    EXPECT_TRUE(props.CtaMovOperID().isNull());
    EXPECT_EQ(props.GetText(u"stock_operacion"_qs), u"EGR"_qs);
    EXPECT_TRUE(props.GetValue(u"CTRL_FECHA"_qs).isUnassigned());
    EXPECT_FALSE(props.RefusesImputParcial()) << "only an upper-case N refuses";
    // SetValue replaces the loaded "n", and the next question already sees the new value.
    props.SetValue(u"IMPUT_PARCIAL"_qs, u"N"_qs);
    EXPECT_TRUE(props.RefusesImputParcial());
}

class CbteDefTest : public VoucherEngineFixture
{
};

TEST_F(CbteDefTest, ADefinitionCarriesItsCaptionLetterAndProperties)
{
    const struct
    {
        int definition;
        const char16_t* caption;
        const char16_t* letter;
        bool usesBook;
    } cases[] = {
        {4, u"Recibo", u"X", true},
        {107, u"Factura - MiPyME", u"", true},  // an invoice's letter waits for the client
        {7, u"Recibo - Refinanciación", u"X", true},
    };
    for (const auto& c : cases) {
        TCbteDef definition(c.definition);
        EXPECT_FALSE(definition.IsEmpty());
        EXPECT_EQ(definition.BzoID, 1);
        EXPECT_EQ(definition.Caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(definition.Letra, QString::fromUtf16(c.letter)) << c.definition;
        EXPECT_EQ(definition.Props->UsaTalonario(), c.usesBook);
    }
    EXPECT_TRUE(TCbteDef(7).Props->RefusesImputParcial());
    EXPECT_EQ(TCbteDef(1).Props->SmartBarOpt(), 1);
    // Loading a definition leaves the data module's dataset closed behind it.
    EXPECT_FALSE(mdo->tbCbteDef->Active());

    // An id without a row gives an object with zero and empty fields. Props still exists, with no
    // entries, so it can be asked without a check first.
    TCbteDef missing(99);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.CbteTipoID, 0);
    EXPECT_TRUE(missing.Caption.isEmpty());
    EXPECT_EQ(missing.Props->Count(), 0);
}

TEST_F(CbteDefTest, EachMenuProcessIssuesItsClientDefinition)
{
    const struct
    {
        int process;
        const char16_t* caption;
    } cases[] = {
        {3, u"Recibo"}, {35, u"Recibo - Débito automático"}, {39, u"Factura"},
        {58, u"Recibo - Refinanciación"}, {143, u"Factura - MiPyME"},
    };
    for (const auto& c : cases) {
        const int definition = GetCbteService().GetPrcCbteDefId(c.process);
        // A process without a definition would otherwise go on to load an empty TCbteDef and fail
        // less clearly.
        ASSERT_GT(definition, 0) << c.process;
        EXPECT_EQ(TCbteDef(definition).Caption, QString::fromUtf16(c.caption));
        // The way back must give the same process, so each of these definitions has to lead to
        // just the menu process it came from.
        EXPECT_EQ(GetCbteService().GetCbteDefPrcId(definition), c.process);
    }
}

// The rate tables a voucher offers for its punitive interest, with the
// percentage in force today.
TEST_F(CbteDefTest, RateTablesShowTheirCurrentPercentage)
{
    // Closed first so that Open runs the query again with the category set below; a dataset
    // already open would keep its earlier rows.
    TFBClientDataSet* rates = mdl->List(u"tbTasasInt"_qs);
    rates->Close();
    rates->Params().ParamByName(u"TASASCATEG_ID"_qs).SetAsInteger(1);
    rates->Open();
    ASSERT_TRUE(rates->Locate(u"TASAS_INT_ID"_qs, 1));
    EXPECT_EQ(rates->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Interés punitorio"_qs);
    // The same 36 that the punitive rate test expects for June 2025.
    EXPECT_EQ(rates->FieldByName(u"CURRENT_PORC"_qs)->AsCurrency(), Currency::parse(u"36"));
    rates->Close();
}

class CbteConfigTest : public VoucherEngineFixture
{
};

// A day number that has passed in the issue month moves to the next month and is cut to that
// month's length. The shift to a business day then goes forward for a day number but back for a
// month end, unless going back would fall before the issue: the 30th of June 2024, a Sunday,
// becomes Friday the 28th, but stays the 30th for a voucher issued on the 29th.
TEST_F(CbteConfigTest, DueDatesFollowTheDayTheMonthAndTheBusinessDays)
{
    // One value stands for the two flags VencDiaHabil and VencDiaBancHabil, so a case sets at most
    // one of them.
    enum Shift { None, Working, Bank };
    const struct
    {
        TDateTime issued;
        int day;
        int months;
        bool monthEnd;
        Shift shift;
        int fixedDay;
        TDateTime due;
    } cases[] = {
        {date(2024, 1, 31), 30, 0, false, None, 0, date(2024, 2, 29)},  // passed; February has no 30th
        {date(2024, 3, 15), 15, 0, false, None, 0, date(2024, 3, 15)},  // the same day has not passed
        {date(2024, 12, 10), 5, 1, false, None, 0, date(2025, 1, 5)},   // December into January
        {date(2024, 11, 20), 30, 0, false, Bank, 0, date(2024, 12, 2)}, // Saturday 30th to Monday
        {date(2024, 6, 10), 0, 0, true, Bank, 0, date(2024, 6, 28)},    // Sunday month end to Friday
        {date(2024, 3, 5), 0, 0, true, Bank, 0, date(2024, 3, 28)},     // Good Friday is a holiday
        {date(2024, 6, 29), 0, 0, true, Bank, 0, date(2024, 6, 30)},    // moving back would pass the issue
        {date(2024, 6, 10), 0, 0, true, Working, 0, date(2024, 6, 28)}, // month end moves back there too
        {date(2024, 5, 20), 0, 1, true, None, 0, date(2024, 6, 30)},
        {date(2024, 6, 1), 8, 0, false, Working, 0, date(2024, 6, 8)},  // a Saturday is a working day
        {date(2024, 6, 1), 9, 0, false, Working, 0, date(2024, 6, 10)}, // a Sunday is not
        {date(2024, 4, 5), 10, 0, false, None, 31, date(2024, 4, 30)},  // the fixed day comes first
        {date(2024, 4, 5), 0, 0, false, None, 0, date(2024, 4, 5)},
        {TDateTime(), 10, 0, false, None, 0, TDateTime()},
    };
    for (const auto& c : cases) {
        // Definition 4 has no configuration row, which the next line makes sure of, so the result
        // depends only on the fields set here.
        TCbteConfig config(4);
        ASSERT_TRUE(config.IsEmpty());
        config.FecEmision = c.issued;
        config.Venc1DiaNro = c.day;
        config.Venc1Mes = c.months;
        config.Venc1UltDiaMes = c.monthEnd;
        config.VencDiaHabil = c.shift == Working;
        config.VencDiaBancHabil = c.shift == Bank;
        // A fixed day overrides the day number: with 10 and 31 both set in April, the due date is
        // the 30th, the month's last day.
        config.DiaVenc = c.fixedDay;
        EXPECT_EQ(config.GetFecVenc1().value(), c.due.value())
            << c.issued.year() << "-" << c.issued.month() << "-" << c.issued.day() << " day " << c.day;
        // The getter also leaves its result in the field, where the second due date will look for
        // it.
        EXPECT_EQ(config.FecVenc1.value(), c.due.value());
    }
}

TEST_F(CbteConfigTest, TheSecondDueDateCountsFromTheFirstTheClerkKept)
{
    TCbteConfig config(1);
    ASSERT_FALSE(config.IsEmpty());
    EXPECT_EQ(config.Venc1DiaNro, 10);
    EXPECT_EQ(config.Venc2NroDias, 15);
    EXPECT_TRUE(config.VencDiaBancHabil);
    // The 10th has already passed on the 20th of February, so the first due date falls in March.
    config.FecEmision = date(2024, 2, 20);
    // The 10th of March 2024 is a Sunday.
    EXPECT_EQ(config.GetFecVenc1().value(), date(2024, 3, 11).value());
    // Stands for a date the clerk typed over the computed one. Counting 15 days from it gives the
    // 30th of March; from the computed 11th it would have been the 26th.
    config.FecVenc1 = date(2024, 3, 15);
    // The 30th is a Saturday, and the 1st and 2nd of April are holidays.
    EXPECT_EQ(config.GetFecVenc2().value(), date(2024, 4, 3).value());
    // Without the bank-day rule the Saturday stands as it is.
    config.VencDiaBancHabil = false;
    EXPECT_EQ(config.GetFecVenc2().value(), date(2024, 3, 30).value());
    // Zero days means no second due date, and the answer is the empty date.
    config.Venc2NroDias = 0;
    EXPECT_EQ(config.GetFecVenc2().value(), 0);
    // Reload clears the kept first due date but leaves the issue date alone, so the caller need
    // not set that again.
    config.Reload();
    EXPECT_EQ(config.FecVenc1.value(), 0);
    EXPECT_EQ(config.FecEmision.value(), date(2024, 2, 20).value());
}

// The invoice's second due date adds five percent by the demo's formula,
// which computes in four decimals: what is owed, shown and stored, is in
// cents, half away from zero, and the interest follows from it.
TEST_F(CbteConfigTest, TheSecondDueAmountIsOwedInCents)
{
    // Configuration 1 supplies the formula for the second amount, and each voucher below carries
    // that formula's id in IMP_VENC2_FUNC_ID.
    TCbteConfig config(1);
    ASSERT_GT(config.Venc2ImpExtFuncID, 0);
    TFBClientDataSet& cbte = *mdc->tbCbte;
    // The due dates open with the voucher; here they come from their declared fields.
    mdc->CreateEmpty(*mdc->tbCbteVenc);
    mdc->tbCbteVenc->FieldByName(u"CBTE_VENC_ID"_qs)->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    mdc->CreateEmpty(cbte);
    const struct
    {
        const char* owed;
        const char* second;
    } cases[] = {{"1075.95", "1129.75"}, {"100.10", "105.11"}, {"200.00", "210.00"}};
    // 1075.95 * 1.05 = 1129.7475, owed as 1129.75; 100.10 * 1.05 = 105.105 is exactly half a cent
    // and goes up to 105.11; 200.00 gives 210.00 with nothing to round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owed);
        const Currency owed = Currency::parse(QString::fromLatin1(c.owed));
        const Currency second = Currency::parse(QString::fromLatin1(c.second));
        // Leaves each case with a single voucher in the dataset.
        cbte.EmptyDataSet();
        cbte.Append();
        cbte.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(-1);
        cbte.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(1);
        cbte.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(date(2026, 11, 2));
        cbte.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(owed);
        cbte.FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(date(2026, 11, 10));
        cbte.FieldByName(u"FEC_VENC2"_qs)->SetAsDateTime(date(2026, 11, 25));
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(2);
        cbte.FieldByName(u"IMP_VENC2_FUNC_ID"_qs)->SetAsInteger(config.Venc2ImpExtFuncID);
        cbte.Post();
        // GetImpVenc2 works on the voucher in this dataset, so it must be attached, and the row
        // posted, before the call.
        config.DataSet = &cbte;
        EXPECT_EQ(config.GetImpVenc2(), second);
        mdc->BuildCbteVenc(cbte);
        TFBClientDataSet& dues = *mdc->tbCbteVenc;
        // One row for each of the voucher's two due dates, the second one last.
        ASSERT_EQ(dues.RecordCount(), 2);
        dues.Last();
        EXPECT_EQ(dues.FieldByName(u"IMPORTE"_qs)->AsCurrency(), second);
        // The interest is the difference of the rounded amounts: 1129.75 - 1075.95 = 53.80, not
        // the 53.7975 the formula would give.
        EXPECT_EQ(dues.FieldByName(u"IMP_TASA"_qs)->AsCurrency(), second - owed);
    }
}

// The table keeps percentages by date, so the same configuration gives 48 for a voucher of June
// 2024 and 36 a year later. Without a table the rate is zero and not an error.
TEST_F(CbteConfigTest, ThePunitiveRateIsTheTablesAtTheIssueDate)
{
    TCbteConfig config(1);
    config.FecEmision = date(2024, 6, 1);
    EXPECT_EQ(config.GetPunitTasaPorc(), Currency::parse(u"48"));
    config.FecEmision = date(2025, 6, 1);
    EXPECT_EQ(config.GetPunitTasaPorc(), Currency::parse(u"36"));
    config.PunitTasaID = 0;
    EXPECT_EQ(config.GetPunitTasaPorc(), Currency());
}

class LineaCreditoTest : public VoucherEngineFixture
{
};

// A count of days wins over the day of the month, and with neither the date falls 30 days after
// the reference. Otherwise the next such day is taken, one month later still when the reference is
// past the cut-off: with day 10 and cut-off 20, the 20th of January gives the 10th of February and
// the 25th gives the 10th of March. A cut-off of 0 skips no month.
TEST_F(LineaCreditoTest, TheFirstInstalmentFollowsTheCutOffDay)
{
    const struct
    {
        TDateTime reference;
        int day;
        int cutOff;
        int days;
        TDateTime due;
    } cases[] = {
        {date(2024, 1, 25), 10, 20, 0, date(2024, 3, 10)}, // after the cut-off a month is skipped
        {date(2024, 1, 20), 10, 20, 0, date(2024, 2, 10)},
        {date(2024, 12, 25), 10, 20, 0, date(2025, 2, 10)},
        {date(2024, 1, 31), 31, 0, 0, date(2024, 1, 31)}, // 31 has not passed the 31st
        {date(2024, 1, 31), 30, 0, 0, date(2024, 2, 29)},
        {date(2024, 1, 31), 10, 20, 15, date(2024, 2, 15)}, // a count of days comes first
        {date(2024, 1, 31), 0, 20, 0, date(2024, 3, 1)},    // no day: 30 days later
    };
    for (const auto& c : cases) {
        // A fresh line for each case, with all three settings then written over, so neither the
        // loaded row nor the case before has a say in the date.
        TLineaCredito line(1);
        line.Fecha = c.reference;
        line.SetDiaPrimerVenc(c.day);
        line.SetDiaCorte(c.cutOff);
        line.SetDiasPrimerVenc(c.days);
        EXPECT_EQ(line.GetFecPrimerVenc().value(), c.due.value()) << c.reference.value() << " " << c.day;
    }
}

TEST_F(LineaCreditoTest, ALineLoadsItsRowAndItsPunitiveRate)
{
    TLineaCredito line(1);
    EXPECT_EQ(line.LnDescripcion, u"Ayuda económica personal"_qs);
    EXPECT_EQ(line.CuotaMax, 24);
    EXPECT_EQ(line.CapMax, Currency::parse(u"2000000"));
    EXPECT_TRUE(line.CuotasIguales);
    EXPECT_EQ(line.DiaPrimerVenc, 10);
    EXPECT_EQ(line.DiaCorte, 20);
    // The cut-off day counts as changed only against the value loaded, so a line just read answers
    // no and moving it from 20 to 25 answers yes.
    EXPECT_FALSE(line.DiaCorteChanged());
    line.SetDiaCorte(25);
    EXPECT_TRUE(line.DiaCorteChanged());
    // Fecha is the date the punitive rate is looked up for, as FecEmision is for a voucher's
    // configuration.
    line.Fecha = date(2024, 8, 1);
    EXPECT_EQ(line.GetPunitTasaPorc(), Currency::parse(u"48"));
    EXPECT_FALSE(mdo->tbLineaCredito->Active());

    TLineaCredito missing(99);
    EXPECT_EQ(missing.LnCredID, 0);
    // Either kind of empty value is accepted for a line without a row; what matters is that the
    // rate below then comes out as zero.
    EXPECT_TRUE(missing.PunitTasaID.isUnassigned() || missing.PunitTasaID.isNull());
    EXPECT_EQ(missing.GetPunitTasaPorc(), Currency());
}

} // namespace ComprobanteAPITest
