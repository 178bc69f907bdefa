#pragma once

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

class QFormLayout;

class EReconcileError;
class QSplitter;
class QWidget;
class TAction;
class QScrollArea;
class TNavBar;
class TNavBarGroup;

// The base of every list window: a view over one client dataset with the data
// actions in a navigation bar at its left, and packet paging. Descendants put
// their grid or tree in pnlData, hand its data controller to
// SetDataController in Loaded, and give acInsert, acEdit and acView their
// handlers (the record dialogs).
class TCustomBrowser : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TCustomBrowser(QWidget* owner = nullptr);

    bool ReadOnly() const { return m_readOnly; }
    // Read only hides Nuevo, Editar and Eliminar.
    void SetReadOnly(bool Value);
    bool ShowNavBar() const { return m_showNavBar; }
    void SetShowNavBar(bool Value);
    // The model of the browser's view (grid or tree) and the dataset it shows.
    QAbstractItemModel* DataController() const { return m_dataController; }
    void SetDataController(QAbstractItemModel* Controller);
    TFBClientDataSet* DataSet() const { return m_dataSet; }
    bool HideDataGroup() const { return m_hideDataGroup; }
    // Hides the "Datos" group with Nuevo, Editar and Eliminar.
    void SetHideDataGroup(bool Value);
    bool AllowInsert() const { return m_allowInsert; }
    void SetAllowInsert(bool Value);
    bool AllowEdit() const { return m_allowEdit; }
    void SetAllowEdit(bool Value);
    bool AllowDelete() const { return m_allowDelete; }
    void SetAllowDelete(bool Value);

    // Whether the focused row may be chosen; the tree pickers refuse some.
    virtual bool CanSelect() { return true; }

    // Links of the "Datos" group: Nuevo, Editar, Eliminar; or, view only,
    // Propiedades and Actualizar.
    void AddEditLinks();
    void AddViewLinks();
    void BuildNavLinks(bool ViewOnly);
    // Asks, then deletes the selected rows and applies them at once.
    void DeleteSelected();
    // Fetch all: every row in one packet; otherwise packets of the
    // program's packet size. Acts only when the dataset's fetch-on-demand
    // flag differs, so a dataset designed without it keeps its packet size.
    void SetFetchAll(bool Value);
    void StyleNavBarGroups();
    // A panel of fields shown under the group's header, above its links
    // (the dates of a "Consulta" group); the caller fills its form.
    QFormLayout* AddNavGroupFields(TNavBarGroup* Group);
    // Widens the navigation bar, after FormCreate, so a control of its
    // groups shows whole: a check box's text cannot wrap.
    void FitNavBarTo(const QWidget& Control);
    // The navigation bar's fields a clerk types in, in Tab order (its links
    // and collapsed headers are not fields).
    QList<QWidget*> NavFields() const;
    // Focuses the first of them shown; false when none is.
    bool FocusFirstNavField();

    TAction* acInsert() const { return m_acInsert; }
    TAction* acEdit() const { return m_acEdit; }
    TAction* acDelete() const { return m_acDelete; }
    TAction* acView() const { return m_acView; }
    TAction* acRefresh() const { return m_acRefresh; }
    TAction* acNextPacket() const { return m_acNextPacket; }
    TAction* acShowNav() const { return m_acShowNav; }
    TAction* acClose() const { return m_acClose; }
    TNavBar* nbNavBar() const { return m_nbNavBar; }
    QScrollArea* sbNavBar() const { return m_sbNavBar; }
    TNavBarGroup* nbData() const { return m_nbData; }
    QSplitter* Splitter() const { return m_splitter; }
    // Where descendants place their view.
    QWidget* pnlData() const { return m_pnlData; }

protected:
    // The steps after the descendants' constructors and before any creation
    // step; each level calls the inherited one first.
    virtual void Loaded();
    void FormCreate() override;

    // The rows the clerk selected, as bookmarks of DataSet; the base takes
    // the current row.
    virtual QList<TBookmark> SelectedBookmarks() const;
    // Runs once per owned component while the window is created: datasets
    // report apply errors to the collector and get the session id.
    virtual void InitBrowserComponent(QObject* Component, int Index);
    void DataSetReconcileError(TClientDataSet& DataSet, const EReconcileError& E, TUpdateKind UpdateKind,
                               TReconcileAction& Action);

    bool DataSetHasRows() const;
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createLayout();
    void applyActionHints();
    // The bar and its scroll area at least this wide, with room to widen.
    void setNavBarWidth(int width);
    void updateNextPacket(TAction& action);

    // A browser's defaults from the start, so that what a window's constructor
    // sets (no insert, no delete) still holds when the window is created.
    bool m_readOnly = false;
    bool m_showNavBar = true;
    QPointer<QAbstractItemModel> m_dataController;
    QPointer<TFBClientDataSet> m_dataSet;
    bool m_hideDataGroup = false;
    bool m_allowInsert = true;
    bool m_allowEdit = true;
    bool m_allowDelete = true;

    TAction* m_acInsert = nullptr;
    TAction* m_acEdit = nullptr;
    TAction* m_acDelete = nullptr;
    TAction* m_acView = nullptr;
    TAction* m_acRefresh = nullptr;
    TAction* m_acNextPacket = nullptr;
    TAction* m_acShowNav = nullptr;
    TAction* m_acClose = nullptr;
    QScrollArea* m_sbNavBar = nullptr;
    TNavBar* m_nbNavBar = nullptr;
    TNavBarGroup* m_nbData = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_pnlData = nullptr;
};
