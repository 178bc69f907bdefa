#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// What the voucher line dialogs read of an article's stock: "prArtDeposito"
// (the object module: the article's stock in each deposit), "prArtSerial"
// (the articles module: the serial numbers in stock) and "prStockMovBySerial"
// (the query module: the movements of a serial number with their voucher's
// state).
std::shared_ptr<const ProviderDecl> ArticleDepositsProvider();
std::shared_ptr<const ProviderDecl> ArticleSerialsProvider();
std::shared_ptr<const ProviderDecl> StockMovementsBySerialProvider();
