#include "qntrcli/accounting/CblCbteLinks.h"

namespace CblCbteLinksUnit {

TCblCbteLinks& links()
{
    static TCblCbteLinks installed{[](const TClientDataSet&) {},
                                   [](int, const QString&, TFBClientDataSet&) { return false; }};
    return installed;
}

} // namespace CblCbteLinksUnit

void SetCblCbteLinks(TCblCbteLinks Links)
{
    TCblCbteLinks& links = CblCbteLinksUnit::links();
    if (Links.View)
        links.View = std::move(Links.View);
    if (Links.Annul)
        links.Annul = std::move(Links.Annul);
}

const TCblCbteLinks& CblCbteLinks() { return CblCbteLinksUnit::links(); }
