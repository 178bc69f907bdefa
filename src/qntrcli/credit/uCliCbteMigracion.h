#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <QList>

#include <memory>

class GridTableView;
class TAction;
class TCbteConceptos;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;

// One instalment still owed on a migrated loan.
struct TCuotaMigrada
{
    int NroCuota = 0;
    TDateTime FecVenc;
    Currency ImpCap;
    Currency ImpGasto;
    Currency TotCuota;
};

// The instalments Proxima..Cuotas of a loan granted before the system: each
// of the pure amount Cuota without interest, due month by month from the due
// date of the next one (a day the month lacks becomes its last), with the
// line's concepts spread evenly over them (four decimals, ties to even).
QList<TCuotaMigrada> CuotasMigracion(int Cuotas, int Proxima, Currency Cuota, TDateTime PrimerVenc,
                                     Currency Conceptos);

// "Migración de comprobantes": loads a loan granted before the system
// existed and partly paid. The clerk gives the total instalments, the next
// one to pay, its pure amount and due date, the amount and number it was
// requested with, the line and the account; the remaining instalments are
// built without interest, with the line's concepts spread over them, and the
// loan is saved with its voucher set like a new aid.
class TdlgCliCbteMigracion : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliCbteMigracion(QWidget* owner = nullptr);
    ~TdlgCliCbteMigracion() override;

    int GetLinea() const;
    int Proxima() const;
    int Cuotas() const;
    Currency Cuota() const;
    // The instalments left and their capital.
    int Restantes() const { return Cuotas() - Proxima() + 1; }
    Currency Capital() const { return Cuota() * qint64(Restantes()); }

    void Calcular();
    void ResetCalculo();
    // Enter in the instalments: the next one must be among them.
    void CuotasEnter();
    // " Generar Cuotas": the voucher set as the save would build it, shown.
    void GenerarCuotasView();

    TPageControl* pcMigracion = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TLookupComboBox* cbConvCli = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TTextEdit* edProxCuota = nullptr;
    TTextEdit* edPCuota = nullptr;
    TTextEdit* edCuotaFinal = nullptr;
    TDBTextEdit* edNroCbte = nullptr;
    TDBCurrencyEdit* edImpSolicitado = nullptr;
    TTextEdit* edAPagarMes = nullptr;
    TTextEdit* edDeudaFuturo = nullptr;
    TDBCurrencyEdit* edTotal = nullptr;
    GridTableView* tvCuotas = nullptr;
    GridTableView* tvConceptos = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acCalcular = nullptr;
    TAction* acGenCuotas = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void createControls();
    TLineaCredito* linea();
    bool editing() const;
    void keepEditing();
    bool hayCuotas() const;
    void clienteCambiado();
    void convenioCambiado();
    void convenioAplicado(int ArtID, Currency Importe);
    void openLineas(int ConvID);
    void elegirLinea(int LnCredID);
    void lineaCambiada();
    void checkFecVenc();
    void loadConceptos();
    void generarCuotas();
    void buildPie();
    void checkSolicitado();
    void completarCabecera();
    void generarCbtes();

    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TCbteConceptos> m_conceptos;
    TDataSource* m_dsCbte = nullptr;
    Currency m_cptosCuota;
    Currency m_cptosFinanciados;
};
