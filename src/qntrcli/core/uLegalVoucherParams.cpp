/*
 * Works out the two extra values of a legal voucher, an article id and a plan id, from two
 * callbacks installed beforehand with SetLegalVoucherSources. Until both are installed
 * LegalVoucherExtras raises an error.
 */
#include "qntrcli/core/uLegalVoucherParams.h"

#include "common/CliError.h"
#include "common/Exceptions.h"

#include <utility>

namespace LegalVoucherParamsUnit {

TLegalVoucherSources& sources()
{
    // A function-local static is built on first use, so installing sources during program start
    // does not depend on initialization order.
    static TLegalVoucherSources installed;
    return installed;
}

// The list of articles a process assigns to itself.
constexpr int ArticleListKind = 2;

// Accepts a list or a single value: (12, 15) gives 12 and a plain 12 gives 12. An empty list, null
// or a non-numeric first element gives 0, meaning none.
int firstId(const Variant& Ids)
{
    if (Ids.isArray())
        return Ids.count() > 0 && Ids[0].isNumeric() ? Ids[0].toInt() : 0;
    return Ids.isNumeric() ? Ids.toInt() : 0;
}

} // namespace LegalVoucherParamsUnit

TLegalVoucherSources SetLegalVoucherSources(TLegalVoucherSources Sources)
{
    // Handing back the previous pair lets a caller restore it later.
    return std::exchange(LegalVoucherParamsUnit::sources(), std::move(Sources));
}

VariantArray LegalVoucherExtras(int PrcID)
{
    using namespace LegalVoucherParamsUnit;
    const TLegalVoucherSources& from = sources();
    if (!from.PrcFilterIds || !from.ParamValue)
        throw Exception(u"El comprobante de legalización no puede leer su configuración en este programa."_qs);
    const int articleId = firstId(from.PrcFilterIds(PrcID, ArticleListKind));
    if (articleId <= 0)
        RaiseCliError(u"El articulo de legalizacion debe estar asignado por proceso."_qs);
    // A missing or non-numeric parameter is as unusable as a negative one.
    const Variant plan = from.ParamValue(u"Tit_PlanID"_qs);
    bool isNumber = false;
    // Going through text accepts " 7 " as 7. For "abc" toInt returns 0, which is a valid plan
    // here, so isNumber must be tested as well.
    const int planId = plan.isEmptyOrNull() ? -1 : plan.toString().trimmed().toInt(&isNumber);
    if (!isNumber || planId < 0)
        RaiseCliError(u"No se pudo obtener el PlanID de la categoría titular"_qs);
    return {articleId, planId};
}
