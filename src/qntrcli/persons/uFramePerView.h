#pragma once

#include "vcl/Frame.h"

#include <QString>

#include <functional>

class GridTableView;
class QLabel;
class QTabWidget;
class QWidget;
class TClientDataSet;
class TDataSource;
class Variant;

// What a row of a panel opens when double-clicked: a voucher, a value, a
// risk matrix or a transactional profile.
struct TPerViewTarget
{
    enum Kind { None, Cbte, Valor, UifMatriz, PersonaPerfil };
    Kind kind = None;
    int id = 0;

    bool operator==(const TPerViewTarget&) const = default;
};

// The target of a key column's value: "CBTE_ID" above 0 a voucher,
// "VAL_ID" a value, "UIF_ID" above 0 a risk matrix and below 0 the
// transactional profile of its opposite; anything else nothing.
TPerViewTarget PerViewTargetOf(const QString& KeyField, int Value);

// The viewers of those targets live with the vouchers and the risk
// matrices; they install themselves here. Without one a double click
// opens nothing.
using TPerViewOpener = std::function<void(const TPerViewTarget&)>;
TPerViewOpener SetPerViewOpener(TPerViewOpener Opener);

// One panel of a person view: a tab holding the rows of a stored query,
// with optional footer totals, and a strip of two caption/value pairs.
class TfrmPerView : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmPerView(QWidget* parent = nullptr);
    ~TfrmPerView() override;

    // Formats the numeric and date fields of both datasets as they open.
    bool FormatFields = false;
    QString KeyField;
    QString StyleField;
    bool HasStyle = false;

    TClientDataSet* const tbData;
    TClientDataSet* const tbFooter;
    TDataSource* const dsData;

    QTabWidget* tcView() const { return m_tabs; }
    GridTableView* tvData() const { return m_grid; }
    QWidget* pnlInf() const { return m_pnlInf; }
    QLabel* lbCaption1() const { return m_caption1; }
    QLabel* lbValor1() const { return m_valor1; }
    QLabel* lbCaption2() const { return m_caption2; }
    QLabel* lbValor2() const { return m_valor2; }

    void SetTabCaption(const QString& Caption);
    // The grid's rows from a data packet: columns rebuilt one per field,
    // the key and style columns hidden, the footer totals applied.
    void LoadData(const Variant& Packet, const QString& FooterText);
    // The strip's rows from a data packet (Null: no strip).
    void LoadStrip(const Variant& Packet);
    void HideKeyColumns();
    // "KIND:FIELD" items separated by ";"; unknown kinds and fields add
    // nothing. The footer shows when some item was added.
    void ApplyFooterSummaries(const QString& Text);
    bool HasFooterFields() const;
    // What a double click on the current row opens.
    TPerViewTarget CurrentTarget() const;

private:
    void formatFields(TClientDataSet& DataSet) const;
    void openCurrent();

    QTabWidget* m_tabs;
    GridTableView* m_grid;
    QWidget* m_pnlInf;
    QLabel* m_caption1;
    QLabel* m_valor1;
    QLabel* m_caption2;
    QLabel* m_valor2;
};
