/*
 * Builds the readable texts shown in calculated columns, joining a row's voucher columns
 * (description, classification, point of sale, number, letter) into one string. Each handler
 * receives the dataset on the row being calculated, does nothing outside the dsInternalCalc state,
 * and writes its result into that same row by field name. formatFields does the joining for all of
 * them; the one exception is a text with an amount and a count, which goes through Format. In
 * CliCtaCteDetCalcFields the order of the writes matters, since one calculated field is read back
 * to build another.
 */
#include "qntrcli/datamodules/uMDQ.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/Format.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <initializer_list>

namespace MDQCalcFieldsUnit {

using namespace DataModuleFields;

// Each "%s" of the format takes the next field's text. The formats here hold
// nothing else, and a statement computes them for every row it loads: the
// platform's Format would parse each one again for every row.
QString formatFields(const char* format, const TClientDataSet& dataSet, std::initializer_list<const char*> names)
{
    // Walks the format once and copies it, swapping in field texts. With the texts FAC, 1, 25 and
    // A, "%s %s-%s/%s" becomes "FAC 1-25/A".
    QString filled;
    auto next = names.begin();
    for (const char* at = format; *at; ++at) {
        // Names are used up in order. Once they run out, a further "%s" is copied as it stands,
        // and surplus names are ignored. Looking at at[1] is valid even on the last character,
        // where it meets the terminating zero.
        if (at[0] == '%' && at[1] == 's' && next != names.end()) {
            filled += text(dataSet, *next++);
            ++at;
        } else {
            // Copies byte by byte as Latin-1, so a format has to stay within ASCII: an accented
            // letter in UTF-8 would come out as two characters.
            filled += QLatin1Char(*at);
        }
    }
    return filled;
}

// A null parent ID and one of zero or below both count as having no parent.
bool hasParent(const TClientDataSet& row, const char* name)
{
    const TField* parent = field(row, name);
    return !parent->IsNull() && parent->AsInteger() > 0;
}

void setFormatted(TClientDataSet& row, const char* target, const char* format, std::initializer_list<const char*> names)
{
    field(row, target)->SetAsString(formatFields(format, row, names));
}

} // namespace MDQCalcFieldsUnit

