#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uCustomBrowser.h"

#include <QList>
#include <QString>

class GridTableView;
class QEvent;
class QMenu;
class QObject;
class QShowEvent;
class QToolBar;
class QToolButton;
class QWidget;
class TComboBox;
class TMaskEdit;
class TPageControl;
class TTabSheet;

// A browser with a search box on top: the fields the server's provider lists
// as searchable, a text, and a match mode sent as the search condition's
// operator. Descendants bind grdBrowser to their dataset in their
// constructor, add their columns, and may add conditions in BeforeSearch.
class TCustomSearchBrowser : public TCustomBrowser
{
    Q_OBJECT

public:
    explicit TCustomSearchBrowser(QWidget* owner = nullptr);

    bool HideSearch() const { return m_hideSearch; }
    void SetHideSearch(bool Value);
    bool SearchEnabled() const { return m_searchEnabled; }
    void SetSearchEnabled(bool Value);

    // [caption, field, mask] per searchable field; unassigned when the
    // provider lists none.
    const Variant& SearchFields() const { return m_searchFields; }
    QString GetSearchCaption(int Index) const;
    QString GetSearchField(int Index) const;
    QString GetSearchMask(int Index) const;
    // The operator of the ticked match mode; 7 (starts with) when none is ticked.
    int GetSearchMode() const;
    int GetSearchFieldHigh() const;

    // F4: the next search field, wrapping to the first, and the focus to the text.
    void NextSearchField();
    // Ctrl+B.
    void FocusSearchEdit();
    // The match modes, "Obtener todos" and "Personalizar", and what descendants add.
    QMenu* BuildSearchMenu(QWidget* Owner);
    // Reads the searchable fields from the provider into cbSearch.
    void LoadSearchFields();
    void FocusGridIfData();
    // Sets the search condition and reopens the dataset: one packet, or
    // every row with FetchAll.
    void DoSearch(bool FetchAll);

    TAction* acSearch() const { return m_acSearch; }
    TAction* acFetchAll() const { return m_acFetchAll; }
    TAction* acCustomSearch() const { return m_acCustomSearch; }
    TAction* acNextSearchField() const { return m_acNextSearchField; }
    TAction* acFocusSearch() const { return m_acFocusSearch; }
    QWidget* pnlSearch() const { return m_pnlSearch; }
    TComboBox* cbSearch() const { return m_cbSearch; }
    TMaskEdit* edSearch() const { return m_edSearch; }
    QToolBar* barSearchBtn() const { return m_barSearchBtn; }
    QToolButton* btnSearch() const { return m_btnSearch; }
    QToolButton* btnNextPck() const { return m_btnNextPck; }
    TPageControl* pcData() const { return m_pcData; }
    TTabSheet* tsData() const { return m_tsData; }
    // The grid and its one table view.
    GridTableView* grdBrowser() const { return m_grdBrowser; }
    GridTableView* tvBrowser() const { return m_grdBrowser; }
    QMenu* SearchMenu() const { return m_searchMenu; }

protected:
    void Loaded() override;
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // After the search condition is set, before the dataset is reopened.
    virtual void BeforeSearch() {}
    // After the dataset was reopened and the grid focused.
    virtual void AfterSearch() {}
    virtual void CustomizeSearchMenu(QMenu* Menu) {}

    QList<TBookmark> SelectedBookmarks() const override;
    void DataSetAfterGetParams(TClientDataSet& DataSet, Variant& OwnerData);

private:
    void createSearchPanel();
    void createDataPage();
    void CreateSearchShortcuts();
    void searchFieldChosen(int index);
    void gridDoubleClicked();

    bool m_hideSearch = false;
    bool m_searchEnabled = true;
    Variant m_searchFields;

    TAction* m_acSearch = nullptr;
    TAction* m_acFetchAll = nullptr;
    TAction* m_acCustomSearch = nullptr;
    TAction* m_acNextSearchField = nullptr;
    TAction* m_acFocusSearch = nullptr;
    QWidget* m_pnlSearch = nullptr;
    TComboBox* m_cbSearch = nullptr;
    TMaskEdit* m_edSearch = nullptr;
    QToolBar* m_barSearchBtn = nullptr;
    QToolButton* m_btnSearch = nullptr;
    QToolButton* m_btnNextPck = nullptr;
    TPageControl* m_pcData = nullptr;
    TTabSheet* m_tsData = nullptr;
    GridTableView* m_grdBrowser = nullptr;
    QMenu* m_searchMenu = nullptr;
};
