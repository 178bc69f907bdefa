#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/datamodules/uGenRun.h"

#include <QString>

#include <functional>

class TClientDataSet;
class TMDC;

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
    };

    // Loads the definition and refuses, before any log: an unknown
    // definition, one without books, an unknown own VAT class.
    TLiqInvoicing(TMDC& Module, const TGenProgressEvent& Progress, const TKind& Kind, int CbteLiqID, int CbteDefID,
                  TDateTime Periodo);
    ~TLiqInvoicing();
    TLiqInvoicing(const TLiqInvoicing&) = delete;
    TLiqInvoicing& operator=(const TLiqInvoicing&) = delete;

    TGenRun& Run() { return m_run; }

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
    // ART_CLASIF_ID, IMPORTE, NOTA) with their articles' taxes, the footer,
    // and the relation row Relate fills; saved. Its CBTE_ID, 0 when the save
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
