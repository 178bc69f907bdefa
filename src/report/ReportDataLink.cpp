/*
 * Registers datasets under user names and lists their fields; both Add and the lookups depend on
 * Find, which ignores case.
 */
#include "report/ReportDataLink.h"

#include "midas/ClientDataSet.h"

TReportDataLink::TReportDataLink(const QString& userName, TClientDataSet* dataSet, bool closes)
    : UserName(userName), DataSet(dataSet), Closes(closes)
{
}

void TReportDataLink::RefreshFields()
{
    FieldNames.clear();
    // The old names are already gone here, so a link whose dataset was destroyed ends with an
    // empty list.
    if (!DataSet)
        return;
    const bool wasActive = DataSet->Active();
    if (!wasActive)
        DataSet->Open();
    FieldNames = DataSet->GetFieldNames();
    if (!wasActive)
        DataSet->Close();
}

void TReportDataLinks::Add(const TReportDataLink& link)
{
    // A name registered again replaces its link in place: "DBCBTE" after "dbCbte" still leaves one
    // entry.
    if (TReportDataLink* existing = Find(link.UserName))
        *existing = link;
    else
        m_links.append(link);
}

TReportDataLink* TReportDataLinks::Find(const QString& userName)
{
    for (TReportDataLink& link : m_links)
        if (link.UserName.compare(userName, Qt::CaseInsensitive) == 0)
            return &link;
    return nullptr;
}

const TReportDataLink* TReportDataLinks::Find(const QString& userName) const
{
    return const_cast<TReportDataLinks*>(this)->Find(userName);
}

void TReportDataLinks::RefreshFields()
{
    for (TReportDataLink& link : m_links)
        link.RefreshFields();
}
