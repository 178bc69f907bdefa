#include "ClerkOverTlsFixture.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/uMainForm.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <iostream>

namespace WindowHeadersTest {

// Entries that end or change the session, or leave the program, rather than
// open a window.
const QSet<QString> NotAWindow = {
    QStringLiteral("acExit"),         QStringLiteral("acChangeUser"),   QStringLiteral("acCloseSession"),   QStringLiteral("acLockSession"),
    QStringLiteral("acWndCloseAll"),  QStringLiteral("acWndCascade"),   QStringLiteral("acWndTileHorz"),
    QStringLiteral("acWndTileVert"),  QStringLiteral("acWndArrange"),   QStringLiteral("acWndMinimizeAll"),
    QStringLiteral("acNewInstance"),  QStringLiteral("acPrinterSetup"), QStringLiteral("acAbout"),
};

// Short names the clerk reads as words of the trade.
const QSet<QString> Acronyms = {
    QStringLiteral("CUIT"), QStringLiteral("CUIL"), QStringLiteral("CID"), QStringLiteral("IVA"),
    QStringLiteral("CBU"),  QStringLiteral("DNI"),  QStringLiteral("CP"),  QStringLiteral("ID"),
    QStringLiteral("CAE"),  QStringLiteral("IIBB"), QStringLiteral("AFIP"), QStringLiteral("URL"),
};

// A header that shows the name of a field instead of a caption: capitals
// with underscores (RZ_SOC), or the column's own field name when that is an
// upper-case word (IMPORTE) or a joined mixed-case name (CbteDscr).
bool looksLikeFieldName(const QString& header, const QString& fieldName)
{
    static const QRegularExpression withUnderscores(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+$"));
    static const QRegularExpression upperWord(QStringLiteral("^[A-Z][A-Z0-9]+$"));
    static const QRegularExpression joinedWords(QStringLiteral("^[A-Za-z][a-z0-9]+[A-Z][A-Za-z0-9]*$"));
    if (withUnderscores.match(header).hasMatch())
        return true;
    if (header != fieldName)
        return false;
    return (upperWord.match(header).hasMatch() && !Acronyms.contains(header)) || joinedWords.match(header).hasMatch();
}

// Money, whether the server sends it as currency or as a float named so.
bool isAmountField(const TField& field)
{
    if (field.DataType() == ftCurrency || field.DataType() == ftBCD)
        return true;
    static const QRegularExpression moneyName(QStringLiteral("^(IMPORTE|SALDO|MONTO|TOTAL|IMP_|PR_)"));
    return field.DataType() == ftFloat && moneyName.match(field.FieldName()).hasMatch();
}

// What a clerk would see wrong in a grid: a raw header, a date in ISO form,
// an amount without its decimals.
QStringList faultsOf(const GridTableView& grid)
{
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    QStringList faults;
    const DataSetTableModel* model = grid.DataController();
    TClientDataSet* dataSet = grid.DataSet();
    for (int c = 0; c < grid.Columns().size(); ++c) {
        const GridColumn& column = grid.Columns().at(c);
        if (!column.visible || grid.isColumnHidden(c))
            continue;
        const QString header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (looksLikeFieldName(header, column.fieldName))
            faults << QStringLiteral("header \"%1\"").arg(header);
        const TField* field = dataSet ? dataSet->FindField(column.fieldName) : nullptr;
        const int rows = std::min(model->rowCount(), 20);
        for (int r = 0; r < rows; ++r) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            if (isoDate.match(text).hasMatch()) {
                faults << QStringLiteral("\"%1\" shows the date %2").arg(header, text);
                break;
            }
            // An amount always shows its decimals after a comma: "$ 1.234,56".
            if (field && isAmountField(*field) && !text.isEmpty() && !text.contains(u',')) {
                faults << QStringLiteral("\"%1\" shows the amount %2").arg(header, text);
                break;
            }
        }
    }
    return faults;
}

void collectActions(const QMenu& menu, QList<TAction*>& actions)
{
    for (QAction* action : menu.actions()) {
        if (action->menu())
            collectActions(*action->menu(), actions);
        else if (auto* entry = qobject_cast<TAction*>(action); entry && !actions.contains(entry))
            actions.append(entry);
    }
}

class WindowHeaders : public ClerkOverTlsFixture
{
protected:
    bool logsInAsAdmin() const override { return true; }

    // Every grid of the window, on every page, as its window opened.
    void inspect(const QWidget& window, const QString& entry)
    {
        for (const GridTableView* grid : window.findChildren<GridTableView*>()) {
            ++gridsSeen;
            rowsSeen += grid->DataController()->rowCount();
            const QStringList faults = faultsOf(*grid);
            if (!faults.isEmpty())
                found << QStringLiteral("%1 > %2 (%3): %4")
                             .arg(entry, window.windowTitle(), grid->objectName(), faults.join(QStringLiteral("; ")));
        }
    }

    static void closeModal(QWidget* window)
    {
        if (auto* form = qobject_cast<TForm*>(window))
            form->SetModalResult(mrCancel);
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    QStringList found;
    QStringList failures;
    int gridsSeen = 0;
    int rowsSeen = 0;
};

// A clerk reads captions, dates and amounts, never the names and raw values
// the server sends, in every window the menu opens.
TEST_F(WindowHeaders, NoWindowOfTheMenuShowsFieldNamesOrRawValues)
{
    QList<TAction*> actions;
    for (QAction* top : mainWindow().MenuBar()->actions())
        if (top->menu())
            collectActions(*top->menu(), actions);
    ASSERT_GT(actions.size(), 20);

    for (TAction* action : std::as_const(actions)) {
        if (NotAWindow.contains(action->objectName()) || !action->isEnabled() || !action->isVisible())
            continue;
        const QString entry = QString(action->text()).remove(u'&');
        SCOPED_TRACE(entry.toStdString());
        answerModals([&] {
                         try {
                             action->Execute();
                         } catch (const Exception& error) {
                             failures << QStringLiteral("%1: %2").arg(entry, error.message());
                         }
                     },
                     {{[](QWidget*) { return true; },
                       [&](QWidget* window) {
                           inspect(*window, entry);
                           closeModal(window);
                       }}});
        for (TForm* child : mainWindow().MDIChildren()) {
            inspect(*child, entry);
            // Listed, so that the dates and amounts of its rows show too.
            if (auto* fetchAll = qobject_cast<TAction*>(child->FindComponent(QStringLiteral("acFetchAll")));
                fetchAll && fetchAll->isEnabled()) {
                try {
                    fetchAll->Execute();
                    inspect(*child, entry);
                } catch (const Exception& error) {
                    failures << QStringLiteral("%1 (listado): %2").arg(entry, error.message());
                }
            }
            child->close();
        }
        waitUntil([&] { return mainWindow().MDIChildren().isEmpty(); });
    }
    // The walk reached the windows' grids and listed rows in them.
    EXPECT_GT(gridsSeen, 40);
    EXPECT_GT(rowsSeen, 0);
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    // Windows that do not open on the demo data are another matter, shown here.
    if (!failures.isEmpty())
        std::cerr << "windows that did not open:\n" << failures.join(u'\n').toStdString() << std::endl;
}

} // namespace WindowHeadersTest
