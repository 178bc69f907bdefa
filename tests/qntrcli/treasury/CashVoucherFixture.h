#pragma once

#include "BankFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"

#include <QHash>

// The cash boxes of the company as the cash vouchers move them: the demo's
// main box ("1") and a treasury box of the tests' own ("68"), with the cash
// and held cheques the tests put in them.
class CashVoucherFixture : public BankFixture
{
public:
    int treasuryBox()
    {
        if (m_treasuryBox <= 0)
            m_treasuryBox = newCashBox(u"68"_qs);
        return m_treasuryBox;
    }

    int conceptId(const char* code) const
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromLatin1(code)}).toInt();
    }

    // A cash box of the company the user works, holding nothing yet.
    int newCashBox(const QString& number)
    {
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
             "VALUES (5, 1, 101, ?, 1, '2024-01-01', ?, 'N')"_qs,
             {u"Caja de prueba "_qs + number, number});
        const int account = cashBox(number);
        exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
             "SELECT USR_ID, ?, 'N', 1 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
             {account});
        return account;
    }

    // Cash that came into the box before the vouchers.
    void cashIn(int account, double amount)
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, ?, 1)"_qs, {amount});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, MAX(VAL_ID), 1, 1, '2026-11-20', ? FROM VALORES"_qs,
             {account, amount});
    }

    // A received cheque in the box's portfolio; its VAL_ID.
    int heldCheque(int account, const char* number, double amount, const char* due = "2026-11-30")
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, ?, 1)"_qs, {amount});
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, FEC_CD) "
             "SELECT MAX(VAL_ID), ?, (SELECT MIN(BCO_ID) FROM BANCOS), '001', '0012345', '5000', '2026-11-20', ? "
             "FROM VALORES"_qs,
             {QString::fromLatin1(number), QString::fromLatin1(due)});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, MAX(VAL_ID), 1, 1, '2026-11-20', ? FROM VALORES"_qs,
             {account, amount});
        return scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
    }

    // The account's balance from its live movements, of one value type when named.
    double balance(int account, int valueType = 0) const
    {
        return scalar(u"SELECT COALESCE(SUM(CASE m.CTAMOV_OPER_ID WHEN 1 THEN m.IMPORTE ELSE -m.IMPORTE END), 0) "
                      "FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
                      "WHERE m.CTA_ID = ? AND m.CTAMOV_EST_ID <> 0 AND (? = 0 OR v.VAL_TIPO_ID = ?)"_qs,
                      {account, valueType, valueType})
            .toDouble();
    }

    // Whether the value sits in the account: in, and not out since.
    bool holds(int account, int valId) const
    {
        return scalar(u"SELECT COALESCE(SUM(CASE CTAMOV_OPER_ID WHEN 1 THEN 1 ELSE -1 END), 0) FROM CTASMOV "
                      "WHERE CTA_ID = ? AND VAL_ID = ? AND CTAMOV_EST_ID <> 0"_qs,
                      {account, valId})
                   .toInt()
               > 0;
    }

    static void tick(TFBClientDataSet& list, const char* field, int key, const Variant& value, const char* set)
    {
        ASSERT_TRUE(list.Locate(QString::fromLatin1(field), key));
        list.Edit();
        list.FieldByName(QString::fromLatin1(set))->SetValue(value);
        list.Post();
    }

    // The footer's amounts in order.
    static QList<Currency> footer(TFBClientDataSet& pie)
    {
        QList<Currency> amounts;
        for (pie.First(); !pie.Eof(); pie.Next())
            amounts.append(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency());
        return amounts;
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

    // A clerk of group 8 finds the voucher in a company-voucher browser over
    // every date and annuls it there.
    template <class Browser>
    void annulFromBrowser(int cbte)
    {
        loginWithGroups({1, 2, 8});
        auto browser = CreateUnownedForm<Browser>();
        browser->edDesde->setText(u"01/01/2000"_qs);
        browser->edHasta->setText(u"31/12/2099"_qs);
        browser->acConsultar->Execute();
        ASSERT_TRUE(browser->tbCbtes->Locate(u"CBTE_ID"_qs, cbte));
        browser->UpdateActions();
        ASSERT_TRUE(browser->acAnular->Enabled());
        browser->acAnular->Execute();
        ::UserSession().Grupos = TGroupSet{};
    }

private:
    int m_treasuryBox = 0;
};
