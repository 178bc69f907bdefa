#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "vcl/grid/GridColumn.h"

#include <QString>

class TAction;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Comprobantes de caja": the company's cash vouchers issued between two
// dates, annulled ones left out unless asked, to view, annul (group 8),
// reprint and book (group 7); the voucher filter searches them otherwise.
// Descendants list other company vouchers the same way.
class TwndCajaCbtes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCajaCbtes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* const chkAnulados;
    TAction* const acConsultar;
    TAction* const acAnular;
    TAction* const acPrint;
    TAction* const acGenCblAsiento;
    TAction* const acDelAsiento;

    void Consultar();
    // The voucher filter's conditions in place of the dates.
    void CustomSearch();
    void Anular();
    bool HasRows() const;
    int RowInt(const char* Field) const;
    // The voucher's text in questions and in the list: its name or class and
    // its number.
    QString CbteDscrNro(const TClientDataSet& Row) const;

protected:
    // What a list of company vouchers shows and where it reads it.
    struct ListSpec
    {
        QString ListName;
        QString Provider;
        // How the list's conditions name the voucher's columns.
        QString ConditionPrefix;
        QString Caption;
        QString AnnulName;
        QString AnnulCaption;
        // "%1 %2-%3-%4" over the four fields, the voucher's text in questions.
        const char* DscrField;
        QString NumberFormat;
    };
    TwndCajaCbtes(QWidget* owner, const ListSpec& Spec);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    // The day both query dates start at.
    virtual TDateTime QueryStartDate() const;
    // A column showing each row's CbteDscrNro.
    GridColumn CbteDscrNroColumn(const QString& Caption);

private:
    void reopen(const VariantArray& Conditions, const QString& StateField);

    QString m_prefix;
    QString m_caption;
    QString m_dscrField;
    QString m_numberFormat;
};
