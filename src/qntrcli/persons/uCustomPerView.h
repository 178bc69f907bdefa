#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TDataSource;
class TFBClientDataSet;
class TfrmPerView;

// A read-only view of one entity of a business object made of the panels
// stored for that business object (PER_VIEW rows marked visible, in their
// order), in one column or, when any panel asks for the right one, two.
// Parameters [BZO_ID, entity id, reference date], -1, -1 and the server
// date when absent. Descendants add a header above the panels.
class TdlgCustomPerView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomPerView(QWidget* owner = nullptr);

    // The person's contact lists, the default first.
    TFBClientDataSet* const tbPerDom;
    TFBClientDataSet* const tbPerTel;
    TFBClientDataSet* const tbPerMail;

    QWidget* pnlViewHeader() const { return m_header; }
    QScrollArea* sbData() const { return m_single; }
    QScrollArea* sbDataCol1() const { return m_column1; }
    QScrollArea* sbDataCol2() const { return m_column2; }
    bool TwoColumns() const { return m_twoColumns; }
    const QList<TfrmPerView*>& Panels() const { return m_panels; }

    int BzoID() const { return m_bzoID; }
    int EntityID() const { return m_entityID; }
    TDateTime Fecha() const { return m_fecha; }

    void OpenPerContacts(int PerID);
    void ClosePerContacts();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    void buildPanels();
    QVBoxLayout* columnLayout(int NroColumna) const;

    QWidget* m_header;
    QStackedWidget* m_pages;
    QScrollArea* m_single;
    QScrollArea* m_column1;
    QScrollArea* m_column2;
    QList<TfrmPerView*> m_panels;
    bool m_twoColumns = false;
    int m_bzoID = -1;
    int m_entityID = -1;
    TDateTime m_fecha;
};

// Runs the view dialog class with [BzoID, ID, Fecha].
template <class T>
int ShowPerView(int BzoID, int ID, TDateTime Fecha)
{
    return Execute<T>({BzoID, ID, Fecha});
}
