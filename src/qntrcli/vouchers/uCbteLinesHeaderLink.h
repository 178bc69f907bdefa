#pragma once

#include "midas/ClientDataSet.h"

#include <QPointer>

#include <functional>

// While a voucher dialog is open, each new line of its lines dataset names the
// voucher it hangs from (CBTE_ID). The dataset's own defaults run first, and
// they are all it keeps once the link is released.
class TCbteLinesHeaderLink
{
public:
    using HeaderOf = std::function<const TClientDataSet*()>;

    TCbteLinesHeaderLink() = default;
    TCbteLinesHeaderLink(const TCbteLinesHeaderLink&) = delete;
    TCbteLinesHeaderLink& operator=(const TCbteLinesHeaderLink&) = delete;
    ~TCbteLinesHeaderLink() { Release(); }

    // Does nothing while already attached.
    void Attach(TClientDataSet& lines, HeaderOf header);
    void Release();

private:
    QPointer<TClientDataSet> m_lines;
    TClientDataSet::DataSetEvent m_ownDefaults;
};
