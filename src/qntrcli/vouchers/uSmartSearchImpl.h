#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uArticlePickerServices.h"

#include <QString>

#include <memory>

class TClientDataSet;
class TMDA;
class TMDC;
class TMDO;

// What the voucher dialog that embeds the smart search bar tells it: where
// the lines go, which articles and vouchers may be found, how lines are
// priced. The frame owns one; each search works on a copy.
struct TSmartSearchRecord
{
    // DEP_ID of the lines added; its absolute value is used.
    int DepID = 0;
    // The deposit's name, quoted in error reports.
    QString DepName;
    // ART_GRP_ID filter of article lookups (-1 none); 2 (goods) also reads
    // the goods data of the article.
    int ArtGrpID = -1;
    // The article group of the previous search, the article picker's second filter.
    int ArtGrpIDCopy = -1;
    int ArtClasifID = -1;
    int AfipArtTipoID = -1;
    // The voucher's client or provider, -1 none.
    int ID = -1;
    // A value of the voucher definition, carried for the host.
    int CbteDefValue = 0;
    // BZO_ID of the voucher's counterpart: 1 clients (sale prices), 2 providers (purchase prices).
    int BzoID = 0;
    // MET_CALC_ID of the voucher book: 1 prices entered net, 2 final.
    int MetCalcID = 0;
    // CANT_DEC of the voucher book.
    int CantDec = 2;
    // The dialog's PRC_ID; 41 also copies the provider article's UPD_PRECIO.
    int PrcID = 0;
    // Units to add.
    int ArtCant = 0;
    // The voucher definitions and states a linked voucher may have (a value or a list; Null any).
    Variant CbteDefFilter = Variant::null();
    Variant CbteEstFilter = Variant::null();
    // "+" stock entry, "-" stock exit, empty no stock movement.
    QString StockOperacion;
    // Article lookups keep only articles that carry stock.
    bool SoloStock = false;
    // Carried for the host; Flag3 is passed to purchase-line pricing.
    bool Flag2 = false;
    bool Flag3 = false;
    // Voucher lookups ignore the entity.
    bool AnyEntity = false;
    // The host's datasets: the voucher header, its lines, the lines' taxes,
    // its footer, its related vouchers and the display list of the linked ones.
    TClientDataSet* tbCbte = nullptr;
    TClientDataSet* tbCbteDet = nullptr;
    TClientDataSet* tbCbteDetImpto = nullptr;
    TClientDataSet* tbCbtePie = nullptr;
    TClientDataSet* tbCbteCbte = nullptr;
    TClientDataSet* tbCbteRelList = nullptr;
    // Where articles are looked up (TArticleSource).
    int ArtSource = 0;
    // After a voucher search, the client of the voucher whose lines were copied.
    int FoundID = -1;
    // For prices and for the withdrawn-article test; 0 means the server's date.
    TDateTime Fecha;
};

// The filter of the bar's combo.
enum TSmartSearchFilter : int { sfArticulo = 0, sfComprobante = 1 };

// The engine behind the smart search bar: reads what the clerk typed as an
// article or a voucher, finds it (or lets the clerk pick it), and adds the
// article as a priced line with its stock movements, or copies every line of
// the voucher and links it. Nothing reaches the server here: the host saves
// the voucher. Each article and each copied voucher is all or nothing.
class TSmartSearchImpl
{
public:
    TSmartSearchImpl(TMDC& MDC, TMDO& MDO, TMDA& MDA);
    virtual ~TSmartSearchImpl();

    TSmartSearchRecord& Record() { return m_record; }
    void SetRecord(const TSmartSearchRecord& Record) { m_record = Record; }

    // Finds (an empty text opens the picker of the filter) and adds; true
    // when something was added.
    bool Search(int FilterIndex, const QString& Text);

    // The article id the text names, -1 when none.
    int FindArticulo(const QString& Text);
    int FindArticuloByCode(const QString& Code);
    int FindArticuloByDescription(const QString& Descr);
    // The voucher id the text names, -1 (after telling the clerk) when none.
    int FindCbte(const QString& Text);
    int FindCbteById(const QString& Text);
    int FindCbteByRef(const QString& Text);
    int FindCbteByText(const QString& Text);
    int SelectCbte();
    int SelectArticulo();

    // One line for the article; CbteRelID is the voucher it comes from, or -1.
    bool AddArticulo(int ArtID, const QString& Descripcion, int CbteRelID);
    // Copies the voucher's lines and links it; false when nothing was added.
    bool AddCbteLines(int CbteID);
    bool IsCbteAlreadyAdded(int CbteID) const;

    // The failures collected while adding, one "ArtID[..] .. : .." line each.
    const QString& ErrorText() const { return m_errorText; }

protected:
    // Runs the voucher picker; the chosen CBTE_ID, or -1. Tests answer here.
    virtual int RunCbtePicker(const VariantArray& Params);

private:
    void Clear();
    // One lookup of the record's article source, by code or by description.
    int findArticulo(const QString& Text, bool ByCode);
    int foundArticle(TClientDataSet& Rows, const QString& Caption, const QString& Text);
    VariantArray articlePickerParams() const;
    int checkedArticle(const TPickedArticle& Article);
    TDateTime referenceDate() const;
    int openCbte(int CbteID);

    // Reads the article and, for goods, its flags; false (noted) when it does not exist.
    bool loadArticle(const QString& Descripcion);
    bool AddCbteDetLine(int CbteRelID);
    void addSaleLine();
    void addPurchaseLine(bool SameArticle);
    void priceLine(bool Sale);
    void setArticleFields();
    void editLine();
    void deleteLineStock();
    void loadSerialesStock();
    void createSaleStock();
    void createPurchaseStock();
    void appendSerialRange();
    void linkCbte(int CbteRelID);
    void deleteAllLines();
    int sign() const;
    double lineCant() const;

    TMDC& m_mdc;
    TMDO& m_mdo;
    TMDA& m_mda;
    TSmartSearchRecord m_record;

    // The article being added.
    int m_artID = -1;
    QString m_codArt;
    QString m_descripcion;
    // The last article search let the clerk choose in a picker.
    bool m_pickerShown = false;
    bool m_dscrEdit = false;
    int m_artClasifID = -1;
    int m_lstPrID = -1;
    bool m_serial = false;
    bool m_prEdit = false;
    bool m_stock = false;
    bool m_serialMultiSelect = false;
    bool m_serialAutoConcat = false;
    QString m_errorText;
    std::unique_ptr<TClientDataSet> m_seriales;
};
