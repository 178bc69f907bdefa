/*
 * Runs the popup menus that views share and holds the helpers for their clicks, export files and
 * summary items. PopupAt stores the column, lets UpdateMenu adjust the items and then shows the
 * menu without waiting for a choice. The view may therefore be gone by the time an item is
 * clicked, which is why AddItem wraps each handler in a HasView check.
 */
#include "vcl/grid/GridPopupMenuBase.h"

#include "vcl/ExceptionHandler.h"
#include "common/Exceptions.h"
#include "vcl/grid/GridSummary.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include <exception>

TcxCustomViewPopupMenu::TcxCustomViewPopupMenu(MenuKind kind) : Kind(kind), m_menu(std::make_unique<QMenu>()) {}

TcxCustomViewPopupMenu::~TcxCustomViewPopupMenu() = default;

void TcxCustomViewPopupMenu::PopupAt(int column, const QPoint& globalPosition)
{
    Column = column;
    UpdateMenu();
    m_menu->popup(globalPosition);
}

QAction* TcxCustomViewPopupMenu::AddItem(QMenu* menu, const QString& caption, int tag, std::function<void()> onClick)
{
    QAction* action = menu->addAction(caption);
    action->setData(tag);
    // With the action as context object, the connection ends when the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [this, onClick = std::move(onClick)] {
        if (!HasView())
            return;
        try {
            onClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    return action;
}

void FreeAtExit(void (*routine)()) { qAddPostRoutine(routine); }

void RaiseIllegalRequest(int request)
{
    throw Exception(QStringLiteral("Illegal request %1 in AccessInstance").arg(request));
}

bool IsMenuClick(Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Only Shift, Ctrl and Alt block the menu; other flags, such as the keypad's, are masked out.
    return button == Qt::RightButton && !(shift & modifiers);
}

QString ChooseExportFile(QWidget* view, int tag)
{
    struct Target
    {
        QString extension;
        QString filter;
    };
    // Any tag other than 1 or 2 is treated as text, here and in ExportFileName.
    const Target target = tag == 1   ? Target{QStringLiteral("xls"), QStringLiteral("Microsoft Excel 4.0 (*.xls)")}
                          : tag == 2 ? Target{QStringLiteral("htm"), QStringLiteral("Página web (*.htm)")}
                                     : Target{QStringLiteral("txt"), QStringLiteral("Documentos de texto (*.txt)")};
    const QString proposed =
        QDir(QCoreApplication::applicationDirPath()).filePath(view->objectName() + QLatin1Char('.') + target.extension);
    const QString fileName = QFileDialog::getSaveFileName(view, QString(), proposed, target.filter);
    return fileName.isEmpty() ? QString() : ExportFileName(fileName, tag);
}

QString ExportFileName(const QString& chosen, int tag)
{
    const QString extension = tag == 1   ? QStringLiteral("xls")
                              : tag == 2 ? QStringLiteral("html")
                                         : QStringLiteral("txt");
    const QFileInfo file(chosen);
    // Only the last suffix is replaced: with tag 3, "a.b.xls" becomes "a.b.txt", and "sales"
    // without a suffix becomes "sales.txt".
    const QString name = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
    return QDir(file.path()).filePath(name + QLatin1Char('.') + extension);
}

bool SummaryItemEnabled(TFieldType type, TcxSummaryKind item, TcxSummaryKind current)
{
    // The skNone item removes a summary, so it depends on there being one and not on the field's
    // type.
    return item == TcxSummaryKind::skNone ? current != TcxSummaryKind::skNone : SummaryKindAllowed(type, item);
}
