#include "AidDialogFixture.h"
#include "qntrcli/credit/uCliAecPagoInt.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/credit/uCliCbteAyudaEconProv.h"
#include "qntrcli/credit/uCliCbteMigracion.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

namespace AidDialogPagesTests {

// The aid dialogs as the menu opens them, modal: their pages are reached by
// their Alt letters from the header, and by Ctrl+Tab and Ctrl+Shift+Tab from
// any control of a page, the line boxes of the economic aid's hidden
// sub-pages too.
class AidDialogPagesTest : public AidDialogFixture
{
public:
    template <class Dialog>
    void walk(int prcID, TPageControl* Dialog::*pagesOf)
    {
        SCOPED_TRACE(Dialog::staticMetaObject.className());
        DriveModal([prcID] { Execute<Dialog>({int(dmInsert), 1, prcID}); },
                   [](QWidget* window) { return qobject_cast<Dialog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<Dialog*>(window);
                       walkPages(*(dialog.*pagesOf));
                       dialog.reject();
                   });
    }

    static void walkPages(TPageControl& pages)
    {
        QList<int> shown;
        for (int index = 0; index < pages.count(); ++index)
            if (pages.isTabVisible(index))
                shown.append(index);
        ASSERT_GE(shown.size(), 2);
        QWidget* header = QApplication::focusWidget();
        ASSERT_TRUE(header && !pages.isAncestorOf(header));
        for (auto index = shown.crbegin(); index != shown.crend(); ++index) {
            const QString caption = pages.tabText(*index);
            const QKeySequence letter = QKeySequence::mnemonic(caption);
            ASSERT_FALSE(letter.isEmpty()) << caption.toStdString();
            QTest::keyClick(QApplication::focusWidget(), letter[0].key(), Qt::AltModifier);
            EXPECT_EQ(pages.currentIndex(), *index) << caption.toStdString();
        }
        for (QWidget* control : pages.widget(shown[0])->findChildren<QWidget*>()) {
            pages.setCurrentIndex(shown[0]);
            // A page control is reached through its tab row, if it shows one.
            if (!control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus
                || qobject_cast<QTabWidget*>(control))
                continue;
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(pages.currentIndex(), shown[1]) << control->objectName().toStdString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(pages.currentIndex(), shown[0]) << control->objectName().toStdString();
        }
    }
};

TEST_F(AidDialogPagesTest, PagesAreReachedByTheirLettersAndByCtrlTab)
{
    walk<TdlgCliCbteAyudaEcon>(5, &TdlgCliCbteAyudaEcon::pcAyuda);
    walk<TdlgCliAecPagoInt>(38, &TdlgCliAecPagoInt::pcAyuda);
    walk<TdlgCliCbteMigracion>(55, &TdlgCliCbteMigracion::pcMigracion);
    walk<TdlgCliCbteAyudaEconProv>(46, &TdlgCliCbteAyudaEconProv::pcAyuda);
}

} // namespace AidDialogPagesTests
