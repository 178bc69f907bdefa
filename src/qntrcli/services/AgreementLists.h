#pragma once

#include "common/Variant.h"

class TClientDataSet;

// What the dialogs of an agreement's lists ask of the rows already posted.
namespace AgreementLists {

// Whether a posted row other than the one being saved (told apart by
// KeyField while it is edited) holds Value in Field.
bool OtherRowHas(TClientDataSet& Rows, const char* KeyField, const char* Field, const Variant& Value);

} // namespace AgreementLists
