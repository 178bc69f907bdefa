#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QHash>
#include <QString>

#include <functional>

class GridTableView;
class GridTreeListView;
class QFormLayout;
class QLabel;
class QWidget;
class TCheckBox;
class TComboBox;
class TDBCheckBox;
class TDBCuitEdit;
class TDBDateEdit;
class TDBImage;
class TDBLabel;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;
class TMaskEdit;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmLocalidad;

// The one modal edit dialog behind every party: it finds or creates the
// person (a first page asks the person type, sex, document and CUIT, or picks
// an existing person), edits its general and fiscal data and its sub-records,
// and leaves the role record to the role dialogs. Parameters: [0] mode (0:
// the dialog decides), [1] continued insert, [2] BZO_ID, [3] PER_ID.
class TdlgCustomPersona : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomPersona(QWidget* owner = nullptr);

    int BzoID() const { return m_bzoID; }
    int PerID() const { return m_perID; }
    // The CUIT the first page computed: 11 digits or empty.
    QString CuitIni() const { return m_cuitIni; }

    // Fired after a related person was added or removed.
    std::function<void(QObject* Sender)> OnPerPerChange;

    void LoadPersona(int PerID, bool OpenRole);
    void CalcCuitIni();
    void CalcCuit();
    void OpenSexos(int PerTipoID);
    void SetPerTipoDefault();
    void LockInicial(bool Locked);
    void SelectPerRel();
    void CheckPerRelExists(int PerID);
    void OpenPerMenu(const QString& FormName);
    // Opens the tab of the menu tree's current item, or the no-permission page.
    void ShowMenuTab();
    // "Siguiente >" of the first page.
    void NextFromFirstPage();
    bool OnFirstPage() const;

    TFBClientDataSet* const tbPerMenu;
    TDataSource* const dsPerMenu;
    TDataSource* const dsPersona;

    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acSelectPer;
    TAction* const acSearchPers;
    TAction* const acUndoSearchPer;
    TAction* const acSetFocusMenu;
    TAction* const acRecalcCuit;

    // Left panel.
    QLabel* imgLeft = nullptr;
    GridTreeListView* trlMenu = nullptr;
    // Pages.
    TPageControl* pcMain = nullptr;
    TTabSheet* tsInicial = nullptr;
    TTabSheet* tsDatos = nullptr;
    TPageControl* pcDatos = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsFiscal = nullptr;
    TTabSheet* tsDomicilios = nullptr;
    TTabSheet* tsTelefonos = nullptr;
    TTabSheet* tsMails = nullptr;
    TTabSheet* tsHobbys = nullptr;
    TTabSheet* tsPersonas = nullptr;
    TTabSheet* tsLaborales = nullptr;
    TTabSheet* tsDiscapacidades = nullptr;
    TTabSheet* tsEstudios = nullptr;
    TTabSheet* tsProfesiones = nullptr;
    TTabSheet* tsObSociales = nullptr;
    TTabSheet* tsBancos = nullptr;
    TTabSheet* tsEmpty = nullptr;
    // First page.
    QLabel* lbWizard = nullptr;
    TLookupComboBox* cbPerTipos = nullptr;
    TLookupComboBox* cbSexoIni = nullptr;
    TMaskEdit* edMatricula = nullptr;
    TMaskEdit* edCUITCalc = nullptr;
    TTextEdit* edRzSocIni = nullptr;
    QLabel* imgPerIni = nullptr;
    // Data pages.
    TDBLabel* DBRzSoc = nullptr;
    QWidget* pnlRzSoc = nullptr;
    QWidget* pnlNombres = nullptr;
    TDBTextEdit* edRzSoc = nullptr;
    TDBTextEdit* edApellido = nullptr;
    TDBTextEdit* edApellidoMaterno = nullptr;
    TDBTextEdit* edNombres = nullptr;
    TDBLookupComboBox* cbDocTipo = nullptr;
    TDBTextEdit* edNroDoc = nullptr;
    TDBLookupComboBox* cbSexo = nullptr;
    TDBCuitEdit* edCuit = nullptr;
    TDBLookupComboBox* cbEstCivil = nullptr;
    TDBLookupComboBox* cbPais = nullptr;
    TDBLookupComboBox* cbSitLaboral = nullptr;
    TDBDateEdit* edFecNac = nullptr;
    TDBDateEdit* edFecDefun = nullptr;
    TfrmLocalidad* frmLocNac = nullptr;
    TfrmLocalidad* frmLocDefun = nullptr;
    TDBLookupComboBox* cbIvaClasif = nullptr;
    TDBTextEdit* edIbNro = nullptr;
    TDBLookupComboBox* cbIbTipo = nullptr;
    TDBLookupComboBox* cbIbActiv = nullptr;
    TDBDateEdit* edFecIniActiv = nullptr;
    TDBLookupComboBox* cbImptoGanClasif = nullptr;
    TDBLookupComboBox* cbImptoSsClasif = nullptr;
    TDBCheckBox* chkConvMulti = nullptr;
    TComboBox* cbPep = nullptr;
    TComboBox* cbSujetoObligado = nullptr;
    TDBDateEdit* edFecInscrip = nullptr;
    TDBTextEdit* edNroInscrip = nullptr;
    TDBDateEdit* edFecConstitucion = nullptr;
    TDBTextEdit* edWeb = nullptr;
    // The person's photo ("Cargar..." asks for a JPEG file, "Borrar" empties it).
    TDBImage* imgFoto = nullptr;
    void LoadFoto(const QString& FileName);
    void ClearFoto();

    // The dataset a sub-record page lists; null for the other pages.
    TFBClientDataSet* PageDataSet(TTabSheet* Page) const { return m_pageDataSets.value(Page); }
    GridTableView* PageGrid(TTabSheet* Page) const { return m_pageGrids.value(Page); }

