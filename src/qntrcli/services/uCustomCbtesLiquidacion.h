#pragma once

#include "common/FieldTypes.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QString>

#include <initializer_list>
#include <span>

class TAction;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// What the liquidation browsers share ("Comprobantes de liquidación"): the
// liquidations issued between two dates, annulled ones only when asked, in
// a list of the query module declared from a table of fields and painted by
// state; the "Herramientas" and "Consulta" groups; and the current voucher
// as questions name it.
class TwndCustomCbtesLiquidacion : public TSearchBrowser
{
    Q_OBJECT

    // Made first: the window's components follow them.
    TFBClientDataSet* const m_list;
    TDataSource* const m_source;

public:
    // A field of the list; one with a caption is also a grid column.
    struct ListField
    {
        const char* name;
        TFieldType type;
        int size;
        const char* caption;
        bool visible;
    };

    TDateEdit* const edFecDesde;
    TDateEdit* const edFecHasta;
    TCheckBox* const chkIncAnulados;
    TAction* const acConsultar;
    TAction* const acCbteAnular;

    void acConsultarExecute();

    // The current liquidation as questions name it: "%s %s-%s-%s".
    QString CbteDscrNro() const;

protected:
    // The list (named ListName, shown through SourceName) of the query
    // module's provider, its fields those of Fields plus CbteDscrNro.
    TwndCustomCbtesLiquidacion(QWidget* owner, const QString& ListName, const QString& SourceName,
                               const QString& Provider, std::span<const ListField> Fields, int DscrNroSize);

    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;
    // The conditions and parameters of the window's own, after the dates'.
    virtual void BeforeQuery() {}

    // "Herramientas" with Tools, then "Consulta" with the dates.
    void AddNavGroups(std::initializer_list<TAction*> Tools);
    TFBClientDataSet* List() const { return m_list; }
    TDataSource* ListSource() const { return m_source; }
    int rowInt(const char* Field) const;
    bool hasRows() const;

private:
    void listCalcFields(TClientDataSet& DataSet);
};
