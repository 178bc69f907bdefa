#pragma once

#include "qntrcli/core/uBaseDialog.h"

#include <QString>

#include <initializer_list>

class GridTableView;
class QFormLayout;
class QShowEvent;
class TDataSource;
class TFBClientDataSet;
class TDBTextEdit;
class TLabel;
class TPageControl;
class TTabSheet;

// A stored value shown read-only, with the account movements it made and
// the vouchers it went through, so that a clerk can follow it from the
// voucher that took it to the one that gave it away. Parameter [0] VAL_ID.
// Each kind of value shows its own record in the header: the members name
// their provider and its fields.
class TdlgCustomValorView : public TBaseDialog
{
    Q_OBJECT

public:
    TFBClientDataSet* const tbValCbte;
    TFBClientDataSet* const tbVal_Cbte;
    TFBClientDataSet* const tbValor;
    TDataSource* const dsValCbte;
    TDataSource* const dsVal_Cbte;
    TDataSource* const dsValor;
    TPageControl* const pcCtasMovVal;
    TTabSheet* const tsMovimientos;
    TTabSheet* const tsComprobantes;
    GridTableView* const grdMovimientos;
    GridTableView* const grdComprobantes;

    int ValID() const { return m_valID; }
    // The text the header shows for a field of the value's record.
    QString HeaderText(const QString& FieldName) const;

protected:
    struct HeaderField
    {
        const char* caption;
        const char* field;
    };
    TdlgCustomValorView(QWidget* owner, const QString& Provider, std::initializer_list<HeaderField> Header);

    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void showEvent(QShowEvent* event) override;
    void FormDestroy() override;

    QFormLayout* HeaderRows() const { return m_header; }
    // Shows another field on a header row, under another caption.
    void ShowHeaderField(const QString& FieldName, const QString& Caption, const QString& Shown);

private:
    void loadVouchers();

    QFormLayout* m_header = nullptr;
    struct Shown
    {
        QString field;
        TLabel* label;
        TDBTextEdit* edit;
    };
    QList<Shown> m_shown;
    int m_valID = -1;
    bool m_vouchersLoaded = false;
};
