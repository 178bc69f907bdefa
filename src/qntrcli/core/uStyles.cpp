/*
 * Keeps the shared grid styles in one object, created on first request, and applies two of them to
 * a grid. Fixed styles are set in the constructor, while the background and content colours come
 * from the system parameters.
 */
#include "qntrcli/core/uStyles.h"

#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/grid/GridStyles.h"

#include <QCoreApplication>
#include <QPointer>

TDMStyles::TDMStyles(QObject* owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("DMStyles"));
    cxStyleChqRechazado.textColor = ColorToQColor(clRed);
    cxStyleChqRechazado.strikeOut = true;
    cxStyleGridDisabled.background = ColorToQColor(clBtnFace);
    cxStyleGridDisabled.textColor = ColorToQColor(clWindowText);
    cxStyleGridDisabled.italic = true;
    ApplyParamColors();
}

// The colours are copied, so call this again after the parameters change. An empty parameter
// leaves the present colour as it is, and a text that is no colour falls back to clDefault.
void TDMStyles::ApplyParamColors()
{
    const TParamSys& params = ParamSys();
    if (!params.StyleGridBackground.isEmpty())
        cxStyleGridBackground.background = ColorToQColor(StrToColorDef(params.StyleGridBackground, clDefault));
    if (!params.StyleGridContent.isEmpty())
        cxStyleGridContent.background = ColorToQColor(StrToColorDef(params.StyleGridContent, clDefault));
}

TDMStyles* DMStyles()
{
    // The application object owns the instance and deletes it; QPointer then turns null instead of
    // dangling.
    static QPointer<TDMStyles> instance;
    if (!instance)
        instance = new TDMStyles(QCoreApplication::instance());
    return instance;
}

void ApplyGridStyles(GridTableView& Grid)
{
    const TDMStyles& styles = *DMStyles();
    SetGridBackgroundStyle(Grid, styles.cxStyleGridBackground);
    SetGridContentStyle(Grid, styles.cxStyleGridContent);
}

#include "moc_uStyles.cpp"
