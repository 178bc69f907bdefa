#pragma once

#include "common/Currency.h"

#include <QString>

#include <functional>
#include <memory>

class TCbtePropRecord;
class TClientDataSet;
class TField;

// What the imputation dialogs read of a voucher definition: whether it takes
// part payments and whether a discount or surcharge may be typed on it. An
// absent property keeps its default (part payments allowed, no edits).
class TCbteImputProps
{
public:
    explicit TCbteImputProps(int CbteDefID);
    ~TCbteImputProps();
    TCbteImputProps(const TCbteImputProps&) = delete;
    TCbteImputProps& operator=(const TCbteImputProps&) = delete;

    // Only "N" refuses a part payment.
    bool RefusesImputParcial() const;
    // Only "S" opens the discount and surcharge edits.
    bool AllowsImputDtoRgo() const;

private:
    QString value(const QString& Name) const;
    std::unique_ptr<TCbtePropRecord> m_props;
};

// Small helpers the imputation dialogs share over a row and its detail.
namespace CbteImput {

TField* Field(TClientDataSet& DataSet, const char* Name);
// 0 for a Null or a field the dataset lacks.
Currency Amount(TClientDataSet& DataSet, const char* Name);
int Integer(TClientDataSet& DataSet, const char* Name);
void SetAmount(TClientDataSet& DataSet, const char* Name, Currency Value);
// Runs Change on every row (edited and posted), then returns to the row
// that was current (the first when that one is gone); controls stay off.
void EachRow(TClientDataSet& DataSet, const std::function<void()>& Change);
// Sum of an amount over the rows that Keep accepts (every row without it).
Currency Sum(TClientDataSet& DataSet, const char* Name, const std::function<bool()>& Keep = {});
bool IsSurcharge(TClientDataSet& Line);
bool IsEditing(const TClientDataSet& DataSet);

} // namespace CbteImput
