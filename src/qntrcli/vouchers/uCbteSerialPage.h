#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GridTableView;
class IArticleFrame;
class QLabel;
class TAction;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TForm;
class TPageControl;
class TTabSheet;
class TTextEdit;

// A serial article's line moves exactly its quantity (CANT) in serial
// numbers: otherwise SerialsTab comes to front and "Debe seleccionar un total
// de %s Nros. de Serie." is raised.
void CheckSerialCount(TClientDataSet& Moves, const TClientDataSet& Line, TPageControl& Pages, QWidget* SerialsTab);

// "Nros. de Serie": the page of a line dialog where the clerk picks, among the
// serial numbers a deposit holds of the article, the ones the line moves. The
// list runs in serial order; Enter in the serial box marks the typed number
// (and, for multi-select goods, the ones after it up to the line's quantity);
// the count shows blue when it matches the quantity, red otherwise. The
// dialog keeps its own Enter handling away from the serial box.
class TCbteSerialPage : public QObject
{
    Q_OBJECT

public:
    // The page's components belong to Dialog; the page joins Pages.
    TCbteSerialPage(TForm& Dialog, TPageControl& Pages);

    TFBClientDataSet* const tbArtSeriales;
    TDataSource* const dsArtSeriales;
    TAction* const acSerialSelectAll;
    TAction* const acSerialUnSelectAll;
    TAction* const acCopySerial;
    TAction* const acArtConcatSerial;
    TTabSheet* const tsSeriales;
    TTextEdit* const edNroSerie;
    GridTableView* const tvArtSeriales;
    QLabel* const lbCountSerialSelect;

    // The line's whole quantity, which the count is measured against.
    std::function<int()> Quantity;
    // The picker whose description the concatenation writes.
    IArticleFrame* Frame = nullptr;
    bool MultiSelect = false;

    // The serials the deposit holds of the article.
    void Load(int ArtID, int DepID);
    void Close();
    bool HasRows() const;
    // The serials the line's movements already carry come marked.
    void MarkMoved(TClientDataSet& Moves);
    void SetSelected(bool Selected);
    // Enter in the serial box.
    void SelectTyped();
    void RefreshCount();
    int SelectedCount() const;
    // The description gets the first and last marked serial after it.
    void ConcatSerials();
    // Each listed serial: an unmarked one loses its movement among Moves, a
    // marked one without a movement gets one through Append.
    void WriteMovements(TClientDataSet& Moves, const std::function<void(const QString& Serial)>& Append);
    // Moves must carry exactly the line's quantity (see CheckSerialCount).
    void CheckCount(TClientDataSet& Moves, const TClientDataSet& Line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool actionsEnabled() const;
    // Each listed serial in turn; the current one stays current.
    void forEachSerial(const std::function<void()>& Each);

    TPageControl& m_pages;
    // Off while the program marks rows in bulk.
    bool m_countOn = true;
};
