/*
 * Answers two yes/no questions about a voucher definition from its stored properties, and supplies
 * the row helpers the imputation dialogs use on the voucher datasets. Reading helpers treat a
 * missing or null field as 0, while writing goes through FieldByName and expects the field to
 * exist. EachRow moves the cursor and edits each row; Sum only reads, record by record.
 */
#include "qntrcli/vouchers/uCbteImputProps.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"

TCbteImputProps::TCbteImputProps(int CbteDefID)
{
    // The properties are read through the objects module, so it must exist before any dialog
    // builds this object.
    TMDO* objects = TCustomDM::Find<TMDO>();
    if (!objects)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    m_props = std::make_unique<TCbtePropRecord>(*objects, CbteDefID);
}

TCbteImputProps::~TCbteImputProps() = default;

// Null and absent both become an empty text, which equals neither "N" nor "S"; that is how each
// question falls back to its default.
QString TCbteImputProps::value(const QString& Name) const
{
    const Variant stored = m_props->GetValue(Name);
    return stored.isEmptyOrNull() ? QString() : stored.toString();
}

bool TCbteImputProps::RefusesImputParcial() const { return value(QStringLiteral("IMPUT_PARCIAL")) == u"N"; }

bool TCbteImputProps::AllowsImputDtoRgo() const { return value(QStringLiteral("IMPUT_DTO_RGO")) == u"S"; }

namespace CbteImput {

TField* Field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

Currency Amount(TClientDataSet& DataSet, const char* Name)
{
    const TField* found = DataSet.FindField(QString::fromLatin1(Name));
    return found && !found->IsNull() ? found->AsCurrency() : Currency();
}

int Integer(TClientDataSet& DataSet, const char* Name)
{
    const TField* found = DataSet.FindField(QString::fromLatin1(Name));
    return found && !found->IsNull() ? found->AsInteger() : 0;
}

void SetAmount(TClientDataSet& DataSet, const char* Name, Currency Value) { Field(DataSet, Name)->SetAsCurrency(Value); }

// Change runs with the row already in edit and must neither post it nor move the cursor, since the
// loop does both.
void EachRow(TClientDataSet& DataSet, const std::function<void()>& Change)
{
    DataSet.DisableControls();
    const TBookmark kept = DataSet.GetBookmark();
    auto restore = [&] {
        if (DataSet.BookmarkValid(kept))
            DataSet.GotoBookmark(kept);
        else
            DataSet.First();
        DataSet.EnableControls();
    };
    try {
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
            DataSet.Edit();
            Change();
            DataSet.Post();
        }
    } catch (...) {
        // The refused row stays current, in edit, for the clerk to see.
        DataSet.EnableControls();
        throw;
    }
    restore();
}

// Keep is called with the record in question presented by withRecord, so it can test that row's
// fields directly. A closed dataset sums to 0.
Currency Sum(TClientDataSet& DataSet, const char* Name, const std::function<bool()>& Keep)
{
    Currency total;
    if (!DataSet.Active())
        return total;
    const QString name = QString::fromLatin1(Name);
    for (int position = 0; position < DataSet.RecordCount(); ++position)
        total = total + DataSet.withRecord(position, [&] {
            if (Keep && !Keep())
                return Currency();
            const TField* found = DataSet.FindField(name);
            return found && !found->IsNull() ? found->AsCurrency() : Currency();
        });
    return total;
}

// The value 2 has to match SurchargeLine in uCbteSaldos.cpp, which WriteConceptLine stores.
bool IsSurcharge(TClientDataSet& Line) { return Integer(Line, "ART_DTO_RGO_ID") == 2; }

bool IsEditing(const TClientDataSet& DataSet)
{
    return DataSet.State() == dsEdit || DataSet.State() == dsInsert;
}

} // namespace CbteImput
