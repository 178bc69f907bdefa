#pragma once

class IArticleFrame;
class TFBClientDataSet;
class Variant;

// What a service may be made of, for a client's services and a category's
// default ones alike: concepts of the tax agency's service type from the
// groups the services process allows, billed on that process's voucher
// definitions, priced by the services' script functions.
namespace ServiceConcepts {

// The process whose voucher definitions bill services.
constexpr int ServicesProcess = 83;

void RestrictConcepts(IArticleFrame& Frame);
// The script functions that price services, and those that price rents.
constexpr int ServiceFunctions = 4;
constexpr int RentalFunctions = 6;

// Only the functions of Category, until ReleaseFunctions.
void RestrictFunctions(TFBClientDataSet& Functions, int Category = ServiceFunctions);
void ReleaseFunctions(TFBClientDataSet& Functions);
// Opens List (a "prCbteDefPrc" list with its PRC_ID parameter) on the
// services process.
void OpenVoucherDefinitions(TFBClientDataSet& List);
// The function's text, read-only; nothing for an empty or unknown one.
void ShowFunction(TFBClientDataSet& Functions, const Variant& FunctionID);
// Writes Value into Field (and Shown into ShownField, when given) of every
// row of Rows billed on the current row's voucher definition whose id there
// differs, the rows a filter hides included; the cursor stays put.
void SpreadOverVoucher(TFBClientDataSet& Rows, const char* Field, const Variant& Value, const char* ShownField,
                       const Variant& Shown);

} // namespace ServiceConcepts
