/*
 * Checks and fills an instalment grid in which the pair of CAPITAL and CUOTAS tells rows apart.
 * Searches walk a cloned cursor, so they do not move the current row of Rows. OtherRowHasPair
 * tests a row about to be saved, while Generate appends the missing pairs itself.
 */
#include "qntrcli/services/AgreementGrid.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QSet>

#include <utility>

namespace AgreementGrid {

namespace {

TField* field(const TClientDataSet& Rows, const char* Name) { return Rows.FieldByName(QString::fromLatin1(Name)); }

using Pair = std::pair<qint64, int>;

} // namespace

// With a provider instalment of 100, a member instalment of 0 or 100 passes and 99 does not.
bool IsConsistent(Currency Provider, Currency Member) { return Member == Currency() || Member >= Provider; }

bool OtherRowHasPair(TClientDataSet& Rows, Currency Capital, int Instalments)
{
    const bool inserting = Rows.State() == dsInsert;
    // The posted form of an edited row may hold the same pair, so it is told apart by its ID;
    // during an insert any match counts.
    const Variant own = field(Rows, "CONV_GRILLA_DET_ID")->Value();
    TClientDataSet cursor;
    cursor.CloneCursor(&Rows, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (field(cursor, "CAPITAL")->AsCurrency() == Capital && field(cursor, "CUOTAS")->AsInteger() == Instalments
            && (inserting || !(field(cursor, "CONV_GRILLA_DET_ID")->Value() == own)))
            return true;
    return false;
}

Generated Generate(TClientDataSet& Rows, const Ranges& Wanted)
{
    Generated counts;
    // A step that does not advance would keep the loops below from ending, so nothing is generated
    // and both counts stay 0.
    if (Wanted.capitalStep <= Currency() || Wanted.instalmentsStep < 1)
        return counts;
    // The pairs already there, read once: a large grid is not searched again
    // for every pair generated.
    QSet<Pair> existing;
    {
        TClientDataSet cursor;
        cursor.CloneCursor(&Rows, true);
        for (cursor.First(); !cursor.Eof(); cursor.Next())
            existing.insert({field(cursor, "CAPITAL")->AsCurrency().raw(), field(cursor, "CUOTAS")->AsInteger()});
    }
    // Capital 1000 to 2500 by 1000 with instalments 6 to 12 by 6 gives 1000 and 2000 with 6 and
    // 12: toGenerate is 4, and generated is 3 if one pair already exists.
    for (Currency capital = Wanted.capitalFrom; capital <= Wanted.capitalTo; capital += Wanted.capitalStep) {
        for (int instalments = Wanted.instalmentsFrom; instalments <= Wanted.instalmentsTo;
             instalments += Wanted.instalmentsStep) {
            ++counts.toGenerate;
            if (existing.contains({capital.raw(), instalments}))
                continue;
            Rows.Append();
            field(Rows, "CAPITAL")->SetAsCurrency(capital);
            field(Rows, "CUOTAS")->SetAsInteger(instalments);
            field(Rows, "IMP_CUOTA_PROV")->SetAsCurrency(Currency());
            field(Rows, "IMP_CUOTA_CLI")->SetAsCurrency(Currency());
            Rows.Post();
            existing.insert({capital.raw(), instalments});
            ++counts.generated;
        }
    }
    return counts;
}

} // namespace AgreementGrid
