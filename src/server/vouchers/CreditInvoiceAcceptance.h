#pragma once

class ServerModule;

// rdmMDC 104 AcceptCbteFCE (session, CBTE_ID, state): the counterparty
// accepted an electronic credit invoice or debit note (definitions 107 and
// 108) that has its authorisation code and stands: its state becomes 19.
// Only state 19 is given this way; the clients' voucher browser may call it.
void AddCreditInvoiceAcceptanceCall(ServerModule& module);
