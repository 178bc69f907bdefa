#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDG "prTalonario": one book (parameter TAL_ID) with the definitions it
// numbers nested as "qrTalonarioCbte", saved together. The server refuses
// what the book dialog refuses, a definition twice in one book, a numbering
// restart on a fiscal or web-service book, and a next number that would
// repeat one already issued.
std::shared_ptr<const ProviderDecl> VoucherBookProvider();

// rdmMDL "prTalonarios": every book with the fiscal printer, web service,
// request modality and price method it names, for the books browser and the
// e-invoicing test.
std::shared_ptr<const ProviderDecl> VoucherBooksListProvider();

// rdmMDL "prMetCalc": the price methods of a book's lines.
std::shared_ptr<const ProviderDecl> PriceMethodsProvider();
