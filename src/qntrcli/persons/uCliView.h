#pragma once

#include "qntrcli/persons/uCustomPerView.h"

class QComboBox;
class QLabel;

// "Posición consolidada": a client's person view under a header with the
// client's code and name, document, category, start and end dates and its
// addresses, phones and e-mails.
class TdlgCliView : public TdlgCustomPerView
{
    Q_OBJECT

public:
    explicit TdlgCliView(QWidget* owner = nullptr);

    // The client's row of the clients list, read while the dialog runs.
    TFBClientDataSet* const tbCliente;

    QLabel* lbBizObj() const { return m_lbBizObj; }
    QLabel* edCliente() const { return m_edCliente; }
    QLabel* edNroDoc() const { return m_edNroDoc; }
    QLabel* edPlan() const { return m_edPlan; }
    QLabel* edFecAlta() const { return m_edFecAlta; }
    QLabel* edFecBaja() const { return m_edFecBaja; }
    QComboBox* cbDomicilios() const { return m_cbDomicilios; }
    QComboBox* cbTelefonos() const { return m_cbTelefonos; }
    QComboBox* cbMails() const { return m_cbMails; }

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void showClient();

    QLabel* m_lbBizObj;
    QLabel* m_edCliente;
    QLabel* m_edNroDoc;
    QLabel* m_edPlan;
    QLabel* m_edFecAlta;
    QLabel* m_edFecBaja;
    QComboBox* m_cbDomicilios;
    QComboBox* m_cbTelefonos;
    QComboBox* m_cbMails;
};

// The consolidated position of a client (business object 1) at Fecha.
int ShowCliView(int CliID, TDateTime Fecha);
