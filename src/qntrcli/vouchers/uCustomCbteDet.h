#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uBizCli.h"

#include <QString>

#include <functional>
#include <memory>

class GridTableView;
class IArticleFrame;
class QWidget;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// While the article frame reports a chosen article: an article removed
// (DE_BAJA "S") is refused with "El artículo: %s fue dado de baja el %s" and
// the frame cleared. Line dialogs refuse it only when inserting.
void RefuseRemovedArticle(IArticleFrame& Frame);
// The frame as a line dialog opens: enabled, emptied and focused, the
// description editable or not, restricted to the article group when above 0.
void ResetLineArticleFrame(IArticleFrame& Frame, bool ArtDscrEdit, int ArtFilter);

// The base of the article line dialogs (client, provider and stock lines):
// an article picked in the article frame, a quantity, a net or final unit
// price, a discount or surcharge and the article's taxes, priced by the
// server into the current row of the voucher's line dataset, which the
// descendant binds. The line travels with the voucher: nothing is applied
// here. Parameters [mode, continue, ART_ID, group filter, DEP_ID, text,
// ART_DSCR_EDIT, CANT_DEC, MET_CALC_ID, price date].
class TdlgCustomCbteDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteDet(QWidget* owner = nullptr);
    ~TdlgCustomCbteDet() override;

    // Run this (already created) dialog.
    int ExecuteInsert(int ArtFilter, int DepID, bool ArtDscrEdit, int CantDec, int MetCalcID, TDateTime FecPrecio);
    int ExecuteEdit(int ArtID, int ArtFilter, int DepID, bool ArtDscrEdit, int CantDec, int MetCalcID);
    // Creates a dialog of the class and runs it on the line of the article.
    template <class T>
    static int ExecuteEditArt(int ArtID, int DepID, const QString& Texto, bool ArtDscrEdit, int CantDec,
                              int MetCalcID)
    {
        return Execute<T>({int(dmEdit), 0, ArtID, -1, DepID, Texto, ArtDscrEdit, CantDec, MetCalcID});
    }

    // Prices the current line through the server; callers pass the discount
    // percentage when it is not 0 and else the amount, the other as 0.
    void CalcDetalle(int BzoID, int EntidadID, int Key, Currency PorcDtoRgo, Currency ImpDtoRgo, bool NoFactor,
                     bool Flag);
    void CalcDetalleCpto(Currency PorcDtoRgo, Currency ImpDtoRgo);
    void CalcDetalleArt(Currency PorcDtoRgo, Currency ImpDtoRgo);
    void CalcDetalleProv(int ProvID, bool NoFactor, Currency PorcDtoRgo, Currency ImpDtoRgo, bool Flag);

    void SetArtConImptos(bool Value) { ArtConImptos = Value; }
    // A serial article's line moves exactly its quantity in serial numbers:
    // otherwise SerialsTab is shown and "Debe seleccionar un total de %s
    // Nros. de Serie." is raised.
    void CheckSerialCount(QWidget* SerialsTab);
    // The article frame's change event.
    void ArticuloChanged(bool Valid);

    // What leaving a box of a client line reprices, each only while the
    // line is being edited: a quantity empty or not above 0 becomes 1; a
    // quantity or a price keeps the line's percentage when it has one, else
    // its amount; a discount box prices with what it holds. Descendants turn
    // them on with WatchBoxExits, and may replace them; OK pressed inside a
    // box runs its exit before the line posts.
    virtual void edCantExit();
    virtual void edPrNetoExit();
    virtual void edPrFinalExit() { edPrNetoExit(); }
    virtual void edPorcDtoRgoExit();
    virtual void edImpDtoRgoExit();

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }
    // The deposit the line stores and moves its stock in.
    int LineDepID() const { return ::LineDepID(DepID); }

    int ArtID = -1;
    int ArtFilter = -1;
    // A negative deposit only marks the line (see LineDepID).
    int DepID = 0;
    QString Texto;
    bool ArtDscrEdit = false;
    int CantDec = 2;
    int MetCalcID = 1;
    TDateTime FecPrecio;
    int LstPrID = -1;
    bool ArtConImptos = true;
    bool ArtPrEdit = false;
    bool ArtStock = false;
    bool ArtSerial = false;
    bool ArtSerialMultiSelect = false;
    bool ArtSerialAutoConcat = false;
    std::function<void(IArticleFrame& Frame, int ArtID)> OnArticuloChange;

    TDataSource* const dsDetalle;
    TFBClientDataSet* const tbArtImpto;
    TDataSource* const dsArtImpto;
    TDBTextEdit* edCant = nullptr;
    TDBCurrencyEdit* edPrNeto = nullptr;
    TDBCurrencyEdit* edTotImptos = nullptr;
    TDBCurrencyEdit* edPrFinal = nullptr;
    TDBCurrencyEdit* edPorcDtoRgo = nullptr;
    TDBCurrencyEdit* edImpDtoRgo = nullptr;
    TDBCurrencyEdit* edPrFinalDr = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TPageControl* pcDatos = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    GridTableView* tvArtImpto = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSave() override;
    void PostData() override;
    // Descendants add their conditions before the article's taxes open.
    virtual void tbArtImptoBeforeOpen() {}
    // A descendant that asks the article's taxes together with the rest of
    // what a new article needs answers their packet here (empty: the taxes
    // open through their provider).
    virtual Variant FetchArticuloData(int /*ArtID*/) { return {}; }
    // Opens a dataset of a provider on rows already fetched as that provider
    // answers them, or through the provider when there are none.
    static void OpenWithRows(TFBClientDataSet& DataSet, const Variant& Rows);
    // Copies a reply of the line pricing into the current line, as
    // CalcDetalle does with the reply it asks for.
    void ApplyDetalle(const Variant& Reply);
    // The global discount and surcharge factor the line is priced with.
    Currency DetalleFactor(bool NoFactor) const;
    // Runs the exit rules above when a box loses the focus.
    void WatchBoxExits();
    // Prices the line for the exit rules.
    virtual void PriceLine(Currency PorcDtoRgo, Currency ImpDtoRgo) { CalcDetalleArt(PorcDtoRgo, ImpDtoRgo); }
    // After leaving the quantity box repriced the line.
    virtual void QuantityRepriced() {}
    bool LineEditing() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Where descendants add their boxes, above the tabs.
    QWidget* DetailArea() const { return m_detailArea; }

    // A box of the line bound to the field.
    TDBCurrencyEdit* lineBox(const QString& Name, const char* FieldName);

private:
    void prepareLinePricing();
    void PriceWithLineDiscount();
    // The exit rule of a watched box the focus leaves.
    void leaveBox(QObject* Box);

    std::unique_ptr<IArticleFrame> m_frmArticulo;
    QWidget* m_detailArea = nullptr;
    bool m_watchBoxExits = false;
    Currency m_enteredDiscount;
};
