#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <array>

class GridTableView;
class QWidget;
class TAction;
class TClientDataSet;
class TComboBox;
class TDataSource;
class TSpinEdit;
class TTabSheet;

// "Pre Anexos INAES": the cooperative registry's pre-annexes 1, 2, 4 and 7
// of a month, one per tab, generated and fetched through the server; the
// server alone generates annex 7.
class TwndInaesAnexos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndInaesAnexos(QWidget* owner = nullptr);

    static constexpr std::array<int, 4> Anexos{1, 2, 4, 7};

    TClientDataSet* const tbInaesAnexo1;
    TClientDataSet* const tbInaesAnexo2;
    TClientDataSet* const tbInaesAnexo4;
    TClientDataSet* const tbInaesAnexo7;
    TComboBox* const cbMes;
    TSpinEdit* const seAnio;
    TAction* const acGenerar;
    TAction* const acConsultar;

    // The first day of the chosen month.
    TDateTime Periodo() const;
    // The annex of the tab shown.
    int AnexoActual() const;
    void ShowAnexo(int Anexo);
    void Generar();
    void Consultar();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    int tabOf(int Anexo) const;
    void generate(int Anexo);
    void showColumns(int Tab);

    std::array<TClientDataSet*, 4> m_anexos;
    std::array<TDataSource*, 4> m_sources{};
    std::array<GridTableView*, 4> m_grids{};
    std::array<QWidget*, 4> m_tabs{};
};
