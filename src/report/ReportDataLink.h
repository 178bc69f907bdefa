#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class TClientDataSet;

// A named adapter over a client dataset that templates read by its user name
// ("dbCbte" over tbCbte). Data modules register them; the engine opens a
// closed dataset through its link when it prepares a report, and a link that
// Closes shuts it again afterwards.
class TReportDataLink
{
public:
    TReportDataLink() = default;
    TReportDataLink(const QString& userName, TClientDataSet* dataSet, bool closes = false);

    QString UserName;
    QPointer<TClientDataSet> DataSet;
    bool Closes = false;
    // The fields the designer offers, as last refreshed.
    QStringList FieldNames;

    // Rebuilds FieldNames from the dataset; a closed dataset is opened for
    // that and closed again.
    void RefreshFields();
};

// The links a report can read, found by user name without regard to case.
class TReportDataLinks
{
public:
    void Add(const TReportDataLink& link);
    void Clear() { m_links.clear(); }
    // Null when no link has the name.
    TReportDataLink* Find(const QString& userName);
    const TReportDataLink* Find(const QString& userName) const;
    int Count() const { return int(m_links.size()); }
    TReportDataLink& Item(int index) { return m_links[index]; }
    const TReportDataLink& Item(int index) const { return m_links[index]; }
    void RefreshFields();

private:
    QList<TReportDataLink> m_links;
};
