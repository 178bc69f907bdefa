#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QString>

#include <optional>

class TCheckBox;
class TCurrencyEdit;
class TLookupComboBox;
class TMaskEdit;
class TTextEdit;
class QWidget;

// What a liquidation's member filter holds, each range end empty when not
// typed.
struct TLiqFiltroRangos
{
    int ConvID = -1;
    std::optional<Currency> IngNetosIni, IngNetosFin;
    std::optional<Currency> IngBrutosIni, IngBrutosFin;
    bool RangoEnabled = false;
    std::optional<qint64> DNIIni, DNIFin;
};

// The filter's checks, in their order; each failure is the business error
// that keeps the dialog open. A negative income is refused: -1.00 marks an
// income not given, so a typed one below 0 could not be told from none.
void CheckLiqFiltro(const TLiqFiltroRangos& Filtro);

// Whether a filter result carries a criterion (for an agreement that groups
// others, type 7, the agreement chosen always is one).
bool HasFiltros(const Variant& Filtros, int ConvTipoID);

// "Filtros": which members of an agreement a customer liquidation covers,
// by related agreement (agreements of type 7), category, company,
// department, income ranges and document ending. Only checks the values and
// answers them: [agreement, its name, company, its name, department,
// category, its name, [net from, to], [gross from, to], [ending from, to]],
// -1 for an id or ending not given, "" for a text, -1.00 for an amount.
class TdlgCliLiqFiltro : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliLiqFiltro(QWidget* owner = nullptr);

    int ConvID = -1;
    int ConvTipoID = -1;
    QString ConvDscr;
    Variant Filtros;

    QWidget* pnlConvenio = nullptr;
    TLookupComboBox* cbConvConvenios = nullptr;
    TLookupComboBox* cbCategoria = nullptr;
    TLookupComboBox* cbEmpresa = nullptr;
    TTextEdit* edReparticion = nullptr;
    TCurrencyEdit* edIngNetosIni = nullptr;
    TCurrencyEdit* edIngNetosFin = nullptr;
    TCurrencyEdit* edIngBrutosIni = nullptr;
    TCurrencyEdit* edIngBrutosFin = nullptr;
    TCheckBox* cbRangoEnabled = nullptr;
    TMaskEdit* edDNIIni = nullptr;
    TMaskEdit* edDNIFin = nullptr;

    void CheckFiltros();
    void OpenCategorias();
    void cbConvConveniosPropertiesEditValueChanged();
    void cbRangoEnabledPropertiesEditValueChanged();
    void acOkExecute();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void FormClose(TCloseAction& Action) override;
    void GetResult(Variant& Result) override;

private:
    void createControls();
    TLiqFiltroRangos rangos() const;
    // The agreement's name in the liquidation's agreement list.
    QString convenioDscr() const;
};