protected:
    // A page of two form columns side by side, so that the dialog fits a
    // 1366x768 screen: returns the left one and sets Right.
    static QFormLayout* TwoColumns(QWidget* Page, QFormLayout*& Right);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;
    void showEvent(QShowEvent* event) override;

    // The role record: a new person gets a new role row; a known one counts
    // its role rows into Count, and EditRolData runs when it has any.
    virtual void OpenRolData(int& Count) = 0;
    virtual void NewRolData() {}
    virtual void EditRolData() {}
    // Before the first page turns a new record into the edit of the role an
    // existing person already holds: false keeps the clerk on the first page.
    virtual bool ConfirmExistingRole(int PerID)
    {
        Q_UNUSED(PerID);
        return true;
    }

private:
    void createActions();
    void createLayout();
    QWidget* createFirstPage();
    QWidget* createGeneralPage();
    QWidget* createFiscalPage();
    TTabSheet* addSubRecordPage(const QString& name, const QString& caption, TFBClientDataSet* dataSet,
                                std::initializer_list<const char*> columns);
    void perTipoChanged();
    void searchPerson();
    void undoSearchPerson();
    void focusFirstPageField();
    void showPage(TTabSheet* page);
    TFBClientDataSet* activePageDataSet() const;
    void insertExecute();
    void editExecute();
    void deleteExecute();
    void perPerInsert();
    void perPerEdit();
    void perPerDelete();
    void setLeftPanel(bool showTree);

    int m_bzoID = 7;
    int m_perID = -1;
    QString m_cuitIni;
    QHash<TTabSheet*, TFBClientDataSet*> m_pageDataSets;
    QHash<TTabSheet*, GridTableView*> m_pageGrids;
};

// Runs a role dialog class with [0, 0, BZO_ID, PER_ID] and returns the modal result.
template <class T>
int NewPersonaRol(int BzoID, int PerID)
{
    Variant result;
    return ExecuteWithResult<T>({0, 0, BzoID, PerID}, result);
}
