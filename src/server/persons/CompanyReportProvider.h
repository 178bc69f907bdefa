#pragma once

#include <memory>

struct ProviderDecl;

// "prEmpresa" of rdmMDR: the own company as the accounting reports head their
// pages: RZ_SOC, CUIT, IVA_CLASIF, WEB, DOMICILIO (its main address), MAIL and
// NRO_TEL (the default ones, else the first), IMAGEN (the logo of its company
// record, business object 5).
std::shared_ptr<const ProviderDecl> CompanyReportProvider();
