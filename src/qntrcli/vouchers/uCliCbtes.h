#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QList>

class TAction;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TNavBarGroup;
class QWidget;

class GridTableView;

// The fields of the client voucher lists ("prCbtesCli" with AllUsers, else
// the one user's lists) with the calculated label CbteDscrNro, and the
// columns the lists show of them.
void AddCliCbtesListFields(TFBClientDataSet& List, bool AllUsers);
void AddCliCbtesListColumns(GridTableView& Grid, const TClientDataSet& List);

// "Comprobantes clientes": the client vouchers issued between two dates,
// read only, with the tools that act on the selected one (annul, reprint,
// fiscal printer, journal entry) and the electronic-invoicing operations.
// The list stays closed until the first consult.
class TwndCliCbtes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCbtes(QWidget* owner = nullptr);

    TFBClientDataSet* tbCbtes() const { return m_tbCbtes; }
    TDataSource* const dsCbtes;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* const chkAnulados;

    TAction* const acConsultar;
    TAction* const acCbteAnular;
    TAction* const acPrint;
    TAction* const acFiscalizar;
    TAction* const acGenCblAsiento;
    TAction* const acDelAsiento;
    TAction* const acFE_CbteSolicCAE;
    TAction* const acFE_CbteAnular;
    TAction* const acFCE_Aceptar;
    TAction* const acFE_CbteUltAutorizado;
    TAction* const acFE_CbteConsultar;
    TAction* const acFE_TestConnect;

    // The issue-date range of the panel, an empty end read as 1990-01-01 or
    // 2050-01-01.
    TDateTime DateFrom() const;
    TDateTime DateTo() const;

    // "Consultar": every voucher issued in the range, annulled ones only
    // when asked for, all rows in one request.
    void Consultar();
    // "Personalizar": the voucher filter's conditions replace the list's.
    void CustomSearch();
    void CbteAnular();
    void Fiscalizar();
    void SolicitarCAE();
    void RevertirCbte();
    // The counterparty accepted the electronic credit invoice or debit note.
    void AceptarFCE();
    // Definitions 107 and 108 with their code, neither accepted, annulled
    // nor rejected.
    bool CanAcceptFCE() const;

protected:
    // The list dataset is named after the window's provider.
    TwndCliCbtes(QWidget* owner, const QString& ListName, const QString& Provider);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

    // Before every open of the list, after its conditions are set.
    virtual void BeforeOpenList() {}
    // The voucher types whose authorisation this window requests.
    virtual QList<int> CaeCbteTipos() const;
    // Where the authorisation request reads the book's web service and point
    // of sale: the list row (checked last) or the voucher itself (checked
    // before the user's book).
    virtual bool CaeWebServFromCbte() const { return false; }
    // Whether the tools act now, on top of their own conditions.
    virtual bool ToolsAvailable() const { return true; }

    TNavBarGroup* nbFactElectronica() const { return m_nbFactElectronica; }

    // The text that names the current voucher in every question.
    QString CbteDscrNro() const;
    int RowInt(const QString& FieldName) const;
    bool HasRows() const;

private:
    void declareFields();
    void addColumns();
    void addActions();
    void addQueryControls(TNavBarGroup* group);
    void updateActions();
    QString cae() const;
    void cbtesCalcFields(TClientDataSet& DataSet);
    // Clears the list's conditions, puts Conditions and the annulled filter
    // on it and reads every row.
    void openWith(const QList<Variant>& Conditions);

    TFBClientDataSet* m_tbCbtes = nullptr;
    TNavBarGroup* m_nbFactElectronica = nullptr;
};

// The same list restricted to the logged-in user's vouchers, without the
// acceptance of credit invoices.
class TwndCliCbtesUsr : public TwndCliCbtes
{
    Q_OBJECT

public:
    explicit TwndCliCbtesUsr(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void BeforeOpenList() override;
    QList<int> CaeCbteTipos() const override;
    bool CaeWebServFromCbte() const override { return true; }
};

class TTabSheet;

// "Comprobantes de Captación": the deposit-capture vouchers (classes 17 and
// 18) with their tools, and on a second tab, shown only to the users of bit 2,
// the balances of the capture certificates at a date.
class TwndCliCbtesCaptacion : public TwndCliCbtes
{
    Q_OBJECT

public:
    explicit TwndCliCbtesCaptacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCertSaldosFecha;
    TDataSource* const dsCertSaldosFecha;
    TTabSheet* const tsCertificados;
    GridTableView* const tvCertificados;
    TDateEdit* const edFecConsulta;
    TCheckBox* const chkSaldoFecha;
    TAction* const acCertificados;

    // The certificates with their balance at the consult date (2050-01-01
    // when none is typed).
    void Certificados();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeOpenList() override;
    bool ToolsAvailable() const override;
};
