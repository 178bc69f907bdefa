#pragma once

#include "qntrcli/vouchers/uCustomCbte.h"

#include <functional>

class QGridLayout;
class TDBDateEdit;
class TDataSource;
class TTextEdit;
class TfrmCuenta;
class TfrmPicker;

// A voucher that moves money between two of the association's own accounts:
// its date, its number (from the book, or typed when the definition numbers
// by hand) and the origin and destination accounts. Its entity is the
// origin account's owner.
class TdlgCustomCbteCtasMov : public TdlgCustomCbte
{
    Q_OBJECT

public:
    using CuentaChangeEvent = std::function<void(TfrmPicker& Sender, bool Found)>;

    explicit TdlgCustomCbteCtasMov(QWidget* owner = nullptr);

    QWidget* pnlCbteHeader = nullptr;
    QGridLayout* lyCbteHeader = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TTextEdit* edCbteNro = nullptr;
    TfrmCuenta* frmCtaOrg = nullptr;
    TfrmCuenta* frmCtaDst = nullptr;
    TDataSource* dsCbteHeader = nullptr;

    CuentaChangeEvent OnCtaOrgChange;
    CuentaChangeEvent OnCtaDstChange;

    // Insert, continued, for the process.
    template <class T>
    static int NewCbte(int PRC_ID)
    {
        return TdlgCustomCbte::NewCbte<T>(PRC_ID);
    }

protected:
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    int GetCbteNro() override;

private:
    bool m_usaTalonario = false;
};
