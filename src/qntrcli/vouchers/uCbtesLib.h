#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/datamodules/DataModuleFields.h"

#include <QList>
#include <QString>

#include <span>
#include <utility>

class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// "Comprobantes - Órdenes de pago": the vouchers of the payment-order
// process issued in a range of dates, to view, annul, reprint, book, edit
// their header or list. The list stays closed until the first consult.
// Descendants list other provider vouchers the same way.
class TwndCbtesLib : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesLib(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesLib;
    TDataSource* const dsCbtesLib;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* const chkAnulados;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TLookupComboBox* const cbReportes;

    TAction* const acConsultar;
    TAction* const acCbteAnular;
    TAction* const acReimprimir;
    TAction* const acGenCblAsiento;
    TAction* const acDelAsiento;
    TAction* const acPreview;

    // "Consultar": the process's vouchers issued in the range.
    void Consultar();
    // The voucher search filter's conditions travel as the caller data.
    void CustomSearch();
    void CbteAnular();
    // The header of the current voucher, for the types that have an editor.
    void EditCbte();
    // The listing chosen, over the listings' two dates.
    void Preview();

protected:
    // What a list of provider vouchers shows and where it reads it.
    struct ListSpec
    {
        QString ListName;
        QString Provider;
        // How the list's conditions name the voucher's columns.
        QString ConditionPrefix;
        // The fields after CBTE_LETRA, which every list starts with.
        std::span<const DataModuleFields::FieldSpec> Fields;
        std::span<const std::pair<const char*, const char*>> Columns;
        QString Caption;
        int ReportsPrc = 0;
    };
    TwndCbtesLib(QWidget* owner, const ListSpec& Spec);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

    // The conditions every open adds after the annulled-voucher one.
    virtual void AddListConditions();
    // The current voucher has a journal entry.
    virtual bool HasCblAsiento() const;
    // The date the query boxes start with.
    virtual TDateTime QueryStartDate() const;
    int rowInt(const char* Field) const;

private:
    void addActions();
    void fitNavBarToFields();
    void addQueryControls();
    void addListingControls();
    void updateActions();
    bool hasRows() const;
    // The conditions of every open: the process's definitions and, unless
    // asked for, no annulled voucher.
    void reopen(const QList<Variant>& Conditions);

    Variant m_filter;
    QString m_prefix;
    QString m_caption;
    int m_reportsPrc = 0;
};
