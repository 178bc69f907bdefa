#pragma once

#include "qntrcli/core/uSearchBrowser.h"

#include <QString>

class TDataSource;
class TFBClientDataSet;

// "Conceptos de Caja": the concept articles of group 4 the cash vouchers are
// made of, created, edited (the row refreshed after) and viewed in the cash
// concept dialog. Descendants keep other groups' concepts the same way.
class TwndCajaCptos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCajaCptos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCptos;
    TDataSource* const dsCptos;

    int ArtGrpID() const { return m_artGrpID; }
    bool HasRows() const;
    int CurrentArtID() const;
    void InsertCpto();
    void EditCpto();
    void ViewCpto();

protected:
    TwndCajaCptos(QWidget* owner, const QString& ListName, int ArtGrpID, const QString& Caption);

    void FormCreate() override;
    void BeforeSearch() override;

private:
    int m_artGrpID;
    QString m_caption;
};
