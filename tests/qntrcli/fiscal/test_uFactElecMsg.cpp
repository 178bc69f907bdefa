#include "qntrcli/fiscal/uFactElecMsg.h"

#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace FactElecMsgTest {

// The opener's fields reach the window: picture by the error flag, the title,
// the message, and the focus on the memo after an error, on the button after
// a success.
TEST(FactElecMsg, ShowsTheOutcomeTheOpenerSet)
{
    for (const bool isError : {true, false}) {
        SCOPED_TRACE(isError ? "error" : "success");
        bool seen = false;
        DriveModal(
            [isError] { ShowFactElecMsg(isError, u" No se pudo obtener el C.A.E."_qs, u"Punto de venta rechazado."_qs); },
            [](QWidget* w) { return qobject_cast<TdlgFactElecMsg*>(w) != nullptr; },
            [&seen, isError](QWidget* w) {
                auto* dialog = qobject_cast<TdlgFactElecMsg*>(w);
                seen = true;
                EXPECT_EQ(dialog->imgError()->isVisibleTo(dialog), isError);
                EXPECT_EQ(dialog->imgOk()->isVisibleTo(dialog), !isError);
                EXPECT_EQ(dialog->lbDescripcion()->text(), u" No se pudo obtener el C.A.E."_qs);
                EXPECT_EQ(dialog->meMsj()->toPlainText(), u"Punto de venta rechazado."_qs);
                QWidget* focused = isError ? static_cast<QWidget*>(dialog->meMsj()) : dialog->btnAceptar();
                EXPECT_EQ(QApplication::focusWidget() == focused || dialog->focusWidget() == focused, true);
                dialog->acAceptar()->trigger();
            });
        EXPECT_TRUE(seen);
    }
}

} // namespace FactElecMsgTest
