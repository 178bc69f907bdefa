#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "vcl/Frame.h"

#include <QString>

#include <functional>

class QEvent;
class QShowEvent;
class TButtonEdit;
class TLabel;

// The article picker of every voucher line and price dialog: the clerk types
// a code and presses Enter, or opens the picker of the search mode; the
// article valid at Fecha is fetched through MDO.tbArticulo, which stays open
// only while OnChange runs, so the host reads the rest of the row there.
class TfrmArticulo : public TFrame
{
    Q_OBJECT

public:
    // Runs the picker of a search mode with its parameter list; true with
    // the picker's result when the clerk chose a row.
    using PickerRun = std::function<bool(int SearchMode, const VariantArray& Params, Variant& Result)>;
    // The three article pickers by default; an empty run puts them back.
    static void SetPicker(PickerRun Run);

    explicit TfrmArticulo(QWidget* parent = nullptr);

    // Configuration, set by the host before use.
    int SearchMode = 0; // 0 articles, 1 base price list, 2 a provider's articles
    TDateTime Fecha;     // 0 or less: the server's date
    int DepID = 0;
    int ProvID = 0;
    Variant FilterArtGrpID; // empty or Null: none; a value; an array
    int FilterArtClasifID = -1;
    int FilterAfipArtTipoID = -1;
    bool FilterStock = false;
    bool AllowDscrEdit = false;
    bool AllowClear = false;
    std::function<void(TfrmArticulo& Sender, bool Valid)> OnChange;
    // The rows MDO.tbArticulo reads for an article at a date, when the host
    // brings them with what else it reads of the article; empty: read here.
    std::function<Variant(int ArtID, TDateTime Fecha)> ArticleRows;

    // The loaded article.
    int ArtID = 0;
    QString CodArt;
    QString ArtDscr;
    int PerfilID = 0;
    int ArtClasifID = 0;
    QString Familia;
    QString ArtCateg;
    bool Activo = false;
    Variant FecBaja;

    bool Disabled() const { return m_disabled; }
    bool ReadOnly() const { return m_readOnly; }
    bool DscrEditable() const { return m_dscrEditable; }

    void SetArtID(int ID);
    void LoadFromMDO();
    bool SelectArt();
    QString GetArtDscr() const;
    QString GetEditedDscr() const { return GetArtDscr(); }
    void SetEditedDscr(const QString& Text);
    void RestoreArtDscr();
    void Clear();
    void SetDisabled(bool Value);
    void SetReadOnly(bool Value);
    void SetDscrEditable(bool Value);
    void FocusCodArt();
    bool IsEmpty() const { return ArtID < 1; }
    int GetSingleArtGrpID() const;

    TLabel* lbArticulo = nullptr;
    TButtonEdit* edCodArt = nullptr;
    TButtonEdit* edArtDscr = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Enter in the code box; true when the key is taken.
    bool edCodArtKeyPress();
    void edCodArtPropertiesButtonClick();
    void edArtDscrPropertiesButtonClick(int Index);
    void lookUpCode(const QString& Code);
    // Opens MDO.tbArticulo on the article at Fecha.
    void openArticle(int ID);
    // Fires OnChange with the article row open, then closes it.
    void changed();
    void focusNext(QWidget* From);
    void setClearVisible(bool Visible);
    void setRestoreVisible(bool Visible);
    bool guarded(const std::function<void()>& Action);

    bool m_disabled = false;
    bool m_readOnly = false;
    bool m_dscrEditable = false;
};
