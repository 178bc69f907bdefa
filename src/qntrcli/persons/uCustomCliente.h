#pragma once

#include "qntrcli/persons/uRolPersona.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class GridTableView;
class IClientNeighbourServices;
class QLabel;
class QWidget;
class TButtonEdit;
class TCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TOrderCol;
class TTabSheet;
class TTextEdit;
class TfrmCustomBzoCta;
class TfrmSucursal;

// The edit dialog of a client or member role: the person dialog with the
// client record's page "Datos" (category, state, number, branch, channel, a
// new note) and the pages of its sub-records. Parameters: the person
// dialog's [mode, continued insert, BZO_ID, PER_ID] and [4] CLI_TIPO_ID.
// Person, client, sub-records and the new current account go in one apply.
class TdlgCustomCliente : public TdlgRolPersona
{
    Q_OBJECT

public:
    // Headers of Grid's columns named by their fields; other columns keep theirs.
    static void CaptionColumns(GridTableView& Grid, const QHash<QString, QString>& Captions);
    explicit TdlgCustomCliente(QWidget* owner = nullptr);
    ~TdlgCustomCliente() override;

    int CliTipoID() const { return m_cliTipoID; }
    // 0 until the role record opens, 1 a new client record, 2 an existing one.
    int CliMode() const { return m_cliMode; }
    int PlanTalID() const { return m_planTalID; }

    // The category and initial state of a new record (only while the client
    // row is being edited).
    void SetPlan(int PlanID);
    void SetEstado(int CliEstID);
    // The channel list: active channels only, unless the client's channel is
    // 9 or 10, which then cannot be changed.
    void OpenCanales(int CanalID);
    void UpdateTotServicios();
    void CreateCtaCte();

    void PlanesButtonClick(int ButtonIndex);
    void EstadosButtonClick(int ButtonIndex);

    TDataSource* const dsCliente;
    TDataSource* const dsCliNotas;
    TAction* const acDelCliClasif;
    TAction* const acUp;
    TAction* const acDown;
    TAction* const acAssignConvPredet;
    TAction* const acLoadServPredet;

    TTabSheet* tsCliDatos = nullptr;
    TTabSheet* tsCliConvenios = nullptr;
    TTabSheet* tsCliServicios = nullptr;
    TTabSheet* tsCliCtas = nullptr;
    TTabSheet* tsCliFzas = nullptr;
    TTabSheet* tsCliProps = nullptr;
    TTabSheet* tsCliLstPrecios = nullptr;
    TTabSheet* tsCliCondVta = nullptr;
    TTabSheet* tsCliClasif = nullptr;

    TDBTextEdit* edNomFantasia = nullptr;
    TButtonEdit* edPlanes = nullptr;
    TButtonEdit* edEstados = nullptr;
    TDBTextEdit* edCodCli = nullptr;
    TDBDateEdit* edFecAlta = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBLookupComboBox* cbZona = nullptr;
    TTextEdit* edMotivoBaja = nullptr;
    TfrmSucursal* frmSuc = nullptr;
    TDBLookupComboBox* cbCanal = nullptr;
    TDBMemo* meNota = nullptr;
    QLabel* lbPlanServicios = nullptr;
    QLabel* lbTotServicios = nullptr;
    TCheckBox* chkOnlyCurrentServ = nullptr;
    // Null while the treasury is not available; the page then says so.
    TfrmCustomBzoCta* frmBzoCta = nullptr;
    QLabel* lbCtasNote = nullptr;
    GridTableView* grdConvenios = nullptr;
    GridTableView* grdServicios = nullptr;
    GridTableView* grdFzas = nullptr;
    GridTableView* grdProps = nullptr;
    GridTableView* grdLstPrecios = nullptr;
    GridTableView* grdCondVta = nullptr;
    GridTableView* grdClasif = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    void OpenRolData(int& Count) override;
    void EditRolData() override;
    bool ConfirmExistingRole(int PerID) override;
    TFBClientDataSets ExtraApplyDataSets() const override;

    // A page of the client's sub-records with its grid.
    TTabSheet* AddClientPage(const QString& Name, const QString& Caption, TFBClientDataSet* Rows,
                             std::initializer_list<const char*> Columns, GridTableView** Grid);

private:
    void insertClientRow();
    void newRecordDefaults();
    void insertNote();
    void dropOrPostNote();
    void showNames();
    void readPlanTalID();
    void saveMotivoBaja();
    void loadMotivoBaja();
    void applyServicesFilter();
    // The accounts of the client, listed the first time the page shows.
    void showAccounts();
    void wirePageActions();
    void insertConvenio();
    void editConvenio();
    void deleteConvenio();
    void deleteServicio();
    void insertClasif();
    void assignConvPredet();
    void runNeighbour(const std::function<int(IClientNeighbourServices&)>& Run);

    int m_cliTipoID = 1;
    int m_cliMode = 0;
    int m_planTalID = -1;
    QString m_baseCaption;
    std::unique_ptr<TOrderCol> m_orderCol;
};

// Runs a client dialog class for a new client of the type ([0, 0, 1, -1, type]).
template <class T>
int NewCliente(int CliTipoID)
{
    Variant result;
    return ExecuteWithResult<T>({0, 0, 1, -1, CliTipoID}, result);
}

// Opens TMDP.tbCliente on CliID in edit and runs the dialog class on its
// person and type; false when the client does not exist.
bool OpenClienteForEdit(int CliID, int& PerID, int& CliTipoID);

template <class T>
int EditCliente(int CliID)
{
    int perID = -1;
    int cliTipoID = 1;
    if (!OpenClienteForEdit(CliID, perID, cliTipoID))
        return 0;
    Variant result;
    return ExecuteWithResult<T>({0, 0, 1, perID, cliTipoID}, result);
}
