#pragma once

#include "qntrcli/vouchers/uSmartSearchImpl.h"
#include "vcl/Frame.h"

#include <QString>

#include <functional>
#include <memory>

class QEvent;
class QShowEvent;
class TAction;
class TActionList;
class TButtonEdit;
class TComboBox;
class TTextEdit;

// The one-line bar a voucher dialog embeds to add lines fast: the clerk
// chooses "Artículo" or "Comprobante", types a quantity and a code, a
// description or a voucher reference, and presses Enter; the article becomes
// a line of the voucher, or the voucher's lines are copied in and it is
// linked. The host fills Record() and reacts to OnSearched.
class TfrmSmartSearchBar : public TFrame
{
    Q_OBJECT

public:
    // Called before each search with the key that started it (Enter); the
    // host fills the deposit, the article group and source and the date.
    using SearchKeyEvent = std::function<void(TfrmSmartSearchBar& Sender, int& Key)>;
    // Called after a search with whether something was added.
    using SearchedEvent = std::function<void(bool Added)>;
    // Makes the engine of each search; the program's uses its data modules.
    using EngineFactory = std::function<std::unique_ptr<TSmartSearchImpl>()>;

    explicit TfrmSmartSearchBar(QWidget* parent = nullptr);
    ~TfrmSmartSearchBar() override;

    TSmartSearchRecord& Record() { return m_record; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool Value);
    // The quantity typed, 0 when empty.
    int GetArtCant() const;
    // Unless read only: the quantity (set to Cant unless -1, selected) when
    // it is enabled, otherwise the search text.
    void FocusInput(int Cant);
    // Searches Text with the combo's filter; true when something was added.
    bool RunSearch(const QString& Text);
    // Drops the link to a voucher none of whose lines remain.
    void ReleaseRelatedCbte(int CbteID);

    // Enter in the search text and the ellipsis button.
    void SearchEnter();
    void EllipsisClick();

    SearchKeyEvent OnSearchKey;
    SearchedEvent OnSearched;
    EngineFactory CreateEngine;

    TComboBox* const cbTipoFiltro;
    TButtonEdit* const edSearch;
    TTextEdit* const edArtCant;
    TActionList* const alSmartSearch;
    TAction* const acNextItemCombo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void filterChanged(int index);
    void nextItemCombo();
    void checkCant();
    void focusSearch();
    void watchKeys();

    TSmartSearchRecord m_record;
    bool m_readOnly = false;
};
