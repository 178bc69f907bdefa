#include "qntrcli/core/uAppToolsControls.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QWidget>

namespace AppToolsControlsUnit {

const char* const NumberingMode = "qntrTabNumbering";

void numberVisibleTabs(TPageControl* PageControl, int Mode)
{
    int number = 0;
    for (TTabSheet* page : PageControl->Pages()) {
        if (!page->TabVisible())
            continue;
        const QString mark = Mode == 1 ? QString(QChar(u'A' + number)) : QString::number(number + 1);
        // A form that adds pages to its base's numbers them again: the mark
        // the base gave is replaced, never doubled.
        static const QRegularExpression previousMark(QStringLiteral("^&([0-9]+|[A-Z])\\. "));
        page->SetCaption(QStringLiteral("&%1. %2").arg(mark, QString(page->Caption()).remove(previousMark)));
        ++number;
    }
}

} // namespace AppToolsControlsUnit

void SetTabCaptionNumbers(TPageControl* PageControl, int Mode)
{
    using namespace AppToolsControlsUnit;
    // Forms hide tabs after numbering them (a voucher without values, the
    // form's permissions): the numbers follow, so Alt+1, Alt+2... stay in order.
    if (!PageControl->property(NumberingMode).isValid())
        QObject::connect(PageControl, &TPageControl::visibleTabsChanged, PageControl, [PageControl] {
            numberVisibleTabs(PageControl, PageControl->property(NumberingMode).toInt());
        });
    PageControl->setProperty(NumberingMode, Mode);
    numberVisibleTabs(PageControl, Mode);
    SelectFirstVisibleTab(PageControl);
}

void SelectFirstVisibleTab(TPageControl* PageControl)
{
    for (TTabSheet* page : PageControl->Pages()) {
        if (page->TabVisible()) {
            PageControl->SetActivePage(page);
            return;
        }
    }
}

TTabSheet* FindTabByName(TPageControl* PageControl, const QString& Name)
{
    for (TTabSheet* page : PageControl->Pages()) {
        if (page->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return page;
    }
    return nullptr;
}

void TrySetFocus(QWidget* Control)
{
    try {
        // A dialog prepares its focus before its window shows: a control that
        // shows with the window takes the focus as the window opens.
        if (Control && (Control->isVisible() || Control->isVisibleTo(Control->window())) && Control->isEnabled()
            && Control->focusPolicy() != Qt::NoFocus)
            Control->setFocus();
    } catch (...) {
        // Focusing is a courtesy: a control that refuses it changes nothing.
    }
}

void FillCtrlModeCombo(QComboBox* Combo)
{
    Combo->clear();
    Combo->addItems({QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("N")});
}

void FillCtaTipoCombo(QComboBox* Combo)
{
    Combo->clear();
    Combo->addItems({QStringLiteral("CA"), QStringLiteral("CC")});
}

QString CtrlModeCaption(const QString& Mode)
{
    if (Mode == QLatin1String("E"))
        return QStringLiteral("Estricto");
    if (Mode == QLatin1String("F"))
        return QStringLiteral("Flexible");
    if (Mode == QLatin1String("N"))
        return QStringLiteral("Sin control");
    return {};
}

TLookupComboBox* CreateLookupCombo(TCustomWinForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                                   const QString& Key, const QString& List)
{
    auto* box = Form.CreateComponent<TLookupComboBox>(Name, Parent);
    box->SetListSource(Source);
    box->SetKeyFieldNames(Key);
    box->SetListFieldNames(List);
    box->SetClearKey(Qt::Key_Delete);
    return box;
}
