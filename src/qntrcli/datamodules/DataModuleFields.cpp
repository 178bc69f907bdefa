/*
 * Small helpers for declaring dataset fields, nested datasets and parameters, and for reading and
 * filling fields by name. The reading and filling helpers go through field(), which converts the
 * literal name and looks it up, so they share its demand that the name exists.
 */
#include "qntrcli/datamodules/DataModuleFields.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "common/qnUtils.h"

#include <algorithm>

namespace DataModuleFields {

void addFields(TClientDataSet& dataSet, std::initializer_list<FieldSpec> fields)
{
    for (const FieldSpec& declared : fields)
        dataSet.AddField(QString::fromLatin1(declared.name), declared.type, declared.size, declared.kind);
}

// The master gets a dataset field, and the detail then takes its rows from that field.
void nestUnder(TClientDataSet& master, const char* fieldName, TClientDataSet& detail)
{
    detail.SetDataSetField(master.AddDataSetField(QString::fromLatin1(fieldName)));
}

// Parameters made here are integer inputs.
void addParam(TClientDataSet& dataSet, const char* name)
{
    dataSet.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
}

// The helpers below use the result without a null check, so pass only names the dataset declares.
TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

QString text(const TClientDataSet& dataSet, const char* name)
{
    return field(dataSet, name)->AsString();
}

// Each named field receives the same text, whatever it held before.
void setFlags(TClientDataSet& dataSet, std::initializer_list<const char*> names, const char* value)
{
    for (const char* name : names)
        field(dataSet, name)->SetAsString(QString::fromLatin1(value));
}

void setZero(TClientDataSet& dataSet, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        field(dataSet, name)->SetAsInteger(0);
}

// Fills only the nulls and keeps values already present, unlike setZero, which overwrites them.
void zeroWhenEmpty(TClientDataSet& dataSet, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (field(dataSet, name)->IsNull())
            field(dataSet, name)->SetAsInteger(0);
}

// A highest order of 7 gives 8. Gaps lower down are not reused.
int nextFromAggregate(TClientDataSet& dataSet, const char* aggregate)
{
    const Variant highest = field(dataSet, aggregate)->Value();
    return highest.isEmptyOrNull() ? 1 : highest.toInt() + 1;
}

void addLedgerAssignmentFields(TClientDataSet& dataSet)
{
    addFields(dataSet, {{"CBL_BZO_ID", ftInteger},
              {"BZO_ID", ftSmallint},
              {"ID", ftInteger},
              {"CBL_OPER_ID", ftSmallint},
              {"CBL_ID", ftInteger},
              {"VAL_TIPO_ID", ftSmallint},
              {"CBL_DEVENG_TIPO_ID", ftSmallint},
              {"CBL_MOVOPER_ID", ftSmallint},
              {"IMP_FIELD", ftString, 31},
              {"OBJ_DESCRIPCION", ftString, 223},
              {"CBL_OPERACION", ftString, 50},
              {"VAL_TIPO", ftString, 50},
              {"CBL_DSCR", ftString, 100},
              {"CBL_GRUPO_DSCR", ftString, 100},
              {"CBL_COD", ftString, 20},
              {"CBL_CODCTA", ftString, 40},
              {"CBL_PLAN", ftString, 75},
              {"CBL_DEVENG_TIPO", ftString, 35},
              {"CBL_BZO_FIELD_DSCR", ftString, 50},
              {"CBL_MOVOPERACION", ftString, 20}});
}

void showCuitWithDashes(TClientDataSet& dataSet)
{
    // A dataset without a CUIT column is left as it is.
    if (TField* cuit = dataSet.FindField(QStringLiteral("CUIT"))) {
        // The column makes room for the two dashes as well as the digits.
        cuit->SetSize(std::max(cuit->Size(), 13));
        // Dashes are added for display text only; the stored value is not touched. Assigning the
        // handler replaces one set earlier on this field.
        cuit->OnGetText = [](TField& sender, QString& text, bool displayText) {
            text = displayText ? FormatCUIT(sender.AsString()) : sender.AsString();
        };
    }
}

} // namespace DataModuleFields
