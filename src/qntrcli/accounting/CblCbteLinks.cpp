/*
 * Holds the one shared set of voucher callbacks, which starts with defaults that do nothing, so
 * callers need not test for an empty function.
 */
#include "qntrcli/accounting/CblCbteLinks.h"

namespace CblCbteLinksUnit {

TCblCbteLinks& links()
{
    static TCblCbteLinks installed{[](const TClientDataSet&) {},
                                   [](int, const QString&, TFBClientDataSet&) { return false; },
                                   [](QWidget*) { return std::unique_ptr<ICblCbteDefs>(); }};
    return installed;
}

} // namespace CblCbteLinksUnit

void SetCblCbteLinks(TCblCbteLinks Links)
{
    TCblCbteLinks& links = CblCbteLinksUnit::links();
    // Empty members are skipped, so links can be installed piecemeal and an installed one is never
    // blanked.
    if (Links.View)
        links.View = std::move(Links.View);
    if (Links.Annul)
        links.Annul = std::move(Links.Annul);
    if (Links.Definitions)
        links.Definitions = std::move(Links.Definitions);
}

const TCblCbteLinks& CblCbteLinks() { return CblCbteLinksUnit::links(); }