void CbteSaldosAuxCalcFields(TClientDataSet& DataSet)
{
    using namespace MDQCalcFieldsUnit;
    if (DataSet.State() != dsInternalCalc)
        return;
    // Class 1 leaves the classification out of the text. A null class counts as different from 1,
    // so there the classification is shown.
    const bool common = !field(DataSet, "CBTECLASIF_ID")->IsNull() && field(DataSet, "CBTECLASIF_ID")->AsInteger() == 1;
    const bool withParent = hasParent(DataSet, "CBTE_PARENT_ID");
    QString description;
    // Tested before the parent, so a row of type 1 takes the form indented by three spaces even
    // when it has a parent, and then shows no instalments.
    if (field(DataSet, "CBTE_TIPO_AUX")->AsInteger() == 1)
        description = common ? formatFields("   %s %s-%s/%s", DataSet,
                                            {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"})
                             : formatFields("   %s %s %s-%s/%s", DataSet,
                                            {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"});
    else if (withParent)
        description = formatFields("%s %s-%s/%s-%s", DataSet,
                                   {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_PARENT_CUOTAS", "CBTE_LETRA"});
    else
        description = common ? formatFields("%s %s-%s/%s", DataSet,
                                            {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"})
                             : formatFields("%s - %s %s-%s/%s", DataSet,
                                            {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"});
    field(DataSet, "CbteDscr")->SetAsString(description);
    // Rows without a parent skip this write, so CbteParentDscr is not touched for them.
    if (withParent)
        field(DataSet, "CbteParentDscr")
            ->SetAsString(formatFields("%s %s-%s-%s (%s)", DataSet,
                                       {"CBTE_PARENT_DSCR", "CBTE_PARENT_PTOVTA", "CBTE_PARENT_NRO",
                                        "CBTE_PARENT_LETRA", "CBTE_PARENT_CLASIF"}));
}

void CliCtaCteDetCalcFields(TClientDataSet& DataSet)
{
    using namespace MDQCalcFieldsUnit;
    if (DataSet.State() != dsInternalCalc)
        return;
    TField* period = field(DataSet, "FecPeriodo");
    TField* daysLate = field(DataSet, "DiasAtraso");
    // Both are written further down under conditions, so they are cleared first; otherwise a
    // recalculated row could keep a value its dates no longer give.
    period->Clear();
    daysLate->Clear();
    const TField* paid = field(DataSet, "FEC_PAGO");
    const TField* due = field(DataSet, "FEC_VENC");
    if (!paid->IsNull() && !due->IsNull()) {
        // The whole part of a TDateTime counts days, so the time of day drops out: paid at
        // 45010.75 and due at 45005.0 gives 5. Paying early gives 0, while a row lacking either
        // date stays null.
        const int days = int(paid->AsDateTime().value()) - int(due->AsDateTime().value());
        daysLate->SetAsInteger(days > 0 ? days : 0);
    }
    TField* grouping = field(DataSet, "CbteParentAux");
    if (hasParent(DataSet, "CBTE_PARENT_CID")) {
        // The amount (%m) and the count (%d) need typed values, which formatFields can't take. The
        // arguments follow the placeholders: eight texts, then the currency, then the integer.
        VariantArray args;
        for (const char* name : {"CBTE_NRO_AUX", "CBTE_PARENT_CID", "CBTE_PARENT_FEC_EMISION", "CBTE_PARENT_DSCR",
                                 "CBTE_PARENT_PTOVTA", "CBTE_PARENT_NRO", "CBTE_PARENT_LETRA", "CBTE_PARENT_CLASIF"})
            args.append(text(DataSet, name));
        args.append(field(DataSet, "CBTE_PARENT_IMP_SOL")->AsCurrency());
        args.append(field(DataSet, "CBTE_PARENT_CUOTAS")->AsInteger());
        grouping->SetAsString(Format(QStringLiteral("%s   [CID %s]   %s   |   %s %s-%s-%s (%s)   |   "
                                                    "Imp. Solicitado : %m   |  Cuotas: %d"),
                                     args));
        return;
    }
    const TField* type = field(DataSet, "CBTETIPO_ID");
    if (!type->IsNull() && type->AsInteger() == 5) {
        // FecPeriodo has to be written before the grouping text below, which reads it back from
        // the row. With no FEC_IMPUT it stays cleared.
        const TField* imputed = field(DataSet, "FEC_IMPUT");
        if (!imputed->IsNull())
            period->SetAsString(FormatDateTime(QStringLiteral("mmm yyyy"), imputed->AsDateTime()));
        grouping->SetAsString(formatFields("%s   [CID %s]   %s (%s)   |   %s %s-%s-%s (%s)", DataSet,
                                           {"CBTE_NRO_AUX", "CBTE_ID", "FEC_EMISION", "FecPeriodo", "CBTE_DSCR",
                                            "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "CBTE_CLASIF"}));
        return;
    }
    grouping->SetAsString(formatFields("%s   [CID %s]   %s   |   %s %s-%s-%s (%s)", DataSet,
                                       {"CBTE_NRO_AUX", "CBTE_ID", "FEC_EMISION", "CBTE_DSCR", "CBTE_PTOVTA",
                                        "CBTE_NRO", "CBTE_LETRA", "CBTE_CLASIF"}));
}

void BzoCbtesFavorCalcFields(TClientDataSet& DataSet)
{
    // The texts FAC, X, 1, 25 and A give "FAC - X [1-25-A]".
    if (DataSet.State() == dsInternalCalc)
        MDQCalcFieldsUnit::setFormatted(DataSet, "CbteDscr", "%s - %s [%s-%s-%s]",
                                        {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"});
}

void CbteCajeroTrfsCalcFields(TClientDataSet& DataSet)
{
    if (DataSet.State() == dsInternalCalc)
        MDQCalcFieldsUnit::setFormatted(DataSet, "CbteDscr", "%s %s-%s-%s",
                                        {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"});
}

void BzoPropDefEditCalcFields(TClientDataSet& DataSet)
{
    if (DataSet.State() == dsInternalCalc)
        MDQCalcFieldsUnit::setFormatted(DataSet, "CbteDscrFull", "[%s] %s - %s",
                                        {"OBJ_NAME", "CBTE_DSCR", "CBTE_CLASIF"});
}
