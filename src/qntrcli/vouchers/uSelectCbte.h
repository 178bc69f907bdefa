#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// What the voucher pickers share: the vouchers of one counterparty from a
// view of the voucher module, the conditions that pin them added to every
// open and every search, and the chosen voucher as the result
// [CBTE_ID, CBTE_DSCR, IMPORTE].
class TCustomSelectCbte : public TSearchSelect
{
    Q_OBJECT

public:
    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;

protected:
    TCustomSelectCbte(QWidget* owner, const QString& Provider, const QString& Caption);

    void FormCreate() override;
    void BeforeShow() override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

    // The conditions after the counterparty's.
    virtual void AddFixedConditions() = 0;
    // Only the vouchers on books of the session's user.
    void AddUserBooksCondition();

    int m_bzoID = -1;
    int m_id = -1;

private:
    void addCounterpartyConditions();

    TSharedConnection m_shcMDC;
    QString m_caption;
};

// "Selección de Comprobantes": the vouchers of one definition of a
// counterparty. Run with [BZO_ID, ID, CBTEDEF_ID (each -1 when not given),
// only the user's books (true)].
class TdlgSelectCbte : public TCustomSelectCbte
{
    Q_OBJECT

public:
    explicit TdlgSelectCbte(QWidget* owner = nullptr);

protected:
    void SetParams(const Variant& Params) override;
    void AddFixedConditions() override;

private:
    int m_cbteDefID = -1;
    bool m_onlyUserBooks = true;
};
