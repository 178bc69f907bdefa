// Feeds arbitrary bytes to the report template reader. EReportError is the
// expected answer to bad input; any other exception, a crash or a sanitizer
// report is a fault.
#include "report/ReportErrors.h"
#include "report/ReportTemplateXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TReportTemplate report = ReadReportTemplate(input);
        // Whatever reads must write and read back the same.
        if (!(ReadReportTemplate(WriteReportTemplate(report)) == report)) {
            std::fputs("template changed on a round trip\n", stderr);
            std::abort();
        }
    } catch (const EReportError&) {
    }
    return 0;
}
