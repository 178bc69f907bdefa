#pragma once

#include "ClerkOverTlsFixture.h"

#include "common/Currency.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QWidget;

// The client invoice as the clerk issues it from the menu of the end-to-end
// session, and the server's rows to check it against. Scenarios that start
// from an issued invoice derive from it.
class ClientInvoiceFixture : public ClerkOverTlsFixture
{
protected:
    // An article line as the clerk enters it: the article's code, how many,
    // and the serial numbers of a serial article.
    struct Line
    {
        QString code;
        int quantity = 1;
        QStringList serials;
    };

    // What the clerk does in one invoice.
    struct Invoice
    {
        QString clientCode;
        int saleCondition = 0; // 0 keeps the definition's default condition
        QList<Line> lines;
        QString globalPercentage; // empty: none
        bool payCash = false;
    };

    // The new invoice's header on the server.
    struct Saved
    {
        int cbteId = 0;
        QString letter;
        int pointOfSale = 0;
        int number = 0;
        Currency importe;
        Currency saldo;
        QString cae;
    };

    // Opens the invoice from the menu, enters it, pays cash with
    // Ctrl+Shift+Ins when asked, confirms it, closes the preview of its
    // print and then leaves the empty invoice the series goes on with. A
    // fatal failure when the clerk's menu does not open the invoice.
    Saved issue(const Invoice& invoice);

    // The client's code typed in the header and confirmed with Enter.
    void pickClient(QWidget& dialog, const QString& code);
    // Ins opens the line dialog; the article's code, the quantity and the
    // serials are typed, and OK takes the line.
    void addLine(QWidget& dialog, const Line& line);
    // The global discount or surcharge entered through the bottom frame.
    void enterGlobalPercentage(QWidget& dialog, const QString& percentage);
    // The arrow keys walk the sale conditions to the one asked for.
    void chooseSaleCondition(QWidget& dialog, int condition);

    // Amounts come back from SQLite as numbers; two decimals, as stored.
    static Currency amountOf(const QVariant& value);
    int scalarInt(const QString& sql, const QVariantList& binds = {});
    Currency scalarAmount(const QString& sql, const QVariantList& binds = {});
    // An article's stock in a deposit, and a serial number's (1 in stock, 0 out).
    double stockOf(int article, int deposit);
    double serialInStock(int article, const QString& serial);
    // The balance of each account the clerk's cash desk holds.
    QMap<int, Currency> cashBoxBalances();

    static void typeInto(QLineEdit* edit, const QString& text);
};
