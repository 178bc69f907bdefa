#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/datamodules/uGenRun.h"

#include <QList>
#include <QString>

#include <functional>

class TClientDataSet;
class TMDC;

// A × B ÷ Divisor rounded once to Decimals, half away from zero.
Currency LiqRoundedProduct(Currency A, Currency B, qint64 Divisor, int Decimals);

// What the invoicings of a liquidation to companies share (rents, and the
// service liquidations'): the run's setup refusals, its log kept as a
// process-log row of the liquidation, each party's checks and book, the
// invoice built from the liquidation's concept rows with their articles'
// taxes, the electronic authorisation with the annulment of a refused
// invoice, and the summary with the invoices fiscalised.
class TLiqInvoicing
{
public:
    struct TKind
    {
        int PrcID = 0;           // the invoices' process
        QString LogTitle;        // the log's first header line, after the dashes
        QString PrcLogTitle;     // the process-log row's title
        // Lines take the taxes stored with each concept row (its nested
        // tbCbteLiqSrvImpto) instead of its article's.
        bool StoredTaxes = false;
        // The footer's second server option (the services' invoices set it).
        bool PieSecondOption = false;
    };

    // Loads the definition and refuses, before any log: an unknown
    // definition, one without books, an unknown own VAT class.
    TLiqInvoicing(TMDC& Module, const TGenProgressEvent& Progress, const TKind& Kind, int CbteLiqID, int CbteDefID,
                  TDateTime Periodo);
    ~TLiqInvoicing();
    TLiqInvoicing(const TLiqInvoicing&) = delete;
    TLiqInvoicing& operator=(const TLiqInvoicing&) = delete;

    TGenRun& Run() { return m_run; }
    // The invoicing running now (one at a time), whose builders log with it; null between runs.
    static TLiqInvoicing* Running();
    // The due date given, or the last day of the period's month when none is.
    static TDateTime DueDate(TDateTime FecVenc, TDateTime Periodo);

    // The party of a row, read from the objects module's client record.
    struct TParty
    {
        int CliID = 0;
        QString CodCli;
        QString RzSoc;
        int CtaID = -1;
        int CtaEstID = 0;
        int IvaClasifID = 0;
    };
    TParty LoadParty(int CliID);

    // The party's checks in their order, then the letter and the book at the
    // point of sale, left open in the module's books (no default book stands
    // in). Raises the refusal's text. CtaID: the party's account for sale
    // condition 2.
    void CheckParty(const TParty& Party, int CondVtaID, int PtoVta, int& CtaID, QString& Letra);
    bool DiscriminaIva(const TParty& Party);

    // The invoice's header, lines from Concepts (ART_ID, COD_ART, TEXTO,
    // ART_CLASIF_ID, IMPORTE, NOTA) with their articles' or stored taxes,
    // the footer, and the relation row to the liquidation, which Relate may
    // complete; saved. Its CBTE_ID, 0 when the save
    // failed (logged with Prefix).
    struct THeader
    {
        int CliID = 0;
        QString Letra;
        int CondVtaID = 0;
        int CtaID = -1;
        int CbteGrpID = -1;
        int PunitTasaID = -1;
        Currency PunitTasaPorc;
        bool DiscriminaIva = false;
        TDateTime Periodo;
        TDateTime FecEmision;
        TDateTime FecVenc;
    };
    int BuildFactura(const THeader& Header, TClientDataSet& Concepts, const QString& Prefix,
                     const std::function<void(TClientDataSet& Relation)>& Relate);

    // The rows of a run grouped into invoices: one party with the items (a
    // rent, a client's services) it is invoiced for.
    struct TGroup
    {
        int CliID = 0;
        QList<int> Items;
    };
    struct TParties
    {
        QString PartyField;   // the party's key in the rows
        QString ItemField;    // the item's key in the rows
        // One invoice per party with all its rows, wherever they come;
        // otherwise one invoice per row.
        bool ByParty = false;
        QString PrefixFormat; // a log line's prefix: item, party code, party name
        // An invoice that already bills the item to the party (above 0), refused with ExistingText.
        std::function<int(int Item, int CliID)> FindExisting;
        QString ExistingText;
        // Builds and saves the group's invoice: its CBTE_ID, 0 when none was saved.
        std::function<int(const TGroup& Group, const QString& Letra, int CtaID, bool DiscriminaIva)> Build;
        // Annuls an invoice the authority refused; above 0 when annulled.
        std::function<int(int CbteID, const TGroup& Group)> Annul;
    };
    static QList<TGroup> GroupRows(TClientDataSet& Rows, const TParties& Parties);
    // The run over the groups: each item's checks (a refused one logged with
    // its prefix, withholding its group's invoice), the invoice, its
    // authorisation, progress after every group, a stop honoured between
    // groups; then Finish. The groups that reached the builder.
    int InvoiceGroups(TClientDataSet& Rows, int CondVtaID, int PtoVta, const TParties& Parties);

    // Asks for the CAE when the open book is electronic; a refusal or a
    // failed call annuls the invoice through Annul (above 0: annulled).
    void Authorize(int CbteID, const QString& Prefix, const std::function<int()>& Annul);

    void LogRow(const QString& Prefix, const QString& Text) { m_run.LogRow(Prefix, Text); }
    // The header, the summary with the invoices fiscalised, and the log kept
    // on the server; the process-log rows applied.
    void Finish();

    int CbteDefID() const { return m_cbteDefID; }
    int WebServID() const { return m_webServID; }
    // Invoices refused by the authority, annulled or not: none is fiscalised.
    int WithoutCae() const { return m_withoutCae; }
    bool GenObligacion() const { return m_genObligacion; }

private:
    void addLine(TClientDataSet& Concepts, int Decimals, Currency& Total, QStringList& Notes, bool Balance);
    QString prefix(const TParties& Parties, int Item, const TParty& Party) const;

    TMDC& m_module;
    TGenRun m_run;
    TKind m_kind;
    int m_cbteLiqID = 0;
    int m_cbteDefID = 0;
    int m_cbteTipoID = 0;
    int m_cbteEstID = 1;
    QString m_fixedLetter;
    QString m_caption;
    TDateTime m_periodo;
    int m_ownIva = 0;
    bool m_genObligacion = false;
    int m_webServID = 0;
    int m_withoutCae = 0;
    bool m_finished = false;
};

// How each run groups the list it reads, so that whoever counts its steps
// counts what it walks: a rent and its client to invoice per row; a
// client's services together, wherever their rows come.
TLiqInvoicing::TParties RentInvoicingParties();
TLiqInvoicing::TParties ServiceInvoicingParties();
