#pragma once

class ServerModule;

// Call 124 of rdmMDC, CalcCbteDetArtCli: what a client's article line needs
// when the clerk picks a new article, in one request instead of five.
//   SID, CliID, ArtID, DepID, CantDec, MetCalcId, Factor, FecEmision ->
//   [the article's taxes a client pays (prArtImpto without profile 2),
//    its stock rows in the line's deposit (prArtDeposito),
//    [LST_PR_ID, PR_NETO, PR_FINAL] from the client's list or the base list,
//    the line priced as call 40 prices it for quantity 1 at that price,
//    the article's rows as the article frame reads them at FecEmision, today
//    when it is empty (prArticulo)]
// The two row sets are the providers' own packets, so the dialog loads them
// as if it had opened them. An unknown article is refused as call 40 does.
void AddClientLineArticleCall(ServerModule& module);
